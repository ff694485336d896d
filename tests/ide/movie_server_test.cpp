#include "ide/movie_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ide/descriptors.h"
#include "tests/ide/wait_for.h"

namespace tarvic::ide {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A client socket of our own, without Qt's buffers: it writes only what the system takes.
struct TRawClient {
    int Fd = -1;
    explicit TRawClient(quint16 port) {
        Fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(Fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        pollfd ready{Fd, POLLOUT, 0};
        poll(&ready, 1, 1000);
    }
    ~TRawClient() { Close(); }
    void Close() {
        if (Fd >= 0) close(Fd);
        Fd = -1;
    }
    // Bytes the system took, or -1 once the connection is gone.
    qint64 Write(const QByteArray& bytes) {
        const ssize_t sent = send(Fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
        if (sent >= 0) return sent;
        return errno == EAGAIN ? 0 : -1;
    }
    // Whether the server closed the connection (an end or a reset on reading).
    bool ClosedByServer() {
        char byte;
        const ssize_t got = recv(Fd, &byte, 1, MSG_PEEK);
        return got == 0 || (got < 0 && errno != EAGAIN);
    }
};

// The lowest descriptor number free now.
int LowestFreeDescriptor() {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(fd);
    return fd;
}

struct TResponse {
    QByteArray Status;  // "200 OK"
    QByteArray Headers;
    QByteArray Body;
};

// The fixture: a base folder with files, links inside and out, a secret beside it, Ruffle's
// folder and a movie of generation 1 lying elsewhere.
class MovieServerTest : public testing::Test {
protected:
    QTemporaryDir Dir;
    QString D = Dir.path() + '/';
    TMovieServer* Server = nullptr;
    TServerLimits Limits;

    void SetUp() override { Start(); }
    void Start() {
        delete Server;
        Write(D + "base/a.txt", "alpha");
        Write(D + "base/sub/b.xml", "<b/>");
        Write(D + "base/name with space.txt", "spaced");
        Write(D + "secret.txt", "secret");
        Write(D + "ruffle/ruffle.js", "// ruffle");
        Write(D + "out/Movie.swf", "CWS movie");
        Write(D + "out/Other.swf", "CWS other");
        QFile::link(D + "base/a.txt", D + "base/link-in");
        QFile::link(D + "secret.txt", D + "base/link-out");
        QFile::link(D, D + "base/sub/dir-out");
        Server = new TMovieServer(D + "ruffle/", nullptr, Limits);
        ASSERT_TRUE(Server->Listen());
        Server->SetPage("<html>page</html>");
        Server->SetMovie(1, D + "out/Movie.swf", D + "base");
    }
    void TearDown() override { delete Server; }

    // Sends request as it stands and reads the answer to the end, the server answering on
    // this same thread's event loop.
    TResponse Send(const QByteArray& request) {
        QTcpSocket socket;
        QByteArray answer;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        socket.connectToHost("127.0.0.1", Server->Origin().section(':', -1).toUShort());
        loop.exec();
        answer += socket.readAll();
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0) return {};
        const QByteArray head = answer.left(end);
        return {head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n")).mid(9), head + "\r\n", answer.mid(end + 4)};
    }
    QByteArray Host() const { return Server->Origin().mid(7).toLatin1(); }
    quint16 Port() const { return Server->Origin().section(':', -1).toUShort(); }
    void Restart(const TServerLimits& limits) {
        Limits = limits;
        Start();
    }
    TResponse Get(const QByteArray& target) {
        return Send("GET " + target + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n");
    }
    QByteArray Root() const { return Server->Root().mid(Server->Origin().size()).toLatin1(); }
};

TEST_F(MovieServerTest, ServesThePageRuffleTheMovieAndItsFolderUncached) {
    const struct {
        QByteArray Path, Body, Type;
    } cases[] = {
        {"page.html", "<html>page</html>", "text/html; charset=utf-8"},
        {"ruffle/ruffle.js", "// ruffle", "text/javascript"},
        {"base/1/Movie.swf", "CWS movie", "application/x-shockwave-flash"},
        {"base/1/a.txt", "alpha", "text/plain"},
        {"base/1/sub/b.xml", "<b/>", "text/xml"},
        {"base/1/name%20with%20space.txt", "spaced", "text/plain"},
        {"base/1/a.txt?nocache=12", "alpha", "text/plain"},
        {"base/1/link-in", "alpha", "text/plain"},  // a link that stays inside, typed as its target
    };
    for (const auto& c : cases) {
        const TResponse r = Get(Root() + c.Path);
        EXPECT_EQ(r.Status, "200 OK") << c.Path.toStdString();
        EXPECT_EQ(r.Body, c.Body) << c.Path.toStdString();
        EXPECT_TRUE(r.Headers.contains("Content-Type: " + c.Type + "\r\n")) << r.Headers.toStdString();
        EXPECT_TRUE(r.Headers.contains("Cache-Control: no-store")) << c.Path.toStdString();
    }
    EXPECT_EQ(Server->MovieUrl(1), Server->Root() + "base/1/Movie.swf");
}

TEST_F(MovieServerTest, RefusesEverythingElse) {
    const QByteArray secret = Root().mid(1, Root().size() - 2);
    QByteArray wrong = secret;
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    const QByteArray refused[] = {
        "/page.html",
        "/" + wrong + "/page.html",
        "/" + secret + "x/page.html",
        "/" + secret.toUpper() + "/page.html",
        Root() + "base/1/Other.swf",  // beside the movie, outside the base folder
        Root() + "base/2/Movie.swf",  // no such generation
        Root() + "movie/1/Movie.swf",
        Root() + "base/2/a.txt",
        Root() + "base/x/a.txt",
        Root() + "base/1/../secret.txt",
        Root() + "base/1/%2e%2e/secret.txt",
        Root() + "base/1/sub/../a.txt",
        Root() + "base/1/./a.txt",
        Root() + "base/1//a.txt",
        Root() + "base/1/sub%2f..%2f..%2fsecret.txt",
        Root() + "base/1/..%5csecret.txt",
        Root() + "base/1/link-out",  // links leading out of the folder
        Root() + "base/1/sub/dir-out/secret.txt",
        Root() + "base/1/sub",  // a folder
        Root() + "base/1/missing.txt",
        Root() + "base/1/a.txt%00.swf",
        Root() + "ruffle/../secret.txt",
        Root() + "other/a.txt",
        "http://127.0.0.1/" + Root() + "page.html",
    };
    for (const QByteArray& target : refused) {
        const TResponse r = Get(target);
        EXPECT_EQ(r.Status, "404 Not Found") << target.toStdString();
        EXPECT_TRUE(r.Body.isEmpty()) << target.toStdString();
    }
}

TEST_F(MovieServerTest, RefusesOtherMethodsHostsAndMalformedRequests) {
    const QByteArray page = Root() + "page.html";
    EXPECT_EQ(Send("POST " + page + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n").Status, "405 Method Not Allowed");
    EXPECT_EQ(Send("GET " + page + " HTTP/1.1\r\nHost: evil.example:80\r\n\r\n").Status, "403 Forbidden");
    EXPECT_EQ(Send("GET " + page + " HTTP/1.1\r\n\r\n").Status, "403 Forbidden");
    EXPECT_EQ(Send("GET " + page + "\r\nHost: " + Host() + "\r\n\r\n").Status, "400 Bad Request");
    EXPECT_EQ(Send("GET /" + QByteArray(20000, 'a')).Status, "431 Request Header Fields Too Large");
    const TResponse head = Send("HEAD " + page + " HTTP/1.0\r\nHost: " + Host() + "\r\n\r\n");
    EXPECT_EQ(head.Status, "200 OK");
    EXPECT_TRUE(head.Body.isEmpty());
}

// Requests that cannot be a browser's are refused at once, wherever their faults lie.
TEST_F(MovieServerTest, RefusesOverlongAndAmbiguousRequestsAtOnce) {
    const QByteArray line = "GET " + Root() + "page.html HTTP/1.1";
    const QByteArray host = "Host: " + Host();
    const struct {
        QByteArray Request, Status;
    } cases[] = {
        // The end of a header over the limit arrives with it.
        {line + "\r\n" + host + "\r\nX-Pad: " + QByteArray(20000, 'a') + "\r\n\r\n", "431 Request Header Fields Too Large"},
        {line + "\r\n" + host + "\r\nX-Pad: " + QByteArray(15000, 'a') + "\r\n\r\n", "200 OK"},
        {line + "\r\nHost: evil.example\r\n" + host + "\r\n\r\n", "400 Bad Request"},
        {line + "\r\n" + host + "\r\nhost: evil.example\r\n\r\n", "400 Bad Request"},
        {line + "\r\n" + host + "\r\n" + host + "\r\n\r\n", "400 Bad Request"},
        {line + "\r\nHost : " + Host() + "\r\n\r\n", "400 Bad Request"},
        {line + "\r\n " + host + "\r\n\r\n", "400 Bad Request"},
        {line + "\r\nhOsT:  " + Host() + " \r\n\r\n", "200 OK"},
        // Bare line ends, whole or mixed, and a request that stops after one.
        {line + "\n" + host + "\n\n", "400 Bad Request"},
        {line + "\r\n" + host + "\n\r\n", "400 Bad Request"},
        {line + "\r" + host + "\r\r", "400 Bad Request"},
        {line + "\n", "400 Bad Request"},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Send(c.Request).Status, c.Status) << c.Request.left(80).toStdString();
        EXPECT_LT(clock.elapsed(), 1000) << c.Request.left(80).toStdString();
    }
}

// Connections that ask nothing are closed after a while, and beyond the cap at once; the
// server serves again as soon as they are gone.
TEST_F(MovieServerTest, IdleConnectionsAreCappedAndTimedOut) {
    Restart({.MaxConnections = 4, .RequestMs = 1500});
    std::vector<std::unique_ptr<TRawClient>> idle;
    for (int i = 0; i < 6; ++i) idle.push_back(std::make_unique<TRawClient>(Port()));
    idle[0]->Write("GET /");  // a request begun and never ended
    EXPECT_TRUE(test::WaitFor([&] { return idle[4]->ClosedByServer() && idle[5]->ClosedByServer(); }, 1000));
    EXPECT_EQ(Server->Connections(), 4);
    EXPECT_FALSE(idle[0]->ClosedByServer());
    EXPECT_TRUE(test::WaitFor([&] { return Server->Connections() == 0; }, 5000));
    for (const auto& client : idle) EXPECT_TRUE(client->ClosedByServer());
    EXPECT_EQ(Get(Root() + "page.html").Status, "200 OK");
}

// A connection that would leave too few descriptors is closed at once; one that cannot be
// had at all stops nothing for long.
TEST_F(MovieServerTest, KeepsTheLastDescriptorsAndAcceptsAgainWhenTheyComeBack) {
    // Every descriptor from the client's up counts as the reserve.
    Restart({.ReserveDescriptors = DescriptorLimit() - LowestFreeDescriptor()});
    TRawClient low(Port());
    EXPECT_TRUE(test::WaitFor([&] { return low.ClosedByServer(); }, 1000));
    EXPECT_EQ(Server->Connections(), 0);

    Restart({});
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    {
        TRawClient none(Port());
        rlimit lowered = saved;
        lowered.rlim_cur = static_cast<rlim_t>(none.Fd + 1);  // the server can take no descriptor
        setrlimit(RLIMIT_NOFILE, &lowered);
        test::WaitFor([] { return false; }, 300);
        setrlimit(RLIMIT_NOFILE, &saved);
    }
    EXPECT_EQ(Get(Root() + "page.html").Status, "200 OK");
}

// A peer that asks for a large file, reads none of it and keeps sending holds little of the
// server's memory, and is cut off.
TEST_F(MovieServerTest, APeerThatFloodsOrNeverReadsHoldsLittle) {
    QFile big(D + "base/big.flv");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(64 * 1024 * 1024));
    big.close();
    Restart({.StallMs = 500});
    const QByteArray request = "GET " + Root() + "base/1/big.flv HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n";

    TRawClient flood(Port());
    ASSERT_EQ(flood.Write(request), request.size());
    const QByteArray junk(64 * 1024, 'x');
    qint64 sent = 0, most = 0;
    QElapsedTimer clock;
    clock.start();
    for (qint64 took = 0; took >= 0 && sent < 256 * 1024 * 1024 && clock.elapsed() < 5000; sent += took) {
        took = flood.Write(junk);
        QCoreApplication::processEvents();
        most = std::max(most, Server->BufferedBytes());
    }
    EXPECT_LT(sent, 32 * 1024 * 1024) << "the server took every byte sent";
    EXPECT_TRUE(test::WaitFor([&] { return Server->Connections() == 0; }, 1000));
    EXPECT_LT(most, 2 * 1024 * 1024);

    // An answer nobody reads is dropped once it no longer moves on.
    TRawClient sleeper(Port());
    ASSERT_EQ(sleeper.Write(request), request.size());
    most = 0;
    ASSERT_TRUE(test::WaitFor([&] { return Server->Connections() == 1; }, 1000));
    EXPECT_TRUE(test::WaitFor([&] { return Server->BufferedBytes() > 0; }, 1000));
    clock.restart();
    EXPECT_TRUE(test::WaitFor([&] {
        most = std::max(most, Server->BufferedBytes());
        return Server->Connections() == 0;
    }, 3000));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_LT(most, 2 * 1024 * 1024);
}

// A sample's folder may hold an older movie of the same name while the new one lies in the
// user's movie folder: the movie's address is the new one's.
TEST_F(MovieServerTest, TheMovieShadowsAFileOfItsNameInTheFolder) {
    Write(D + "base/Movie.swf", "CWS stale");
    EXPECT_EQ(Get(Root() + "base/1/Movie.swf").Body, "CWS movie");
}

TEST_F(MovieServerTest, LargeFilesArriveWholeAndOldGenerationsGo) {
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
    Write(D + "base/big.flv", big);
    const TResponse r = Get(Root() + "base/1/big.flv");
    EXPECT_EQ(r.Body.size(), big.size());
    EXPECT_TRUE(r.Body == big);

    for (int gen = 2; gen <= 5; ++gen) Server->SetMovie(gen, D + "out/Other.swf", D + "base/sub");
    EXPECT_EQ(Get(Root() + "base/1/Movie.swf").Status, "404 Not Found");
    EXPECT_EQ(Get(Root() + "base/2/Other.swf").Body, "CWS other");
    EXPECT_EQ(Get(Root() + "base/5/b.xml").Body, "<b/>");
}

TEST_F(MovieServerTest, EveryServerHasItsOwnSecret) {
    TMovieServer other(D + "ruffle/");
    ASSERT_TRUE(other.Listen());
    EXPECT_NE(other.Root().section('/', 3), Server->Root().section('/', 3));
    EXPECT_GE(Server->Root().section('/', 3, 3).size(), 32);
}

}  // namespace
}  // namespace tarvic::ide
