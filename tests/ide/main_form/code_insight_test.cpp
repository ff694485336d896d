// What the compiler knows, in the editor: the check as you type (its marks, the red bar, no
// movie, F9 while a check runs), completion lists, parameter hints, going to declarations
// across files and back, and the outline.
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolTip>

#include "ide/check_runner.h"
#include "ide/code_insight.h"
#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

using Sci = QsciScintillaBase;

const QByteArray ShapesUnit =
    "unit Shapes;\n"
    "interface\n"
    "uses Flash8;\n"
    "type\n"
    "  TShape = class\n"
    "    Clip: MovieClip;\n"
    "    Colour: Integer;\n"
    "    procedure Draw(x, y: Number; const Title: string = 'shape');\n"
    "  end;\n"
    "  TSquare = class(TShape)\n"
    "    Side: Number;\n"
    "  end;\n"
    "function Area(s: TSquare): Number;\n"
    "implementation\n"
    "procedure TShape.Draw(x, y: Number; const Title: string);\n"
    "begin\n"
    "end;\n"
    "function Area(s: TSquare): Number;\n"
    "begin\n"
    "  Result := s.Side * s.Side\n"
    "end;\n"
    "end.\n";

const QByteArray MainProgram =
    "program Main;\n"                                          // 0
    "uses Flash8, Shapes;\n"                                   // 1
    "var Square: TSquare;\n"                                   // 2
    "    Counter: Integer;\n"                                  // 3
    "procedure Paint(Times: Integer; Alpha: Number = 50);\n"   // 4
    "var Count: Integer;\n"                                    // 5
    "begin\n"                                                  // 6
    "  Count := Times;\n"                                      // 7
    "end;\n"                                                   // 8
    "begin\n"                                                  // 9
    "  Square := TSquare.Create;\n"                            // 10
    "  Paint(Round(Area(Square)), 3);\n"                       // 11
    "end.\n";                                                  // 12

class CodeInsightTest : public MainFormTest {
protected:
    void SetUp() override {
        // The shipped units, where the environment looks for them.
        QDir().mkpath(Path("units"));
        QFile::copy(QString(TARVIC_SOURCE_DIR) + "/units/Flash8.pas", Path("units/Flash8.pas"));
        MainFormTest::SetUp();
        Form->show();
    }
    // Runs the check of the active text now and takes its outcome in.
    void Check() {
        Form->Checker->CheckNow();
        Form->Checker->WaitIdle();
        QCoreApplication::processEvents();
    }
    // Opens an empty line, indented, after a 0-based line, with the caret on it.
    void NewLineAfter(int line) {
        CaretAt(line, Form->SynEdit1->text(line).trimmed().isEmpty() ? 0 : static_cast<int>(Form->SynEdit1->text(line).remove('\n').size()));
        Form->SynEdit1->insert("\n  ");
        CaretAt(line + 1, 2);
    }
    // Puts the caret at a 0-based line and column.
    void CaretAt(int line, int column) { Form->SynEdit1->setCursorPosition(line, column); }
    // Types as a user does: through the main window's key filter into the editor.
    void Keys(const QString& text) { QTest::keyClicks(Form->SynEdit1, text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Form->SynEdit1, key, mods); }
    QStringList Listed() const {
        QStringList names;
        for (const TCompletionItem& item : Form->Insight->CompletionList()) names << item.Name;
        return names;
    }
    bool Squiggled(int line, int column) const {
        const long at = Form->SynEdit1->positionFromLineIndex(line, column);
        return Form->SynEdit1->SendScintilla(Sci::SCI_INDICATORVALUEAT, 8, at) != 0;
    }
};

TEST_F(CodeInsightTest, AnErrorTypedIsMarkedAndShownAsF9ShowsItAndNothingIsWritten) {
    Form->OpenFile(Write("Main.tvr", MainProgram));
    Write("Shapes.pas", ShapesUnit);
    Check();
    EXPECT_TRUE(Form->Insight->ErrorMessage().isEmpty());
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get()));

    CaretAt(7, 16);
    Keys(" + Missing");
    Check();
    EXPECT_EQ(Form->Insight->ErrorMessage(), Form->lbError->text());
    EXPECT_TRUE(Form->lbError->isVisibleTo(Form.get()));
    EXPECT_TRUE(Squiggled(7, 20));
    EXPECT_FALSE(Squiggled(7, 3));
    EXPECT_EQ(Form->SynEdit1->markersAtLine(7) & (1 << 20), 1 << 20);
    // Hovering the squiggle shows the message.
    emit Form->SynEdit1->SCN_DWELLSTART(static_cast<int>(Form->SynEdit1->positionFromLineIndex(7, 20)), 10, 10);
    EXPECT_EQ(QToolTip::text(), Form->lbError->text());
    const QString checked = Form->lbError->text();
    EXPECT_FALSE(QFileInfo::exists(Path("Main.swf")));
    // F9's bar says the same.
    Form->mnuCompileClick(Form->mnuCompile);
    EXPECT_EQ(Form->lbError->text(), checked);

    // Fixed, the marks go.
    Form->SynEdit1->setText(QString::fromUtf8(MainProgram));
    Check();
    EXPECT_FALSE(Squiggled(7, 20));
    EXPECT_EQ(Form->SynEdit1->markersAtLine(7) & (1 << 20), 0);
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get()));
    EXPECT_FALSE(QFileInfo::exists(Path("Main.swf")));

    // Turned off, an error typed shows nothing, while the names still follow the text.
    Form->SetCheckAsYouType(false);
    Form->SynEdit1->setText("program Main;\nvar Later: Integer;\nbegin\n  x\nend.\n");
    QTest::qWait(400);
    Form->Checker->WaitIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form->Insight->ErrorMessage().isEmpty());
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get()));
    EXPECT_FALSE(Squiggled(3, 2));
    CaretAt(3, 2);
    EXPECT_TRUE(Listed().contains("Later"));
}

TEST_F(CodeInsightTest, AWarningGetsTheLighterSquiggleOnItsName) {
    Form->OpenFile(Write("W.tvr", "program W;\nvar g: Integer;\nbegin\n  trace(IntToStr(g))\nend.\n"));
    Check();
    auto marked = [&](int indicator, int column) {
        return Form->SynEdit1->SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator,
                                             Form->SynEdit1->positionFromLineIndex(1, column)) != 0;
    };
    EXPECT_TRUE(marked(9, 4));  // the g the warning names
    EXPECT_FALSE(marked(9, 5));
    EXPECT_FALSE(marked(8, 4));  // no error squiggle
    EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get()));
}

TEST_F(CodeInsightTest, ACheckOfATextSinceChangedMarksNothing) {
    Form->OpenFile(Write("Main.tvr", "program Main;\nbegin\n  x\nend.\n"));
    Form->Checker->CheckNow();
    Form->SynEdit1->setText("program Main;\nbegin\n\n  y\nend.\n");  // typed on meanwhile
    Form->Checker->WaitIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form->Insight->ErrorMessage().isEmpty());
    EXPECT_FALSE(Squiggled(2, 2));
    // The pause's own check marks the text as it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Insight->ErrorMessage().isEmpty(); }, 3000));
    EXPECT_TRUE(Squiggled(3, 2));
}

TEST_F(CodeInsightTest, F9WaitsForARunningCheckInsteadOfBeingRefused) {
    Form->OpenFile(Write("Main.tvr", MainProgram));
    Write("Shapes.pas", ShapesUnit);
    for (int i = 0; i < 5; ++i) {
        Form->Checker->CheckNow();  // on its way on the worker thread
        Form->mnuCompileClick(Form->mnuRun);
        EXPECT_FALSE(Form->lbError->isVisibleTo(Form.get())) << Form->lbError->text().toStdString();
        EXPECT_TRUE(QFile::remove(Path("Main.swf")));
    }
    Form->Checker->WaitIdle();
}

TEST_F(CodeInsightTest, CompletionListsMembersVisibleNamesAndKeywordsFiltered) {
    Form->OpenFile(Write("Main.tvr", MainProgram));
    Write("Shapes.pas", ShapesUnit);
    Check();
    // After a dot: the members of the class, inherited ones and the player's class's too.
    NewLineAfter(10);
    Keys("Square.");
    ASSERT_TRUE(Form->Insight->CompletionShown());
    const QStringList members = Listed();
    for (const char* name : {"Side", "Clip", "Colour", "Draw", "Create"}) EXPECT_TRUE(members.contains(name)) << name;
    EXPECT_FALSE(members.contains("Counter"));
    Keys("Clip.beg");
    const QStringList clip = Listed();
    EXPECT_TRUE(clip.contains("beginFill") && clip.contains("beginGradientFill") && clip.contains("beginBitmapFill"));
    EXPECT_EQ(clip.size(), 3);
    for (const TCompletionItem& item : Form->Insight->CompletionList())
        if (item.Name == "beginFill") {
            EXPECT_EQ(item.Kind, "procedure");
            EXPECT_EQ(item.Type, "procedure beginFill(rgb: Integer; alpha: Number = 100)");
        }
    // Enter inserts the chosen name in place of the word begun.
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Form->Insight->CompletionShown());
    EXPECT_EQ(Form->SynEdit1->text(11).trimmed(), "Square.Clip.beginFill");

    // Inside a routine: its locals and parameters, the program's and the units' names, keywords.
    CaretAt(7, 2);
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(Form->Insight->CompletionShown());
    const QStringList visible = Listed();
    for (const char* name : {"Count", "Times", "Alpha", "Paint", "Square", "Counter", "TShape", "Area", "_root", "begin", "while"})
        EXPECT_TRUE(visible.contains(name)) << name;
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form->Insight->CompletionShown());
    // Filtered by the word begun, in any letter case.
    Keys("cou");
    EXPECT_EQ(Listed(), (QStringList{"Count", "Counter"}));
    // Outside the routine its names are gone.
    CaretAt(10, 2);
    EXPECT_FALSE(Listed().contains("Times"));
}

TEST_F(CodeInsightTest, ParameterHintsMarkTheCurrentParameterAsCommasPass) {
    Form->OpenFile(Write("Main.tvr", MainProgram));
    Write("Shapes.pas", ShapesUnit);
    Check();
    NewLineAfter(10);
    Keys("Paint(");
    ASSERT_TRUE(Form->Insight->HintLabel()->isVisible());
    EXPECT_EQ(Form->Insight->HintText(), "Paint(<b>Times: Integer</b>; Alpha: Number = 50)");
    Keys("Round(Area(Square)), ");
    EXPECT_EQ(Form->Insight->HintText(), "Paint(Times: Integer; <b>Alpha: Number = 50</b>)");
    // Inside a nested call, that call's parameters; back out of it, the outer one's.
    Keys("Square.Draw(1, ");
    EXPECT_EQ(Form->Insight->HintText(), "Draw(x: Number; <b>y: Number</b>; const Title: string = 'shape')");
    Keys("2)");
    EXPECT_EQ(Form->Insight->HintText(), "Paint(Times: Integer; <b>Alpha: Number = 50</b>)");
    Keys(");");
    EXPECT_FALSE(Form->Insight->HintLabel()->isVisible());
    // Asked for with Ctrl+Shift+Space inside the parentheses.
    CaretAt(11, 8);
    Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Form->Insight->HintLabel()->isVisible());
    EXPECT_EQ(Form->Insight->HintText(), "Paint(<b>Times: Integer</b>; Alpha: Number = 50)");
}

TEST_F(CodeInsightTest, F12GoesToTheDeclarationInItsFileAndAltLeftComesBack) {
    Form->OpenFile(Write("Main.tvr", MainProgram));
    Write("Shapes.pas", ShapesUnit);
    Check();
    // A routine of the program: the caret moves to its declaration.
    CaretAt(11, 4);
    Key(Qt::Key_F12);
    EXPECT_EQ(Caret(), std::make_pair(4, 10));
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Caret(), std::make_pair(11, 4));
    // A routine of a unit: its file opens in a tab.
    CaretAt(11, 16);
    Key(Qt::Key_F12);
    EXPECT_EQ(Active(), "Shapes.pas");
    EXPECT_EQ(Caret(), std::make_pair(12, 9));
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Active(), "Main.tvr");
    EXPECT_EQ(Caret(), std::make_pair(11, 16));
    // Ctrl+click does the same.
    const long call = Form->SynEdit1->positionFromLineIndex(11, 4);
    const QPoint at(static_cast<int>(Form->SynEdit1->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0, call)),
                    static_cast<int>(Form->SynEdit1->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0, call)) + 3);
    QTest::mouseClick(Form->SynEdit1->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(Caret(), std::make_pair(4, 10));
    Key(Qt::Key_Left, Qt::AltModifier);
    // The player's unit too, and hovering shows the declaration.
    EXPECT_EQ(Form->Insight->DeclarationText(Form->SynEdit1->positionFromLineIndex(2, 15)),
              "TSquare = class(TShape) — Shapes.pas (10)");
    EXPECT_EQ(Form->Insight->DeclarationText(Form->SynEdit1->positionFromLineIndex(11, 4)),
              "procedure Paint(Times: Integer; Alpha: Number = 50); — Main.tvr (5)");
    CaretAt(1, 7);
    Key(Qt::Key_F12);
    EXPECT_EQ(Active(), "Main.tvr");  // a unit's own name has no declaration to go to
    NewLineAfter(9);
    Keys("_root.clear;");
    Check();
    CaretAt(10, 4);
    Key(Qt::Key_F12);
    EXPECT_EQ(Active(), "Flash8.pas");
    EXPECT_TRUE(Form->SynEdit1->text(Caret().first).contains("_root: MovieClip"));
}

TEST_F(CodeInsightTest, F12ToAFileGoneSinceTheCheckSaysSoAndStaysPut) {
    Form->OpenFile(Write("Main.tvr", MainProgram));
    Write("Shapes.pas", ShapesUnit);
    Check();
    QFile::remove(Path("Shapes.pas"));
    CaretAt(11, 16);
    Key(Qt::Key_F12);
    EXPECT_EQ(Active(), "Main.tvr");
    EXPECT_EQ(Caret(), std::make_pair(11, 16));
    EXPECT_EQ(Form->Errors.size() + Form->Messages.size(), 1);
    Key(Qt::Key_Left, Qt::AltModifier);  // nothing to go back to
    EXPECT_EQ(Caret(), std::make_pair(11, 16));
}

TEST_F(CodeInsightTest, TheOutlineListsRoutinesAndClassesAndMovesTheCaret) {
    Form->OpenFile(Write("Shapes.pas", ShapesUnit));
    Check();
    QStringList items;
    for (int i = 0; i < Form->cbOutline->count(); ++i) items << Form->cbOutline->itemText(i);
    EXPECT_EQ(items, (QStringList{"TShape", "TShape.Draw", "TSquare", "Area"}));
    Form->cbOutline->activated(1);
    EXPECT_EQ(Caret().first, 14);  // the method's body
    // It follows the caret.
    CaretAt(19, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->cbOutline->currentText(), "Area");
}

}  // namespace
}  // namespace tarvic::ide::test
