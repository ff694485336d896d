// The FONT switch: a system font's glyphs embedded as a DefineFont3 character.
//
// Character codes are Unicode code points, whatever the compile's code page: the player's
// text is Unicode, so a text field finds a glyph only under its character's code point. The
// list's strings are read through the code page (UTF-8 sequences, or Windows-1252 bytes)
// before they are joined.
#include <bitset>
#include <optional>

#include "compiler/movie/fonts.h"
#include "compiler/switches/errors_at.h"
#include "compiler/switches/media_switches.h"

namespace tarvic {

namespace {

// The character list as a set of codes: joining a range adds at most every code once, so
// the list stays as small as the font's code space whatever the text repeats.
class TCharacterSet {
public:
    void Append(const std::u32string& piece) {
        for (char32_t c : piece)
            if (c <= 0xFFFF) Members.set(c);
        if (!piece.empty()) Last = piece.back();
    }
    // The string after `..`: when its first character lies above the list's last one, the
    // characters between them come first.
    void JoinRange(const std::u32string& right) {
        if (Last && !right.empty() && right.front() > *Last)
            for (char32_t c = *Last; c < right.front() && c <= 0xFFFF; ++c) Members.set(c);
        Append(right);
    }
    std::u32string Codes() const {
        std::u32string codes;
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (Members.test(c)) codes += c;
        return codes;
    }

private:
    std::bitset<0x10000> Members;
    std::optional<char32_t> Last;
};

}  // namespace

void TMediaSwitches::FontSwitch() {
    const std::string exportName = P.Kind == tk::String ? P.Value : P.RawText;
    P.Scan();
    if (P.Kind != tk::String) P.Error("P0702", "Unexpected token drop");
    const std::string face = ToUtf8(P.Value, CodePage);
    P.Scan();

    TFontStyles styles;
    if (P.Kind == tk::LBracket) {
        P.Scan();
        while (P.Kind != tk::RBracket) {
            if (P.Kind == tk::Ident && P.Value == "BOLD") styles.Bold = true;
            else if (P.Kind == tk::Ident && P.Value == "ITALIC") styles.Italic = true;
            else P.Error("C0957", "Unknow font style");
            P.Scan();
            if (P.Kind == tk::Comma) P.Scan();
            else if (P.Kind != tk::RBracket) P.Error("P0702", "Unexpected token drop");
        }
        P.Scan();
    }

    TCharacterSet list;
    if (P.Kind == tk::String) {
        list.Append(DecodeCharacters(P.Value, CodePage, TErrorsAt(P.TokenPosition())));
        P.Scan();
        while (P.Kind == tk::DotDot) {
            P.Scan();
            if (P.Kind != tk::String) P.Error("C0961", "String expected");
            list.JoinRange(DecodeCharacters(P.Value, CodePage, TErrorsAt(P.TokenPosition())));
            P.Scan();
        }
    }
    const std::u32string characters = list.Codes();

    const std::uint16_t id = NextCharacterId();
    Movie.MovieDefinitions += MakeFontTag(id, face, styles, characters);
    AddExport(id, exportName);
}

}  // namespace tarvic
