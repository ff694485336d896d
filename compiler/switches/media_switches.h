// The switches of media and exports: pictures, fonts, videos, shapes and exported names,
// read from the scanner's tokens into the movie's definitions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "compiler/movie/movie.h"
#include "compiler/source/file_reading.h"
#include "compiler/source/scanner.h"

namespace tarvic {

class TMediaSwitches final : public TSwitchSink {
public:
    // Notes a media file the compile read, beside the compile's own files.
    using TNoteFile = std::function<void(const std::string& path, const TFileIdentity& identity,
                                         const TPosition& namedAt)>;
    // sourceFolder is read at each switch: the folder of the compiled file, with a trailing '/'.
    TMediaSwitches(TParser& parser, TMovie& movie, const std::string& sourceFolder, TCodePage codePage,
                   TNoteFile noteFile)
        : P(parser), Movie(movie), SourceFolder(sourceFolder), CodePage(codePage),
          NoteFile(std::move(noteFile)) {}

    void MediaSwitch(const std::string& name) override;

private:
    void PictureSwitch(bool jpeg);
    void FontSwitch();
    void CharacterSwitch(const std::string& name);
    // Reads a media file named by a switch: as written, or beside the program.
    Bytes ReadMediaFile(const std::string& name);
    std::uint16_t NextCharacterId();
    void AddExport(std::uint16_t id, const std::string& name);
    void RefuseZeroByte(const std::string& name);

    TParser& P;
    TMovie& Movie;
    const std::string& SourceFolder;
    const TCodePage CodePage;
    const TNoteFile NoteFile;
};

}  // namespace tarvic
