// What the compiler knows, in the editor: the last check's error and warnings drawn in the
// text, completion, parameter hints, going to a declaration and back, the hover's
// declaration and the outline of the active file. Everything reads the symbol index of the
// last check compile (and the one before it, while the newest lacks a name).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "compiler/compile.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QsciScintilla;

namespace tarvic::ide {

struct TCompletionItem {
    QString Name;
    QString Kind;  // "procedure", "var", "keyword", ...
    QString Type;  // as shown: a type, or a routine's signature
};

// A place in the active text as the compiler counts it: line and byte column from 1.
struct TTextPlace {
    int Line = 1;
    int Column = 1;
};

class TCodeInsight : public QObject {
    Q_OBJECT
public:
    TCodeInsight(QsciScintilla* editor, QComboBox* outline);

    // Hooks to the main window.
    std::function<QString()> FileName;              // the active tab's file
    std::function<bool(const QString& file)> Open;  // makes a file the active tab
    std::function<void(const QString& message)> ShowError;  // the red bar
    std::function<void()> HideError;
    std::function<QString(const QString& file, int line)> LineOf;  // a line of a file, from 1
    bool Windows1252 = false;  // the compiler reads the text in that code page

    // The outcome of a check of the active text: squiggles, marker, red bar and the index.
    void ShowCheck(const TCompileOutcome& outcome);
    void ClearMarks();
    void SetIndex(std::shared_ptr<const TSymbolIndex> index);
    const QString& ErrorMessage() const { return Error; }

    // Completion at the caret: the names that may stand there, filtered by the word begun.
    std::vector<TCompletionItem> CompletionList() const;
    void Complete();        // shows the list (Ctrl+Space, after '.')
    void AcceptCompletion();  // inserts the selected name
    QListWidget* CompletionPopup() const { return Popup; }
    bool CompletionShown() const;

    // The signature of the call around the caret, the current parameter in bold; empty
    // outside a call of a known routine.
    QString HintText() const;
    void ShowHint();
    QLabel* HintLabel() const { return Hint; }

    // The declaration of the name at the caret: opens its file and moves there.
    bool GoToDefinition();
    bool GoBack();
    // The declaration of the name at a byte position of the editor, as the hover shows it.
    QString DeclarationText(long position) const;

    void UpdateOutline();
    void FollowCaret();  // the outline shows where the caret is

    // From the main window's key filter: true when the key was the insight's.
    bool HandleKey(QKeyEvent* key);
    void TabChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TBack {
        QString File;
        long Position;
    };

    TTextPlace Caret() const;
    TTextPlace PlaceOf(long position) const;
    long PositionOf(int line, int column) const;
    QByteArray TextBefore(long position, int lines) const;
    std::vector<TDeclRef> Resolve(const std::vector<std::string>& chain, TTextPlace at) const;
    TDeclRef DeclarationAtPosition(long position) const;
    void CharAdded(int ch);
    void Refilter();
    void HideAll();
    void Dwell(int position, int x, int y);
    void MarkRange(int indicator, int line, int column);
    std::vector<const TSymbolIndex*> Indexes() const;

    QsciScintilla* Editor;
    QObject* Viewport = nullptr;
    QComboBox* Outline;
    QListWidget* Popup;
    QLabel* Hint;
    std::shared_ptr<const TSymbolIndex> Index, Previous;
    QString Error;
    int ErrorLine = -1;  // 0-based line of the error's marker in the active text, or -1
    std::vector<TBack> BackStack;
    long CompletionStart = -1;  // where the word being completed begins
    bool Filling = false;       // the outline is being filled
};

// The keywords completion offers beside the names.
const std::vector<QString>& CompletionKeywords();

}  // namespace tarvic::ide
