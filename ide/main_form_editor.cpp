// The main window's editor keys and search.
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>

#include "ide/code_insight.h"
#include "ide/editor.h"
#include "ide/find_dialog.h"
#include "ide/main_form.h"

namespace tarvic::ide {

void TMainForm::InsertSnippet(const QString& before, const QString& after) {
    int line = 0, index = 0;
    SynEdit1->getCursorPosition(&line, &index);
    SynEdit1->insert(before + after);
    // The caret ends after the first part: walk there from the insertion point.
    const int start = static_cast<int>(SynEdit1->positionFromLineIndex(line, index));
    const QByteArray bytes = before.toUtf8();
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start + bytes.size()));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TabControl && TabBarEvent(event)) return true;
    if (watched != SynEdit1 || event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    lbError->hide();
    const auto* key = static_cast<QKeyEvent*>(event);
    if (Insight && Insight->HandleKey(const_cast<QKeyEvent*>(key))) return true;
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const QString lineEnd = SynEdit1->eolMode() == QsciScintilla::EolWindows ? "\r\n"
                            : SynEdit1->eolMode() == QsciScintilla::EolMac   ? "\r"
                                                                              : "\n";
    bool handled = true;
    Guarded([&] {
        if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            const QString unit = FindUnitFile(WordUnderCaret(SynEdit1) + ".pas");
            if (!WordUnderCaret(SynEdit1).isEmpty() && !unit.isEmpty()) OpenFile(unit);
        } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_B) {
            InsertSnippet("begin" + lineEnd + "  ", lineEnd + "end;");
        } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_I) {
            InsertSnippet("if ", " then");
        } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_W) {
            InsertSnippet("while ", " do");
        } else if (mods == Qt::NoModifier && key->key() == Qt::Key_Tab) {
            handled = SmartTab(SynEdit1);
        } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_F) {
            mnuSearchClick();
        } else if (mods == Qt::ControlModifier && key->key() == Qt::Key_N) {
            btNewClick();
        } else if (mods == Qt::NoModifier && key->key() == Qt::Key_F3) {
            Find(false);
        } else if (mods == Qt::ShiftModifier && key->key() == Qt::Key_F3) {
            Find(true);
        } else {
            handled = false;
        }
    });
    return handled;
}

void TMainForm::mnuSearchClick() {
    const QString selected = SynEdit1->selectedText();
    if (!selected.isEmpty() && selected.size() < 20) FindDialog1->SetFindText(selected);
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

bool TMainForm::Find(bool reverse) {
    const QString text = FindDialog1->FindText();
    if (text.isEmpty()) return false;
    const bool forward = FindDialog1->Down() != reverse;
    // From the caret: after the selection going down, before it going up.
    const long from = SynEdit1->SendScintilla(forward ? QsciScintillaBase::SCI_GETSELECTIONEND
                                                      : QsciScintillaBase::SCI_GETSELECTIONSTART);
    int line = 0, index = 0;
    SynEdit1->lineIndexFromPosition(static_cast<int>(from), &line, &index);
    const bool found = SynEdit1->findFirst(text, false, FindDialog1->MatchCase(), FindDialog1->WholeWord(),
                                           false, forward, line, index, true);
    if (!found) ShowMessage(text + " not found");
    return found;
}

}  // namespace tarvic::ide
