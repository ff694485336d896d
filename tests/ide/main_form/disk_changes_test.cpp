// A file that another program changes while it is open: the environment says so when it comes
// back to the front, when the file's tab is shown and before saving, and overwrites nothing
// unasked.
#include <QTabBar>
#include <cstdio>

#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

class DiskChangesTest : public MainFormTest {
protected:
    QString A;
    void SetUp() override {
        MainFormTest::SetUp();
        A = Write("a.pas", "unit A;");
        Form->OpenFile(A);
        Type("x");
    }
    // Another program replaces the file, as editors and git do.
    void ChangeOnDisk(const QByteArray& bytes) {
        const QString other = Write("other.tmp", bytes);
        ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(A).constData()) == 0);
    }
};

TEST_F(DiskChangesTest, ComingBackOffersToReloadOrKeepTheText) {
    Form->CheckDiskChange();
    EXPECT_TRUE(Form->Questions.isEmpty());  // nothing changed

    ChangeOnDisk("unit Other;");
    Form->Answers = {QMessageBox::No};
    Form->CheckDiskChange();
    ASSERT_EQ(Form->Questions.size(), 1);
    EXPECT_TRUE(Form->Questions[0].startsWith("Le fichier \"" + A + "\" a été modifié par un autre programme."));
    EXPECT_EQ(Form->SynEdit1->text(), "xunit A;");
    EXPECT_TRUE(Form->mnuSave->isEnabled());
    Form->CheckDiskChange();  // asked once for each change
    EXPECT_EQ(Form->Questions.size(), 1);

    ChangeOnDisk("unit Third;");
    Form->Answers = {QMessageBox::Yes};
    Form->CheckDiskChange();
    EXPECT_EQ(Form->Questions.size(), 2);
    EXPECT_EQ(Form->SynEdit1->text(), "unit Third;");
    EXPECT_FALSE(Form->mnuSave->isEnabled());
    Type("y");
    EXPECT_TRUE(Form->mnuSaveClick());  // the file is the one reloaded: no question
    EXPECT_EQ(Form->Questions.size(), 2);
    EXPECT_EQ(Read(A), "yunit Third;");
}

TEST_F(DiskChangesTest, SavingOverAnotherProgramsVersionAsksFirst) {
    ChangeOnDisk("unit Other;");
    Form->Answers = {QMessageBox::No};
    EXPECT_FALSE(Form->mnuSaveClick());
    ASSERT_EQ(Form->Questions.size(), 1);
    EXPECT_TRUE(Form->Questions[0].contains("Le remplacer par le texte de l'éditeur ?"));
    EXPECT_EQ(Read(A), "unit Other;");
    EXPECT_TRUE(Form->mnuSave->isEnabled());

    Form->Answers = {QMessageBox::Yes};
    EXPECT_TRUE(Form->mnuSaveClick());
    EXPECT_EQ(Read(A), "xunit A;");
    // Once saved, the file is the editor's again: the next save asks nothing.
    Type("z");
    EXPECT_TRUE(Form->mnuSaveClick());
    EXPECT_EQ(Form->Questions.size(), 2);
    EXPECT_EQ(Read(A), "zxunit A;");
}

TEST_F(DiskChangesTest, TheSameBytesWrittenAgainAreNoChange) {
    ChangeOnDisk("unit A;");
    Form->CheckDiskChange();
    EXPECT_TRUE(Form->mnuSaveClick());
    EXPECT_TRUE(Form->Questions.isEmpty());
    EXPECT_EQ(Read(A), "xunit A;");
}

TEST_F(DiskChangesTest, ShowingTheTabOfAChangedFileAsks) {
    Form->OpenFile(Write("b.pas", "unit B;"));
    ChangeOnDisk("unit Other;");
    Form->Answers = {QMessageBox::Yes};
    Form->TabControl->setCurrentIndex(0);
    ASSERT_EQ(Form->Questions.size(), 1);
    EXPECT_EQ(Active(), "a.pas");
    EXPECT_EQ(Form->SynEdit1->text(), "unit Other;");
    // The reloaded text is the tab's own: it is there again after another tab was shown.
    Form->TabControl->setCurrentIndex(1);
    Form->TabControl->setCurrentIndex(0);
    EXPECT_EQ(Form->SynEdit1->text(), "unit Other;");
    EXPECT_FALSE(Form->mnuSave->isEnabled());
}

}  // namespace
}  // namespace tarvic::ide::test
