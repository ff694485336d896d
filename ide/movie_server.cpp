#include "ide/movie_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace tarvic::ide {
namespace {

constexpr qint64 kChunk = 256 * 1024;  // a file goes out in pieces of this size
const QString kPage = QStringLiteral(":page");

QString RandomSecret() {
    QString secret;
    for (int i = 0; i < 4; ++i)
        secret += QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    return secret;
}

// The first segment of path and the rest after its '/', or an empty rest when there is none.
std::pair<QString, QString> SplitFirst(const QString& path) {
    const qsizetype slash = path.indexOf('/');
    if (slash < 0) return {path, QString()};
    return {path.left(slash), path.mid(slash + 1)};
}

// Equal texts compared in a time that does not tell how much of them matched.
bool SameSecret(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    ushort diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= a[i].unicode() ^ b[i].unicode();
    return diff == 0;
}

}  // namespace

QString ResolveBelow(const QString& folder, const QString& relative) {
    if (folder.isEmpty() || relative.isEmpty() || relative.contains('\\') || relative.contains(QChar(0)))
        return {};
    for (const QString& segment : relative.split('/'))
        if (segment.isEmpty() || segment == "." || segment == "..") return {};
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) return {};
    const QFileInfo file(root + '/' + relative);
    // The canonical path follows every link, so a link out of the folder lands outside it.
    const QString real = file.canonicalFilePath();
    if (real.isEmpty() || !real.startsWith(root == "/" ? root : root + '/')) return {};
    const QFileInfo target(real);
    return target.isFile() && target.isReadable() ? real : QString();
}

QByteArray ContentType(const QString& path) {
    static const QMap<QString, QByteArray> types = {
        {"html", "text/html; charset=utf-8"}, {"js", "text/javascript"}, {"wasm", "application/wasm"},
        {"swf", "application/x-shockwave-flash"}, {"xml", "text/xml"}, {"txt", "text/plain"},
        {"json", "application/json"}, {"css", "text/css"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
        {"png", "image/png"}, {"gif", "image/gif"}, {"mp3", "audio/mpeg"}, {"flv", "video/x-flv"}};
    return types.value(QFileInfo(path).suffix().toLower(), "application/octet-stream");
}

TMovieServer::TMovieServer(const QString& ruffleFolder, QObject* parent, TServerLimits limits)
    : QObject(parent), Limits(limits), RuffleFolder(ruffleFolder), Secret(RandomSecret()) {
    connect(&Server, &QTcpServer::newConnection, this, &TMovieServer::Accept);
    connect(&Server, &QTcpServer::acceptError, this, &TMovieServer::AcceptFailed);
}

bool TMovieServer::Listen() { return Server.isListening() || Server.listen(QHostAddress::LocalHost, 0); }

QString TMovieServer::Origin() const { return QString("http://127.0.0.1:%1").arg(Server.serverPort()); }

QString TMovieServer::Root() const { return Origin() + '/' + Secret + '/'; }

void TMovieServer::SetPage(const QByteArray& html) { Page = html; }

void TMovieServer::SetMovie(int gen, const QString& moviePath, const QString& baseFolder) {
    Movies.insert(gen, {moviePath, baseFolder});
    // Only the movie on the page and the ones loading after it are ever asked for.
    while (Movies.size() > 4) Movies.erase(Movies.begin());
}

QString TMovieServer::MovieUrl(int gen) const {
    const QString name = QFileInfo(Movies.value(gen).Path).fileName();
    return BaseUrl(gen) + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString TMovieServer::BaseUrl(int gen) const { return Root() + QString("base/%1/").arg(gen); }

QString TMovieServer::Route(const QByteArray& target) const {
    QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    if (const qsizetype hash = path.indexOf('#'); hash >= 0) path.truncate(hash);
    if (!path.startsWith('/')) return {};
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(1)));
    const auto [secret, inside] = SplitFirst(decoded);
    if (!SameSecret(secret, Secret)) return {};
    if (inside == "page.html") return kPage;
    const auto [area, rest] = SplitFirst(inside);
    if (area == "ruffle") return ResolveBelow(RuffleFolder, rest);
    if (area != "base") return {};
    const auto [genText, file] = SplitFirst(rest);
    bool isNumber = false;
    const int gen = genText.toInt(&isNumber);
    if (!isNumber || !Movies.contains(gen)) return {};
    const TMovie& movie = Movies[gen];
    // The movie lies among its folder's files (wherever it was written), since the player
    // resolves some loads, NetStream's among them, against the movie's own address.
    const QFileInfo info(movie.Path);
    if (file == info.fileName()) return ResolveBelow(info.absolutePath(), file);
    return ResolveBelow(movie.BaseFolder, file);
}

// One connection: its request as it arrives, then its answer.
class TMovieServer::TConnection : public QObject {
public:
    TConnection(TMovieServer* server, QTcpSocket* socket) : QObject(server), Server(server), Socket(socket) {
        Socket->setParent(this);
        // Qt reads no more than this ahead of us: input the peer sends faster than it is
        // taken stays with the system, which makes the peer wait.
        Socket->setReadBufferSize(kMaxRequest);
        Deadline.setSingleShot(true);
        connect(&Deadline, &QTimer::timeout, this, &TConnection::Close);
        Deadline.start(Server->Limits.RequestMs);
        connect(Socket, &QTcpSocket::readyRead, this, &TConnection::Read);
        connect(Socket, &QTcpSocket::bytesWritten, this, [this] { Deadline.start(Server->Limits.StallMs); });
        connect(Socket, &QTcpSocket::disconnected, this, &TConnection::Close);
    }
    // A closed connection left the server's list when it closed: it may outlive the list,
    // going with the server's other children.
    ~TConnection() override {
        if (!Closed) Server->Held.removeOne(this);
    }

    qint64 Buffered() const { return Request.size() + Socket->bytesAvailable() + Socket->bytesToWrite(); }

    void Close() {
        if (Closed) return;
        Closed = true;
        Deadline.stop();
        Server->Held.removeOne(this);
        Socket->abort();
        deleteLater();
    }

    void Refuse(const char* status) {
        Answered = true;
        Socket->write(QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        Socket->disconnectFromHost();
    }

    void Send(const QByteArray& method, const QString& file) {
        const bool page = file == kPage;
        auto* source = new QFile(file, this);
        if (!page && !source->open(QIODevice::ReadOnly)) return Refuse("404 Not Found");
        const qint64 size = page ? Server->Page.size() : source->size();
        Socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + ContentType(page ? "page.html" : file) +
                      "\r\nContent-Length: " + QByteArray::number(size) +
                      "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n");
        if (method == "HEAD") return Socket->disconnectFromHost();
        if (page) {
            Socket->write(Server->Page);
            return Socket->disconnectFromHost();
        }
        // The file goes out a piece at a time as the last one leaves, never whole in memory.
        auto next = [this, source] {
            if (Socket->bytesToWrite() > kChunk) return;
            const QByteArray piece = source->read(kChunk);
            if (!piece.isEmpty()) Socket->write(piece);
            else if (Socket->bytesToWrite() == 0) Socket->disconnectFromHost();
        };
        connect(Socket, &QTcpSocket::bytesWritten, source, next);
        next();
    }

private:
    void Read() {
        if (Closed) return;
        if (Answered) {
            // Nothing more is asked on a connection once answered: what comes is thrown away,
            // and a peer that keeps sending is cut off.
            Extra += Socket->skip(Socket->bytesAvailable());
            if (Extra > Server->Limits.ExtraInput) Close();
            return;
        }
        const qsizetype scanned = Request.size();
        Request += Socket->read(kMaxRequest - Request.size());
        // Lines end with CR LF: a bare LF or CR is refused at once, never waited on.
        for (qsizetype i = std::max<qsizetype>(scanned - 1, 0); i < Request.size(); ++i) {
            const bool bareLf = Request[i] == '\n' && (i == 0 || Request[i - 1] != '\r');
            const bool bareCr = Request[i] == '\r' && i + 1 < Request.size() && Request[i + 1] != '\n';
            if (bareLf || bareCr) return Refuse("400 Bad Request");
        }
        const qsizetype end = Request.indexOf("\r\n\r\n");
        if (end < 0) {
            if (Request.size() >= kMaxRequest) Refuse("431 Request Header Fields Too Large");
            return;
        }
        Answered = true;
        Deadline.start(Server->Limits.StallMs);
        Extra = Request.size() - end - 4;
        Server->Answer(this, Request.left(end));
        Request.clear();
        if (Socket->bytesAvailable() > 0) Read();
    }

    TMovieServer* const Server;
    QTcpSocket* const Socket;
    QByteArray Request;  // until it is whole
    bool Answered = false;
    bool Closed = false;
    qint64 Extra = 0;    // bytes received after the request
    QTimer Deadline;     // for the request, then for each piece of the answer
};

TMovieServer::~TMovieServer() {
    // The connections go while the server they report to is whole.
    for (TConnection* connection : std::exchange(Held, {})) delete connection;
}

int TMovieServer::Connections() const { return static_cast<int>(Held.size()); }

qint64 TMovieServer::BufferedBytes() const {
    qint64 bytes = 0;
    for (const TConnection* connection : Held) bytes += connection->Buffered();
    return bytes;
}

void TMovieServer::Accept() {
    while (QTcpSocket* socket = Server.nextPendingConnection()) {
        const bool full = Held.size() >= Limits.MaxConnections;
        // The system gives out the lowest free descriptor: one this high leaves too few free.
        const bool low = socket->socketDescriptor() >= DescriptorLimit() - Limits.ReserveDescriptors;
        if (full || low) {
            Report(full ? QString("holds %1 connections, the most it takes").arg(Held.size())
                        : QString("leaves the last %1 file descriptors to the environment").arg(Limits.ReserveDescriptors));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Held << new TConnection(this, socket);
    }
}

void TMovieServer::AcceptFailed() {
    // The server stopped taking connections; it takes them again once descriptors may be back.
    Report("cannot take a connection: " + Server.errorString());
    QTimer::singleShot(1000, this, [this] { Server.resumeAccepting(); });
}

void TMovieServer::Report(const QString& why) {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    if (LastReport >= 0 && clock.elapsed() - LastReport < 10000) return;
    LastReport = clock.elapsed();
    qWarning().noquote() << "The preview server refuses connections: it" << why;
}

QByteArray TMovieServer::Check(const QList<QByteArray>& lines) const {
    const QList<QByteArray> words = lines[0].split(' ');
    if (words.size() != 3 || !words[2].startsWith("HTTP/1.")) return "400 Bad Request";
    if (words[0] != "GET" && words[0] != "HEAD") return "405 Method Not Allowed";
    // A page of another site that names our address gets nothing (DNS rebinding); a second
    // Host would let a mismatching one pass beside ours.
    int hosts = 0;
    bool hostOk = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        const QByteArray name = lines[i].left(colon);
        if (colon <= 0 || name.contains(' ') || name.contains('\t')) return "400 Bad Request";
        if (name.compare("host", Qt::CaseInsensitive) != 0) continue;
        ++hosts;
        hostOk = lines[i].mid(colon + 1).trimmed() == "127.0.0.1:" + QByteArray::number(Server.serverPort());
    }
    if (hosts > 1) return "400 Bad Request";
    return hostOk ? QByteArray() : "403 Forbidden";
}

void TMovieServer::Answer(TConnection* connection, const QByteArray& request) {
    QList<QByteArray> lines;
    for (qsizetype start = 0;;) {
        const qsizetype end = request.indexOf("\r\n", start);
        lines << request.mid(start, end < 0 ? -1 : end - start);
        if (end < 0) break;
        start = end + 2;
    }
    if (const QByteArray refused = Check(lines); !refused.isEmpty()) return connection->Refuse(refused.constData());
    const QByteArray method = lines[0].left(lines[0].indexOf(' '));
    const QString file = Route(lines[0].split(' ')[1]);
    if (file.isEmpty()) return connection->Refuse("404 Not Found");
    connection->Send(method, file);
}

}  // namespace tarvic::ide
