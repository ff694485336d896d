// The preview's loopback web server: it hands the preview page, the player's files and the
// movie's folder to the page's web view, and refuses everything else.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "ide/descriptors.h"

class QTcpSocket;

namespace tarvic::ide {

// The canonical path of the regular file at relative (a '/'-separated path, already
// percent-decoded) below folder, or empty when relative is not plainly below folder:
// empty, "." or ".." segments, backslashes, NULs, a missing or unreadable file, or a
// symbolic link leading out of folder.
QString ResolveBelow(const QString& folder, const QString& relative);

// The media type a file is served with, from its extension.
QByteArray ContentType(const QString& path);

// What one local program may cost the server (see TMovieServer).
struct TServerLimits {
    int MaxConnections = 64;
    int RequestMs = 5000;
    int StallMs = 30000;
    qint64 ExtraInput = 64 * 1024;
    int ReserveDescriptors = kServerReserve;
};

// Listens on 127.0.0.1 at a port the system chooses. Every path begins with a random
// secret; below it:
//   page.html                 the page set by SetPage
//   ruffle/PATH               the player's files
//   base/GEN/NAME             the movie of generation GEN, by its file name, ...
//   base/GEN/PATH             ... among the files below its base folder
// Everything is read-only (GET and HEAD) and served uncached; the last few generations
// stay served so that a movie still on the page keeps its folder while the next loads.
//
// Any local program may connect, so every connection costs a bounded amount: the request
// (line and headers, CRLF line ends, one Host) must be whole within RequestMs and
// kMaxRequest bytes, an answer that does not move on for StallMs is dropped, input after the
// request is read and thrown away up to ExtraInput bytes, a file goes out in pieces as the
// peer takes them, at most MaxConnections are held and none is taken while fewer than
// ReserveDescriptors descriptors would be left: a connection beyond them is closed at once.
class TMovieServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxRequest = 16 * 1024;

    explicit TMovieServer(const QString& ruffleFolder, QObject* parent = nullptr, TServerLimits limits = {});
    ~TMovieServer() override;

    // False when no port could be had.
    bool Listen();
    // "http://127.0.0.1:PORT"
    QString Origin() const;
    // Origin + "/" + secret + "/": every address served begins with it.
    QString Root() const;

    void SetPage(const QByteArray& html);
    // Serves moviePath and baseFolder as generation gen; returns nothing, see MovieUrl/BaseUrl.
    void SetMovie(int gen, const QString& moviePath, const QString& baseFolder);
    QString MovieUrl(int gen) const;
    QString BaseUrl(int gen) const;

    // The file a request target (path and query, as sent) maps to, or empty when refused;
    // "page.html" yields a path of ":page".
    QString Route(const QByteArray& target) const;

    // The connections held now, and the bytes their requests and answers hold in memory.
    int Connections() const;
    qint64 BufferedBytes() const;

private:
    class TConnection;
    struct TMovie {
        QString Path;
        QString BaseFolder;
    };
    void Accept();
    void AcceptFailed();
    // Says on the error output why connections are refused, at most once in a while.
    void Report(const QString& why);
    // The status of a refused request, or empty for one to answer.
    QByteArray Check(const QList<QByteArray>& lines) const;
    void Answer(TConnection* connection, const QByteArray& request);

    const TServerLimits Limits;
    QTcpServer Server;
    QList<TConnection*> Held;
    qint64 LastReport = -1;
    QString RuffleFolder;
    QString Secret;
    QByteArray Page;
    QMap<int, TMovie> Movies;
};

}  // namespace tarvic::ide
