#include "compiler/source/providers.h"

#include <cstring>

#include "compiler/source/errors.h"
#include "compiler/source/file_reading.h"

namespace tarvic {

namespace {

// The whole of a regular file, or the error that names it.
std::string FileText(const std::string& fileName) {
    std::string reason;
    auto contents = ReadRegularFile(fileName, reason);
    if (!contents) throw CompileFailure("Cannot open file " + fileName);
    return std::move(contents->Data);
}

}  // namespace

TFileProvider::TFileProvider(const std::string& fileName) : TStringProvider(fileName, FileText(fileName)) {}

char TStringProvider::GetChar() {
    if (Pos >= Text.size()) throw CompileFailure("Unexpected end of file");
    return Text[Pos++];
}

TStringsProvider::TStringsProvider(std::string fileName, const std::vector<std::string>& lines)
    : TSourceProvider(std::move(fileName)) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    Joined.reserve(size);
    for (const std::string& line : lines) {
        Joined += line;
        Joined += "\r\n";
    }
}

namespace {

// Finds the line ends of a text in order. The next LF is kept until a line passes it, so
// that a text without LF is not searched to its end for every line.
class TLineEnds {
public:
    explicit TLineEnds(std::string_view text) : Text(text) {}

    // The first CR or LF at or after from, or the text's size.
    std::size_t After(std::size_t from) {
        if (!LfKnown || NextLf < from) {
            NextLf = Find('\n', from, Text.size());
            LfKnown = true;
        }
        return Find('\r', from, NextLf);
    }

private:
    std::size_t Find(char c, std::size_t from, std::size_t to) const {
        const void* at = std::memchr(Text.data() + from, c, to - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - Text.data()) : to;
    }

    std::string_view Text;
    std::size_t NextLf = 0;  // the first LF at or after the last search's start, or the size
    bool LfKnown = false;
};

}  // namespace

// CR LF, LF and CR each end a line; a last line without an end gets one.
std::unique_ptr<TStringsProvider> TStringsProvider::FromText(std::string fileName,
                                                             std::string_view text) {
    std::string joined;
    joined.reserve(text.size() + text.size() / 16 + 2);
    TLineEnds ends(text);
    std::size_t start = 0;  // the current line's first character
    while (start < text.size()) {
        const std::size_t end = ends.After(start);
        joined.append(text.substr(start, end - start));
        joined += "\r\n";
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return std::unique_ptr<TStringsProvider>(new TStringsProvider(std::move(fileName), std::move(joined)));
}

char TStringsProvider::GetChar() {
    if (Pos >= Joined.size()) throw EndOfFile("Unexpected end of file");
    return Joined[Pos++];
}

}  // namespace tarvic
