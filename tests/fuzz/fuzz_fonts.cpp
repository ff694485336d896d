// Fonts over arbitrary input: the character list of the FONT switch read through both code
// pages, and a DefineFont3 tag built from a face whose metrics and outlines come from the
// input. The input's first line is the character list; the bytes after it drive the face.
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/movie/fonts.h"
#include "tests/fuzz/movie_check.h"

namespace {

using namespace tarvic;

class TThrowing final : public TMediaErrors {
public:
    [[noreturn]] void Fail(std::string_view code, const std::string& message) const override {
        throw CompilerException(std::string(code), message, "fuzz.tvr", 1, 1);
    }
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads the list through both code pages. Windows-1252 gives one character per byte; UTF-8,
// when accepted, gives characters that spell the list again.
std::u32string CheckCharacterList(const std::string& list) {
    std::u32string ansi;
    try {
        ansi = DecodeCharacters(list, TCodePage::Windows1252, TThrowing());
    } catch (const CompilerException&) {
        fuzz::Require("Windows-1252 list refused", "character list");
    }
    if (ansi.size() != list.size()) fuzz::Require("Windows-1252 list not one character per byte", "character list");
    try {
        const std::u32string codes = DecodeCharacters(list, TCodePage::Utf8, TThrowing());
        std::string again;
        for (const char32_t c : codes) {
            if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) fuzz::Require("code beyond the font codes", "character list");
            AppendUtf8(again, c);
        }
        if (again != list) fuzz::Require("UTF-8 list read as other characters", "character list");
        return codes;
    } catch (const CompilerException& e) {
        if (e.Code != "C7901" && e.Code != "C7902") fuzz::Require("unexpected refusal code", e.what());
    }
    return ansi;
}

// A face whose every answer comes from the input bytes, within the sizes real fonts have.
class TInputFace final : public TFontFace {
public:
    explicit TInputFace(const std::string& bytes) : Bytes_(bytes) {
        TFontMetrics& m = Metrics_;
        m.Ascent = Next16() & 0x7FFF;
        m.Descent = Next16() & 0x7FFF;
        m.ExternalLeading = Next16() & 0x7FFF;
        m.FirstChar = Next8();
        m.LastChar = m.FirstChar + Next8() * 4u;
        for (std::uint32_t c = m.FirstChar; c <= m.LastChar; c += 1 + Next8() % 4) Codes.push_back(c);
    }
    TFontMetrics Metrics() const override { return Metrics_; }
    std::vector<std::uint32_t> CharacterCodes() const override { return Codes; }
    bool GlyphOutline(std::uint32_t, TGlyphOutline& outline) override {
        outline = {};
        if (Next8() % 5 == 0) return false;
        outline.Metrics = {Next16() & 0x3FFF, Next16() & 0x3FFF, Next16() - 0x8000, Next16() - 0x8000, Next16() & 0x7FFF};
        for (int contour = Next8() % 4; contour > 0; --contour) {
            TOutlineContour c;
            c.Start = Point();
            for (int curve = Next8() % 4; curve > 0; --curve) {
                TOutlineCurve k;
                k.Type = Next8() % 2 ? TCurveType::QSpline : TCurveType::Line;
                for (int p = 1 + Next8() % 4; p > 0; --p) k.Points.push_back(Point());
                c.Curves.push_back(std::move(k));
            }
            outline.Contours.push_back(std::move(c));
        }
        return true;
    }
    int CharWidth(std::uint32_t) override { return Next16() & 0x7FFF; }

private:
    unsigned Next8() { return At < Bytes_.size() ? static_cast<unsigned char>(Bytes_[At++]) : 0; }
    int Next16() { return static_cast<int>(Next8() | Next8() << 8); }
    // Font units of a 20480-unit em square; outlines may stray past it a little.
    TOutlinePoint Point() {
        const double x = (Next16() - 0x8000) + Next8() / 256.0;
        const double y = (Next16() - 0x8000) + Next8() / 256.0;
        return {x, y};
    }

    std::string Bytes_;
    std::size_t At = 0;
    TFontMetrics Metrics_;
    std::vector<std::uint32_t> Codes;
};

unsigned U16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// The offset table of the tag: ascending offsets within the tag, the last one at the codes.
void CheckFontTag(const std::string& tag) {
    if (tag.size() < 6 || U16(tag, 0) >> 6 != 75 || (U16(tag, 0) & 63) != 63) fuzz::Require("not a DefineFont3 tag", "font tag");
    const std::uint32_t length = U16(tag, 2) | static_cast<std::uint32_t>(U16(tag, 4)) << 16;
    if (length != tag.size() - 6) fuzz::Require("font tag length does not match", "font tag");
    const std::string p = tag.substr(6);
    const bool wide = p[2] & 0x08;
    const std::size_t table = 5 + static_cast<unsigned char>(p[4]) + 2;
    if (table > p.size()) fuzz::Require("font name runs past the tag", "font tag");
    const std::size_t n = U16(p, table - 2);
    const std::size_t step = wide ? 4 : 2;
    auto offset = [&](std::size_t i) -> std::size_t {
        const std::size_t at = table + i * step;
        if (at + step > p.size()) fuzz::Require("offset table runs past the tag", "font tag");
        return wide ? U16(p, at) | static_cast<std::size_t>(U16(p, at + 2)) << 16 : U16(p, at);
    };
    std::size_t previous = (n + 1) * step;
    if (offset(0) != previous) fuzz::Require("first shape not right after the offset table", "font tag");
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t o = offset(i);
        if (o < previous + 2) fuzz::Require("glyph shape shorter than its style byte and end record", "font tag");
        previous = o;
    }
    const std::size_t codes = table + previous;
    if (codes + 2 * n > p.size()) fuzz::Require("code table runs past the tag", "font tag");
    for (std::size_t i = 1; i < n; ++i)
        if (U16(p, codes + 2 * i) <= U16(p, codes + 2 * i - 2)) fuzz::Require("codes not ascending", "font tag");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t eol = input.find('\n');
    const std::string list = input.substr(0, eol);
    const std::u32string characters = CheckCharacterList(list);
    TInputFace face(eol == std::string::npos ? std::string() : input.substr(eol + 1));
    try {
        CheckFontTag(MakeFontTag(4, "Fuzz Sans", TFontStyles{list.size() % 2 == 1, list.size() % 3 == 1}, face, characters));
    } catch (const CompileFailure&) {
    }
    return 0;
}
