#include "compiler/movie/fonts.h"

#include <algorithm>
#include <cstdio>

#include "compiler/movie/shape_records.h"
#include "compiler/movie/swf_encoding.h"

namespace tarvic {

namespace {

constexpr std::uint32_t SpaceCode = 32;
constexpr char OneFillBit = 0x10;  // style counts before the records: one fill bit, no line bits
const Bytes EmptyShape{OneFillBit, '\0'};

// A glyph's shape: the style-count byte, then its contours with y pointing down.
Bytes GlyphShape(const TGlyphOutline& outline, TShape& shape) {
    shape.Reset();
    bool first = true;
    for (const TOutlineContour& contour : outline.Contours) {
        if (first) shape.StartShape(contour.Start.X, -contour.Start.Y);
        else shape.NewContour(contour.Start.X, -contour.Start.Y);
        first = false;
        for (const TOutlineCurve& curve : contour.Curves) {
            const std::vector<TOutlinePoint>& p = curve.Points;
            switch (curve.Type) {
            case TCurveType::Line:
                for (const TOutlinePoint& q : p) shape.LineTo(q.X, -q.Y);
                break;
            case TCurveType::QSpline:
                for (std::size_t j = 1; j < p.size(); ++j) {
                    const TOutlinePoint& control = p[j - 1];
                    const TOutlinePoint anchor =
                        j == p.size() - 1 ? p[j] : TOutlinePoint{(p[j - 1].X + p[j].X) / 2, (p[j - 1].Y + p[j].Y) / 2};
                    shape.CurveTo(control.X, -control.Y, anchor.X, -anchor.Y);
                }
                break;
            default:
                throw CompileFailure("Unsupported font");
            }
        }
    }
    return OneFillBit + shape.Finish();
}

// The codes to visit, ascending and each once.
std::vector<std::uint32_t> CodesToVisit(TFontFace& face, std::uint32_t first, std::uint32_t last,
                                        const std::u32string& characters) {
    std::vector<std::uint32_t> codes;
    if (characters.empty()) codes = face.CharacterCodes();
    else codes.assign(characters.begin(), characters.end());
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::erase_if(codes, [&](std::uint32_t c) { return c < first || c > last || c > 0xFFFF; });
    return codes;
}

void AppendCodePoint(std::string& out, std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    out += text;
}

}  // namespace

TGlyphs BuildGlyphs(TFontFace& face, std::uint32_t first, std::uint32_t last,
                    const std::u32string& characters) {
    TGlyphs glyphs;
    Bytes advances, bounds;
    auto add = [&](std::uint32_t code, Bytes shape, int advance, const Bytes& rect) {
        glyphs.Shapes.push_back(std::move(shape));
        glyphs.Codes.push_back(static_cast<std::uint16_t>(code));
        advances += SwfWord(advance);
        bounds += rect;
    };
    auto addSpace = [&] { add(SpaceCode, EmptyShape, face.CharWidth(SpaceCode), MakeRect(0, 0, 0, 0)); };

    if (first > SpaceCode) addSpace();
    TShape shape;           // one for every glyph of the font
    TGlyphOutline outline;  // filled again for each glyph
    for (std::uint32_t code : CodesToVisit(face, first, last, characters)) {
        if (face.GlyphOutline(code, outline) && !outline.Contours.empty()) {
            // The bounds hold the glyph metrics as they come: origin x, box width, origin y (the
            // box's top, y up) and box height.
            const TGlyphMetrics& m = outline.Metrics;
            add(code, GlyphShape(outline, shape), m.CellIncX,
                MakeRect(m.OriginX, m.BlackBoxX, m.OriginY, m.BlackBoxY));
        } else if (code == SpaceCode) {
            addSpace();
        }
    }

    const TFontMetrics metrics = face.Metrics();
    glyphs.Layout = SwfWord(metrics.Ascent) + SwfWord(metrics.Descent) + SwfWord(metrics.ExternalLeading) +
                    advances + bounds + SwfWord(0);
    return glyphs;
}

Bytes MakeFontTag(std::uint16_t id, const std::string& name, TFontStyles styles, TFontFace& face,
                  const std::u32string& characters) {
    const TFontMetrics metrics = face.Metrics();
    const TGlyphs glyphs = BuildGlyphs(face, metrics.FirstChar, metrics.LastChar, characters);

    const std::size_t n = glyphs.Shapes.size();
    std::size_t shapesLength = 0;
    for (const Bytes& s : glyphs.Shapes) shapesLength += s.size();
    const bool wide = 2 * n + 2 + shapesLength > 65535;
    auto offset = [wide](std::size_t value) {
        return wide ? SwfLong(static_cast<std::int64_t>(value)) : SwfWord(static_cast<std::int64_t>(value));
    };

    int flags = 0x84;  // has layout, wide codes
    if (styles.Bold) flags |= 0x01;
    if (styles.Italic) flags |= 0x02;
    if (wide) flags |= 0x08;

    // The name field's length byte counts the zero byte that ends the name.
    const std::string shortName = name.substr(0, 254);
    Bytes tag = SwfWord(id);
    tag += static_cast<char>(flags);
    tag += '\x01';  // language code
    tag += static_cast<char>(shortName.size() + 1);
    tag += shortName;
    tag += '\0';
    tag += SwfWord(static_cast<std::int64_t>(n));
    std::size_t at = wide ? 4 * n + 4 : 2 * n + 2;
    for (const Bytes& s : glyphs.Shapes) {
        tag += offset(at);
        at += s.size();
    }
    tag += offset(at);  // the code table follows the shapes
    for (const Bytes& s : glyphs.Shapes) tag += s;
    for (std::uint16_t code : glyphs.Codes) tag += SwfWord(code);
    tag += glyphs.Layout;
    return LongTag(tag::DefineFont3, tag);
}

Bytes MakeFontTag(std::uint16_t id, const std::string& faceName, TFontStyles styles,
                  const std::u32string& characters) {
    const std::unique_ptr<TFontFace> face = OpenSystemFont(faceName, styles.Bold, styles.Italic);
    return MakeFontTag(id, faceName, styles, *face, characters);
}

std::u32string DecodeCharacters(std::string_view text, TCodePage codePage, const TMediaErrors& errors) {
    const std::string utf8 = ToUtf8(text, codePage);
    std::u32string codes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        static constexpr std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= Least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "$%02X", static_cast<unsigned>(lead));
            errors.Fail("C7902", std::string("Invalid UTF-8 byte ") + hex + " in the character list");
        }
        if (code > 0xFFFF) {
            std::string message = "Character ";
            AppendCodePoint(message, code);
            errors.Fail("C7901", message + " (" + utf8.substr(i, static_cast<std::size_t>(length)) +
                                     ") cannot be embedded: font codes stop at U+FFFF");
        }
        codes += static_cast<char32_t>(code);
        i += static_cast<std::size_t>(length);
    }
    return codes;
}

}  // namespace tarvic
