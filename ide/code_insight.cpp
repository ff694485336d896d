#include "ide/code_insight.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>
#include <cctype>

#include "ide/error_bar.h"

namespace tarvic::ide {

namespace {

using Sci = QsciScintillaBase;

// Indicators and the marker the checks draw with; Scintilla leaves 8 and up to containers.
constexpr int ErrorIndicator = 8;
constexpr int WarningIndicator = 9;
constexpr int ErrorMarker = 20;

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool StartsWithNoCase(const QString& name, const QString& prefix) {
    return name.startsWith(prefix, Qt::CaseInsensitive);
}

QString KindText(const TIndexDecl& d) {
    switch (d.Kind) {
    case TDeclKind::Routine:
    case TDeclKind::Method: return d.Type.empty() ? "procedure" : "function";
    default: return DeclKindWord(d.Kind);
    }
}

QString Shown(const TIndexDecl& d) {
    return QString::fromStdString(d.Signature.empty() ? d.Type : d.Signature);
}

// The names of a designator that ends just before `end` in text, outermost first: `a.b[i].c`
// gives a, b, c. Calls and indexes between them are skipped.
std::vector<std::string> ChainBefore(const QByteArray& text, int end) {
    std::vector<std::string> chain;
    int i = end - 1;
    for (;;) {
        while (i >= 0 && (text[i] == ' ' || text[i] == '\t')) --i;
        if (i >= 0 && (text[i] == ')' || text[i] == ']')) {
            int depth = 0;
            for (; i >= 0; --i) {
                if (text[i] == ')' || text[i] == ']') ++depth;
                else if ((text[i] == '(' || text[i] == '[') && --depth == 0) break;
            }
            --i;
            while (i >= 0 && (text[i] == ' ' || text[i] == '\t')) --i;
        }
        const int last = i;
        while (i >= 0 && IsNameChar(text[i])) --i;
        if (i == last) break;
        chain.insert(chain.begin(), std::string(text.constData() + i + 1, static_cast<std::size_t>(last - i)));
        while (i >= 0 && (text[i] == ' ' || text[i] == '\t')) --i;
        if (i < 0 || text[i] != '.') break;
        --i;
    }
    return chain;
}

// The innermost call open at the end of text: where its '(' is and how many commas of its
// own come after it. Strings and comments are passed over.
struct TOpenCall {
    int Paren = -1;
    int Commas = 0;
};

TOpenCall OpenCallAtEnd(const QByteArray& text) {
    std::vector<TOpenCall> open;
    std::vector<char> brackets;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\'') {
            for (++i; i < n && text[i] != '\'' && text[i] != '\n'; ++i) {}
        } else if (c == '{') {
            for (++i; i < n && text[i] != '}'; ++i) {}
        } else if (c == '(' && i + 1 < n && text[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == ')'); ++i) {}
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            for (; i < n && text[i] != '\n'; ++i) {}
        } else if (c == '(' || c == '[') {
            brackets.push_back(c);
            if (c == '(') open.push_back({i, 0});
        } else if (c == ')' || c == ']') {
            if (!brackets.empty()) {
                if (brackets.back() == '(' && !open.empty()) open.pop_back();
                brackets.pop_back();
            }
        } else if (c == ',' && !brackets.empty() && brackets.back() == '(' && !open.empty()) {
            ++open.back().Commas;
        } else if (c == ';' && brackets.empty()) {
            open.clear();
        }
    }
    return open.empty() ? TOpenCall{} : open.back();
}

QString HtmlEscaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

}  // namespace

const std::vector<QString>& CompletionKeywords() {
    static const std::vector<QString> keywords = {
        "and", "array", "begin", "Boolean", "case", "Char", "class", "const", "constructor", "div", "do",
        "Double", "downto", "else", "end", "exit", "external", "false", "for", "function", "if",
        "implementation", "in", "inherited", "Integer", "interface", "mod", "nil", "not", "of", "or",
        "override", "procedure", "program", "property", "record", "repeat", "set", "shl", "shr", "string",
        "then", "TObject", "to", "trace", "true", "type", "unit", "until", "uses", "var", "Variant",
        "virtual", "while", "with", "xor"};
    return keywords;
}

TCodeInsight::TCodeInsight(QsciScintilla* editor, QComboBox* outline)
    : QObject(editor), Editor(editor), Outline(outline) {
    Editor->SendScintilla(Sci::SCI_INDICSETSTYLE, ErrorIndicator, Sci::INDIC_SQUIGGLE);
    Editor->SendScintilla(Sci::SCI_INDICSETFORE, ErrorIndicator, 0x0000D0);  // BGR: red, darker than the bar
    Editor->SendScintilla(Sci::SCI_INDICSETSTYLE, WarningIndicator, Sci::INDIC_SQUIGGLELOW);
    Editor->SendScintilla(Sci::SCI_INDICSETFORE, WarningIndicator, 0x0090E0);  // orange, lighter
    Editor->SendScintilla(Sci::SCI_INDICSETUNDER, ErrorIndicator, 1);
    Editor->markerDefine(QsciScintilla::Circle, ErrorMarker);
    Editor->setMarkerBackgroundColor(QColor(0xF0, 0x00, 0x00), ErrorMarker);
    Editor->setMarkerForegroundColor(QColor(0xA0, 0x00, 0x00), ErrorMarker);
    Editor->setMarginType(1, QsciScintilla::SymbolMargin);
    Editor->setMarginWidth(1, 14);
    Editor->setMarginMarkerMask(1, 1 << ErrorMarker);
    Editor->SendScintilla(Sci::SCI_SETMOUSEDWELLTIME, 500);

    Popup = new QListWidget(Editor);
    Popup->setObjectName("lbCompletion");
    Popup->setFocusPolicy(Qt::NoFocus);
    Popup->setUniformItemSizes(true);
    Popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Popup->hide();
    connect(Popup, &QListWidget::itemClicked, this, [this] { AcceptCompletion(); });
    Hint = new QLabel(Editor);
    Hint->setObjectName("lbHint");
    Hint->setTextFormat(Qt::RichText);
    Hint->setStyleSheet("QLabel { background: #FFFFE1; color: black; border: 1px solid #808080; padding: 1px 3px; }");
    Hint->hide();

    connect(Editor, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) { CharAdded(ch); });
    connect(Editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (!(updated & (Sci::SC_UPDATE_SELECTION | Sci::SC_UPDATE_CONTENT))) return;
        FollowCaret();
        if (Hint->isVisible()) ShowHint();
        if (Popup->isVisible()) Refilter();
    });
    connect(Editor, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) { Dwell(position, x, y); });
    connect(Editor, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    Viewport = Editor->viewport();
    Viewport->installEventFilter(this);
    if (Outline) {
        connect(Outline, qOverload<int>(&QComboBox::activated), this, [this](int item) {
            if (Filling || item < 0) return;
            const QVariant at = Outline->itemData(item);
            if (!at.isValid()) return;
            const QPoint place = at.toPoint();
            const long position = PositionOf(place.x(), place.y());
            Editor->SendScintilla(Sci::SCI_GOTOPOS, position);
            Editor->SendScintilla(Sci::SCI_SCROLLCARET);
            Editor->setFocus();
        });
    }
}

std::vector<const TSymbolIndex*> TCodeInsight::Indexes() const {
    std::vector<const TSymbolIndex*> all;
    if (Index) all.push_back(Index.get());
    if (Previous) all.push_back(Previous.get());
    return all;
}

void TCodeInsight::SetIndex(std::shared_ptr<const TSymbolIndex> index) {
    if (!index) return;
    // The newest index and the last one that had the active file fully read.
    if (Index && Index->Parts.size() >= index->Parts.size()) Previous = Index;
    else if (!Previous) Previous = Index;
    Index = std::move(index);
    UpdateOutline();
}

// ---------------------------------------------------------------------------------------
// Places: the compiler counts lines from 1 and columns in bytes of its code page; the
// editor holds UTF-8.

TTextPlace TCodeInsight::PlaceOf(long position) const {
    const int line = static_cast<int>(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position));
    const long start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    int column = static_cast<int>(position - start);
    if (Windows1252) {
        const QByteArray bytes = Editor->text(line).toUtf8().left(column);
        column = static_cast<int>(QString::fromUtf8(bytes).size());
    }
    return {line + 1, column + 1};
}

TTextPlace TCodeInsight::Caret() const {
    return PlaceOf(Editor->SendScintilla(Sci::SCI_GETCURRENTPOS));
}

long TCodeInsight::PositionOf(int line, int column) const {
    const int lines = static_cast<int>(Editor->SendScintilla(Sci::SCI_GETLINECOUNT));
    const int l = std::clamp(line - 1, 0, std::max(0, lines - 1));
    const long start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, l);
    const long end = Editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, l);
    long offset = std::max(0, column - 1);
    if (Windows1252) offset = Editor->text(l).left(static_cast<int>(offset)).toUtf8().size();
    return std::min(start + offset, end);
}

QByteArray TCodeInsight::TextBefore(long position, int lines) const {
    const int line = static_cast<int>(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position));
    // At most the last 64 KB: a line of megabytes is not copied at each caret move.
    const long from = std::max(Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, std::max(0, line - lines)), position - 65536);
    return Editor->bytes(static_cast<int>(from), static_cast<int>(position)).left(static_cast<int>(position - from));
}

// ---------------------------------------------------------------------------------------
// The check's marks.

void TCodeInsight::MarkRange(int indicator, int line, int column) {
    auto nameAt = [this](long p) { return p >= 0 && IsNameChar(static_cast<char>(Editor->SendScintilla(Sci::SCI_GETCHARAT, p))); };
    long start = PositionOf(line, column);
    const long lineStart = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, start));
    const long lineEnd = Editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, start));
    long end = start;
    if (nameAt(start)) {
        while (end < lineEnd && nameAt(end)) ++end;  // the word that begins there
    } else if (start > lineStart && nameAt(start - 1)) {
        while (start > lineStart && nameAt(start - 1)) --start;  // a place just after a name: the name
    } else if (end < lineEnd) {
        ++end;  // the character there
    } else if (start > lineStart) {
        --start;  // a line's end: the character before it
    }
    if (end <= start) return;
    Editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
    Editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, start, end - start);
}

void TCodeInsight::ClearMarks() {
    const long length = Editor->SendScintilla(Sci::SCI_GETLENGTH);
    for (int indicator : {ErrorIndicator, WarningIndicator}) {
        Editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
        Editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0, length);
    }
    Editor->markerDeleteAll(ErrorMarker);
    Error.clear();
    ErrorLine = -1;
}

void TCodeInsight::ShowCheck(const TCompileOutcome& outcome) {
    SetIndex(outcome.Index);
    ClearMarks();
    const std::string file = FileName ? FileName().toStdString() : std::string();
    for (const TWarning& w : outcome.Warnings)
        if (w.FileName == file && w.Line > 0) MarkRange(WarningIndicator, w.Line, w.Column);
    const TDiagnostic& e = outcome.Error;
    if (outcome.Status == TCompileStatus::Failed) {
        Error = ErrorBarText(Editor, FileName ? FileName() : QString(), e);  // as the compile commands' bar
        if (e.HasPosition && e.FileName == file && e.Line > 0) {
            MarkRange(ErrorIndicator, e.Line, e.Column);
            ErrorLine = e.Line - 1;
            Editor->markerAdd(ErrorLine, ErrorMarker);
        }
        if (ShowError) ShowError(Error);
    } else if (HideError) {
        HideError();
    }
}

void TCodeInsight::Dwell(int position, int x, int y) {
    if (position < 0) return;
    const QPoint at = Editor->viewport()->mapToGlobal(QPoint(x, y + 12));
    if (!Error.isEmpty() && Editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, ErrorIndicator, position)) {
        QToolTip::showText(at, Error, Editor);
        return;
    }
    const QString text = DeclarationText(position);
    if (!text.isEmpty()) QToolTip::showText(at, text, Editor);
}

// ---------------------------------------------------------------------------------------
// Names.

std::vector<TDeclRef> TCodeInsight::Resolve(const std::vector<std::string>& chain, TTextPlace at) const {
    // Each name of the chain in what the one before it holds; the declarations found.
    const std::string file = FileName ? FileName().toStdString() : std::string();
    for (const TSymbolIndex* index : Indexes()) {
        std::vector<TDeclRef> found;
        std::vector<TDeclRef> scope = index->VisibleAt(file, at.Line, at.Column);
        const TIndexPart* unit = nullptr;
        for (const std::string& name : chain) {
            const std::string upper = Upper(name);
            TDeclRef hit;
            if (unit) {
                hit = index->FindTopLevel(*unit, name);
                unit = nullptr;
            } else {
                for (TDeclRef d : scope)
                    if (Upper(d->Name) == upper) {
                        hit = d;
                        break;
                    }
                if (!hit.IsSet() && found.empty()) {
                    for (const auto& part : index->Parts)
                        if (part->IsUnit && Upper(part->Name) == upper) unit = part.get();
                    if (unit) continue;
                }
            }
            if (!hit.IsSet()) break;
            found.push_back(hit);
            const TDeclRef type = hit->Kind == TDeclKind::Class || hit->Kind == TDeclKind::Record ? hit : index->TypeOf(hit);
            scope = index->MembersOf(type);
        }
        if (found.size() == chain.size() && !chain.empty()) return found;
    }
    return {};
}

std::vector<TCompletionItem> TCodeInsight::CompletionList() const {
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const QByteArray before = TextBefore(caret, 0);
    int start = static_cast<int>(before.size());
    while (start > 0 && IsNameChar(before[start - 1])) --start;
    const QString prefix = QString::fromUtf8(before.mid(start));
    int i = start - 1;
    while (i >= 0 && (before[i] == ' ' || before[i] == '\t')) --i;
    const bool afterDot = i >= 0 && before[i] == '.';
    const TTextPlace at = PlaceOf(caret - (before.size() - start));

    std::vector<TCompletionItem> items;
    std::vector<TDeclRef> names;
    if (afterDot) {
        const std::vector<std::string> chain = ChainBefore(before, i);
        if (chain.empty()) return {};
        for (const TSymbolIndex* index : Indexes()) {
            // A unit's name: its interface.
            if (chain.size() == 1) {
                const TIndexPart* unit = nullptr;
                for (const auto& part : index->Parts)
                    if (part->IsUnit && Upper(part->Name) == Upper(chain[0])) unit = part.get();
                if (unit) {
                    for (std::size_t k = 0; k < unit->Decls.size();) {
                        const TIndexDecl& d = unit->Decls[k];
                        if (d.Interface) names.push_back({unit, static_cast<int>(k)});
                        k = std::max(k + 1, static_cast<std::size_t>(d.End));
                    }
                    break;
                }
            }
            const std::vector<TDeclRef> found = Resolve(chain, at);
            if (found.empty()) continue;
            const TDeclRef last = found.back();
            const TDeclRef type = last->Kind == TDeclKind::Class || last->Kind == TDeclKind::Record ? last : index->TypeOf(last);
            names = index->MembersOf(type);
            break;
        }
    } else {
        const std::string file = FileName ? FileName().toStdString() : std::string();
        for (const TSymbolIndex* index : Indexes()) {
            names = index->VisibleAt(file, at.Line, at.Column);
            if (!names.empty()) break;
        }
        for (const QString& k : CompletionKeywords())
            if (StartsWithNoCase(k, prefix)) items.push_back({k, "keyword", {}});
    }
    for (TDeclRef d : names) {
        const QString name = QString::fromStdString(d->Name);
        if (StartsWithNoCase(name, prefix)) items.push_back({name, KindText(*d), Shown(*d)});
    }
    std::stable_sort(items.begin(), items.end(), [](const TCompletionItem& a, const TCompletionItem& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    // One entry a name: a declaration hides a keyword spelt alike.
    std::vector<TCompletionItem> unique;
    for (const TCompletionItem& item : items) {
        if (!unique.empty() && unique.back().Name.compare(item.Name, Qt::CaseInsensitive) == 0) {
            if (unique.back().Kind == "keyword") unique.back() = item;
            continue;
        }
        unique.push_back(item);
    }
    return unique;
}

bool TCodeInsight::CompletionShown() const {
    return Popup->isVisible();
}

void TCodeInsight::Complete() {
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const QByteArray before = TextBefore(caret, 0);
    int start = static_cast<int>(before.size());
    while (start > 0 && IsNameChar(before[start - 1])) --start;
    CompletionStart = caret - (before.size() - start);
    Refilter();
}

void TCodeInsight::Refilter() {
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    if (CompletionStart < 0 || caret < CompletionStart ||
        Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret) != Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, CompletionStart)) {
        Popup->hide();
        return;
    }
    for (long p = CompletionStart; p < caret; ++p)
        if (!IsNameChar(static_cast<char>(Editor->SendScintilla(Sci::SCI_GETCHARAT, p)))) {
            Popup->hide();
            return;
        }
    const std::vector<TCompletionItem> items = CompletionList();
    Popup->clear();
    if (items.empty()) {
        Popup->hide();
        return;
    }
    for (const TCompletionItem& item : items) {
        // "beginFill(rgb: Integer; alpha: Number = 100)   procedure", "Count: Integer   var".
        const QString lead = item.Kind + " " + item.Name;
        QString shown = item.Type.startsWith(lead, Qt::CaseInsensitive) ? item.Name + item.Type.mid(lead.size())
                        : item.Type.isEmpty()                           ? item.Name
                                                                        : item.Name + ": " + item.Type;
        auto* row = new QListWidgetItem(shown + "   " + item.Kind, Popup);
        row->setData(Qt::UserRole, item.Name);
    }
    Popup->setCurrentRow(0);
    const int x = static_cast<int>(Editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0, CompletionStart));
    const int y = static_cast<int>(Editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0, CompletionStart));
    const int lineHeight = static_cast<int>(Editor->SendScintilla(Sci::SCI_TEXTHEIGHT, 0));
    const QPoint at = Editor->viewport()->mapTo(Editor, QPoint(x, y + lineHeight));
    const int width = std::min(520, std::max(240, Editor->width() - at.x() - 4));
    const int rowHeight = std::max(Popup->sizeHintForRow(0), Popup->fontMetrics().height() + 2);
    const int height = std::min(10, static_cast<int>(items.size())) * rowHeight + 2 * Popup->frameWidth() + 2;
    Popup->setGeometry(at.x(), std::min(at.y(), std::max(0, Editor->height() - height)), width, height);
    Popup->show();
    Popup->raise();
}

void TCodeInsight::AcceptCompletion() {
    QListWidgetItem* item = Popup->currentItem();
    Popup->hide();
    if (!item || CompletionStart < 0) return;
    const QString name = item->data(Qt::UserRole).toString();
    long end = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long length = Editor->SendScintilla(Sci::SCI_GETLENGTH);
    // The whole word is replaced, also the part after the caret.
    while (end < length && IsNameChar(static_cast<char>(Editor->SendScintilla(Sci::SCI_GETCHARAT, end)))) ++end;
    Editor->SendScintilla(Sci::SCI_SETSEL, CompletionStart, end);
    Editor->replaceSelectedText(name);
    CompletionStart = -1;
}

// ---------------------------------------------------------------------------------------
// Parameter hints.

QString TCodeInsight::HintText() const {
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const QByteArray before = TextBefore(caret, 40);
    const TOpenCall call = OpenCallAtEnd(before);
    if (call.Paren < 0) return {};
    const std::vector<std::string> chain = ChainBefore(before, call.Paren);
    if (chain.empty()) return {};
    const std::vector<TDeclRef> found = Resolve(chain, PlaceOf(caret - (before.size() - call.Paren)));
    if (found.empty()) return {};
    const TIndexDecl& d = *found.back();
    if (d.Kind != TDeclKind::Routine && d.Kind != TDeclKind::Method && d.Kind != TDeclKind::Constructor) return {};
    QString text = HtmlEscaped(d.Name) + "(";
    for (std::size_t i = 0; i < d.Params.size(); ++i) {
        if (i) text += "; ";
        const QString param = HtmlEscaped(d.Params[i]);
        text += static_cast<int>(i) == call.Commas ? "<b>" + param + "</b>" : param;
    }
    text += ")";
    if (!d.Type.empty() && d.Kind != TDeclKind::Constructor) text += ": " + HtmlEscaped(d.Type);
    return text;
}

void TCodeInsight::ShowHint() {
    const QString text = HintText();
    if (text.isEmpty()) {
        Hint->hide();
        return;
    }
    Hint->setText(text);
    Hint->adjustSize();
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const int x = static_cast<int>(Editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0, caret));
    const int y = static_cast<int>(Editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0, caret));
    QPoint at = Editor->viewport()->mapTo(Editor, QPoint(x, y));
    at.setY(at.y() >= Hint->height() ? at.y() - Hint->height() - 1
                                     : at.y() + static_cast<int>(Editor->SendScintilla(Sci::SCI_TEXTHEIGHT, 0)));
    at.setX(std::max(0, std::min(at.x(), Editor->width() - Hint->width())));
    Hint->move(at);
    Hint->show();
    Hint->raise();
}

// ---------------------------------------------------------------------------------------
// Declarations.

TDeclRef TCodeInsight::DeclarationAtPosition(long position) const {
    const long start = Editor->SendScintilla(Sci::SCI_WORDSTARTPOSITION, position, true);
    const long end = Editor->SendScintilla(Sci::SCI_WORDENDPOSITION, position, true);
    if (start == end) return {};
    const TTextPlace at = PlaceOf(start);
    const std::string file = FileName ? FileName().toStdString() : std::string();
    // The reference the compile resolved there, while the index is that of this very text.
    const QByteArray word = Editor->bytes(static_cast<int>(start), static_cast<int>(end)).left(static_cast<int>(end - start));
    for (const TSymbolIndex* index : Indexes()) {
        const TDeclRef d = index->DeclarationAt(file, at.Line, at.Column);
        if (d.IsSet() && Upper(d->Name) == Upper(word.toStdString())) return d;
    }
    // Else the name as completion would read it.
    const QByteArray before = TextBefore(end, 0);
    const std::vector<TDeclRef> found = Resolve(ChainBefore(before, static_cast<int>(before.size())), at);
    return found.empty() ? TDeclRef{} : found.back();
}

QString TCodeInsight::DeclarationText(long position) const {
    const TDeclRef d = DeclarationAtPosition(position);
    if (!d.IsSet()) return {};
    const QString file = QString::fromStdString(d.Part->FileName);
    // The declaration's own line as written, else what the index says of it.
    QString what = d->Line > 0 && LineOf ? LineOf(file, d->Line).trimmed() : QString();
    if (what.isEmpty())
        what = d->Signature.empty() ? QString("%1 %2: %3").arg(KindText(*d), QString::fromStdString(d->Name), QString::fromStdString(d->Type))
                                    : QString::fromStdString(d->Signature);
    if (what.size() > 200) what = what.left(200) + "...";
    return d->Line > 0 ? what + QString(" — %1 (%2)").arg(QFileInfo(file).fileName()).arg(d->Line) : what;
}

bool TCodeInsight::GoToDefinition() {
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const TDeclRef d = DeclarationAtPosition(caret);
    if (!d.IsSet() || d->Line <= 0) return false;
    const QString here = FileName ? FileName() : QString();
    const QString file = QString::fromStdString(d.Part->FileName);
    BackStack.push_back({here, caret});
    if (BackStack.size() > 100) BackStack.erase(BackStack.begin());
    if (file != here && !(Open && Open(file))) {
        BackStack.pop_back();
        return false;
    }
    const long position = PositionOf(d->Line, d->Column);
    Editor->SendScintilla(Sci::SCI_GOTOPOS, position);
    Editor->SendScintilla(Sci::SCI_SCROLLCARET);
    return true;
}

bool TCodeInsight::GoBack() {
    if (BackStack.empty()) return false;
    const TBack back = BackStack.back();
    BackStack.pop_back();
    if (FileName && back.File != FileName() && !(Open && Open(back.File))) return false;
    Editor->SendScintilla(Sci::SCI_GOTOPOS, std::min(back.Position, Editor->SendScintilla(Sci::SCI_GETLENGTH)));
    Editor->SendScintilla(Sci::SCI_SCROLLCARET);
    return true;
}

// ---------------------------------------------------------------------------------------
// The outline: the active file's classes and routines, methods under their class.

void TCodeInsight::UpdateOutline() {
    if (!Outline) return;
    Filling = true;
    Outline->clear();
    const std::string file = FileName ? FileName().toStdString() : std::string();
    const TIndexPart* part = nullptr;
    for (const TSymbolIndex* index : Indexes())
        if ((part = index->PartOf(file))) break;
    if (part) {
        // A routine with a body is listed at its body.
        auto bodyOf = [&](int decl) -> std::pair<int, int> {
            for (const TIndexScope& s : part->Scopes)
                if (s.Owner == decl) return {s.StartLine, 1};
            const TIndexDecl& d = part->Decls[static_cast<std::size_t>(decl)];
            return {d.Line, d.Column};
        };
        for (std::size_t i = 0; i < part->Decls.size(); ++i) {
            const TIndexDecl& d = part->Decls[i];
            const bool top = d.Parent < 0;
            const TIndexDecl* owner = top ? nullptr : &part->Decls[static_cast<std::size_t>(d.Parent)];
            QString label;
            if (top && (d.Kind == TDeclKind::Class || d.Kind == TDeclKind::Record)) label = QString::fromStdString(d.Name);
            else if (top && d.Kind == TDeclKind::Routine) label = QString::fromStdString(d.Name);
            else if (owner && owner->Parent < 0 && owner->Kind == TDeclKind::Class &&
                     (d.Kind == TDeclKind::Method || d.Kind == TDeclKind::Constructor) && d.Line > 0 &&
                     !(d.Line == owner->Line && d.Column == owner->Column))
                label = QString::fromStdString(owner->Name + "." + d.Name);
            if (label.isEmpty() || d.Line <= 0) continue;
            const auto [line, column] = d.Kind == TDeclKind::Class || d.Kind == TDeclKind::Record
                                            ? std::pair<int, int>{d.Line, d.Column}
                                            : bodyOf(static_cast<int>(i));
            Outline->addItem(label, QPoint(line, column));
        }
    }
    Outline->setEnabled(Outline->count() > 0);
    Filling = false;
    FollowCaret();
}

void TCodeInsight::FollowCaret() {
    // The outline shows the last entry that begins at or before the caret's line.
    if (!Outline || Outline->count() == 0) return;
    const int line = Caret().Line;
    int current = -1, best = 0;
    for (int i = 0; i < Outline->count(); ++i) {
        const int at = Outline->itemData(i).toPoint().x();
        if (at <= line && at >= best) {
            best = at;
            current = i;
        }
    }
    if (current >= 0 && current != Outline->currentIndex()) {
        Filling = true;
        Outline->setCurrentIndex(current);
        Filling = false;
    }
}

// ---------------------------------------------------------------------------------------
// Keys.

void TCodeInsight::CharAdded(int ch) {
    if (ch == '.') {
        Complete();
    } else if (ch == '(' || ch == ',') {
        Popup->hide();
        ShowHint();
    } else if (ch == ')') {
        ShowHint();
    } else if (Popup->isVisible()) {
        Refilter();
    }
}

void TCodeInsight::HideAll() {
    Popup->hide();
    Hint->hide();
}

void TCodeInsight::TabChanged() {
    HideAll();
    UpdateOutline();
}

bool TCodeInsight::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+click on a name goes to its declaration.
    // The viewport as it was when the filter was put on: while the editor is being destroyed
    // its viewport still reports events, and the editor must not be asked for it then.
    if (watched == Viewport && event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && (click->modifiers() & Qt::ControlModifier)) {
            const QPoint at = click->position().toPoint();
            const long position = Editor->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, at.x(), at.y());
            if (position >= 0) {
                Editor->SendScintilla(Sci::SCI_GOTOPOS, position);
                HideAll();
                GoToDefinition();
                return true;
            }
        }
    }
    if (watched == Viewport && event->type() == QEvent::MouseButtonPress) HideAll();
    return QObject::eventFilter(watched, event);
}

bool TCodeInsight::HandleKey(QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (Popup->isVisible() && mods == Qt::NoModifier) {
        const int row = Popup->currentRow();
        switch (key->key()) {
        case Qt::Key_Up: Popup->setCurrentRow(std::max(0, row - 1)); return true;
        case Qt::Key_Down: Popup->setCurrentRow(std::min(Popup->count() - 1, row + 1)); return true;
        case Qt::Key_PageUp: Popup->setCurrentRow(std::max(0, row - 9)); return true;
        case Qt::Key_PageDown: Popup->setCurrentRow(std::min(Popup->count() - 1, row + 9)); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab: AcceptCompletion(); return true;
        case Qt::Key_Escape: Popup->hide(); return true;
        default: break;
        }
    }
    if (key->key() == Qt::Key_Escape && Hint->isVisible()) {
        Hint->hide();
        return true;
    }
    if (key->key() == Qt::Key_Space && mods == Qt::ControlModifier) {
        Complete();
        return true;
    }
    if (key->key() == Qt::Key_Space && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        ShowHint();
        return true;
    }
    if (key->key() == Qt::Key_F12 && mods == Qt::NoModifier) {
        HideAll();
        GoToDefinition();
        return true;
    }
    if (key->key() == Qt::Key_Left && mods == Qt::AltModifier) {
        HideAll();
        GoBack();
        return true;
    }
    return false;
}

}  // namespace tarvic::ide
