// The font engine: installed fonts matched by name and realised at the em square of
// embedded fonts, delivering metrics and quadratic glyph outlines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/internal.h"

namespace tarvic {

// Embedded font coordinates: the em square is 20480 units.
inline constexpr int FontEmSquare = 20480;

// Metrics of a realised font, in font units.
struct TFontMetrics {
    int Ascent = 0;           // above the baseline, positive
    int Descent = 0;          // below the baseline, positive
    int ExternalLeading = 0;  // extra space between lines the designer asks for
    std::uint32_t FirstChar = 0;  // lowest and highest character code the font maps
    std::uint32_t LastChar = 0;
};

// Metrics of one glyph, in font units with y pointing up.
struct TGlyphMetrics {
    int BlackBoxX = 0;  // width and height of the smallest box holding the glyph's ink
    int BlackBoxY = 0;
    int OriginX = 0;    // upper left corner of that box, relative to the glyph origin
    int OriginY = 0;
    int CellIncX = 0;   // the horizontal advance
};

struct TOutlinePoint {
    double X = 0;
    double Y = 0;
};

enum class TCurveType : std::uint8_t {
    Line = 1,     // a straight edge to each point in turn
    QSpline = 2,  // off-curve control points, then the on-curve end point; between two
                  // consecutive control points lies the implied on-curve midpoint
    Cubic = 3,    // cubic Bézier segments, which embedded fonts cannot hold
};

struct TOutlineCurve {
    TCurveType Type = TCurveType::Line;
    std::vector<TOutlinePoint> Points;
};

// A closed contour: its start point and the curves that follow it. The contour closes with
// a straight edge back to the start when its last curve ends elsewhere.
struct TOutlineContour {
    TOutlinePoint Start;
    std::vector<TOutlineCurve> Curves;
};

struct TGlyphOutline {
    std::vector<TOutlineContour> Contours;  // none for a glyph without outline (a space)
    TGlyphMetrics Metrics;
};

// A realised font. The character codes are Unicode code points.
class TFontFace {
public:
    virtual ~TFontFace() = default;
    virtual TFontMetrics Metrics() const = 0;
    // The codes the font maps, ascending, none above U+FFFF.
    virtual std::vector<std::uint32_t> CharacterCodes() const = 0;
    // Fills outline with the glyph of code; false when the font has no glyph for it.
    virtual bool GlyphOutline(std::uint32_t code, TGlyphOutline& outline) = 0;
    // The advance of code's glyph; of the font's default glyph when it has none.
    virtual int CharWidth(std::uint32_t code) = 0;
};

// The installed font that best matches the face name and styles: a face the system lacks is
// replaced by the substitute the system offers. Throws CompileFailure("Unsupported font") for
// a font without quadratic outlines, such as one with cubic (PostScript) outlines.
std::unique_ptr<TFontFace> OpenSystemFont(const std::string& faceName, bool bold, bool italic);

// The same for a font file (a face index for collections); for tests and tools.
std::unique_ptr<TFontFace> OpenFontFile(const std::string& path, int faceIndex);

}  // namespace tarvic
