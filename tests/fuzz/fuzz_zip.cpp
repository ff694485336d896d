// The whole extraction over arbitrary archives, into a fresh folder each time: it must end
// in a result code or a file-creation error, write nothing outside its destination, make no
// link, and write no more than the archive's entries honestly hold: entries never share
// bytes of the archive, and no method expands a byte into 8192 (shrink's dictionary of 8192
// codes of at least 9 bits comes closest, deflate reaches 1032).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "install/zip_extract.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process; the destination is its only child.
const fs::path& Workspace() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("fuzz_zip_" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

bool KnownResult(int r) { return r <= 0 && r >= -17 && r != -5 && r != -8; }

constexpr std::uintmax_t MaxExpansion = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path destination = Workspace() / "dest";
    fs::remove_all(destination);
    tarvic::MemoryInput input(data, size);
    try {
        const int r = tarvic::ExtractZip(input, destination.string());
        if (!KnownResult(r)) std::abort();
    } catch (const std::system_error&) {
        // A name the file system cannot hold (too long, a file where a folder must be).
    }
    for (const auto& e : fs::directory_iterator(Workspace()))
        if (e.path() != destination) std::abort();  // written outside the destination
    std::uintmax_t written = 0;
    for (const auto& e : fs::recursive_directory_iterator(destination)) {
        if (e.is_symlink()) std::abort();
        if (e.is_regular_file()) written += e.file_size();
    }
    if (written > MaxExpansion * size) std::abort();  // entries overlapping in the archive
    return 0;
}
