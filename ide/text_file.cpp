#include "ide/text_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

#include "compiler/compile.h"
#include "ide/windows1252.h"

namespace tarvic::ide {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The first line end of the text, or LF for a text of one line.
QString FirstLineEnd(const QString& text) {
    const qsizetype at = text.indexOf(QRegularExpression("[\r\n]"));
    if (at < 0) return "\n";
    if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
    return "\n";
}

struct TStat {
    qint64 Size = -1;
    qint64 ModifiedNs = 0;
    quint64 Inode = 0;
    bool operator==(const TStat&) const = default;
};

std::optional<TStat> StatOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return TStat{static_cast<qint64>(info.st_size),
                 static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 static_cast<quint64>(info.st_ino)};
}

QByteArray HashOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

TDiskState DiskStateOf(const QString& path, const QByteArray& bytes) {
    TDiskState state;
    if (const std::optional<TStat> now = StatOf(path)) {
        state.Size = now->Size;
        state.ModifiedNs = now->ModifiedNs;
        state.Inode = now->Inode;
    }
    state.Hash = HashOf(bytes);
    return state;
}

}  // namespace

TLoadedText ReadTextFile(const QString& path, bool preferWindows1252) {
    const auto refused = [&](const QString& reason) {
        return std::runtime_error(QString("Impossible d'ouvrir le fichier \"%1\" : %2").arg(path, reason).toStdString());
    };
    std::string data, reason;
    if (!ReadSourceFile(QFile::encodeName(path).toStdString(), data, reason, MaxEditableBytes))
        throw refused(QString::fromStdString(reason));
    if (const std::size_t zero = data.find('\0'); zero != std::string::npos)
        throw refused(QString("il contient un octet nul (à l'octet %1), que l'éditeur ne peut pas garder").arg(zero));
    QByteArray bytes = QByteArray::fromStdString(data);
    std::string().swap(data);
    TLoadedText loaded;
    loaded.Disk = DiskStateOf(path, bytes);
    if (bytes.startsWith(Utf8Bom)) {
        loaded.Encoding.Bom = true;
        bytes.remove(0, Utf8Bom.size());
    }
    loaded.Encoding.Windows1252 =
        !loaded.Encoding.Bom && (preferWindows1252 || !IsUtf8(bytes));
    loaded.Text = loaded.Encoding.Windows1252 ? FromWindows1252(bytes) : QString::fromUtf8(bytes);
    loaded.Encoding.LineEnd = FirstLineEnd(loaded.Text);
    return loaded;
}

QByteArray EncodeText(const QString& text, const TTextEncoding& encoding) {
    if (encoding.Windows1252) return ToWindows1252(text);
    return encoding.Bom ? Utf8Bom + text.toUtf8() : text.toUtf8();
}

QString WriteTextFile(const QString& path, const QString& text, const TTextEncoding& encoding,
                      TDiskState* written) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const QByteArray bytes = EncodeText(text, encoding);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    if (written) *written = DiskStateOf(path, bytes);
    return {};
}

std::optional<TDiskState> ChangedOnDisk(const QString& path, TDiskState& state) {
    if (state.Size < 0) return std::nullopt;
    const std::optional<TStat> now = StatOf(path);
    if (!now || *now == TStat{state.Size, state.ModifiedNs, state.Inode}) return std::nullopt;
    std::string data, reason;
    // A file that can no longer be read is another program's too.
    if (!ReadSourceFile(QFile::encodeName(path).toStdString(), data, reason, MaxEditableBytes))
        return TDiskState{now->Size, now->ModifiedNs, now->Inode, {}};
    TDiskState changed{now->Size, now->ModifiedNs, now->Inode, HashOf(QByteArray::fromStdString(data))};
    if (changed.Hash != state.Hash) return changed;
    state = changed;
    return std::nullopt;
}

}  // namespace tarvic::ide
