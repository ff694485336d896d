// Source files as the editor reads and writes them: the code page setting decides the
// encoding, and a file keeps its byte-order mark, its line ends and its encoding when saved.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace tarvic::ide {

struct TTextEncoding {
    bool Windows1252 = false;  // read as Windows-1252 and written back so
    bool Bom = false;          // a UTF-8 byte-order mark began the file
    QString LineEnd = "\n";    // the file's first line end, used for new lines
};

// The file on disk as the editor last read or wrote it.
struct TDiskState {
    qint64 Size = -1;  // -1: not known (a new file, or one saved under a new name)
    qint64 ModifiedNs = 0;
    quint64 Inode = 0;  // a file replaced by a rename is another file
    QByteArray Hash;
};

struct TLoadedText {
    QString Text;
    TTextEncoding Encoding;
    TDiskState Disk;
};

// The largest file the editor opens.
constexpr std::size_t MaxEditableBytes = std::size_t{256} << 20;

// Reads path. With preferWindows1252 (the "windows-1252" code page) a file without a
// byte-order mark is Windows-1252; otherwise a file that is not valid UTF-8 is. Only a
// regular file of at most MaxEditableBytes is read, without waiting on a device or a pipe,
// and a file holding a zero byte is refused, since the editor's text could not keep it.
// Throws std::runtime_error with the reason when the file is not read.
TLoadedText ReadTextFile(const QString& path, bool preferWindows1252);

// The bytes of text in encoding (a byte-order mark put back in front when it had one).
QByteArray EncodeText(const QString& text, const TTextEncoding& encoding);

// Writes into a temporary file beside path, renamed over it once complete, so that a failed
// save leaves the old file whole. Returns an empty text, else the reason of the failure;
// written, when given, becomes the state of the file written.
QString WriteTextFile(const QString& path, const QString& text, const TTextEncoding& encoding,
                      TDiskState* written = nullptr);

// Whether the file at path is no longer the one state describes: another program changed or
// replaced it. A file only touched (same bytes) is not changed, and state takes its new time;
// a removed file is not either (saving writes it again), nor is any file of an unknown state.
// Returns the state of the changed file, or nothing.
std::optional<TDiskState> ChangedOnDisk(const QString& path, TDiskState& state);

}  // namespace tarvic::ide
