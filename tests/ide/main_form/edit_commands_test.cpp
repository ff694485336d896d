// Moving and changing text: go to line, replace and replace all, comment lines, and the block
// word matching the one at the caret.
#include <QLineEdit>
#include <QPrinter>
#include <QCheckBox>

#include "ide/editor.h"
#include "ide/find_dialog.h"
#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

TEST_F(MainFormTest, GoToLineAndReplace) {
    Form->OpenFile(Write("a.pas", "one\ntwo One\nthree\none end\n"));
    Form->LineAnswer = 3;
    Form->mnuGoToLineClick();
    EXPECT_EQ(Caret(), std::make_pair(2, 0));
    Form->LineAnswer = 0;  // cancelled: the caret stays
    Form->mnuGoToLineClick();
    EXPECT_EQ(Caret(), std::make_pair(2, 0));

    Form->FindDialog1->edFind->setText("one");
    Form->FindDialog1->edReplace->setText("1");
    Form->SynEdit1->setCursorPosition(0, 0);
    Form->ReplaceOne();  // nothing selected yet: finds the first
    EXPECT_EQ(Form->SynEdit1->selectedText(), "one");
    Form->ReplaceOne();  // replaces it, finds the next ("One": the case is not matched)
    EXPECT_EQ(Form->SynEdit1->text(), "1\ntwo One\nthree\none end\n");
    EXPECT_EQ(Form->SynEdit1->selectedText(), "One");
    Form->FindDialog1->cbMatchCase->setChecked(true);
    EXPECT_EQ(Form->ReplaceAll(), 1);
    EXPECT_EQ(Form->SynEdit1->text(), "1\ntwo One\nthree\n1 end\n");
    Form->FindDialog1->cbMatchCase->setChecked(false);
    EXPECT_EQ(Form->ReplaceAll(), 1);
    EXPECT_EQ(Form->Messages.last(), "1 remplacement(s)");
    Form->SynEdit1->undo();  // replace all is one step of undo
    EXPECT_EQ(Form->SynEdit1->text(), "1\ntwo One\nthree\n1 end\n");
    Form->mnuReplaceClick();
    EXPECT_TRUE(Form->FindDialog1->Replacing());
    EXPECT_EQ(Form->FindDialog1->windowTitle(), "Remplacer");
}

TEST_F(MainFormTest, CommentingLinesTogglesAtTheirIndentation) {
    Form->OpenFile(Write("a.pas", "begin\n  a := 1;\n\n    b := 2;\nend.\n"));
    Form->SynEdit1->setSelection(1, 3, 3, 2);
    Form->mnuCommentClick();
    EXPECT_EQ(Form->SynEdit1->text(), "begin\n  // a := 1;\n\n  //   b := 2;\nend.\n");
    Form->mnuCommentClick();
    EXPECT_EQ(Form->SynEdit1->text(), "begin\n  a := 1;\n\n    b := 2;\nend.\n");
    Form->SynEdit1->setCursorPosition(4, 1);  // no selection: the caret's line
    Form->mnuCommentClick();
    EXPECT_EQ(Form->SynEdit1->text(), "begin\n  a := 1;\n\n    b := 2;\n// end.\n");
}

TEST_F(MainFormTest, TheBlockWordAtTheCaretAndItsMatch) {
    const QString text = "begin\n  case x of 1: begin { end } s := 'end' end;\n  end;\nend.\n";
    Form->OpenFile(Write("a.pas", text.toUtf8()));
    auto words = [&](int line, int index) {
        Form->SynEdit1->setCursorPosition(line, index);
        const TBlockWords found = MatchingBlockWords(Form->SynEdit1, 1 << 20);
        return std::make_pair(found.AtCaret.Start < 0 ? QString() : Form->SynEdit1->text(found.AtCaret.Start, found.AtCaret.End),
                              found.Match.Start < 0 ? QString("none") : QString::number(found.Match.Start));
    };
    const auto at = [&](const char* word, int from = 0) { return QString::number(text.indexOf(word, from)); };
    const int inner = static_cast<int>(text.indexOf("begin {"));
    EXPECT_EQ(words(0, 2), std::make_pair(QString("begin"), at("end.")));
    EXPECT_EQ(words(1, 3), std::make_pair(QString("case"), at("end;\nend.")));
    EXPECT_EQ(words(1, inner - 6 + 1), std::make_pair(QString("begin"), at("end;", inner)));  // not the comment's nor the string's
    EXPECT_EQ(words(3, 1), std::make_pair(QString("end"), QString("0")));
    EXPECT_EQ(words(1, 7), std::make_pair(QString(), QString("none")));  // "x" is no block word
}

}  // namespace
}  // namespace tarvic::ide::test

namespace tarvic::ide::test {
namespace {

// Printing goes to a PDF file in place of the print dialog's printer.
class TPrintingForm : public TTestForm {
public:
    using TTestForm::TTestForm;
    QString Output;
    bool Cancel = false;

protected:
    bool AskPrinter(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Output);
        return !Cancel;
    }
};

TEST_F(MainFormTest, PrintingWritesThePagesOfTheActiveText) {
    TFolders folders;
    folders.ProgramFolder = folders.SettingsFolder = folders.DataFolder = Folder.path() + "/";
    TPrintingForm form(folders);
    form.FormCreate({});
    QByteArray text;
    for (int i = 0; i < 150; ++i) text += "  trace('line " + QByteArray::number(i) + "');\n";
    form.OpenFile(Write("p.tvr", "program P;\nbegin\n" + text + "end.\n"));
    form.Output = Path("p.pdf");
    form.Cancel = true;
    form.mnuPrintClick();
    EXPECT_FALSE(QFileInfo::exists(form.Output));
    form.Cancel = false;
    form.mnuPrintClick();
    const QByteArray pdf = Read(form.Output);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 2) << "150 lines take more than a page";
    EXPECT_TRUE(form.Messages.isEmpty());
}

}  // namespace
}  // namespace tarvic::ide::test
