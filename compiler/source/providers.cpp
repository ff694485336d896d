#include "compiler/source/providers.h"

#include <fstream>
#include <iterator>

#include "compiler/source/errors.h"

namespace tarvic {

TFileProvider::TFileProvider(const std::string& fileName) : TSourceProvider(fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw CompileFailure("Cannot open file " + fileName);
    Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw CompileFailure("Cannot open file " + fileName);
}

char TFileProvider::GetChar() {
    if (Pos >= Text.size()) throw CompileFailure("Unexpected end of file");
    return Text[Pos++];
}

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

// CR LF, LF and CR each end a line; a last line without an end gets one.
std::unique_ptr<TStringsProvider> TStringsProvider::FromText(std::string fileName,
                                                             std::string_view text) {
    std::string joined;
    joined.reserve(text.size() + text.size() / 16 + 2);
    std::size_t start = 0;  // the current line's first character
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n') continue;
        joined.append(text.substr(start, at - start));
        joined += "\r\n";
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        start = at + 1;
    }
    if (start < text.size()) {
        joined.append(text.substr(start));
        joined += "\r\n";
    }
    return std::unique_ptr<TStringsProvider>(new TStringsProvider(std::move(fileName), std::move(joined)));
}

char TStringsProvider::GetChar() {
    if (Pos >= Joined.size()) throw EndOfFile("Unexpected end of file");
    return Joined[Pos++];
}

}  // namespace tarvic
