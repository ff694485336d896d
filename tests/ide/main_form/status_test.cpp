// Where the user is: the caret's line:column and the selection in the status bar, the active
// file's encoding and line ends, and the modified mark of the tab and the caption.
#include <QLabel>
#include <QTabBar>

#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

TEST_F(MainFormTest, TheStatusBarShowsTheCaretSelectionEncodingAndLineEnds) {
    EXPECT_FALSE(Form->stPosition->isVisibleTo(Form.get()));
    Form->OpenFile(Write("a.pas", "unit A;\r\n{ \xE9t\xE9 }\r\nbegin end.\r\n"));  // not UTF-8
    EXPECT_EQ(Form->stEncoding->text(), "Windows-1252  CRLF");
    EXPECT_EQ(Form->stPosition->text(), "1:1");
    Form->SynEdit1->setCursorPosition(1, 4);
    EXPECT_EQ(Form->stPosition->text(), "2:5");
    Form->SynEdit1->setSelection(1, 2, 2, 3);  // "été }", the line break, "beg"
    EXPECT_EQ(Form->stPosition->text(), "3:4  (10 sél.)");
    Form->OpenFile(Write("b.pas", "\xEF\xBB\xBFunit B;\n"));
    EXPECT_EQ(Form->stEncoding->text(), "UTF-8 BOM  LF");
    Form->mnuNewPASClick();
    EXPECT_EQ(Form->stEncoding->text(), "UTF-8  LF");
    Form->TabControl->setCurrentIndex(0);
    EXPECT_EQ(Form->stEncoding->text(), "Windows-1252  CRLF");
    EXPECT_EQ(Form->stPosition->text(), "3:4  (10 sél.)");
}

TEST_F(MainFormTest, AModifiedTextIsMarkedOnItsTabAndInTheCaption) {
    const QString a = Write("a.pas", "A");
    Form->OpenFile(a);
    Form->OpenFile(Write("b.pas", "B"));
    Form->TabControl->setCurrentIndex(0);
    Type("x");
    EXPECT_EQ(Form->TabControl->tabText(0), "a.pas *");
    EXPECT_EQ(Form->windowTitle(), Form->ApplicationTitle + " [" + a + "] *");
    Form->TabControl->setCurrentIndex(1);  // the other tab keeps its own mark
    EXPECT_EQ(Form->TabControl->tabText(0), "a.pas *");
    EXPECT_EQ(Form->TabControl->tabText(1), "b.pas");
    EXPECT_FALSE(Form->windowTitle().endsWith("*"));
    Form->mnuNewPASClick();  // a new text is modified from the start, the others unchanged
    EXPECT_EQ(Form->TabControl->tabText(2), "Unit1.pas *");
    EXPECT_EQ(Form->TabControl->tabText(1), "b.pas");
    Form->TabControl->setCurrentIndex(0);
    Form->mnuSaveClick();
    EXPECT_EQ(Form->TabControl->tabText(0), "a.pas");
    EXPECT_EQ(Form->windowTitle(), Form->ApplicationTitle + " [" + a + "]");
}

}  // namespace
}  // namespace tarvic::ide::test
