// The source editor: QScintilla with Pascal highlighting, set up as the environment wants it,
// and the conversions between its byte positions and the character indexes tabs keep.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

class QsciScintilla;
class QsciScintillaBase;

namespace tarvic::ide {

void ConfigureEditor(QsciScintilla* editor);

// One reference to an editor document (its text, undo history, markers, fold levels), held
// for a tab while another is shown. Each holder takes and gives back exactly one reference,
// however often the document is shown, so a closed tab's document is freed with it.
class TEditorDocument {
public:
    TEditorDocument() = default;
    // The document the editor shows now.
    static TEditorDocument Shown(QsciScintillaBase* editor);
    ~TEditorDocument();
    TEditorDocument(TEditorDocument&& other) noexcept;
    TEditorDocument& operator=(TEditorDocument&& other) noexcept;
    TEditorDocument(const TEditorDocument&) = delete;
    TEditorDocument& operator=(const TEditorDocument&) = delete;

    void* Pointer() const { return Document; }

private:
    void Release();
    QPointer<QsciScintillaBase> Owner;
    void* Document = nullptr;
};

// Shows document in the editor (a new, empty one when it holds none) with the settings every
// document carries (code page, tabs, indentation, highlighting, line end). The editor's view
// (selection, scroll position, collapsed folds) starts afresh: a document does not hold it.
void ShowDocument(QsciScintilla* editor, const TEditorDocument& document, const QString& lineEnd);

// The lines whose folds are collapsed, and collapsing them again in a freshly shown document.
std::vector<int> CollapsedFolds(QsciScintilla* editor);
void CollapseFolds(QsciScintilla* editor, const std::vector<int>& lines);

// The character index of a byte position, a line break counting two characters.
int CharIndexOfPosition(QsciScintilla* editor, int position);
// The byte position of such a character index (clamped to the text).
int PositionOfCharIndex(QsciScintilla* editor, int charIndex);

// The first visible column (0 for none scrolled away), in widths of a space of the font.
int FirstVisibleColumn(QsciScintilla* editor);
void SetFirstVisibleColumn(QsciScintilla* editor, int column);

// The identifier under the caret (letters, digits, '_'), or empty.
QString WordUnderCaret(QsciScintilla* editor);

// A word of the text as byte positions.
struct TWordRange {
    long Start = -1;
    long End = -1;
};
// The block word at the caret ("begin", "case", "record", "try", "asm" or "end", where the
// highlighter shows a keyword) and the word that closes or opens its block, looked for within
// limit bytes; Match.Start is -1 when there is none.
struct TBlockWords {
    TWordRange AtCaret, Match;
};
TBlockWords MatchingBlockWords(QsciScintilla* editor, long limit);

// Smart tabs: the column of the next word of the line above after column (a character that
// is no blank after a blank), or -1 when that line has none. SmartTab moves the caret there
// with spaces and says whether it did; false leaves Tab to the editor.
int SmartTabColumn(const QString& lineAbove, int column);
bool SmartTab(QsciScintilla* editor);

// Sets the text and takes its line end as the one new lines get.
void SetEditorText(QsciScintilla* editor, const QString& text, const QString& lineEnd);

}  // namespace tarvic::ide
