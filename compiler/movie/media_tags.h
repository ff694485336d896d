// Definition tags of the VIDEO and SHAPE switches, and the tag records that the SHAPE and
// LINK switches copy from files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/movie/media_errors.h"
#include "compiler/source/errors.h"

namespace tarvic {

// DefineVideoStream: an empty stream of width x height pixels, no frames, no codec.
Bytes MakeVideoStreamTag(std::uint16_t id, std::int64_t width, std::int64_t height);

// PlaceObject2 putting the video character on the main timeline at (left, top) pixels,
// under the instance name. The position must fit a matrix translation (FitsMatrix).
Bytes MakeVideoPlaceTag(std::int64_t depth, std::uint16_t id, std::int64_t left, std::int64_t top,
                        const std::string& name);

// True when a pixel coordinate, in twips, fits the signed translation fields of a MATRIX,
// whose bit count has 5 bits.
bool FitsMatrix(std::int64_t pixels);

// DefineSprite (id shapeId + 1) of one frame that shows the shape character at depth 1.
Bytes MakeShapeSpriteTag(std::uint16_t shapeId);

// Length of the header of the tag record that starts at `at`: 6 when the low 6 bits of its
// first byte are all set (the long form), else 2. Needs at least one byte at `at`.
std::size_t RecordHeaderSize(const Bytes& records, std::size_t at = 0);

// Writes id, 16 bits little-endian, right after the header of the first record: at byte 6
// for a long header, at byte 2 for a short one. The record must have room for it
// (CheckTagFile with needsId).
void PatchCharacterId(Bytes& record, std::uint16_t id);

// Refuses a tag file that is not a whole sequence of complete tag records: a record whose
// header is cut short (C7801, an empty file included), or whose length runs past the end of
// the file (C7802). With needsId, the first record must also hold a character id after its
// header (C7803). Messages name the file and the byte offset of the faulty record.
void CheckTagFile(const Bytes& file, const std::string& fileName, bool needsId, const TMediaErrors& errors);

}  // namespace tarvic
