// The media switches: pictures embedded as characters and exported by name.
#include <filesystem>

#include "compiler/movie/bitmaps.h"
#include "compiler/movie/swf_encoding.h"
#include "compiler/source/file_reading.h"
#include "compiler/switches/errors_at.h"
#include "compiler/switches/media_switches.h"

namespace tarvic {

Bytes TMediaSwitches::ReadMediaFile(const std::string& name) {
    std::string path = name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        path = SourceFolder + name;
        if (!std::filesystem::exists(path, ec)) P.Error("C0792", "File not found \"" + name + "\"");
    }
    // Only a regular file has an end to read up to: devices and pipes are refused.
    std::string reason;
    auto contents = ReadRegularFile(path, reason);
    if (!contents) P.Error("C0798", "Access denied to \"" + name + "\"");
    NoteFile(path, contents->Identity, P.TokenPosition());
    return std::move(contents->Data);
}

void TMediaSwitches::RefuseZeroByte(const std::string& name) {
    if (name.find('\0') != std::string::npos) P.Error("C7002", "A string of the movie cannot hold the character #0");
}

std::uint16_t TMediaSwitches::NextCharacterId() {
    if (Movie.LastCharacterId == 65535) P.Error("C7033", "Too many characters in the movie");
    return ++Movie.LastCharacterId;
}

void TMediaSwitches::AddExport(std::uint16_t id, const std::string& name) {
    RefuseZeroByte(name);
    Movie.MovieExports += SwfWord(id) + name + '\0';
    ++Movie.ExportCount;
}

void TMediaSwitches::PictureSwitch(bool jpeg) {
    if (P.Kind != tk::Ident) P.Error("P0702", "Unexpected token drop");
    const std::string exportName = P.RawText;
    P.Scan();
    if (P.Kind != tk::String) P.Error("P0702", "Unexpected token drop");
    const std::string fileName = P.Value;
    const std::uint16_t id = NextCharacterId();
    const Bytes file = ReadMediaFile(fileName);
    Movie.MovieDefinitions += jpeg ? MakeJpegTag(id, file) : MakeBitmapTag(id, file, fileName, TErrorsAt(P.TokenPosition()));
    AddExport(id, exportName);
    P.Scan();
}

}  // namespace tarvic
