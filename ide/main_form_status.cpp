// Where the user is: the status bar (caret line:column, selection length, encoding and line
// ends of the active file) and the modified mark of the tab and the caption.
#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>

#include "ide/main_form.h"

namespace tarvic::ide {

namespace {

QLabel* StatusField(QStatusBar* bar, const char* name) {
    auto* field = new QLabel(bar);
    field->setObjectName(name);
    field->setContentsMargins(6, 0, 6, 0);
    bar->addPermanentWidget(field);
    return field;
}

}  // namespace

QString StatusPositionText(int line, int column, int selected) {
    QString text = QString("%1:%2").arg(line + 1).arg(column + 1);
    if (selected > 0) text += QString("  (%1 sél.)").arg(selected);
    return text;
}

QString StatusEncodingText(const TTextEncoding& encoding) {
    const QString lineEnd = encoding.LineEnd == "\r\n" ? "CRLF" : encoding.LineEnd == "\r" ? "CR" : "LF";
    return QString(encoding.Windows1252 ? "Windows-1252" : encoding.Bom ? "UTF-8 BOM" : "UTF-8") + "  " + lineEnd;
}

void TMainForm::CreateStatusFields() {
    stPosition = StatusField(statusBar(), "stPosition");
    stEncoding = StatusField(statusBar(), "stEncoding");
    // The editor has counted the caret's column for its signal: on a line of megabytes each
    // count takes long, so it is not counted again.
    connect(SynEdit1, &QsciScintilla::cursorPositionChanged, this,
            [this](int line, int column) { UpdateStatusBar(line, column); });
    connect(SynEdit1, &QsciScintilla::selectionChanged, this, [this] { UpdateStatusBar(); });
    UpdateStatusBar();
}

void TMainForm::UpdateStatusBar(int line, int column) {
    const bool shown = CurrentFile && OpenFiles.Count() > 0;
    stPosition->setVisible(shown);
    stEncoding->setVisible(shown);
    if (!shown) return;
    if (line < 0) {
        // Counted by the editor in one pass (getCursorPosition asks it character by character).
        const long caret = SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        line = static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret));
        const long lineStart = SynEdit1->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        column = static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, lineStart, caret));
    }
    const long from = SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to = SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const auto selected = static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, from, to));
    stPosition->setText(StatusPositionText(line, column, selected));
    stEncoding->setText(StatusEncodingText(CurrentFile->Encoding));
}

void TMainForm::UpdateModifiedMarks() {
    if (!CurrentFile || ShownFile != CurrentFile) return;
    const QString name = QFileInfo(FileName).fileName();
    TabControl->setTabText(CurrentFile->TabIndex, EditorModified() ? name + " *" : name);
    UpdateCaption();
}

}  // namespace tarvic::ide
