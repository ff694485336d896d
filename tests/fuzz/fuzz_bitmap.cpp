// The picture readers over arbitrary files: a bitmap becomes a lossless bitmap tag whose
// data inflates to what it announces, or is refused through the media error routine;
// a JPEG file is carried unchanged.
#include <cstdint>
#include <string>

#include "compiler/movie/bitmaps.h"
#include "tests/fuzz/movie_check.h"

namespace {

using namespace tarvic;

class TThrowing final : public TMediaErrors {
public:
    [[noreturn]] void Fail(std::string_view code, const std::string& message) const override {
        throw CompilerException(std::string(code), message, "fuzz.bmp", 1, 1);
    }
};

long SignedLong(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes file(reinterpret_cast<const char*>(data), size);
    try {
        const Bytes tag = MakeBitmapTag(7, file, "fuzz.bmp", TThrowing());
        // Accepted only with a whole header, so width and height can be read back.
        const long height = SignedLong(file, 22);
        fuzz::Require(fuzz::CheckBitmapTag(tag, 7, SignedLong(file, 18), height < 0 ? -height : height),
                      "bad bitmap tag");
    } catch (const CompilerException& e) {
        if (e.Code.size() < 2 || e.Code[0] != 'C') fuzz::Require("refusal without a compiler code", e.what());
    }
    const Bytes jpeg = MakeJpegTag(9, file);
    if (jpeg.size() != file.size() + 8 || jpeg.compare(8, Bytes::npos, file) != 0)
        fuzz::Require("JPEG file not carried unchanged", "bad JPEG tag");
    return 0;
}
