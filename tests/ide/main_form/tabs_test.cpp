// Tabs opened, activated, renumbered and closed; the save prompts of Close and of quitting.
#include <Qsci/qscilexerpascal.h>

#include <QMimeData>
#include <QTest>
#include <QTabBar>
#include <QUrl>

#include "ide/version_check.h"
#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

TEST_F(MainFormTest, StartsEmptyWithCommandsOffAndTheVersionInTheCaption) {
    EXPECT_EQ(Form->windowTitle(), "Tarvic 2" + VersionCaption(QApplication::applicationVersion()));
    EXPECT_EQ(VersionCaption("2.14.4.22"), " (14.04.22)");
    EXPECT_FALSE(Form->TabPage->isVisibleTo(Form.get()));
    EXPECT_FALSE(Form->mnuRun->isEnabled());
    EXPECT_FALSE(Form->mnuSave->isEnabled());
    EXPECT_TRUE(Form->mnuSaveAs->isEnabled());
    EXPECT_FALSE(Form->mnuDebug->isVisible());
}

TEST_F(MainFormTest, TheCommandLineFileIsOpened) {
    const QString a = Write("a.tvr", "program A;\nbegin\nend.\n");
    Form = MakeForm({a});
    EXPECT_EQ(Tabs(), QStringList{"a.tvr"});
    EXPECT_EQ(Form->windowTitle(), Form->ApplicationTitle + " [" + a + "]");
    EXPECT_TRUE(Form->mnuRun->isEnabled());
    EXPECT_FALSE(Form->mnuSave->isEnabled());
}

TEST_F(MainFormTest, OpeningAnOpenFileActivatesItsTabAndKeepsEachTabsText) {
    const QString a = Write("a.pas", "unit A;\n"), b = Write("b.pas", "unit B;\n");
    Form->OpenFile(a);
    Type("{edited} ");
    Form->OpenFile(b);
    EXPECT_EQ(Tabs(), (QStringList{"a.pas", "b.pas"}));
    EXPECT_EQ(Form->SynEdit1->text(), "unit B;\n");
    Form->OpenFile(Path("A.PAS"));  // looked up without regard to case
    EXPECT_EQ(Tabs(), (QStringList{"a.pas", "b.pas"}));
    EXPECT_EQ(Form->TabControl->currentIndex(), 0);
    EXPECT_EQ(Form->SynEdit1->text(), "{edited} unit A;\n");
    EXPECT_TRUE(Form->mnuSave->isEnabled());  // the tab came back modified
    Form->OpenFile(a);                         // the active file: nothing happens
    EXPECT_EQ(Form->SynEdit1->text(), "{edited} unit A;\n");
}

TEST_F(MainFormTest, EachTabKeepsItsSelectionAndScrollPosition) {
    QByteArray lines;
    for (int i = 0; i < 300; ++i) lines += "line é " + QByteArray::number(i) + "\r\n";
    Form->OpenFile(Write("a.pas", lines));
    Form->SynEdit1->setSelection(200, 2, 203, 5);
    Form->SynEdit1->setFirstVisibleLine(190);
    Form->OpenFile(Write("b.pas", "B"));
    const TSourceFile* a = Form->OpenFiles.Object(0);
    // Character indexes, a line break counting two: 200 lines of 9 or 10 characters before.
    int before = 0;
    for (int i = 0; i < 200; ++i) before += QString("line é %1").arg(i).size() + 2;
    EXPECT_EQ(a->SelStart, before + 2);
    EXPECT_EQ(a->TopLine, 190);
    Form->TabControl->setCurrentIndex(0);
    int lineFrom, indexFrom, lineTo, indexTo;
    Form->SynEdit1->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    EXPECT_EQ(std::vector<int>({lineFrom, indexFrom, lineTo, indexTo}), std::vector<int>({200, 2, 203, 5}));
    EXPECT_EQ(Form->SynEdit1->firstVisibleLine(), 190);
    EXPECT_FALSE(Form->mnuSave->isEnabled());
}

TEST_F(MainFormTest, ClosingRenumbersTheLaterTabsAndActivatesTheNeighbour) {
    for (const char* name : {"a.pas", "b.pas", "c.pas", "d.pas"}) Form->OpenFile(Write(name, name));
    Form->TabControl->setCurrentIndex(1);
    EXPECT_EQ(Active(), "b.pas");
    Form->mnuCloseClick();
    EXPECT_EQ(Tabs(), (QStringList{"a.pas", "c.pas", "d.pas"}));
    EXPECT_EQ(Active(), "c.pas");
    EXPECT_EQ(Form->SynEdit1->text(), "c.pas");
    Form->TabControl->setCurrentIndex(2);
    Form->mnuCloseClick();  // the rightmost: the new rightmost takes over
    EXPECT_EQ(Tabs(), (QStringList{"a.pas", "c.pas"}));
    EXPECT_EQ(Active(), "c.pas");
    Form->mnuCloseClick();
    Form->mnuCloseClick();
    EXPECT_EQ(Form->OpenFiles.Count(), 0);
    EXPECT_FALSE(Form->TabPage->isVisibleTo(Form.get()));
    EXPECT_FALSE(Form->mnuCompile->isEnabled());
    EXPECT_EQ(Form->windowTitle(), Form->ApplicationTitle);
    EXPECT_TRUE(Form->Questions.isEmpty());
}

TEST_F(MainFormTest, CloseAsksForAModifiedTabAndCancelKeepsIt) {
    const QString a = Write("a.pas", "unit A;");
    Form->OpenFile(a);
    Type("x");
    Form->Answers = {QMessageBox::Cancel};
    Form->mnuCloseClick();
    EXPECT_EQ(Form->Questions, QStringList{"Voulez-vous enregistrer \"" + a + "\" ?"});
    EXPECT_EQ(Tabs(), QStringList{"a.pas"});
    Form->Answers = {QMessageBox::Yes};
    Form->mnuCloseClick();
    EXPECT_EQ(Form->OpenFiles.Count(), 0);
    EXPECT_EQ(Read(a), "xunit A;");
}

TEST_F(MainFormTest, QuittingAsksForEachModifiedTabShownAndCancelKeepsAll) {
    bool terminated = false;
    Form->SetPlayer({{}, [&] { terminated = true; }, [] { return true; }});
    const QString a = Write("a.pas", "A"), b = Write("b.pas", "B"), c = Write("c.pas", "C");
    for (const QString& path : {a, b, c}) {
        Form->OpenFile(path);
        if (path != b) Type("x");
    }
    Form->Answers = {QMessageBox::No, QMessageBox::Cancel};
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Form->QuestionTabs, (QStringList{a, c}));
    EXPECT_EQ(Form->Questions.size(), 2);
    EXPECT_EQ(Tabs(), (QStringList{"a.pas", "b.pas", "c.pas"}));
    EXPECT_FALSE(terminated);
    EXPECT_EQ(Read(a), "A");
    Form->Answers = {QMessageBox::No, QMessageBox::No};
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(terminated);
}

TEST_F(MainFormTest, FilesDroppedOnTheEditorOpenLastFirst) {
    Form->OpenFile(Write("open.pas", "O"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(Write("a.pas", "A")), QUrl::fromLocalFile(Write("b.pas", "B")),
                   QUrl::fromLocalFile(Write("c.pas", "C"))});
    // Enter, move and drop, as a drag from a file manager does.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form->SynEdit1->viewport(), &enter);
    QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form->SynEdit1->viewport(), &move);
    QDropEvent drop(QPointF(12, 12), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form->SynEdit1->viewport(), &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(Tabs(), (QStringList{"open.pas", "c.pas", "b.pas", "a.pas"}));
    EXPECT_EQ(Active(), "a.pas");
    EXPECT_EQ(Form->SynEdit1->text(), "A");  // opened, not pasted as text
}

TEST_F(MainFormTest, AFileThatCannotBeReadAddsNoTab) {
    Form->OpenFile(Write("a.pas", "A"));
    EXPECT_THROW(Form->OpenFile(Path("missing.pas")), std::runtime_error);
    EXPECT_EQ(Tabs(), QStringList{"a.pas"});
    EXPECT_EQ(Form->SynEdit1->text(), "A");
}

TEST_F(MainFormTest, EachTabKeepsItsUndoHistoryMarkersFoldsAndSettings) {
    const QByteArray a = "unit A;\ninterface\nimplementation\nprocedure P;\nbegin\n  if True then\n  begin\n  end;\nend;\nend.\n";
    Form->OpenFile(Write("a.pas", a));
    Type("{a}");
    const int marker = Form->SynEdit1->markerDefine(QsciScintilla::Circle);
    Form->SynEdit1->markerAdd(3, marker);
    Form->SynEdit1->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    Form->SynEdit1->foldLine(4);  // begin of P
    const QList<int> folds = Form->SynEdit1->contractedFolds();
    ASSERT_EQ(folds, QList<int>{4});
    Form->OpenFile(Write("b.pas", "unit B;\n"));
    EXPECT_FALSE(Form->SynEdit1->isUndoAvailable());
    EXPECT_EQ(Form->SynEdit1->markersAtLine(3), 0u);
    // Every document gets the editor's settings: two-space tabs, spaces, highlighting.
    EXPECT_EQ(Form->SynEdit1->tabWidth(), 2);
    EXPECT_FALSE(Form->SynEdit1->indentationsUseTabs());
    Form->SynEdit1->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    EXPECT_EQ(Form->SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0L), QsciLexerPascal::Keyword);
    Type("{b}");

    Form->TabControl->setCurrentIndex(0);
    EXPECT_EQ(Form->SynEdit1->contractedFolds(), folds);
    EXPECT_NE(Form->SynEdit1->markersAtLine(3), 0u);
    EXPECT_TRUE(Form->mnuUndo->isEnabled());
    Form->SynEdit1->undo();
    EXPECT_EQ(Form->SynEdit1->text().toUtf8(), a);
    EXPECT_FALSE(Form->mnuSave->isEnabled());  // back at the text on disk
    Form->TabControl->setCurrentIndex(1);
    EXPECT_EQ(Form->SynEdit1->text(), "{b}unit B;\n");
    Form->SynEdit1->undo();
    EXPECT_EQ(Form->SynEdit1->text(), "unit B;\n");
    EXPECT_FALSE(Form->SynEdit1->isUndoAvailable());
}

TEST_F(MainFormTest, RestoringShowsTheTextAndModifiedFlagOfTheTabsState) {
    Form->OpenFile(Write("a.pas", "A"));
    Form->mnuNewPASClick();  // new: modified although nothing was typed
    Form->TabControl->setCurrentIndex(0);
    Form->TabControl->setCurrentIndex(1);
    EXPECT_TRUE(Form->mnuSave->isEnabled());
    Form->TabControl->setCurrentIndex(0);
    Form->StoreEditorState();
    Form->CurrentFile->Text = "replaced";
    Form->CurrentFile->Modified = true;
    Form->RestoreEditorState();
    EXPECT_EQ(Form->SynEdit1->text(), "replaced");
    EXPECT_TRUE(Form->mnuSave->isEnabled());
}

TEST_F(MainFormTest, TheFirstFileOpenedInTheEmptyWindowShowsItsTab) {
    Form->show();
    QCoreApplication::processEvents();
    Form->OpenFile(Write("a.pas", "A"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form->TabControl->isVisible());
    EXPECT_GT(Form->TabControl->height(), 10);
    EXPECT_GT(Form->TabControl->tabRect(0).width(), 10);
}

TEST_F(MainFormTest, TabsSwitchByKeysCloseByButtonOrMiddleClickAndMoveWithTheirFiles) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    for (const char* name : {"a.pas", "b.pas", "c.pas", "d.pas"}) Form->OpenFile(Write(name, name));
    const std::vector<std::pair<QKeyCombination, QString>> keys = {
        {Qt::ControlModifier | Qt::Key_Tab, "a.pas"},  // from the last, round to the first
        {Qt::ControlModifier | Qt::Key_PageDown, "b.pas"},
        {Qt::ControlModifier | Qt::Key_PageUp, "a.pas"},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab, "d.pas"},
    };
    for (const auto& [key, active] : keys) {
        QTest::keyClick(Form->SynEdit1, key.key(), key.keyboardModifiers());
        EXPECT_EQ(Active(), active) << QKeySequence(key).toString().toStdString();
    }
    // Dragging the first tab to the end takes its file, and its text, along.
    Form->TabControl->moveTab(0, 3);
    EXPECT_EQ(Tabs(), (QStringList{"b.pas", "c.pas", "d.pas", "a.pas"}));
    EXPECT_EQ(Active(), "d.pas");
    EXPECT_EQ(Form->SynEdit1->text(), "d.pas");
    Form->TabControl->setCurrentIndex(3);
    EXPECT_EQ(Form->SynEdit1->text(), "a.pas");
    QWidget* close = Form->TabControl->tabButton(0, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(Tabs(), (QStringList{"c.pas", "d.pas", "a.pas"}));
    QTest::mouseClick(Form->TabControl, Qt::MiddleButton, {}, Form->TabControl->tabRect(1).center());
    EXPECT_EQ(Tabs(), (QStringList{"c.pas", "a.pas"}));
    EXPECT_TRUE(Form->Questions.isEmpty());
}

}  // namespace
}  // namespace tarvic::ide::test
