// Files that are not what they seem: devices, pipes, folders, files too large to edit and
// files holding a zero byte are refused with the reason, from every way of opening a file.
#include <sys/stat.h>
#include <unistd.h>

#include "ide/text_file.h"
#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

class FileOpeningTest : public MainFormTest {
protected:
    struct TCase {
        QString Path;
        QString Reason;
    };
    std::vector<TCase> Cases;
    QByteArray ZeroBytes = QByteArray("program P;\nbegin\n  trace('a\0b');\nend.\n", 38);

    void SetUp() override {
        MainFormTest::SetUp();
        const QString fifo = Path("fifo.tvr");
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString zero = Path("zero.tvr");
        ASSERT_TRUE(QFile::link("/dev/zero", zero));
        QDir().mkpath(Path("folder.tvr"));
        const QString large = Write("large.tvr", "program P;");
        ASSERT_TRUE(QFile::resize(large, static_cast<qint64>(MaxEditableBytes) + 1));  // sparse
        Cases = {{fifo, "not a regular file"},
                 {zero, "not a regular file"},
                 {Path("folder.tvr"), "is a folder"},
                 {large, "larger than 256 MB"},
                 {Write("zero byte.tvr", ZeroBytes), "octet nul (à l'octet 27)"}};
    }
    void ExpectRefused(TTestForm& form, const TCase& c, const char* route) {
        ASSERT_EQ(form.Errors.size(), 1) << route << " " << c.Path.toStdString();
        EXPECT_TRUE(form.Errors[0].startsWith("Impossible d'ouvrir le fichier \"" + c.Path + "\" : "))
            << form.Errors[0].toStdString();
        EXPECT_TRUE(form.Errors[0].contains(c.Reason)) << form.Errors[0].toStdString();
        EXPECT_EQ(form.OpenFiles.Count(), 0) << route;
        EXPECT_FALSE(form.TabPage->isVisibleTo(&form)) << route;
    }
};

TEST_F(FileOpeningTest, WhatIsNoEditableFileIsRefusedFromEveryRoute) {
    for (const TCase& c : Cases) {
        ExpectRefused(*MakeForm({c.Path}), c, "command line");

        Write("settings/Tarvic2.ini", ("[Projects]\nMRU=a\na=" + c.Path + "\n").toUtf8());
        ExpectRefused(*MakeForm({}), c, "recent project");

        QFile::remove(Path("settings/Tarvic2.ini"));
        auto form = MakeForm({});
        form->OpenName = c.Path;
        form->mnuOpen->trigger();
        ExpectRefused(*form, c, "open dialog");
    }
    // Nothing was written over the file with the zero byte.
    EXPECT_EQ(Read(Path("zero byte.tvr")), ZeroBytes);
}

TEST_F(FileOpeningTest, ARefusedFileLeavesTheOpenTabsAsTheyWere) {
    Form->OpenFile(Write("a.pas", "unit A;"));
    Type("x");
    Form->OpenName = Cases[0].Path;
    Form->mnuOpen->trigger();
    EXPECT_EQ(Form->Errors.size(), 1);
    EXPECT_EQ(Tabs(), QStringList{"a.pas"});
    EXPECT_EQ(Form->SynEdit1->text(), "xunit A;");
    EXPECT_EQ(Form->FileName, Path("a.pas"));
}

}  // namespace
}  // namespace tarvic::ide::test
