// Moving and changing text as in other editors: go to line, replace, comment lines, duplicate
// and move lines, and the block word matching the one at the caret (begin … end).
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <Qsci/qsciprinter.h>

#include <QFileInfo>
#include <QInputDialog>
#include <QPrintDialog>
#include <QMenu>
#include <climits>

#include "ide/editor.h"
#include "ide/find_dialog.h"
#include "ide/main_form.h"

namespace tarvic::ide {

namespace {

using Sci = QsciScintillaBase;

constexpr int BlockIndicator = 11;  // the two words of the block at the caret
constexpr long BlockScanLimit = 1 << 20;  // bytes looked through for the other word

}  // namespace

void TMainForm::CreateEditCommands(QMenu* edit) {
    auto on = [this](QAction* action, void (TMainForm::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    mnuGoToLine = NewAction("&Aller à la ligne...", "mnuGoToLine", QKeySequence("Ctrl+G"));
    on(mnuGoToLine, &TMainForm::mnuGoToLineClick);
    mnuReplace = NewAction("Rem&placer...", "mnuReplace", QKeySequence("Ctrl+H"));
    on(mnuReplace, &TMainForm::mnuReplaceClick);
    mnuComment = NewAction("Commenter les l&ignes", "mnuComment", QKeySequence("Ctrl+/"));
    on(mnuComment, &TMainForm::mnuCommentClick);
    mnuDuplicate = NewAction("&Dupliquer la ligne", "mnuDuplicate", QKeySequence("Ctrl+D"));
    connect(mnuDuplicate, &QAction::triggered, SynEdit1, [this] { SynEdit1->SendScintilla(Sci::SCI_SELECTIONDUPLICATE); });
    mnuLineUp = NewAction("Monter &la ligne", "mnuLineUp", QKeySequence("Alt+Up"));
    connect(mnuLineUp, &QAction::triggered, SynEdit1, [this] { SynEdit1->SendScintilla(Sci::SCI_MOVESELECTEDLINESUP); });
    mnuLineDown = NewAction("De&scendre la ligne", "mnuLineDown", QKeySequence("Alt+Down"));
    connect(mnuLineDown, &QAction::triggered, SynEdit1, [this] { SynEdit1->SendScintilla(Sci::SCI_MOVESELECTEDLINESDOWN); });
    edit->insertActions(mnuHTML, {mnuReplace, mnuGoToLine});
    edit->insertSeparator(mnuHTML);
    edit->insertActions(mnuHTML, {mnuComment, mnuDuplicate, mnuLineUp, mnuLineDown});
    edit->insertSeparator(mnuHTML);
    connect(FindDialog1, &TFindDialog::Replace, this, [this] { Guarded([this] { ReplaceOne(); }); });
    connect(FindDialog1, &TFindDialog::ReplaceAll, this, [this] { Guarded([this] { ReplaceAll(); }); });

    // The editor's own uses of these keys give way (Ctrl+/ moves by word parts there).
    for (QAction* command : EditCommands())
        if (QsciCommand* own = SynEdit1->standardCommands()->boundTo(command->shortcut()[0].toCombined()))
            if (command != mnuDuplicate) own->setKey(0);
    SynEdit1->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    SynEdit1->SendScintilla(Sci::SCI_INDICSETSTYLE, BlockIndicator, Sci::INDIC_ROUNDBOX);
    SynEdit1->SendScintilla(Sci::SCI_INDICSETFORE, BlockIndicator, 0xC08000);  // BGR: a light blue
    SynEdit1->SendScintilla(Sci::SCI_INDICSETALPHA, BlockIndicator, 60);
    connect(SynEdit1, &QsciScintilla::cursorPositionChanged, this, [this] { MarkMatchingBlockWord(); });
}

QList<QAction*> TMainForm::EditCommands() const {
    return {mnuGoToLine, mnuReplace, mnuComment, mnuDuplicate, mnuLineUp, mnuLineDown};
}

int TMainForm::AskLineNumber(int current, int last) {
    bool ok = false;
    const int line = QInputDialog::getInt(this, "Aller à la ligne", QString("Ligne (1 à %1) :").arg(last), current, 1,
                                          last, 1, &ok);
    return ok ? line : 0;
}

bool TMainForm::AskPrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
}

void TMainForm::mnuPrintClick() {
    if (!CurrentFile) return;
    QsciPrinter printer;
    printer.setDocName(QFileInfo(FileName).fileName());
    if (!AskPrinter(printer)) return;
    // The page shows the text as the editor does: its colours and its line numbers margin,
    // at the editor's size whatever its zoom.
    printer.setMagnification(-static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETZOOM)));
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, QsciScintillaBase::SC_PRINT_COLOURONWHITE);
    if (printer.printRange(SynEdit1) < 0) ShowMessage("Impression impossible");
}

void TMainForm::mnuGoToLineClick() {
    int line = 0, index = 0;
    SynEdit1->getCursorPosition(&line, &index);
    const int chosen = AskLineNumber(line + 1, SynEdit1->lines());
    if (chosen <= 0) return;
    SetCaret(chosen - 1, 0);
    SynEdit1->setFocus();
}

void TMainForm::mnuReplaceClick() {
    FindDialog1->SetReplacing(true);
    mnuSearchClick();
}

bool TMainForm::SelectionIsFindText() const {
    const QString selected = SynEdit1->selectedText();
    return !selected.isEmpty() &&
           selected.compare(FindDialog1->FindText(), FindDialog1->MatchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

void TMainForm::ReplaceOne() {
    if (SelectionIsFindText()) SynEdit1->replaceSelectedText(FindDialog1->ReplaceText());
    Find(false);
}

int TMainForm::ReplaceAll() {
    const QString text = FindDialog1->FindText();
    if (text.isEmpty()) return 0;
    int count = 0;
    // From the top, without wrapping: every match once, as one step of undo.
    SynEdit1->beginUndoAction();
    bool found = SynEdit1->findFirst(text, false, FindDialog1->MatchCase(), FindDialog1->WholeWord(), false, true,
                                     0, 0, false);
    while (found) {
        SynEdit1->replace(FindDialog1->ReplaceText());
        ++count;
        found = SynEdit1->findNext();
    }
    SynEdit1->endUndoAction();
    ShowMessage(QString("%1 remplacement(s)").arg(count));
    return count;
}

void TMainForm::mnuCommentClick() {
    int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
    SynEdit1->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    const bool selected = fromLine >= 0;
    if (!selected) {
        SynEdit1->getCursorPosition(&fromLine, &fromIndex);
        toLine = fromLine;
    } else if (toIndex == 0 && toLine > fromLine) {
        --toLine;  // a selection ending at a line's start leaves that line alone
    }
    // Commented when every line with text begins with "//"; else every line gets "// " at
    // the smallest indentation.
    bool allCommented = true;
    int indent = INT_MAX;
    for (int line = fromLine; line <= toLine; ++line) {
        const QString text = SynEdit1->text(line);
        if (text.trimmed().isEmpty()) continue;
        indent = std::min(indent, SynEdit1->indentation(line));
        if (!text.trimmed().startsWith("//")) allCommented = false;
    }
    if (indent == INT_MAX) return;
    SynEdit1->beginUndoAction();
    for (int line = fromLine; line <= toLine; ++line) {
        const QString text = SynEdit1->text(line);
        if (text.trimmed().isEmpty()) continue;
        if (allCommented) {
            const auto at = static_cast<int>(text.indexOf("//"));
            const int length = text.mid(at + 2, 1) == " " ? 3 : 2;
            SynEdit1->setSelection(line, at, line, at + length);
            SynEdit1->removeSelectedText();
        } else {
            SynEdit1->insertAt("// ", line, indent);
        }
    }
    SynEdit1->endUndoAction();
    // A selection goes on holding the lines; a caret stays on its line.
    if (selected) SynEdit1->setSelection(fromLine, 0, toLine + 1, 0);
}

void TMainForm::MarkMatchingBlockWord() {
    const long length = SynEdit1->SendScintilla(Sci::SCI_GETLENGTH);
    SynEdit1->SendScintilla(Sci::SCI_SETINDICATORCURRENT, BlockIndicator);
    SynEdit1->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, length);
    const TBlockWords words = MatchingBlockWords(SynEdit1, BlockScanLimit);
    if (words.Match.Start < 0) return;
    for (const TWordRange& word : {words.AtCaret, words.Match})
        SynEdit1->SendScintilla(Sci::SCI_INDICATORFILLRANGE, word.Start, word.End - word.Start);
}

}  // namespace tarvic::ide
