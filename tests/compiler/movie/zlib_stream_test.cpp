// The movie's zlib streams: one stream for small data, blocks deflated apart for large data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "compiler/movie/zlib_stream.h"

namespace tarvic {
namespace {

Bytes Inflate(const Bytes& stream, std::size_t size) {
    Bytes out(size + 1, '\0');  // one spare byte shows a stream that holds too much
    uLongf length = static_cast<uLongf>(out.size());
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                              reinterpret_cast<const Bytef*>(stream.data()),
                              static_cast<uLong>(stream.size()));
    EXPECT_EQ(rc, Z_OK);
    out.resize(length);
    return out;
}

// Text that repeats with variations, as action code does, so that matches reach back
// across block boundaries.
Bytes Sample(std::size_t size) {
    Bytes data;
    std::uint32_t x = 12345;
    while (data.size() < size) {
        x = x * 1103515245u + 12345u;
        data += "routine " + std::to_string(x >> 20 & 63) + ";\x96\x02";
    }
    data.resize(size);
    return data;
}

TEST(ZlibStream, SmallDataIsOneStreamAsZlibWritesIt) {
    const Bytes data = Sample(ZlibBlockSize);
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes expected(size, '\0');
    compress2(reinterpret_cast<Bytef*>(expected.data()), &size,
              reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
    expected.resize(size);
    EXPECT_EQ(ZlibCompress(data), expected);
    EXPECT_EQ(Inflate(ZlibCompress(Bytes()), 0), Bytes());
}

TEST(ZlibStream, LargeDataRoundTripsAndIsTheSameEveryTime) {
    for (const std::size_t size : {ZlibBlockSize + 1, 3 * ZlibBlockSize, 5 * ZlibBlockSize + 777}) {
        const Bytes data = Sample(size);
        const Bytes stream = ZlibCompress(data);
        EXPECT_EQ(stream.substr(0, 2), "\x78\xDA") << size;
        EXPECT_EQ(Inflate(stream, size), data) << size;
        EXPECT_EQ(ZlibCompress(data), stream) << size;
        EXPECT_LT(stream.size(), size / 4) << size;  // the blocks still see what came before
    }
}

}  // namespace
}  // namespace tarvic
