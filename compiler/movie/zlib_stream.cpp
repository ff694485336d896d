#include "compiler/movie/zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace tarvic {

namespace {

constexpr int WindowSize = 32 * 1024;  // the deflate window: what a block may refer back to

[[noreturn]] void CompressionFailed() { throw CompileFailure("Fatal: compression failed"); }

// The whole data as one zlib stream, the way zlib's compress2 writes it.
Bytes CompressWhole(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size, '\0');
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(data.data()),
                             static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK) CompressionFailed();
    out.resize(size);
    return out;
}

// Raw deflate of data[begin, end) primed with the window before begin. A block that is not
// the last ends with a sync flush, so that it stops on a byte boundary and the next block's
// bits simply follow.
bool DeflateBlock(const Bytes& data, std::size_t begin, std::size_t end, Bytes& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const std::size_t primed = std::min<std::size_t>(begin, WindowSize);
    bool ok = primed == 0 ||
              deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(data.data() + begin - primed),
                                   static_cast<uInt>(primed)) == Z_OK;
    const bool last = end == data.size();
    // The room deflate may need, left unwritten: only what it writes is copied out.
    const std::size_t room = deflateBound(&z, static_cast<uLong>(end - begin)) + 16;
    const std::unique_ptr<char[]> buffer(new char[room]);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + begin));
    z.avail_in = static_cast<uInt>(end - begin);
    z.next_out = reinterpret_cast<Bytef*>(buffer.get());
    z.avail_out = static_cast<uInt>(room);
    if (ok) {
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        ok = last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    }
    out.assign(buffer.get(), room - z.avail_out);
    deflateEnd(&z);
    return ok;
}

void AppendBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

struct TBlock {
    Bytes Stream;
    uLong Adler = 0;        // the checksum of the block's data
    std::size_t Size = 0;   // the block's data in bytes
};

// Blocks are deflated side by side on the machine's cores; which thread takes which block
// changes nothing in the result.
void DeflateBlocks(const Bytes& data, std::vector<TBlock>& blocks) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (std::size_t i = next++; i < blocks.size(); i = next++) {
            const std::size_t begin = i * ZlibBlockSize;
            const std::size_t end = std::min(data.size(), begin + ZlibBlockSize);
            if (!DeflateBlock(data, begin, end, blocks[i].Stream)) failed = true;
            blocks[i].Size = end - begin;
            blocks[i].Adler = adler32_z(adler32(0, nullptr, 0),
                                        reinterpret_cast<const Bytef*>(data.data() + begin), end - begin);
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(blocks.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    pool.reserve(threads);
    // A thread the system refuses (memory or process limits) is simply not there: the
    // calling thread and those already started take its blocks.
    try {
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (auto& thread : pool) thread.join();
    if (failed) CompressionFailed();
}

}  // namespace

Bytes ZlibCompress(const Bytes& data) {
    if (data.size() <= ZlibBlockSize) return CompressWhole(data);
    std::vector<TBlock> blocks((data.size() + ZlibBlockSize - 1) / ZlibBlockSize);
    DeflateBlocks(data, blocks);
    std::size_t size = 6;
    for (const TBlock& block : blocks) size += block.Stream.size();
    Bytes out;
    out.reserve(size);
    out += "\x78\xDA";  // deflate, 32 KB window, best compression
    uLong adler = adler32(0, nullptr, 0);
    for (const TBlock& block : blocks) {
        out += block.Stream;
        adler = adler32_combine(adler, block.Adler, static_cast<z_off_t>(block.Size));
    }
    AppendBigEndian(out, static_cast<std::uint32_t>(adler));
    return out;
}

}  // namespace tarvic
