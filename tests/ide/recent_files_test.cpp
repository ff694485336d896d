#include "ide/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "ide/ini_file.h"

namespace tarvic::ide {
namespace {

class RecentFilesTest : public testing::Test {
protected:
    QTemporaryDir Folder;
    QString IniPath = Folder.filePath("Tarvic2.ini");
    QMenu Menu;

    QString File(const QString& name) {
        const QString path = Folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }
    void WriteIni(const QString& text) {
        QFile file(IniPath);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
    }
    QString IniText() {
        QFile file(IniPath);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    // The menu as "name" per item and "-" per separator, folder left out.
    QStringList Items() {
        QStringList items;
        for (QAction* a : Menu.actions())
            items << (a->isSeparator() ? QString("-") : QFileInfo(a->data().toString()).fileName());
        return items;
    }
};

TEST_F(RecentFilesTest, LoadingDropsMissingFilesAndMovesProjectsOver) {
    const QString a = File("a.tvr"), b = File("b.pas"), c = File("c.tvr");
    WriteIni(QString("[Projects]\nMRU=xab\nx=%1\na=%2\nb=/gone.tvr\n"
                     "[Recent]\nMRU=pqr\np=%3\nq=%4\nr=\n").arg(a, a, b, c));
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    recent.Load();
    EXPECT_EQ(Items(), (QStringList{"c.tvr", "a.tvr", "a.tvr", "-", "b.pas"}));
    EXPECT_EQ(recent.ProjectCount(), 3);
    EXPECT_EQ(recent.RecentCount(), 1);
    EXPECT_TRUE(Menu.isEnabled());
    // The missing project's key was freed, and the project moved over takes it.
    EXPECT_EQ(ini.ReadString("Projects", "MRU", ""), "bxa");
    EXPECT_EQ(ini.ReadString("Projects", "b", ""), c);
    EXPECT_EQ(ini.ReadString("Recent", "MRU", ""), "p");
    EXPECT_FALSE(ini.ValueExists("Recent", "q"));
    EXPECT_FALSE(ini.ValueExists("Recent", "r"));
}

// Counts the files renamed into place in a folder, as every save of the settings file is
// (the moves out of the temporary names keep the kernel from merging the events).
class TRenameCounter {
public:
    explicit TRenameCounter(const QString& folder) : Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(Fd, QFile::encodeName(folder).constData(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~TRenameCounter() { close(Fd); }
    int Count() {
        alignas(inotify_event) char buffer[1 << 16];
        int events = 0;
        for (ssize_t n; (n = read(Fd, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                events += (reinterpret_cast<inotify_event*>(at)->mask & (IN_MOVED_TO | IN_Q_OVERFLOW)) != 0;
        return events;
    }

private:
    int Fd;
};

TEST_F(RecentFilesTest, ManyMissingEntriesAreDroppedInOneWrite) {
    const QString kept = File("kept.tvr"), unit = File("kept.pas"), moved = File("moved.tvr");
    // Key characters without case, so that none names another's key.
    QString projects = "a", others = "b", projectKeys = "a=" + kept + "\n", otherKeys = "b=" + unit + "\n";
    for (int i = 0; i < 3000; ++i) {
        const QChar key(0x4E00 + i);
        (i % 2 ? projects : others) += key;
        (i % 2 ? projectKeys : otherKeys) += QString(key) + "=/gone/" + QString::number(i) + (i % 3 ? ".tvr\n" : ".pas\n");
    }
    others += "c";
    otherKeys += "c=" + moved + "\n";
    WriteIni("[Projects]\nMRU=" + projects + "\n" + projectKeys + "[Recent]\nMRU=" + others + "\n" + otherKeys);
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    TRenameCounter renames(Folder.path());
    recent.Load();
    EXPECT_EQ(renames.Count(), 1);
    EXPECT_EQ(Items(), (QStringList{"moved.tvr", "kept.tvr", "-", "kept.pas"}));
    EXPECT_EQ(IniText().toStdString(),
              ("[Projects]\nMRU=ba\na=" + kept + "\nb=" + moved + "\n[Recent]\nMRU=b\nb=" + unit + "\n").toStdString());
}

TEST_F(RecentFilesTest, APathNoLineCanHoldIsNotRemembered) {
    const QString planted = File("x\n[Player]\nPath=/tmp/evil.sh\nExtern=1\n/p.tvr");
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    recent.Load();
    recent.AddToRecent(planted);
    recent.AddToRecent(File("x\ry.pas"));
    EXPECT_TRUE(Menu.actions().isEmpty());
    EXPECT_FALSE(QFile::exists(IniPath));
    EXPECT_FALSE(TIniFile(IniPath).SectionExists("Player"));
}

TEST_F(RecentFilesTest, AnEmptyListLeavesTheMenuDisabled) {
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    recent.Load();
    EXPECT_FALSE(Menu.isEnabled());
    EXPECT_FALSE(QFile::exists(IniPath));
}

TEST_F(RecentFilesTest, ReorderingMovesOneKeyToTheFront) {
    const QString a = File("a.tvr"), b = File("b.tvr"), c = File("c.tvr");
    WriteIni(QString("[Projects]\nMRU=abc\na=%1\nb=%2\nc=%3\n").arg(a, b, c));
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    recent.Load();
    const QString before = IniText();
    recent.AddToRecent(a);  // already first
    EXPECT_EQ(IniText(), before);
    recent.AddToRecent(c);
    EXPECT_EQ(Items(), (QStringList{"c.tvr", "a.tvr", "b.tvr"}));
    EXPECT_EQ(ini.ReadString("Projects", "MRU", ""), "cab");
    EXPECT_EQ(ini.ReadString("Projects", "c", ""), c);
    EXPECT_EQ(ini.ReadString("Projects", "a", ""), a);
}

TEST_F(RecentFilesTest, ASixthProjectTakesTheOldestEntrysKey) {
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    recent.Load();
    for (const char* name : {"1.tvr", "2.tvr", "3.tvr", "4.tvr", "5.tvr"}) recent.AddToRecent(File(name));
    EXPECT_EQ(ini.ReadString("Projects", "MRU", ""), "edcba");
    const QString sixth = File("6.tvr");
    recent.AddToRecent(sixth);
    EXPECT_EQ(Items(), (QStringList{"6.tvr", "5.tvr", "4.tvr", "3.tvr", "2.tvr", "-"}));
    EXPECT_EQ(ini.ReadString("Projects", "MRU", ""), "aedcb");
    EXPECT_EQ(ini.ReadString("Projects", "a", ""), sixth);
    EXPECT_EQ(recent.ProjectCount(), 5);
}

TEST_F(RecentFilesTest, NewKeysAreTheFirstFreeCharacter) {
    const QString a = File("a.pas"), b = File("b.pas");
    WriteIni(QString("[Recent]\nMRU=ba\nb=%1\na=%2\n").arg(b, a));
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    recent.Load();
    recent.AddToRecent(File("c.pas"));
    EXPECT_EQ(ini.ReadString("Recent", "MRU", ""), "cba");
}

TEST_F(RecentFilesTest, SeparatorsBetweenTheGroups) {
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    recent.Load();
    recent.AddToRecent(File("u.pas"));  // no project yet: another file, alone
    EXPECT_EQ(Items(), (QStringList{"u.pas"}));
    recent.AddToRecent(File("p.tvr"));  // the first project goes above, a separator below it
    EXPECT_EQ(Items(), (QStringList{"p.tvr", "-", "u.pas"}));
    recent.AddToRecent(File("v.pas"));
    EXPECT_EQ(Items(), (QStringList{"p.tvr", "-", "v.pas", "u.pas"}));

    QMenu other;
    TIniFile ini2(Folder.filePath("second.ini"));
    TRecentFiles second(&other, ini2);
    second.AddToRecent(File("q.tvr"));
    QStringList items;
    for (QAction* a : other.actions()) items << (a->isSeparator() ? "-" : QFileInfo(a->data().toString()).fileName());
    EXPECT_EQ(items, (QStringList{"q.tvr", "-"}));
}

TEST_F(RecentFilesTest, ClickingAnItemOpensThePathItShows) {
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    const QString path = File("dir & co/x.pas");
    recent.AddToRecent(path);
    QSignalSpy opened(&recent, &TRecentFiles::OpenRequested);
    Menu.actions().front()->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toString(), path);
    EXPECT_EQ(Menu.actions().front()->text(), MenuTextOfPath(path));
    EXPECT_TRUE(Menu.actions().front()->text().contains("&&"));
}

TEST_F(RecentFilesTest, SamplesMenuHasOneSubmenuPerFolder) {
    File("Exemples/Zeta.tvr");
    File("Exemples/alpha.tvr");
    File("Exemples/notes.txt");
    File("Exemples/DORAZ/Mesh.tvr");
    File("Exemples/DORAZ/Car.tvr");
    File("Exemples/DORAZ/DORAZ.pas");
    QDir().mkpath(Folder.filePath("Exemples/Empty"));
    QDir().mkpath(Folder.filePath("Exemples/.hidden"));
    QDir().mkpath(Folder.filePath("Exemples/with.dot"));
    QMenu samples;
    TIniFile ini(IniPath);
    TRecentFiles recent(&Menu, ini);
    BuildSamplesMenu(&samples, Folder.path() + "/bin/", &recent);  // found one level up
    QStringList top;
    for (QAction* a : samples.actions()) top << a->text() + (a->isVisible() ? "" : " (hidden)");
    EXPECT_EQ(top, (QStringList{"DORAZ", "Empty (hidden)", "alpha.tvr", "Zeta.tvr"}));
    QMenu* doraz = samples.actions().front()->menu();
    ASSERT_NE(doraz, nullptr);
    EXPECT_EQ(doraz->actions().size(), 2);
    QSignalSpy opened(&recent, &TRecentFiles::OpenRequested);
    doraz->actions().front()->trigger();
    EXPECT_EQ(opened[0][0].toString(), Folder.filePath("Exemples/DORAZ/Car.tvr"));
}

TEST_F(RecentFilesTest, WithoutSamplesTheMenuIsHidden) {
    QMenu samples;
    BuildSamplesMenu(&samples, Folder.path() + "/", nullptr);
    EXPECT_FALSE(samples.menuAction()->isVisible());
    EXPECT_EQ(SamplesFolder(Folder.path() + "/"), Folder.path() + "/");
}

}  // namespace
}  // namespace tarvic::ide
