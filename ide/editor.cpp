#include "ide/editor.h"

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "ide/highlight.h"

namespace tarvic::ide {

namespace {

QFont EditorFont() {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    // 13 pixels at the usual 96 dots per inch; QScintilla sizes its styles in points.
    font.setPointSizeF(13.0 * 72.0 / 96.0);
    return font;
}

// The Pascal highlighter with the compiler's keywords, less those the text declares.
class TPascalLexer : public QsciLexerPascal {
public:
    using QsciLexerPascal::QsciLexerPascal;
    QByteArray Words = HighlightedKeywords({});
    const char* keywords(int set) const override {
        return set == 1 ? Words.constData() : QsciLexerPascal::keywords(set);
    }
};

// Takes the keywords again from the text; force: give them to the document even when the
// list is the one the highlighter had (a document just shown has its own).
void UpdateKeywords(QsciScintilla* editor, bool force) {
    auto* lexer = dynamic_cast<TPascalLexer*>(editor->lexer());
    if (!lexer) return;
    // A text of megabytes (a generated file, often one long line) is not searched for its
    // declarations at every pause in typing: all the table's keywords stay highlighted.
    constexpr int ScannedLength = 1 << 20;
    const bool scanned = editor->length() <= ScannedLength;
    QByteArray words = HighlightedKeywords(scanned ? KeywordsDeclaredAsNames(editor->text()) : QSet<QString>{});
    if (words == lexer->Words && !force) return;
    lexer->Words = std::move(words);
    editor->SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 0UL, lexer->Words.constData());
}

// Comments navy, directives and strings green, keywords black, numbers purple.
QsciLexerPascal* PascalLexer(QObject* parent) {
    auto* lexer = new TPascalLexer(parent);
    // A new line keeps the indentation of the line above, whatever word that line ends with.
    lexer->setAutoIndentStyle(QsciScintilla::AiMaintain);
    const QFont font = EditorFont();
    lexer->setDefaultFont(font);
    lexer->setFont(font, -1);
    const QColor navy(0x00, 0x00, 0x80), green(0x00, 0x80, 0x00), purple(0x80, 0x00, 0x80);
    for (int style : {QsciLexerPascal::Comment, QsciLexerPascal::CommentParenthesis,
                      QsciLexerPascal::CommentLine})
        lexer->setColor(navy, style);
    for (int style : {QsciLexerPascal::PreProcessor, QsciLexerPascal::PreProcessorParenthesis,
                      QsciLexerPascal::SingleQuotedString, QsciLexerPascal::UnclosedString,
                      QsciLexerPascal::Character})
        lexer->setColor(green, style);
    for (int style : {QsciLexerPascal::Number, QsciLexerPascal::HexNumber})
        lexer->setColor(purple, style);
    lexer->setColor(Qt::black, QsciLexerPascal::Keyword);
    QFont bold = font;
    bold.setBold(true);
    lexer->setFont(bold, QsciLexerPascal::Keyword);
    return lexer;
}

// What each document holds for itself, so it is set again whenever one is shown.
void ConfigureDocument(QsciScintilla* editor, QsciLexer* lexer) {
    editor->setUtf8(true);
    editor->setLexer(lexer);
    editor->setTabWidth(2);
    editor->setIndentationsUseTabs(false);
    editor->setTabIndents(true);
    editor->setBackspaceUnindents(true);
}

}  // namespace

void ConfigureEditor(QsciScintilla* editor) {
    ConfigureDocument(editor, PascalLexer(editor));
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    editor->setMarginWidth(0, "000000");
    editor->setMarginsFont(EditorFont());
    editor->setAutoIndent(true);
    editor->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
    // The caret may go past the end of a line; typing there fills the gap with spaces.
    editor->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                          QsciScintillaBase::SCVS_RECTANGULARSELECTION |
                              QsciScintillaBase::SCVS_USERACCESSIBLE);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
    // The keywords follow the text's declarations once typing pauses.
    auto* keywords = new QTimer(editor);
    keywords->setSingleShot(true);
    keywords->setInterval(300);
    QObject::connect(editor, &QsciScintilla::textChanged, keywords, qOverload<>(&QTimer::start));
    QObject::connect(keywords, &QTimer::timeout, editor, [editor] { UpdateKeywords(editor, false); });
    // The layouts of the lines on the screen are kept, not only the caret's: a line of
    // megabytes is then laid out again only when it changes, not at every repaint.
    editor->SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);
}

TEditorDocument TEditorDocument::Shown(QsciScintillaBase* editor) {
    TEditorDocument held;
    held.Owner = editor;
    held.Document = editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETDOCPOINTER);
    editor->SendScintilla(QsciScintillaBase::SCI_ADDREFDOCUMENT, 0, held.Document);
    return held;
}

TEditorDocument::~TEditorDocument() { Release(); }

TEditorDocument::TEditorDocument(TEditorDocument&& other) noexcept
    : Owner(std::move(other.Owner)), Document(std::exchange(other.Document, nullptr)) {}

TEditorDocument& TEditorDocument::operator=(TEditorDocument&& other) noexcept {
    if (this != &other) {
        Release();
        Owner = std::move(other.Owner);
        Document = std::exchange(other.Document, nullptr);
    }
    return *this;
}

void TEditorDocument::Release() {
    if (!Document) return;
    // Any editor can give a reference back; with none left, the process is ending anyway.
    QsciScintillaBase* editor = Owner ? Owner.data() : QsciScintillaBase::pool();
    if (editor) editor->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0, Document);
    Document = nullptr;
}

// The editor's own document references are set directly: QsciScintilla::setDocument takes a
// further reference each time a document is shown again and gives back only one, so every
// tab switch would keep a closed tab's document alive.
void ShowDocument(QsciScintilla* editor, const TEditorDocument& document, const QString& lineEnd) {
    QsciLexer* lexer = editor->lexer();
    // The editor takes its own reference to the document and drops the one to the last;
    // a null pointer gives it a new, empty document.
    editor->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0, document.Pointer());
    ConfigureDocument(editor, lexer);
    UpdateKeywords(editor, true);
    editor->setEolMode(lineEnd == "\r\n" ? QsciScintilla::EolWindows
                       : lineEnd == "\r" ? QsciScintilla::EolMac
                                         : QsciScintilla::EolUnix);
}

std::vector<int> CollapsedFolds(QsciScintilla* editor) {
    const QList<int> lines = editor->contractedFolds();
    return {lines.begin(), lines.end()};
}

void CollapseFolds(QsciScintilla* editor, const std::vector<int>& lines) {
    if (lines.empty()) return;
    // Fold levels come from the highlighter: it must have seen the whole text first.
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    editor->setContractedFolds(QList<int>(lines.begin(), lines.end()));
}

int CharIndexOfPosition(QsciScintilla* editor, int position) {
    const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // Characters of the whole lines before, their breaks counted as two, then of this line.
    const long before = editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0, lineStart);
    const long within = editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, lineStart, position);
    long singleBreaks = 0;
    if (editor->eolMode() != QsciScintilla::EolWindows) singleBreaks = line;
    return static_cast<int>(before + singleBreaks + within);
}

int PositionOfCharIndex(QsciScintilla* editor, int charIndex) {
    const long length = editor->length();
    // The line is not known before the position is: walk until the guess holds still.
    long position = 0;
    for (int round = 0; round < 4; ++round) {
        const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
        const long offset = editor->eolMode() != QsciScintilla::EolWindows ? line : 0;
        const long next = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, 0L,
                                                std::max(0L, charIndex - offset));
        const long clamped = next == 0 && charIndex - offset > 0 ? length : next;
        if (clamped == position) break;
        position = clamped;
    }
    return static_cast<int>(position);
}

namespace {

long SpaceWidth(QsciScintilla* editor) {
    const long width = editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT, " ");
    return width > 0 ? width : 1;
}

}  // namespace

int FirstVisibleColumn(QsciScintilla* editor) {
    return static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) / SpaceWidth(editor));
}

void SetFirstVisibleColumn(QsciScintilla* editor, int column) {
    editor->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, column * SpaceWidth(editor));
}

QString WordUnderCaret(QsciScintilla* editor) {
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    return editor->wordAtLineIndex(line, index);
}

namespace {

bool WordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

enum class TBlockWord { None, Opens, Ends };

TBlockWord BlockWordKind(QsciScintilla* editor, const char* text, long start, long end) {
    QByteArray word(text + start, static_cast<qsizetype>(end - start));
    word = word.toLower();
    const bool opens = word == "begin" || word == "case" || word == "record" || word == "try" || word == "asm";
    if (!opens && word != "end") return TBlockWord::None;
    // A keyword where the highlighter shows one: not in a comment or a string.
    if (editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(start)) != QsciLexerPascal::Keyword)
        return TBlockWord::None;
    return opens ? TBlockWord::Opens : TBlockWord::Ends;
}

// Calls found(start, end) for each word of text[from, to), in order, until it returns false.
template <typename Found>
void EachWord(const char* text, long from, long to, Found found) {
    for (long at = from; at < to;) {
        if (!WordByte(text[at]) || (at > 0 && WordByte(text[at - 1]))) {
            ++at;
            continue;
        }
        long end = at;
        while (end < to && WordByte(text[end])) ++end;
        if (!found(at, end)) return;
        at = end;
    }
}

}  // namespace

TBlockWords MatchingBlockWords(QsciScintilla* editor, long limit) {
    TBlockWords words;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1L);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, static_cast<unsigned long>(caret), 1L);
    if (end <= start) return words;
    const long from = std::max(0L, start - limit), to = std::min(length, end + limit);
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, from, to);
    const auto* text = reinterpret_cast<const char*>(editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const TBlockWord kind = BlockWordKind(editor, text, start, end);
    if (kind == TBlockWord::None) return words;
    words.AtCaret = {start, end};
    if (kind == TBlockWord::Opens) {
        int depth = 1;
        EachWord(text, end, to, [&](long s, long e) {
            const TBlockWord k = BlockWordKind(editor, text, s, e);
            depth += k == TBlockWord::Opens ? 1 : k == TBlockWord::Ends ? -1 : 0;
            if (depth == 0) words.Match = {s, e};
            return depth > 0;
        });
    } else {
        // The nearest opening word before that no "end" between closes.
        std::vector<TWordRange> open;
        EachWord(text, from, start, [&](long s, long e) {
            const TBlockWord k = BlockWordKind(editor, text, s, e);
            if (k == TBlockWord::Opens) open.push_back({s, e});
            else if (k == TBlockWord::Ends && !open.empty()) open.pop_back();
            return true;
        });
        if (!open.empty()) words.Match = open.back();
    }
    return words;
}

int SmartTabColumn(const QString& lineAbove, int column) {
    for (qsizetype i = std::max(column, 0) + 1; i < lineAbove.size(); ++i)
        if (!lineAbove[i].isSpace() && lineAbove[i - 1].isSpace()) return static_cast<int>(i);
    return -1;
}

bool SmartTab(QsciScintilla* editor) {
    if (editor->hasSelectedText()) return false;
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    // The caret's column, counting the virtual space past the line's end.
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long column = editor->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, static_cast<unsigned long>(caret)) +
                        editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
    for (int above = line - 1; above >= 0; --above) {
        QString text = editor->text(above);
        while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
        if (text.trimmed().isEmpty()) continue;
        const int target = SmartTabColumn(text, static_cast<int>(column));
        if (target < 0) return false;
        editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL,
                              QByteArray(target - static_cast<int>(column), ' ').constData());
        return true;
    }
    return false;
}

void SetEditorText(QsciScintilla* editor, const QString& text, const QString& lineEnd) {
    editor->setEolMode(lineEnd == "\r\n" ? QsciScintilla::EolWindows
                       : lineEnd == "\r" ? QsciScintilla::EolMac
                                         : QsciScintilla::EolUnix);
    editor->setText(text);
    UpdateKeywords(editor, false);
}

}  // namespace tarvic::ide
