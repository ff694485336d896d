// The work no compiler of these programs can avoid: reading the source files and deflating
// the movie's uncompressed body at level 9. Prints the seconds that takes as one zlib stream,
// the sizes, then the seconds with tvrc's own deflate (blocks compressed on all cores).
//
//     floor MOVIE.swf SOURCE...
//
// The body is inflated from MOVIE first, outside the timing, so that the deflate works on
// the very bytes the compiler compressed.
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "compiler/movie/zlib_stream.h"

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        std::fprintf(stderr, "floor: cannot read %s\n", path);
        std::exit(2);
    }
    std::string text(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

std::size_t ReadSources(int argc, char** argv) {
    std::size_t bytes = 0;
    for (int i = 2; i < argc; ++i) bytes += ReadFile(argv[i]).size();
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: floor MOVIE.swf SOURCE...\n");
        return 2;
    }
    const std::string movie = ReadFile(argv[1]);
    if (movie.size() < 8 || movie.compare(0, 3, "CWS") != 0) {
        std::fprintf(stderr, "floor: %s is not a compressed movie\n", argv[1]);
        return 2;
    }
    const auto length = static_cast<uLongf>(static_cast<unsigned char>(movie[4]) | static_cast<unsigned char>(movie[5]) << 8 |
                                            static_cast<unsigned char>(movie[6]) << 16 |
                                            static_cast<unsigned long>(static_cast<unsigned char>(movie[7])) << 24);
    std::string body(length - 8, '\0');
    uLongf size = static_cast<uLongf>(body.size());
    if (uncompress(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(movie.data() + 8),
                   static_cast<uLong>(movie.size() - 8)) != Z_OK) {
        std::fprintf(stderr, "floor: bad movie body\n");
        return 2;
    }

    // Reading every source, then deflating the body as one zlib stream.
    const auto start = std::chrono::steady_clock::now();
    const std::size_t sourceBytes = ReadSources(argc, argv);
    uLongf packed = compressBound(static_cast<uLong>(body.size()));
    std::string out(packed, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &packed, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), Z_BEST_COMPRESSION);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    // The same with the compiler's deflate.
    const auto blocksStart = std::chrono::steady_clock::now();
    ReadSources(argc, argv);
    const std::size_t blocksPacked = tarvic::ZlibCompress(body).size();
    const std::chrono::duration<double> blocksTook = std::chrono::steady_clock::now() - blocksStart;

    std::printf("%.6f %zu %zu %lu %.6f %zu\n", took.count(), sourceBytes, body.size(),
                static_cast<unsigned long>(packed), blocksTook.count(), blocksPacked);
    return 0;
}
