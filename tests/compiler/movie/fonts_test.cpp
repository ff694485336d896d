// Embedded fonts: the DefineFont3 tag read back field by field, the glyphs of a scripted
// font face checked bit for bit, the installed DejaVu and Liberation fonts checked against
// values read from their own tables, and the FONT switch in whole programs.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/movie/font_engine.h"
#include "compiler/movie/fonts.h"
#include "compiler/movie/swf_encoding.h"
#include "tests/support/compile_helpers.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;
using test::CompileText;
using test::Hex;
using test::ToHex;

// ---------------------------------------------------------------------------------------
// Reading tags back.

// Little-endian fields and MSB-first bit fields of a byte string.
class TReader {
public:
    TReader(const Bytes& bytes, std::size_t at = 0) : Data(bytes), At(at) {}
    unsigned Byte() {
        if (At >= Data.size()) throw std::runtime_error("read past the end");
        return static_cast<unsigned char>(Data[At++]);
    }
    unsigned Word() { const unsigned lo = Byte(); return lo | Byte() << 8; }
    unsigned long Long() { const unsigned long lo = Word(); return lo | static_cast<unsigned long>(Word()) << 16; }
    unsigned Bits(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) {
            if (BitPos == 0) Current = Byte();
            v = v * 2 + ((Current >> (7 - BitPos)) & 1);
            BitPos = (BitPos + 1) % 8;
        }
        return v;
    }
    long SignedBits(int n) {
        const unsigned v = Bits(n);
        return n > 0 && (v >> (n - 1)) & 1 ? static_cast<long>(v) - (1L << n) : static_cast<long>(v);
    }
    void Align() { BitPos = 0; }
    std::size_t Position() const { return At; }

private:
    const Bytes& Data;
    std::size_t At;
    unsigned Current = 0;
    int BitPos = 0;
};

struct TFontTag {
    unsigned Id = 0, Flags = 0, Language = 0;
    std::string Name;  // the name field, its zero byte included
    std::vector<unsigned long> Offsets;
    unsigned long CodeTableOffset = 0;
    std::vector<Bytes> Shapes;
    std::vector<unsigned> Codes;
    int Ascent = 0, Descent = 0, Leading = 0;
    std::vector<int> Advances;
    std::vector<std::array<long, 4>> Bounds;  // Xmin, Xmax, Ymin, Ymax
    unsigned Kerning = 0;
};

// Reads a DefineFont3 tag, header included, and checks that nothing is left over.
TFontTag ReadFontTag(const Bytes& tag) {
    TReader r(tag);
    const unsigned head = r.Word();
    if (head != (75u << 6 | 63)) throw std::runtime_error("not a long DefineFont3 header");
    if (r.Long() != tag.size() - 6) throw std::runtime_error("wrong tag length");
    TFontTag f;
    f.Id = r.Word();
    f.Flags = r.Byte();
    f.Language = r.Byte();
    const unsigned nameLength = r.Byte();
    for (unsigned i = 0; i < nameLength; ++i) f.Name += static_cast<char>(r.Byte());
    const unsigned n = r.Word();
    const bool wide = f.Flags & 0x08;
    const std::size_t table = r.Position();
    for (unsigned i = 0; i < n; ++i) f.Offsets.push_back(wide ? r.Long() : r.Word());
    f.CodeTableOffset = wide ? r.Long() : r.Word();
    for (unsigned i = 0; i < n; ++i) {
        const unsigned long end = i + 1 < n ? f.Offsets[i + 1] : f.CodeTableOffset;
        if (end < f.Offsets[i] || table + end > tag.size()) throw std::runtime_error("bad offsets");
        f.Shapes.push_back(tag.substr(table + f.Offsets[i], end - f.Offsets[i]));
    }
    TReader rest(tag, table + f.CodeTableOffset);
    for (unsigned i = 0; i < n; ++i) f.Codes.push_back(rest.Word());
    f.Ascent = static_cast<std::int16_t>(rest.Word());
    f.Descent = static_cast<std::int16_t>(rest.Word());
    f.Leading = static_cast<std::int16_t>(rest.Word());
    for (unsigned i = 0; i < n; ++i) f.Advances.push_back(static_cast<std::int16_t>(rest.Word()));
    for (unsigned i = 0; i < n; ++i) {
        const int bits = static_cast<int>(rest.Bits(5));
        std::array<long, 4> b{};
        for (long& v : b) v = rest.SignedBits(bits);
        rest.Align();
        f.Bounds.push_back(b);
    }
    f.Kerning = rest.Word();
    if (rest.Position() != tag.size()) throw std::runtime_error("bytes after the kerning count");
    return f;
}

// A glyph shape decoded: the record sequence and the contours' points, y down.
struct TDecodedShape {
    std::string Records;  // S style change with move, s without, M move, L line, C curve, E end
    std::vector<std::vector<std::array<long, 2>>> Contours;  // on-curve points, start first
    long MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;              // of every point, controls too
    bool Closed = true;                                      // every contour ends at its start
};

TDecodedShape DecodeShape(const Bytes& shape) {
    TReader r(shape);
    if (r.Byte() != 0x10) throw std::runtime_error("style counts are not one fill bit, no line bit");
    TDecodedShape d;
    long x = 0, y = 0;
    bool any = false;
    auto point = [&](long px, long py, bool onCurve) {
        if (!any) d.MinX = d.MaxX = px, d.MinY = d.MaxY = py;
        any = true;
        d.MinX = std::min(d.MinX, px), d.MaxX = std::max(d.MaxX, px);
        d.MinY = std::min(d.MinY, py), d.MaxY = std::max(d.MaxY, py);
        if (onCurve) d.Contours.back().push_back({px, py});
    };
    auto endContour = [&] {
        if (!d.Contours.empty() && d.Contours.back().front() != d.Contours.back().back()) d.Closed = false;
    };
    for (;;) {
        if (r.Bits(1) == 0) {
            const unsigned flags = r.Bits(5);
            if (flags == 0) {
                d.Records += 'E';
                endContour();
                break;
            }
            if (flags & 0x1E & ~0x02) throw std::runtime_error("style change beyond move and fill style 0");
            if (flags & 0x01) {
                const int n = static_cast<int>(r.Bits(5));
                x = r.SignedBits(n);
                y = r.SignedBits(n);
            }
            if (flags & 0x02) {
                if (r.Bits(1) != 1) throw std::runtime_error("fill style 0 is not 1");
                d.Records += flags & 0x01 ? 'S' : 's';
            } else {
                d.Records += 'M';
            }
            endContour();
            d.Contours.emplace_back();
            point(x, y, true);
        } else if (r.Bits(1) == 1) {
            const int n = static_cast<int>(r.Bits(4)) + 2;
            if (r.Bits(1) == 1) {
                x += r.SignedBits(n);
                y += r.SignedBits(n);
            } else if (r.Bits(1) == 1) {
                y += r.SignedBits(n);
            } else {
                x += r.SignedBits(n);
            }
            d.Records += 'L';
            point(x, y, true);
        } else {
            const int n = static_cast<int>(r.Bits(4)) + 2;
            x += r.SignedBits(n);
            y += r.SignedBits(n);
            point(x, y, false);
            x += r.SignedBits(n);
            y += r.SignedBits(n);
            d.Records += 'C';
            point(x, y, true);
        }
    }
    if (r.Position() != shape.size()) throw std::runtime_error("bytes after the end record");
    return d;
}

// The DefineFont3 tags and the export entries of a compiled movie.
struct TMovieFonts {
    std::vector<Bytes> Fonts;
    Bytes Exports;  // the ExportAssets payload
};

TMovieFonts FontsOf(const Bytes& image) {
    const Bytes body = test::MovieBody(image);
    TReader r(body);
    const int rectBits = 5 + 4 * static_cast<int>(r.Bits(5));
    TMovieFonts found;
    std::size_t at = static_cast<std::size_t>((rectBits + 7) / 8) + 4;
    while (at < body.size()) {
        TReader t(body, at);
        const unsigned head = t.Word();
        std::size_t length = head & 63;
        if (length == 63) length = t.Long();
        const std::size_t header = t.Position() - at;
        if (head >> 6 == 75) found.Fonts.push_back(body.substr(at, header + length));
        if (head >> 6 == 56) found.Exports = body.substr(at + header, length);
        at += header + length;
    }
    return found;
}

// ---------------------------------------------------------------------------------------
// A scripted font face.

TOutlineContour Contour(TOutlinePoint start, std::vector<TOutlineCurve> curves) {
    return TOutlineContour{start, std::move(curves)};
}
TOutlineCurve Lines(std::vector<TOutlinePoint> points) { return {TCurveType::Line, std::move(points)}; }
TOutlineCurve Spline(std::vector<TOutlinePoint> points) { return {TCurveType::QSpline, std::move(points)}; }

class TScriptedFace final : public TFontFace {
public:
    TFontMetrics FontMetrics{1000, 300, 50, 32, 0x7E};
    std::map<std::uint32_t, TGlyphOutline> Glyphs;  // an entry without contours has no outline
    int DefaultWidth = 77;
    std::vector<std::uint32_t> WidthsAsked;

    TFontMetrics Metrics() const override { return FontMetrics; }
    std::vector<std::uint32_t> CharacterCodes() const override {
        std::vector<std::uint32_t> codes;
        for (const auto& [code, glyph] : Glyphs) codes.push_back(code);
        return codes;
    }
    bool GlyphOutline(std::uint32_t code, TGlyphOutline& outline) override {
        const auto found = Glyphs.find(code);
        if (found == Glyphs.end()) return false;
        outline = found->second;
        return true;
    }
    int CharWidth(std::uint32_t code) override {
        WidthsAsked.push_back(code);
        const auto found = Glyphs.find(code);
        return found == Glyphs.end() ? DefaultWidth : found->second.Metrics.CellIncX;
    }

    void Add(std::uint32_t code, std::vector<TOutlineContour> contours, TGlyphMetrics metrics = {}) {
        Glyphs[code] = TGlyphOutline{std::move(contours), metrics};
    }
};

// Two squares, the second inside the first, y up as the engine gives them.
std::vector<TOutlineContour> TwoSquares() {
    return {Contour({0, 0}, {Lines({{10, 0}, {10, 10}, {0, 10}})}),
            Contour({2, 2}, {Lines({{8, 2}, {8, 8}})})};
}

// Its records with y pointing down: both contours closed by straight edges.
const std::string TwoSquaresBits =
    "00001" "0" "1"                                    // style change at the origin
    "11" "0011" "00" "01010"                           // to (10, 0)
    "11" "0011" "01" "10110"                           // to (10, -10)
    "11" "0011" "00" "10110"                           // to (0, -10)
    "11" "0011" "01" "01010"                           // closing the first square
    "000001" "00011" "010" "110"                       // move to (2, -2)
    "11" "0010" "00" "0110"                            // to (8, -2)
    "11" "0010" "01" "1010"                            // to (8, -8)
    "11" "0010" "1" "1010" "0110"                      // closing the second square
    "000000";
const Bytes TwoSquaresShape = Hex("10") + test::PackBits(TwoSquaresBits);

TEST(FontTag, FieldsInOrderForOneGlyph) {
    TScriptedFace face;
    face.Add('A', TwoSquares(), {10, 10, 0, 10, 12});
    const Bytes rect = MakeRect(0, 10, 10, 10);  // origin x, box width, origin y, box height
    ASSERT_EQ(TwoSquaresShape.size(), 17u);
    const Bytes payload = Hex("05 00  85 01  03") + "Fk" + Hex("00") + Hex("01 00") +
                          Hex("04 00  15 00") + TwoSquaresShape + Hex("41 00") +
                          Hex("e8 03  2c 01  32 00") + Hex("0c 00") + rect + Hex("00 00");
    EXPECT_EQ(ToHex(MakeFontTag(5, "Fk", {true, false}, face, U"A")),
              ToHex(LongTag(75, payload)));
}

TEST(FontTag, FlagsNameAndOffsetsOfSeveralGlyphs) {
    TScriptedFace face;
    face.Add('A', TwoSquares());
    face.Add('B', {Contour({0, 0}, {Lines({{0, 5}})})});
    face.Add('C', {Contour({1, 1}, {Lines({{4, 1}})})});

    const struct {
        TFontStyles Styles;
        unsigned Flags;
    } styles[] = {{{false, false}, 0x84}, {{true, false}, 0x85}, {{false, true}, 0x86}, {{true, true}, 0x87}};
    for (const auto& s : styles) {
        const TFontTag f = ReadFontTag(MakeFontTag(300, "Verdana", s.Styles, face, U"CA"));
        EXPECT_EQ(f.Flags, s.Flags);
        EXPECT_EQ(f.Id, 300u);
        EXPECT_EQ(f.Language, 1u);
        EXPECT_EQ(f.Name, std::string("Verdana", 8));  // the length byte is 8: the zero counts
        ASSERT_EQ(f.Codes, (std::vector<unsigned>{'A', 'C'}));
        ASSERT_EQ(f.Shapes.size(), 2u);
        EXPECT_EQ(f.Offsets, (std::vector<unsigned long>{6, 6 + 17}));
        EXPECT_EQ(f.CodeTableOffset, 6 + 17 + f.Shapes[1].size());
        EXPECT_EQ(ToHex(f.Shapes[0]), ToHex(TwoSquaresShape));
        EXPECT_EQ(f.Ascent, 1000);
        EXPECT_EQ(f.Descent, 300);
        EXPECT_EQ(f.Leading, 50);
        EXPECT_EQ(f.Kerning, 0u);
    }
    // The length byte holds at most 255: a longer name is cut, its zero byte kept.
    const TFontTag longName = ReadFontTag(MakeFontTag(1, std::string(300, 'n'), {}, face, U"A"));
    EXPECT_EQ(longName.Name, std::string(254, 'n') + '\0');
}

TEST(FontTag, OffsetsWidenWhenTheShapesPassTheWordRange) {
    // One glyph of 52422 alternating unit edges: 1 + ceil((7 + 10 × 52422 + 6) / 8) = 65531
    // bytes, so the code table lies at 2 + 2 + 65531 = 65535, the last 16-bit offset.
    std::vector<TOutlinePoint> zigzag;
    for (int i = 0; i < 52422; ++i) zigzag.push_back({0, i % 2 == 0 ? 1.0 : 0.0});
    TScriptedFace face;
    face.Add('A', {Contour({0, 0}, {Lines(zigzag)})});
    const TFontTag narrow = ReadFontTag(MakeFontTag(1, "Z", {}, face, U"A"));
    EXPECT_EQ(narrow.Flags, 0x84u);
    EXPECT_EQ(narrow.Offsets, (std::vector<unsigned long>{4}));
    EXPECT_EQ(narrow.CodeTableOffset, 65535u);

    // A still curve (14 bits) more makes the shape 65532 bytes: 32-bit offsets from 4N + 4.
    face.Add('A', {Contour({0, 0}, {Lines(zigzag), Spline({{0, 0}, {0, 0}})})});
    const TFontTag wide = ReadFontTag(MakeFontTag(1, "Z", {true, true}, face, U"A"));
    EXPECT_EQ(wide.Flags, 0x8Fu);
    EXPECT_EQ(wide.Offsets, (std::vector<unsigned long>{8}));
    EXPECT_EQ(wide.CodeTableOffset, 8u + 65532u);
    EXPECT_EQ(wide.Codes, (std::vector<unsigned>{'A'}));
}

TEST(BuildGlyphs, SplinesCurveThroughTheImpliedMidpoints) {
    TScriptedFace face;
    // Controls (4, 4) and (8, 4) imply the on-curve point (6, 4); a one-point record draws
    // nothing.
    face.Add('S', {Contour({0, 0}, {Spline({{4, 4}, {8, 4}, {12, 0}}), Spline({{5, 5}})})});
    const TGlyphs g = BuildGlyphs(face, 32, 126, U"S");
    ASSERT_EQ(g.Shapes.size(), 1u);
    const std::string bits = "00001" "0" "1"
                             "10" "0010" "0100" "1100" "0010" "0000"  // control (4,-4), anchor (6,-4)
                             "10" "0010" "0010" "0000" "0100" "0100"  // control (8,-4), anchor (12,0)
                             "11" "0011" "00" "10100"                 // closing to the origin
                             "000000";
    EXPECT_EQ(ToHex(g.Shapes[0]), ToHex(Hex("10") + test::PackBits(bits)));
}

TEST(BuildGlyphs, SpaceAndGlyphsWithoutOutline) {
    TScriptedFace face;
    face.Add(' ', {}, {0, 0, 0, 0, 40});
    face.Add(0xA0, {}, {0, 0, 0, 0, 40});  // no outline and not the space: left out
    face.Add('A', TwoSquares(), {10, 10, 0, 10, 12});

    // The space gets the empty shape, its CharWidth and zero bounds; a code the font lacks
    // ('Q') is left out.
    TGlyphs g = BuildGlyphs(face, 32, 0xFF, U"A Q\u00a0");
    EXPECT_EQ(g.Codes, (std::vector<std::uint16_t>{' ', 'A'}));
    ASSERT_EQ(g.Shapes.size(), 2u);
    EXPECT_EQ(ToHex(g.Shapes[0]), "10 00");
    const Bytes layout = Hex("e8 03 2c 01 32 00") + Hex("28 00 0c 00") + MakeRect(0, 0, 0, 0) +
                         MakeRect(0, 10, 10, 10) + Hex("00 00");
    EXPECT_EQ(ToHex(g.Layout), ToHex(layout));

    // A list without the space embeds none while the font's range starts at or below it.
    g = BuildGlyphs(face, 32, 0xFF, U"AA");
    EXPECT_EQ(g.Codes, (std::vector<std::uint16_t>{'A'}));

    // A font whose range starts above the space gets one first, whatever the list; its
    // advance is the font's width for the space (the default glyph's here).
    face.Glyphs.erase(' ');
    face.WidthsAsked.clear();
    g = BuildGlyphs(face, 'A', 0xFF, U"A");
    EXPECT_EQ(g.Codes, (std::vector<std::uint16_t>{' ', 'A'}));
    EXPECT_EQ(ToHex(g.Shapes[0]), "10 00");
    EXPECT_EQ(ToHex(g.Layout.substr(6, 4)), "4d 00 0c 00");
    EXPECT_EQ(face.WidthsAsked, (std::vector<std::uint32_t>{' '}));

    // Codes outside the font's range are not visited; without a list every code is.
    g = BuildGlyphs(face, 'B', 0xFF, U"A");
    EXPECT_EQ(g.Codes, (std::vector<std::uint16_t>{' '}));
    g = BuildGlyphs(face, 32, 0xFF, U"");
    EXPECT_EQ(g.Codes, (std::vector<std::uint16_t>{'A'}));
}

TEST(BuildGlyphs, CubicOutlinesAreRefused) {
    TScriptedFace face;
    face.Add('A', {Contour({0, 0}, {Lines({{1, 0}}), TOutlineCurve{TCurveType::Cubic, {{1, 1}, {0, 1}, {0, 0}}}})});
    face.Add('B', TwoSquares());
    EXPECT_NO_THROW(BuildGlyphs(face, 32, 126, U"B"));
    try {
        BuildGlyphs(face, 32, 126, U"AB");
        FAIL() << "a cubic outline was embedded";
    } catch (const CompileFailure& e) {
        EXPECT_STREQ(e.what(), "Unsupported font");
    }
}

// ---------------------------------------------------------------------------------------
// Installed fonts. Expected values come from the fonts' own tables (hmtx, hhea, OS/2) at
// 2048 units per em, times ten for the em of 20480.

// Whether fontconfig has a face of that family itself, not a stand-in for it.
bool FaceInstalled(const char* family) {
    // A configuration of its own, given back at the end: fontconfig's default one would stay
    // allocated to the end of the process.
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* found = nullptr;
    const bool same = match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                      FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(family)) == 0;
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return same;
}

TEST(InstalledFonts, MetricsAndAdvancesOfTheMatchedFaces) {
    const struct {
        const char* Face;
        TFontStyles Styles;
        int Ascent, Descent, Leading, AdvanceA, AdvanceB;
    } cases[] = {
        {"DejaVu Sans", {}, 19010, 4830, 0, 14010, 14050},
        {"DejaVu Sans", {true, true}, 19010, 4830, 0, 15850, 15610},  // DejaVuSans-BoldOblique
        {"Liberation Sans", {}, 18540, 4340, 670, 13660, 13660},      // line gap 67
        {"dejavu sans", {}, 19010, 4830, 0, 14010, 14050},            // names match in any case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Face);
        // fontconfig brings DejaVu with it; Liberation is a package of its own (fonts-liberation).
        if (!FaceInstalled(c.Face)) {
            std::cout << "[  NOTE    ] " << c.Face << " is not installed: its case is left out\n";
            continue;
        }
        const TFontTag f = ReadFontTag(MakeFontTag(2, c.Face, c.Styles, U"BA"));
        EXPECT_EQ(f.Name, std::string(c.Face) + '\0');
        EXPECT_EQ(f.Codes, (std::vector<unsigned>{'A', 'B'}));
        EXPECT_EQ(f.Ascent, c.Ascent);
        EXPECT_EQ(f.Descent, c.Descent);
        EXPECT_EQ(f.Leading, c.Leading);
        EXPECT_EQ(f.Advances, (std::vector<int>{c.AdvanceA, c.AdvanceB}));
    }
}

TEST(InstalledFonts, GlyphShapesAreClosedAndBoundsFollowTheGlyphMetrics) {
    const TFontTag f = ReadFontTag(MakeFontTag(2, "DejaVu Sans", {}, U"AOi"));
    ASSERT_EQ(f.Codes, (std::vector<unsigned>{'A', 'O', 'i'}));
    for (std::size_t k = 0; k < f.Shapes.size(); ++k) {
        SCOPED_TRACE(static_cast<char>(f.Codes[k]));
        const TDecodedShape d = DecodeShape(f.Shapes[k]);
        EXPECT_TRUE(d.Closed);
        // Two contours each: a style change with its move, edges, one move, edges, the end.
        EXPECT_EQ(std::count(d.Records.begin(), d.Records.end(), 'S'), 1);
        EXPECT_EQ(std::count(d.Records.begin(), d.Records.end(), 'M'), 1);
        EXPECT_EQ(d.Records.front(), 'S');
        EXPECT_EQ(d.Records.back(), 'E');
        EXPECT_EQ(d.Contours.size(), 2u);
    }
    // A is all lines, so its points span its ink box exactly: the bounds are origin x, box
    // width, origin y (the top, y up) and box height.
    const TDecodedShape a = DecodeShape(f.Shapes[0]);
    EXPECT_EQ(a.Records.find('C'), std::string::npos);
    EXPECT_EQ(f.Bounds[0], (std::array<long, 4>{a.MinX, a.MaxX - a.MinX, -a.MinY, a.MaxY - a.MinY}));
    EXPECT_EQ(a.MaxY, 0);  // the baseline
    // O is all curves; its contours are the outer and inner rings.
    const TDecodedShape o = DecodeShape(f.Shapes[1]);
    EXPECT_EQ(o.Records.find('L'), std::string::npos);
    EXPECT_EQ(f.Advances[1], 16120);
}

TEST(InstalledFonts, AMissingFaceIsReplacedAndKeepsItsName) {
    const Bytes substitute = MakeFontTag(3, "No Such Face Anywhere", {}, U"A");
    const Bytes dejavu = MakeFontTag(3, "DejaVu Sans", {}, U"A");
    const TFontTag s = ReadFontTag(substitute), d = ReadFontTag(dejavu);
    EXPECT_EQ(s.Name, std::string("No Such Face Anywhere") + '\0');
    // Debian's fontconfig offers DejaVu Sans in place of a face it does not know.
    EXPECT_EQ(s.Shapes, d.Shapes);
    EXPECT_EQ(s.Advances, d.Advances);
}

TEST(InstalledFonts, EveryCharacterOfTheFontWithoutAList) {
    const TFontTag f = ReadFontTag(MakeFontTag(4, "DejaVu Sans", {}, U""));
    EXPECT_TRUE(f.Flags & 0x08) << "hundreds of kilobytes of shapes need 32-bit offsets";
    EXPECT_EQ(f.Offsets.front(), 4 * f.Codes.size() + 4);
    EXPECT_TRUE(std::is_sorted(f.Codes.begin(), f.Codes.end()));
    EXPECT_EQ(std::adjacent_find(f.Codes.begin(), f.Codes.end()), f.Codes.end());
    EXPECT_EQ(f.Codes.front(), 32u);
    auto has = [&](unsigned code) { return std::binary_search(f.Codes.begin(), f.Codes.end(), code); };
    EXPECT_TRUE(has(0xE9));     // é
    EXPECT_TRUE(has(0x20AC));   // €
    EXPECT_TRUE(has(0xFFFD));   // the font's last code
    EXPECT_FALSE(has(0xA0));    // the no-break space has no outline
    EXPECT_GT(f.Codes.size(), 5000u);
    for (std::size_t k = 0; k < f.Shapes.size(); k += 97) EXPECT_TRUE(DecodeShape(f.Shapes[k]).Closed) << k;
}

TEST(InstalledFonts, FontsWithoutQuadraticOutlinesAreRefused) {
    const fs::path folder = fs::path(testing::TempDir()) / ("fonts_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A bare CFF font (PostScript outlines, cubic) of one empty glyph, and a bitmap font.
    const Bytes cff = Hex("01 00 04 01  00 01 01 01 02 54  00 01 01 01 06 a3 11 8d a9 12"
                          "00 00  00 00  00 01 01 01 02 0e  8b 14");
    const std::string bdf =
        "STARTFONT 2.1\nFONT -tarvic-tiny-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
        "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\n"
        "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\n"
        "BITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";
    for (const auto& [name, data] : {std::pair{"tiny.cff", cff}, std::pair{"tiny.bdf", Bytes(bdf)}}) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << data;
        try {
            OpenFontFile(path.string(), 0);
            ADD_FAILURE() << name << " was accepted";
        } catch (const CompileFailure& e) {
            EXPECT_STREQ(e.what(), "Unsupported font") << name;
        }
    }
    // A TrueType file opens.
    EXPECT_NO_THROW(OpenFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0));
    fs::remove_all(folder);
}

// ---------------------------------------------------------------------------------------
// The FONT switch.

std::string Program(const std::string& switches) { return "program P;\n" + switches + "\nbegin\nend.\n"; }

TFontTag OnlyFont(const test::TOutcome& out) {
    if (!out.Ok) throw std::runtime_error("did not compile: " + out.Code + " " + out.Message);
    const TMovieFonts fonts = FontsOf(out.Image);
    if (fonts.Fonts.size() != 1) throw std::runtime_error("not one font");
    return ReadFontTag(fonts.Fonts[0]);
}

TEST(FontSwitch, EmbedsAndExportsTheFont) {
    const auto out = CompileText(Program("{$FONT f 'Verdana' [bold, italic] 'AB'}"));
    const TFontTag f = OnlyFont(out);
    EXPECT_EQ(f.Id, 1u);
    EXPECT_EQ(f.Flags, 0x87u);
    EXPECT_EQ(f.Name, std::string("Verdana", 8));
    EXPECT_EQ(f.Codes, (std::vector<unsigned>{'A', 'B'}));
    EXPECT_EQ(ToHex(FontsOf(out.Image).Exports), ToHex(Hex("01 00  01 00") + "f" + Hex("00")));

    // A string names the export as it is; an identifier as written; the ids count up.
    const auto two = CompileText(Program("{$FONT 'Body Font' 'DejaVu Sans' 'x'}{$FONT Title 'Liberation Sans' 'y'}"));
    ASSERT_TRUE(two.Ok) << two.Message;
    const TMovieFonts fonts = FontsOf(two.Image);
    ASSERT_EQ(fonts.Fonts.size(), 2u);
    EXPECT_EQ(ReadFontTag(fonts.Fonts[1]).Id, 2u);
    EXPECT_EQ(ToHex(fonts.Exports), ToHex(Hex("02 00  01 00") + "Body Font" + Hex("00 02 00") + "Title" + Hex("00")));
}

TEST(FontSwitch, StylesInAnyCaseAndAnyNumber) {
    const struct {
        const char* Styles;
        unsigned Flags;
    } cases[] = {{"", 0x84}, {"[]", 0x84}, {"[Bold]", 0x85}, {"[ITALIC]", 0x86},
                 {"[italic, BOLD, bold]", 0x87}};
    for (const auto& c : cases)
        EXPECT_EQ(OnlyFont(CompileText(Program(std::string("{$FONT f 'DejaVu Sans' ") + c.Styles + " 'A'}"))).Flags,
                  c.Flags)
            << c.Styles;
}

TEST(FontSwitch, CharacterLists) {
    const struct {
        const char* List;
        std::vector<unsigned> Codes;
    } cases[] = {
        {"'0'..'9Abc'", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'b', 'c'}},
        {"'ba'#99'a'", {'a', 'b', 'c'}},                  // one literal of three pieces
        {"'z'..'a'", {'a', 'z'}},                         // not above: only appended
        {"'a'..'c'..'e'", {'a', 'b', 'c', 'd', 'e'}},
        {"'AB'", {'A', 'B'}},                             // no space unless listed
        {"'A B'", {' ', 'A', 'B'}},
        {"'é'..'ë'", {0xE9, 0xEA, 0xEB}},                 // UTF-8 text, Unicode codes
        {"'€'", {0x20AC}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnlyFont(CompileText(Program(std::string("{$FONT f 'DejaVu Sans' ") + c.List + "}"))).Codes, c.Codes)
            << c.List;
}

TEST(FontSwitch, Windows1252ListsGiveUnicodeCodes) {
    test::TCompileFlags cp1252;
    cp1252.CodePage = TCodePage::Windows1252;
    const auto out = CompileText(Program("{$FONT f 'DejaVu Sans' '\xe9\x80'}"), cp1252);
    const TFontTag f = OnlyFont(out);
    EXPECT_EQ(f.Codes, (std::vector<unsigned>{0xE9, 0x20AC}));
    EXPECT_EQ(f.Advances, (std::vector<int>{12600, 13030}));  // é and € of DejaVu Sans
}

TEST(FontSwitch, Errors) {
    const struct {
        const char* Source;
        const char* Code;
        const char* Message;
        int Column;
    } cases[] = {
        {"{$FONT f 'DejaVu Sans' [bold, heavy] 'A'}", "C0957", "Unknow font style", 31},
        {"{$FONT f 'DejaVu Sans' [bold italic] 'A'}", "P0702", "Unexpected token drop", 30},
        {"{$FONT f 'DejaVu Sans' 'a'..b}", "C0961", "String expected", 29},
        {"{$FONT f [bold] 'A'}", "P0702", "Unexpected token drop", 10},
        {"{$FONT f 'DejaVu Sans' 'x\xf0\x9f\x98\x80'}", "C7901",
         "Character U+1F600 (\xf0\x9f\x98\x80) cannot be embedded: font codes stop at U+FFFF", 24},
        {"{$FONT f 'DejaVu Sans' 'a'#233}", "C7902", "Invalid UTF-8 byte $E9 in the character list", 24},
        {"{$FONT f 'DejaVu Sans' 'A' x}", "P0702", "Unexpected token drop", 28},
    };
    for (const auto& c : cases) {
        const auto out = CompileText(Program(c.Source));
        EXPECT_FALSE(out.Ok) << c.Source;
        EXPECT_EQ(out.Code, c.Code) << c.Source;
        EXPECT_EQ(out.Message, c.Message) << c.Source;
        EXPECT_EQ(out.Line, 2) << c.Source;
        EXPECT_EQ(out.Column, c.Column) << c.Source;
    }
}

}  // namespace
}  // namespace tarvic
