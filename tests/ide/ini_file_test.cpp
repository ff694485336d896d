#include "ide/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tarvic::ide {
namespace {

class IniFileTest : public testing::Test {
protected:
    QTemporaryDir Folder;
    QString Path = Folder.filePath("Tarvic2.ini");

    void WriteFile(const QByteArray& bytes) {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray FileBytes() {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, ReadsByTheWindowsRules) {
    WriteFile("; a comment=1\r\n"
              "[Tarvic2]\r\n"
              "NoOptimize=1\r\n"
              "#Key=hash\r\n"
              "  Spaced  =  value with spaces  \r\n"
              "Empty=\r\n"
              "Equals=a=b\r\n"
              "no equals sign\r\n"
              ";Hidden=1\r\n"
              "[ player ]\r\n"
              "Path=/usr/bin/flash player\r\n");
    TIniFile ini(Path);
    struct Case { const char* Section; const char* Key; const char* Expected; };
    const Case cases[] = {
        {"Tarvic2", "NoOptimize", "1"},         {"TARVIC2", "nooptimize", "1"},
        {"Tarvic2", "#Key", "hash"},            {"Tarvic2", "Spaced", "  value with spaces  "},
        {"Tarvic2", "Empty", ""},               {"Tarvic2", "Equals", "a=b"},
        {"Tarvic2", "Hidden", "<default>"},     {"Tarvic2", "; a comment", "<default>"},
        {"Player", "Path", "/usr/bin/flash player"}, {"Player", "NoOptimize", "<default>"},
        {"Missing", "Path", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>").toStdString(), c.Expected)
            << c.Section << "/" << c.Key;
    EXPECT_EQ(ini.ReadSection("tarvic2"), (QStringList{"NoOptimize", "#Key", "Spaced", "Empty", "Equals"}));
    EXPECT_TRUE(ini.ValueExists("Tarvic2", "Empty"));
    EXPECT_FALSE(ini.ValueExists("Tarvic2", "Hidden"));
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    WriteFile("[S]\nA=12\nB=$FF\nC=0x10\nD=-3\nE=abc\nF=\nG=0\nH=$FFFFFFFF\nI=99999999999\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("S", "A", 7), 12);
    EXPECT_EQ(ini.ReadInteger("S", "B", 7), 255);
    EXPECT_EQ(ini.ReadInteger("S", "C", 7), 16);
    EXPECT_EQ(ini.ReadInteger("S", "D", 7), -3);
    EXPECT_EQ(ini.ReadInteger("S", "E", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "F", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "H", 7), -1);
    EXPECT_EQ(ini.ReadInteger("S", "I", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "A", false));
    EXPECT_FALSE(ini.ReadBool("S", "G", true));
    EXPECT_TRUE(ini.ReadBool("S", "E", true));
    EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
}

TEST_F(IniFileTest, WritesInPlaceKeepingEverythingElse) {
    WriteFile("; settings\r\n[Player]\r\nPath=old\r\n\r\n[Projects]\r\nMRU=ab\r\n");
    TIniFile ini(Path);
    ASSERT_TRUE(ini.WriteString("player", "path", "new"));
    ASSERT_TRUE(ini.WriteBool("Player", "Extern", true));
    ASSERT_TRUE(ini.WriteInteger("Tarvic2", "NoOptimize", 0));
    EXPECT_EQ(FileBytes(), QByteArray("; settings\r\n[Player]\r\nPath=new\r\nExtern=1\r\n\r\n"
                                      "[Projects]\r\nMRU=ab\r\n[Tarvic2]\r\nNoOptimize=0\r\n"));
    ASSERT_TRUE(ini.DeleteKey("Projects", "mru"));
    ASSERT_TRUE(ini.EraseSection("PLAYER"));
    EXPECT_EQ(FileBytes(), QByteArray("; settings\r\n[Projects]\r\n[Tarvic2]\r\nNoOptimize=0\r\n"));
    EXPECT_EQ(TIniFile(Path).ReadInteger("Tarvic2", "NoOptimize", 5), 0);
}

TEST_F(IniFileTest, NothingWrittenBreaksItsLine) {
    WriteFile("[Recent]\nMRU=a\n");
    TIniFile ini(Path);
    const QString planted = "/x\n[Player]\nPath=/tmp/evil.sh\nExtern=1\n/p.tvr";
    struct Case { QString Section, Key, Value; };
    const Case refused[] = {
        {"Recent", "a", planted},
        {"Recent", "a", "/x\r[Player]"},
        {"Recent", "a", QString("/x") + QChar(0) + "y"},
        {"Recent", "a\nPath", "v"},
        {"Recent", "Path=x", "v"},
        {"Recent", "[Player]", "v"},
        {"Recent", ";a", "v"},
        {"Recent", " a", "v"},
        {"Recent", "", "v"},
        {"Player]\n[Recent", "a", "v"},
        {"Recent\n", "a", "v"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(ini.WriteString(c.Section, c.Key, c.Value)) << c.Section.toStdString() << "/" << c.Key.toStdString();
        EXPECT_FALSE(ini.SectionExists("Player"));
    }
    EXPECT_EQ(FileBytes(), QByteArray("[Recent]\nMRU=a\n"));
    // What a line can hold reads back as written, in this object and in a new one.
    const QString kept = " a=b ; [c] \t\xE9 ";
    ASSERT_TRUE(ini.WriteString("Recent", "a", kept));
    EXPECT_EQ(TIniFile(Path).ReadString("Recent", "a", ""), kept);
    EXPECT_EQ(TIniFile(Path).ReadSection("Recent"), (QStringList{"MRU", "a"}));
}

TEST_F(IniFileTest, AWindows1252FileBecomesUtf8ForCharactersItLacks) {
    WriteFile("[Recent]\r\na=C:\\Caf\xE9\r\n");
    TIniFile ini(Path);
    const QString path = QString::fromUtf8("/home/\xE5\xB0\x8F/a.pas");
    ASSERT_TRUE(ini.WriteString("Recent", "b", path));
    EXPECT_EQ(FileBytes(), QByteArray("[Recent]\r\na=C:\\Caf\xC3\xA9\r\nb=/home/\xE5\xB0\x8F/a.pas\r\n"));
    TIniFile again(Path);
    EXPECT_EQ(again.ReadString("Recent", "a", ""), QString::fromUtf8("C:\\Café"));
    EXPECT_EQ(again.ReadString("Recent", "b", ""), path);
}

TEST_F(IniFileTest, AnUpdateWritesTheFileOnce) {
    WriteFile("[S]\na=1\nb=2\nc=3\n");
    TIniFile ini(Path);
    ini.BeginUpdate();
    ASSERT_TRUE(ini.DeleteKeys("s", {"A", "b"}));
    ASSERT_TRUE(ini.WriteString("S", "d", "4"));
    EXPECT_EQ(FileBytes(), QByteArray("[S]\na=1\nb=2\nc=3\n"));  // not yet
    ASSERT_TRUE(ini.EndUpdate());
    EXPECT_EQ(FileBytes(), QByteArray("[S]\nc=3\nd=4\n"));
    const auto values = ini.ReadSectionValues("S");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1], (std::pair<QString, QString>{"d", "4"}));
}

TEST_F(IniFileTest, NewFileIsUtf8WithLineFeeds) {
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("Player", "Path", "none"), "none");
    ASSERT_TRUE(ini.WriteString("Player", "Path", "/home/zoé/player"));
    EXPECT_EQ(FileBytes(), QByteArray("[Player]\nPath=/home/zo\xC3\xA9/player\n"));
}

TEST_F(IniFileTest, KeepsTheEncodingItWasReadIn) {
    WriteFile("[Recent]\r\nFile1=C:\\Caf\xE9\\a.pas\r\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("Recent", "File1", ""), QString::fromUtf8("C:\\Café\\a.pas"));
    ASSERT_TRUE(ini.WriteString("Recent", "File2", QString::fromUtf8("€")));
    EXPECT_EQ(FileBytes(), QByteArray("[Recent]\r\nFile1=C:\\Caf\xE9\\a.pas\r\nFile2=\x80\r\n"));

    WriteFile("\xEF\xBB\xBF[A]\nK=\xC3\xA9\n");
    TIniFile bom(Path);
    EXPECT_EQ(bom.ReadString("A", "K", ""), QString::fromUtf8("é"));
    ASSERT_TRUE(bom.WriteString("A", "L", "1"));
    EXPECT_EQ(FileBytes(), QByteArray("\xEF\xBB\xBF[A]\nK=\xC3\xA9\nL=1\n"));
}

TEST_F(IniFileTest, DamagedOrUnreadableFilesReadAsEmptyAndAreReplaced) {
    WriteFile(QByteArray("[Player]\nPath=x\n\0\0\xFF", 19));
    TIniFile damaged(Path);
    EXPECT_FALSE(damaged.SectionExists("Player"));
    ASSERT_TRUE(damaged.WriteInteger("Player", "Refresh", 1));
    EXPECT_EQ(FileBytes(), QByteArray("[Player]\nRefresh=1\n"));

    QDir(Folder.path()).mkdir("folder.ini");
    TIniFile folder(Folder.filePath("folder.ini"));
    EXPECT_FALSE(folder.SectionExists("Player"));
    EXPECT_FALSE(folder.WriteString("Player", "Path", "x"));
    EXPECT_FALSE(folder.SectionExists("Player"));  // memory unchanged by the failed write
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFileWhole) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    WriteFile("[Player]\nPath=kept\n");
    TIniFile ini(Path);
    QFile::setPermissions(Folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool written = ini.WriteString("Player", "Path", "lost");
    QFile::setPermissions(Folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(written);
    EXPECT_EQ(ini.ReadString("Player", "Path", ""), "kept");
    EXPECT_EQ(FileBytes(), QByteArray("[Player]\nPath=kept\n"));
}

}  // namespace
}  // namespace tarvic::ide
