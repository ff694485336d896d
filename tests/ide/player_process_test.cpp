#include "ide/player_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace tarvic::ide {
namespace {

// A player that writes its arguments, one a line after their count, and waits to be ended.
class PlayerProcessTest : public testing::Test {
protected:
    QTemporaryDir Dir;
    QString Log = Dir.path() + "/arguments.log";
    QString Player = Dir.path() + "/my player/stub player";

    void SetUp() override {
        QDir().mkpath(Dir.path() + "/my player");
        QFile script(Player);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + Log.toLocal8Bit() + "'\nexec sleep 30\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    // The lines written so far, once there are at least count of them.
    QStringList Lines(int count) {
        QElapsedTimer clock;
        clock.start();
        QStringList lines;
        while (clock.elapsed() < 5000) {
            QFile file(Log);
            if (file.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= count) break;
            QThread::msleep(10);
        }
        return lines;
    }
    static bool Alive(qint64 pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) == 0; }
};

TEST_F(PlayerProcessTest, TheMoviePathIsOneArgumentAndOnePlayerRunsAtATime) {
    TPlayerProcess player;
    const QString movie = Dir.path() + "/my movies/a \"quoted\" name $HOME 'x'.swf";
    ASSERT_TRUE(player.Start(Player, movie));
    EXPECT_TRUE(player.IsRunning());
    EXPECT_EQ(Lines(2), QStringList({"1", movie}));
    const qint64 first = player.ProcessId();

    ASSERT_TRUE(player.Start(Player, "second.swf"));
    EXPECT_FALSE(Alive(first));
    const qint64 second = player.ProcessId();
    EXPECT_TRUE(Alive(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(Lines(4).mid(2), QStringList({"1", "second.swf"}));

    player.Terminate();
    EXPECT_FALSE(player.IsRunning());
    EXPECT_EQ(player.ProcessId(), 0);
    EXPECT_FALSE(Alive(second));
}

TEST_F(PlayerProcessTest, AMissingPlayerStartsNothingAndAPlayerEndsWithItsOwner) {
    qint64 pid = 0;
    {
        TPlayerProcess player;
        EXPECT_FALSE(player.Start(Dir.path() + "/no such player", "movie.swf"));
        EXPECT_FALSE(player.IsRunning());
        ASSERT_TRUE(player.Start(Player, "movie.swf"));
        pid = player.ProcessId();
        EXPECT_FALSE(player.Start(Dir.path() + "/no such player", "movie.swf"));
        EXPECT_FALSE(Alive(pid));  // the running one was ended before trying
        ASSERT_TRUE(player.Start(Player, "movie.swf"));
        pid = player.ProcessId();
    }
    EXPECT_FALSE(Alive(pid));
}

// On a display (run by player_on_display.sh): this test program, started again with
// TARVIC_FAKE_PLAYER set, is the player and shows a window until it is ended.
TEST(PlayerOnDisplay, FakePlayer) {
    if (qEnvironmentVariableIsEmpty("TARVIC_FAKE_PLAYER")) GTEST_SKIP() << "only as the fake player";
    QWidget window;
    window.setWindowTitle("Fake player");
    window.resize(200, 150);
    window.show();
    QTest::qWait(30000);
}

TEST(PlayerOnDisplay, APlayerStartedAgainLeavesTheKeyboardWhereItWas) {
    if (QGuiApplication::platformName() != "xcb" || !qEnvironmentVariableIsEmpty("TARVIC_FAKE_PLAYER"))
        GTEST_SKIP() << "needs a display with a window manager";
    QTemporaryDir dir;
    const QString script = dir.path() + "/player";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nTARVIC_FAKE_PLAYER=1 exec '" + QCoreApplication::applicationFilePath().toLocal8Bit() +
               "' --gtest_filter=PlayerOnDisplay.FakePlayer\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    QWidget main;
    main.setWindowTitle("Main");
    main.resize(300, 200);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    TPlayerProcess player;
    QSignalSpy found(&player, &TPlayerProcess::WindowFound);
    ASSERT_TRUE(player.Start(script, "movie.swf"));
    ASSERT_TRUE(found.wait(15000));
    QTest::qWait(500);  // the first player may take the keyboard: it is asked for
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(player.Start(script, "movie.swf"));
    ASSERT_TRUE(found.wait(15000));
    QTest::qWait(1000);
    EXPECT_TRUE(main.isActiveWindow());
}

}  // namespace
}  // namespace tarvic::ide
