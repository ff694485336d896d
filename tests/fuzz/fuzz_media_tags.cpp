// The tag files of the SHAPE and LINK switches, and the video tags, over arbitrary bytes.
// An accepted tag file must be a whole sequence of records, and patching its character id
// must change exactly the two bytes after the first header; video tags built from values
// the switch accepts must hold those values.
#include <cstdint>
#include <string>

#include "compiler/movie/media_tags.h"
#include "compiler/movie/swf_encoding.h"
#include "tests/fuzz/movie_check.h"

namespace {

using namespace tarvic;

class TThrowing final : public TMediaErrors {
public:
    [[noreturn]] void Fail(std::string_view code, const std::string& message) const override {
        throw CompilerException(std::string(code), message, "fuzz.tag", 1, 1);
    }
};

unsigned Byte(const Bytes& b, std::size_t at) { return static_cast<unsigned char>(b[at]); }

// Walks the records independently of the code under test; true when they tile the file.
// firstLength receives the payload length of the first record.
bool RecordsTile(const Bytes& file, std::size_t* firstLength = nullptr) {
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t header = 2, length = Byte(file, at) & 63;
        if (length == 63) {
            header = 6;
            if (file.size() - at < 6) return false;
            length = Byte(file, at + 2) | Byte(file, at + 3) << 8 | Byte(file, at + 4) << 16 |
                     static_cast<std::size_t>(Byte(file, at + 5)) << 24;
        }
        if (file.size() - at < header || length > file.size() - at - header) return false;
        if (at == 0 && firstLength) *firstLength = length;
        at += header + length;
    }
    return !file.empty();
}

void CheckTagFiles(const Bytes& file) {
    std::size_t firstLength = 0;
    const bool whole = RecordsTile(file, &firstLength);
    for (const bool needsId : {false, true}) {
        bool accepted = true;
        try {
            CheckTagFile(file, "fuzz.tag", needsId, TThrowing());
        } catch (const CompilerException& e) {
            accepted = false;
            if (e.Code.size() < 2 || e.Code[0] != 'C') fuzz::Require("refusal without a compiler code", e.what());
        }
        const bool expected = whole && (!needsId || firstLength >= 2);
        if (accepted != expected)
            fuzz::Require(accepted ? "accepted a broken tag file" : "refused a whole tag file", "tag file");
        if (!accepted || !needsId) continue;
        Bytes patched = file;
        PatchCharacterId(patched, 0xBEEF);
        const std::size_t header = RecordHeaderSize(file);
        if (patched.size() != file.size() || Byte(patched, header) != 0xEF || Byte(patched, header + 1) != 0xBE ||
            patched.compare(0, header, file, 0, header) != 0 ||
            patched.compare(header + 2, Bytes::npos, file, header + 2, Bytes::npos) != 0)
            fuzz::Require("character id patched in the wrong place", "tag file");
    }
}

std::int64_t Signed(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && at + i < b.size(); ++i) v |= static_cast<std::uint32_t>(Byte(b, at + i)) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// Reads back the translation of the MATRIX at the start of m.
void MatrixTranslation(const Bytes& m, std::int64_t& x, std::int64_t& y) {
    std::size_t bit = 0;
    auto bits = [&](int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i, ++bit) v = v << 1 | ((Byte(m, bit / 8) >> (7 - bit % 8)) & 1);
        return v;
    };
    if (bits(1) || bits(1)) fuzz::Require("matrix with scale or rotation", "video tag");
    const int n = static_cast<int>(bits(5));
    auto signedBits = [&]() {
        const std::uint64_t v = bits(n);
        return n > 0 && (v >> (n - 1)) & 1 ? static_cast<std::int64_t>(v) - (std::int64_t{1} << n)
                                           : static_cast<std::int64_t>(v);
    };
    x = signedBits();
    y = signedBits();
}

void CheckVideoTags(const Bytes& b) {
    const std::int64_t left = Signed(b, 0), top = Signed(b, 4);
    if (!FitsMatrix(left) || !FitsMatrix(top)) return;
    const std::int64_t depth = Signed(b, 8) & 0xFFFF;
    const Bytes name = b.substr(0, b.find('\0')).substr(0, 40);
    const Bytes place = MakeVideoPlaceTag(depth, 3, left, top, name);
    const std::size_t header = RecordHeaderSize(place);
    if (!RecordsTile(place) || (Byte(place, 0) | Byte(place, 1) << 8) >> 6 != tag::PlaceObject2)
        fuzz::Require("PlaceObject2 is not one whole record", "video tag");
    std::int64_t x = 0, y = 0;
    MatrixTranslation(place.substr(header + 5), x, y);
    if (x != left * 20 || y != top * 20) fuzz::Require("video position not kept", "video tag");
    if (place.compare(place.size() - name.size() - 1, Bytes::npos, name + '\0') != 0)
        fuzz::Require("video name not kept", "video tag");
    const Bytes stream = MakeVideoStreamTag(3, Signed(b, 12) & 0xFFFF, Signed(b, 14) & 0xFFFF);
    if (!RecordsTile(stream)) fuzz::Require("DefineVideoStream is not one whole record", "video tag");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes file(reinterpret_cast<const char*>(data), size);
    CheckTagFiles(file);
    CheckVideoTags(file);
    return 0;
}
