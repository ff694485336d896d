// The window's keys as a keyboard sends them: zoom with Ctrl++ (with Shift or on the keypad),
// Ctrl+- and Ctrl+0, which type nothing.
#include <QTest>

#include "ide/editor.h"
#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

TEST_F(MainFormTest, ZoomKeysZoomAndTypeNothing) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->OpenFile(Write("a.pas", "A"));
    auto zoom = [&] { return Form->SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETZOOM); };
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        long Zoom;
    } keys[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1},  // Shift+= on most layouts
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 2},
        {Qt::Key_Equal, Qt::ControlModifier, 3},
        {Qt::Key_Minus, Qt::ControlModifier, 2},
        {Qt::Key_0, Qt::ControlModifier, 0},
    };
    for (const auto& key : keys) {
        QTest::keyClick(Form->SynEdit1, key.Key, key.Modifiers);
        EXPECT_EQ(zoom(), key.Zoom) << QKeySequence(key.Key | key.Modifiers).toString().toStdString();
    }
    EXPECT_EQ(Form->SynEdit1->text(), "A");
}

TEST_F(MainFormTest, EditingKeysReachTheirCommands) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->OpenFile(Write("a.pas", "a;\nb;\n"));
    QTest::keyClick(Form->SynEdit1, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(Form->SynEdit1->text(), "// a;\nb;\n");
    QTest::keyClick(Form->SynEdit1, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Form->SynEdit1->text(), "b;\n// a;\n");
    EXPECT_EQ(Caret().first, 1);
    QTest::keyClick(Form->SynEdit1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Form->SynEdit1->text(), "b;\n// a;\n// a;\n");
    Form->SynEdit1->setCursorPosition(0, 0);
    QTest::keyClick(Form->SynEdit1, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Form->SynEdit1->text(), "// a;\nb;\n// a;\n");
    QTest::keyClick(Form->SynEdit1, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Form->SynEdit1->text(), "b;\n// a;\n// a;\n");
    Form->LineAnswer = 1;
    QTest::keyClick(Form->SynEdit1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Caret().first, 0);
}

TEST_F(MainFormTest, TabAlignsWithTheLineAboveAndNewLinesKeepTheIndentation) {
    Form->OpenFile(Write("a.pas", "  if Width > 10 then\n\n"));
    Form->SynEdit1->setCursorPosition(1, 0);
    QTest::keyClick(Form->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(Caret(), std::make_pair(1, 2));  // under "if"
    QTest::keyClick(Form->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(Caret(), std::make_pair(1, 5));  // under "Width"
    QTest::keyClick(Form->SynEdit1, Qt::Key_X);
    QTest::keyClick(Form->SynEdit1, Qt::Key_Return);
    EXPECT_EQ(Form->SynEdit1->text(1), "     x\n");
    EXPECT_EQ(Caret(), std::make_pair(2, 5));  // the same indentation, no level added
    // After "then" too.
    Form->SynEdit1->setCursorPosition(0, 20);
    QTest::keyClick(Form->SynEdit1, Qt::Key_Return);
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
    EXPECT_EQ(SmartTabColumn("a := b;", 6), -1);  // no word after: Tab as usual
}

TEST_F(MainFormTest, ANewFileAfterTheLastTabClosedGoesToThatTabsFolder) {
    Form->OpenFile(Write("deep/a.pas", "A"));
    Form->mnuCloseClick();
    EXPECT_EQ(Form->windowTitle(), Form->ApplicationTitle);
    Form->mnuNewPASClick();
    EXPECT_EQ(Form->FileName, Path("deep/Unit1.pas"));
}

}  // namespace
}  // namespace tarvic::ide::test
