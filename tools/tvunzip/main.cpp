// tvunzip ARCHIVE DEST: extracts an archive with the installer's reader, printing each
// entry and the final result code, one line each (control characters in names escaped).
#include <cstdio>
#include <exception>
#include <string>

#include "install/zip_extract.h"
#include "tools/escaped.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tvunzip ARCHIVE DEST\n");
        return 1;
    }
    int result = 0;
    try {
        tarvic::FileRangeInput input(argv[1]);
        result = tarvic::ExtractZip(input, argv[2], [](const tarvic::ZipEntry& e, int r) {
            std::printf("%s\t%s (%u)\t%llu\t%d\n", tarvic::tools::Escaped(e.name).c_str(),
                        e.folder ? "folder" : tarvic::ZipMethodName(e.method), e.method,
                        static_cast<unsigned long long>(e.uncompressedSize), r);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tvunzip: %s\n", tarvic::tools::Escaped(e.what()).c_str());
        return 1;
    }
    std::printf("result %d\n", result);
    return result == 0 ? 0 : 1;
}
