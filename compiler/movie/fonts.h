// Embedded fonts: the glyphs of an installed font as a DefineFont3 character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/movie/font_engine.h"
#include "compiler/movie/media_errors.h"
#include "compiler/source/codepage.h"
#include "compiler/source/errors.h"

namespace tarvic {

struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
};

// The glyphs of a font in ascending code order, and the layout part of its tag.
struct TGlyphs {
    std::vector<Bytes> Shapes;  // each: the style-count byte, then the shape records
    std::vector<std::uint16_t> Codes;
    Bytes Layout;  // ascent, descent, leading, advances, bounds, kerning count
};

// The glyphs for the codes first to last. With characters, only the codes among them; with
// none, every code the font maps. A font whose range starts above the space gets a space
// glyph first; codes without a glyph are left out, except the space, which always gets an
// empty one. Throws CompileFailure("Unsupported font") for a cubic outline.
TGlyphs BuildGlyphs(TFontFace& face, std::uint32_t first, std::uint32_t last,
                    const std::u32string& characters);

// The complete DefineFont3 tag of character id with face's glyphs, named name. Empty
// characters embed every character of the font.
Bytes MakeFontTag(std::uint16_t id, const std::string& name, TFontStyles styles, TFontFace& face,
                  const std::u32string& characters);

// The same for the installed font that best matches the face name and styles.
Bytes MakeFontTag(std::uint16_t id, const std::string& faceName, TFontStyles styles,
                  const std::u32string& characters);

// The characters of a list text read through the compile's code page, as code points: UTF-8
// sequences, or one Windows-1252 character per byte. A code above U+FFFF (C7901) and, in
// UTF-8, a byte that starts no valid sequence (C7902) are errors.
std::u32string DecodeCharacters(std::string_view text, TCodePage codePage, const TMediaErrors& errors);

}  // namespace tarvic
