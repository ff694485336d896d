// Publishing for the web from the Flash menu: the folder asked for and remembered, the live
// text compiled into it with the media it names, and nothing written beside the source.
#include <QDir>
#include <QLabel>

#include "ide/ini_file.h"
#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

TEST_F(MainFormTest, PublishWritesTheFolderRemembersItAndListsTheMedia) {
    Form->RuffleFolder = TARVIC_BUILD_RUFFLE;
    Write("son.mp3", "ID3");
    Form->OpenFile(Write("P.tvr", "program P;\nbegin\nend.\n"));
    Form->SynEdit1->setText("program P;\n{$FRAME_WIDTH 320}\nbegin\n  trace('son.mp3')\nend.\n");  // unsaved
    Form->PublishName = Path("web");
    Form->mnuPublishClick();
    EXPECT_EQ(Form->PublishAsked, QStringList{Folder.path()});
    ASSERT_EQ(Form->Messages.size(), 1);
    EXPECT_TRUE(Form->Messages[0].startsWith(QString::fromUtf8("Animation publiée dans ") + Path("web")));
    EXPECT_TRUE(Form->Messages[0].endsWith(QString::fromUtf8("Fichiers média : son.mp3")));
    EXPECT_TRUE(Read(Path("web/P.swf")).startsWith("CWS"));
    EXPECT_TRUE(Read(Path("web/index.html")).contains("width=\"320\""));
    EXPECT_EQ(Read(Path("web/son.mp3")), "ID3");
    EXPECT_TRUE(QFileInfo(Path("web/ruffle/ruffle.js")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Path("P.swf")));
    EXPECT_EQ(TIniFile(Form->IniFile->FileName()).ReadString("Tarvic2", "PublishFolder", ""), Path("web"));

    // The next publication starts in the folder chosen last; a compile error is shown at its
    // place and publishes nothing.
    Form->SynEdit1->setText("program P;\nbegin\n  x\nend.\n");
    Form->PublishName = Path("other");
    Form->mnuPublishClick();
    EXPECT_EQ(Form->PublishAsked.value(1), Path("web"));
    EXPECT_EQ(Form->Messages.size(), 1);
    EXPECT_TRUE(Form->lbError->isVisibleTo(Form.get()));
    EXPECT_EQ(Caret().first, 2);
    EXPECT_FALSE(QFileInfo::exists(Path("other")));

    // Cancelling the folder dialog publishes nothing.
    Form->PublishName.clear();
    Form->mnuPublishClick();
    EXPECT_EQ(Form->Messages.size(), 1);
}

}  // namespace
}  // namespace tarvic::ide::test
