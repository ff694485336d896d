// The movie of one compile: its settings, the collections media switches fill, assembly.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/compile.h"
#include "compiler/source/errors.h"

namespace tarvic {

// The length field of the file header has 32 bits.
inline constexpr std::uint64_t MaxMovieLength = 0xFFFFFFFFu;

// The length the file header announces for a movie of this stage and tag string.
std::uint64_t MovieFileLength(int width, int height, std::size_t tagsLength);

struct TMovie {
    TMovieSettings Settings;
    Bytes MovieDefinitions;  // complete definition tags, in source order
    Bytes MovieExports;      // ExportAssets entries: id, name, zero byte
    int ExportCount = 0;
    std::uint16_t LastCharacterId = 0;

    void Reset() { *this = TMovie{}; }
};

// The movie's one DoAction tag: the constant pool's record, then the program's action code.
Bytes DoActionTag(const Bytes& record, Bytes actions);

// The tag string of the whole movie, in its fixed order.
Bytes MovieTags(const TMovie& movie, Bytes doActionTag, bool debug,
                const std::string& debugPasswordHash);

// The compressed file image: "CWS", version, uncompressed length, zlib body.
Bytes MakeMovie(int version, int width, int height, int frameRate, int frameCount, Bytes tags);

}  // namespace tarvic
