// The FONT switch: a system font's glyphs embedded as a DefineFont3 character.
//
// Character codes are Unicode code points, whatever the compile's code page: the player's
// text is Unicode, so a text field finds a glyph only under its character's code point. The
// list's strings are read through the code page (UTF-8 sequences, or Windows-1252 bytes)
// before they are joined.
#include "compiler/movie/fonts.h"
#include "compiler/semantics/compiler.h"
#include "compiler/semantics/errors_at.h"

namespace tarvic {

namespace {

// Joins the string after `..` to the list: when its first character lies above the list's
// last one, the characters between them come first. The list is only used as a set, so the
// last character standing twice does no harm.
void JoinRange(std::u32string& list, const std::u32string& right) {
    if (!list.empty() && !right.empty() && right.front() > list.back())
        for (char32_t c = list.back(); c < right.front(); ++c) list += c;
    list += right;
}

}  // namespace

void TCompiler::FontSwitch() {
    const std::string exportName = Kind == tk::String ? Value : RawText;
    Scan();
    if (Kind != tk::String) Error("P0702", "Unexpected token drop");
    const std::string face = ToUtf8(Value, State.Options.CodePage);
    Scan();

    TFontStyles styles;
    if (Kind == tk::LBracket) {
        Scan();
        while (Kind != tk::RBracket) {
            if (Kind == tk::Ident && Value == "BOLD") styles.Bold = true;
            else if (Kind == tk::Ident && Value == "ITALIC") styles.Italic = true;
            else Error("C0957", "Unknow font style");
            Scan();
            if (Kind == tk::Comma) Scan();
            else if (Kind != tk::RBracket) Error("P0702", "Unexpected token drop");
        }
        Scan();
    }

    std::u32string characters;
    if (Kind == tk::String) {
        characters = DecodeCharacters(Value, State.Options.CodePage, TErrorsAt(TokenPosition()));
        Scan();
        while (Kind == tk::DotDot) {
            Scan();
            if (Kind != tk::String) Error("C0961", "String expected");
            JoinRange(characters, DecodeCharacters(Value, State.Options.CodePage, TErrorsAt(TokenPosition())));
            Scan();
        }
    }

    const std::uint16_t id = NextCharacterId();
    State.Movie.MovieDefinitions += MakeFontTag(id, face, styles, characters);
    AddExport(id, exportName);
}

}  // namespace tarvic
