// The window's keys as a keyboard sends them: zoom with Ctrl++ (with Shift or on the keypad),
// Ctrl+- and Ctrl+0, which type nothing.
#include <QTest>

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

}  // namespace
}  // namespace tarvic::ide::test
