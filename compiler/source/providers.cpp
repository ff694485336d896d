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
    : TSourceProvider(std::move(fileName)), Lines(lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    Joined.reserve(size);
    for (const std::string& line : lines) {
        Joined += line;
        Joined += "\r\n";
    }
}

char TStringsProvider::GetChar() {
    if (LineIndex < Lines.size() && Pos >= Lines[LineIndex].size() + 2) {
        ++LineIndex;
        Pos = 0;
    }
    if (LineIndex >= Lines.size()) throw EndOfFile("Unexpected end of file");
    const std::string& line = Lines[LineIndex];
    const std::size_t at = Pos++;
    if (at < line.size()) return line[at];
    return at == line.size() ? '\r' : '\n';
}

}  // namespace tarvic
