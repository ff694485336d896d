// The compile commands: movies written or not, errors at their place, warnings, live texts.
#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTimer>

#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "ide/html_form.h"
#include "ide/ini_file.h"
#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

const QByteArray Program = "program P;\n{$FRAME_WIDTH 320}\n{$FRAME_HEIGHT 240}\nbegin\n  trace('p')\nend.\n";

TEST_F(MainFormTest, RunWritesTheMovieAndShowsItAtItsFrameSize) {
    const QString p = Write("P.tvr", Program);
    Form->OpenFile(p);
    Form->mnuCompileClick(Form->mnuCompile);
    EXPECT_FALSE(QFileInfo::exists(Path("P.swf")));
    EXPECT_TRUE(Form->MovieFileName.isEmpty());
    EXPECT_TRUE(Preview.Movies.isEmpty());
    Form->mnuCompileClick(Form->mnuRun);
    EXPECT_TRUE(Read(Path("P.swf")).startsWith("CWS"));
    EXPECT_EQ(Form->MovieFileName, Path("P.swf"));
    EXPECT_EQ(Preview.Movies, QStringList{Path("P.swf")});
    EXPECT_EQ(Preview.Frame, QSize(320, 240));
    EXPECT_EQ(Preview.Base, Folder.path() + "/");
    EXPECT_TRUE(Preview.Window.isVisible());
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get()));
}

TEST_F(MainFormTest, TheLiveTextIsCompiledUnsaved) {
    Form->OpenFile(Write("P.tvr", "program P;\nbegin\nend.\n"));
    Form->SynEdit1->setText("program P;\nbegin\n  x\nend.\n");
    Form->mnuCompileClick(Form->mnuRun);
    EXPECT_TRUE(Form->lbError->isVisibleTo(Form.get()));
    EXPECT_FALSE(QFileInfo::exists(Path("P.swf")));
    EXPECT_EQ(Caret().first, 2);
}

TEST_F(MainFormTest, AnErrorInAUnitThatIsNotOpenOpensItAtTheError) {
    Write("U.pas", "unit U;\ninterface\nimplementation\nbegin\n  x := ;\nend.\n");
    Form->OpenFile(Write("E.tvr", "program E;\nuses U;\nbegin\nend.\n"));
    Form->mnuCompileClick(Form->mnuRun);
    EXPECT_EQ(Tabs(), (QStringList{"E.tvr", "U.pas"}));
    EXPECT_EQ(Active(), "U.pas");
    EXPECT_EQ(Caret(), std::make_pair(4, 2));
    EXPECT_TRUE(Form->lbError->isVisibleTo(Form.get()));
    EXPECT_EQ(Form->lbError->text(), "5:3  Unexpected symbol x \"x\"");
    // The next key press in the editor hides the bar.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(Form->SynEdit1, &press);
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get()));
}

TEST_F(MainFormTest, AnOpenUnitIsCompiledFromItsTabsText) {
    const QString u = Write("U.pas", "unit U;\ninterface\nimplementation\nbegin\n  x := ;\nend.\n");
    Form->OpenFile(u);
    Form->SynEdit1->setText("unit U;\ninterface\nprocedure Hello;\nimplementation\nprocedure Hello;\nbegin\n  trace('u')\nend;\nend.\n");
    Form->OpenFile(Write("E.tvr", "program E;\nuses U;\nbegin\n  Hello\nend.\n"));
    Form->mnuCompileClick(Form->mnuRun);
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get())) << Form->lbError->text().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path("E.swf")));
    EXPECT_EQ(Read(u).count("x := ;"), 1);  // the unit on disk was not read, nor written
}

TEST_F(MainFormTest, WarningsAreListedAndOpenTheirPlace) {
    const QString w = Write("W.tvr", "program W;\nvar\n  G: string;\nbegin\n  trace(G)\nend.\n");
    Form->OpenFile(w);
    Form->mnuCompileClick(Form->mnuCompile);
    ASSERT_EQ(Form->lbWarnings->count(), 1);
    EXPECT_TRUE(Form->lbWarnings->isVisibleTo(Form.get()));
    EXPECT_TRUE(Form->lbWarnings->item(0)->text().startsWith(w + " (3) La valeur"));
    Form->OpenFile(Write("other.pas", "unit O;"));
    Form->lbWarningsClick(0);
    EXPECT_EQ(Active(), "W.tvr");
    EXPECT_EQ(Caret().first, 2);
    EXPECT_EQ(Caret().second, Form->Warnings[0].Column - 1);
    // A compile with nothing to warn about hides the list.
    Form->SynEdit1->setText("program W;\nbegin\nend.\n");
    Form->mnuCompileClick(Form->mnuCompile);
    EXPECT_FALSE(Form->lbWarnings->isVisibleTo(Form.get()));
}

TEST_F(MainFormTest, WithoutAFileNothingIsCompiledAndTheWarningsStay) {
    Form->OpenFile(Write("W.tvr", "program W;\nvar\n  G: string;\nbegin\n  trace(G)\nend.\n"));
    Form->mnuCompileClick(Form->mnuCompile);
    Form->mnuCloseClick();
    Form->mnuCompileClick(Form->mnuRun);
    EXPECT_EQ(Form->lbWarnings->count(), 1);
    EXPECT_TRUE(Preview.Movies.isEmpty());
}


TEST_F(MainFormTest, HTMLCodeBeforeTheFirstRunWritesTheMovieWithoutShowingIt) {
    Form->OpenFile(Write("P.tvr", Program));
    QString code;
    QTimer::singleShot(0, Form.get(), [&] {
        code = Form->HTMLForm->mmHTML->toPlainText();
        Form->HTMLForm->reject();
    });
    Form->mnuHTMLClick();
    EXPECT_TRUE(Read(Path("P.swf")).startsWith("CWS"));
    EXPECT_EQ(Form->MovieFileName, Path("P.swf"));
    EXPECT_TRUE(code.contains("P.swf")) << code.toStdString();
    EXPECT_TRUE(Preview.Movies.isEmpty());
    // A unit has no movie: the user is told why.
    Form->MovieFileName.clear();
    Form->OpenFile(Write("U.pas", "unit U;\ninterface\nimplementation\nend.\n"));
    Form->mnuHTMLClick();
    ASSERT_EQ(Form->Messages.size(), 1);
    EXPECT_TRUE(Form->Messages[0].startsWith("\"U.pas\" est une unité")) << Form->Messages[0].toStdString();
}

TEST_F(MainFormTest, ThePreviewsPlaceIsRememberedInTheSettings) {
    const QString p = Write("P.tvr", Program);
    Form->OpenFile(p);
    Form->IniFile->WriteInteger("Preview", "Left", 50);
    Form->IniFile->WriteInteger("Preview", "Top", 60);
    Form->mnuCompileClick(Form->mnuRun);
    EXPECT_EQ(Preview.Window.pos(), QPoint(50, 60));
    Preview.Window.move(70, 80);
    Form->mnuCompileClick(Form->mnuRun);
    EXPECT_EQ(Preview.Window.pos(), QPoint(70, 80));  // placed once, then where the user put it
    EXPECT_TRUE(Form->close());
    TIniFile saved(Folder.path() + "/settings/Tarvic2.ini");
    EXPECT_EQ(saved.ReadInteger("Preview", "Left", 0), 70);
    EXPECT_EQ(saved.ReadInteger("Preview", "Top", 0), 80);
    // A place on no screen is not used.
    Preview.Window.hide();
    saved.WriteInteger("Preview", "Left", -5000);
    Form = MakeForm({p});
    Form->mnuCompileClick(Form->mnuRun);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(Preview.Window.pos())) << Preview.Window.x();
}

TEST_F(MainFormTest, TheErrorsLineIsMarkedUntilTheNextCompile) {
    const QString p = Write("P.tvr", "program P;\nbegin\n  trace('a') oops\nend.\n");
    Form->OpenFile(p);
    Form->OpenFile(Write("other.pas", "unit O;"));
    Form->mnuCloseClick();
    Form->mnuCompileClick(Form->mnuCompile);
    const int line = Caret().first;
    EXPECT_NE(Form->SynEdit1->markersAtLine(line) & (1u << TMainForm::ErrorMarker), 0u);
    EXPECT_TRUE(Form->lbError->text().startsWith(QString("%1:%2  ").arg(line + 1).arg(Caret().second + 1)))
        << Form->lbError->text().toStdString();
    // Another tab and back: the mark is the document's.
    Form->OpenFile(Write("b.pas", "unit B;"));
    Form->OpenFile(p);
    EXPECT_NE(Form->SynEdit1->markersAtLine(line) & (1u << TMainForm::ErrorMarker), 0u);
    // The next compile, from another tab, clears it.
    Form->OpenFile(Path("b.pas"));
    Form->mnuCompileClick(Form->mnuCompile);
    Form->OpenFile(p);
    EXPECT_EQ(Form->SynEdit1->markersAtLine(line) & (1u << TMainForm::ErrorMarker), 0u);
}

TEST_F(MainFormTest, WarningsAndTracesHaveHeadings) {
    Form->show();
    Form->OpenFile(Write("W.tvr", "program W;\nvar\n  G: string;\nbegin\n  trace(G)\nend.\n"));
    Form->mnuCompileClick(Form->mnuCompile);
    auto* warnings = Form->findChild<QLabel*>("lbWarningsHeading");
    auto* traces = Form->findChild<QLabel*>("lbOutputHeading");
    ASSERT_TRUE(warnings && traces);
    EXPECT_EQ(warnings->text(), "Avertissements");
    EXPECT_TRUE(warnings->isVisible());
    EXPECT_FALSE(traces->isVisible());  // no traces yet
    Form->AddTraceLine("t");
    EXPECT_TRUE(QTest::qWaitFor([&] { return traces->isVisible(); }, 2000));
    Form->SynEdit1->setText("program W;\nbegin\nend.\n");
    Form->mnuCompileClick(Form->mnuCompile);
    EXPECT_FALSE(warnings->isVisible());
}

// Runs the event loop for a while, so that it waits for events as a user's pause lets it.
void LetIdle() {
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(MainFormTest, TheAutomaticRefreshCompilesOnceAfterEachEdit) {
    Form->OpenFile(Write("P.tvr", Program));
    Form->mnuAutoRefresh->setChecked(true);
    LetIdle();
    // Opening is no edit: nothing is compiled, written or shown.
    EXPECT_TRUE(Preview.Movies.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("P.swf")));
    Type(" ");
    LetIdle();
    LetIdle();
    EXPECT_EQ(Preview.Movies.size(), 1);
    EXPECT_TRUE(Form->mnuSave->isEnabled());  // the refresh leaves the modified flag alone
    // Nor is a new unit or another file opened: no "Unit is ok" bar, no movie.
    Form->mnuNewPASClick();
    LetIdle();
    Form->OpenFile(Write("U.pas", "unit U;\ninterface\nimplementation\nend.\n"));
    LetIdle();
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get()));
    EXPECT_EQ(Preview.Movies.size(), 1);
}

TEST_F(MainFormTest, AFailedRefreshShowsItsErrorAtEveryIdleWithoutCompilingAgain) {
    Form->OpenFile(Write("P.tvr", "program P;\nuses U;\nbegin\nend.\n"));
    Form->mnuAutoRefresh->setChecked(true);
    Type(" ");
    LetIdle();
    ASSERT_TRUE(Form->lbError->isVisibleTo(Form.get()));
    const QString error = Form->lbError->text();
    // The unit appears on disk: a compile now would succeed, so none must run.
    Write("U.pas", "unit U;\ninterface\nimplementation\nend.\n");
    Form->lbError->hide();  // as a caret move does
    LetIdle();
    EXPECT_TRUE(Form->lbError->isVisibleTo(Form.get()));
    EXPECT_EQ(Form->lbError->text(), error);
    EXPECT_TRUE(Preview.Movies.isEmpty());
    // An edit compiles again, and the error is gone for good.
    Type(" ");
    LetIdle();
    EXPECT_EQ(Preview.Movies.size(), 1);
    Form->lbError->hide();
    LetIdle();
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get()));
}

TEST_F(MainFormTest, TheRefreshAfterATabChangeShowsThatProjectsMovie) {
    Form->OpenFile(Write("A.tvr", Program));
    Form->OpenFile(Write("B.tvr", Program));
    Form->mnuAutoRefresh->setChecked(true);
    LetIdle();
    Form->TabControl->setCurrentIndex(0);
    LetIdle();
    EXPECT_TRUE(Preview.Movies.isEmpty());  // switching is no edit either
    Type(" ");
    LetIdle();
    EXPECT_EQ(Preview.Movies, QStringList{Path("A.swf")});
}

}  // namespace
}  // namespace tarvic::ide::test
