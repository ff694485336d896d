// Windows bitmaps of 8 and 32 bits per pixel, and JPEG pictures, as definition tags.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/movie/media_errors.h"
#include "compiler/source/errors.h"

namespace tarvic {

// DefineBitsLossless for an 8-bit file, DefineBitsLossless2 for a 32-bit one. A header that
// the file cannot hold is refused before anything large is allocated. Rows stored top row
// first (a negative height) are read as such.
Bytes MakeBitmapTag(std::uint16_t id, const Bytes& file, const std::string& fileName,
                    const TMediaErrors& errors);

// DefineBitsJPEG2 holding the file unchanged.
Bytes MakeJpegTag(std::uint16_t id, const Bytes& file);

}  // namespace tarvic
