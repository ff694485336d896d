// The zlib streams of the movie: its compressed body and the pixels of lossless bitmaps.
#pragma once

#include <cstddef>

#include "compiler/source/errors.h"

namespace tarvic {

// Data up to this size is one deflate stream; larger data is deflated in blocks of this size,
// each primed with the 32 KB before it, so that the blocks can be compressed in parallel.
inline constexpr std::size_t ZlibBlockSize = 64 * 1024;

// zlib stream of data at the best compression level; the bytes depend on the data alone.
Bytes ZlibCompress(const Bytes& data);

}  // namespace tarvic
