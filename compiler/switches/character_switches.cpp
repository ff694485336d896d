// The VIDEO, SHAPE, LINK and EXPORT switches: characters and names put into the movie
// without compiling any code.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "compiler/movie/media_tags.h"
#include "compiler/switches/errors_at.h"
#include "compiler/switches/media_switches.h"

namespace tarvic {

namespace {

// An integer in decimal or `$` hexadecimal notation, with an optional sign, that fits 32
// bits (a hexadecimal value above $7FFFFFFF wraps to a negative one).
std::optional<std::int32_t> SwitchInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const bool hex = !text.empty() && text[0] == '$';
    if (hex) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit;
        if (IsDigit(c)) digit = c - '0';
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull)) return std::nullopt;
    }
    if (!hex && value == 0x80000000ull && !negative) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

struct TSwitchArgument {
    std::string Text;
    TPosition At;  // the token that gave the value
};

// Reads one argument per letter of format (s string, i integer), either named
// (`name="v" depth="2" ...`, keywords in order) or positional (`v 2 ...`). The form is
// named when `=` directly follows the first token. Leaves the token after the last argument.
std::vector<TSwitchArgument> ReadSwitchArguments(TParser& c, std::string_view format,
                                                 const std::vector<std::string>& keywords) {
    const bool named = c.Reader.CurChar == '=';
    std::vector<TSwitchArgument> values;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::string& keyword = keywords[i];
        std::string value;
        if (named) {
            if (c.Kind != tk::Ident || c.Value != keyword) c.Error("P0675", keyword + " expected");
            c.Scan();
            if (c.Kind != tk::Equal) c.Error("P0702", "Unexpected token drop");
            c.Scan();
            if (c.Kind != tk::String) c.Error("C918", "name=\"value\" expected for " + keyword);
            value = c.Value;
        } else {
            // Any token gives a text, but the switch's end must not become one.
            if (format[i] == 's' && c.Kind == tk::BraceCommentEnd) c.Error("P0702", "Unexpected token drop");
            value = c.Kind == tk::String && format[i] == 's' ? c.Value : c.RawText;
        }
        if (format[i] == 'i' && !SwitchInteger(value)) c.Error("C0911", "Integer expected for " + keyword);
        values.push_back({std::move(value), c.TokenPosition()});
        c.Scan();
    }
    return values;
}

}  // namespace

void TMediaSwitches::CharacterSwitch(const std::string& name) {
    if (name == "VIDEO") {
        const std::vector<std::string> keywords{"NAME", "DEPTH", "LEFT", "TOP", "WIDTH", "HEIGHT"};
        const std::vector<TSwitchArgument> args = ReadSwitchArguments(P, "siiiii", keywords);
        // Depth and size are 16-bit fields; the position must fit the matrix.
        std::int64_t n[6] = {};
        for (std::size_t i = 1; i < 6; ++i) {
            n[i] = *SwitchInteger(args[i].Text);
            const bool position = i == 2 || i == 3;
            if (position ? !FitsMatrix(n[i]) : n[i] < 0 || n[i] > 65535)
                TParser::ErrorAt("C7805", "Value out of range for " + keywords[i], args[i].At);
        }
        if (args[0].Text.find('\0') != std::string::npos)
            TParser::ErrorAt("C7002", "A string of the movie cannot hold the character #0", args[0].At);
        const std::uint16_t id = NextCharacterId();
        Movie.MovieDefinitions += MakeVideoStreamTag(id, n[4], n[5]);
        Movie.MovieDefinitions += MakeVideoPlaceTag(n[1], id, n[2], n[3], args[0].Text);
        return;
    }
    if (name == "SHAPE") {
        if (P.Kind != tk::Ident) P.Error("P0702", "Unexpected token drop");
        const std::string exportName = P.RawText;
        P.Scan();
        if (P.Kind != tk::String) P.Error("P0702", "Unexpected token drop");
        Bytes file = ReadMediaFile(P.Value);
        CheckTagFile(file, P.Value, true, TErrorsAt(P.TokenPosition()));
        const std::uint16_t shapeId = NextCharacterId();
        PatchCharacterId(file, shapeId);
        const std::uint16_t spriteId = NextCharacterId();
        Movie.MovieDefinitions += file + MakeShapeSpriteTag(shapeId);
        AddExport(spriteId, exportName);
        P.Scan();
        return;
    }
    if (name == "LINK" || name == "L") {
        if (P.Kind != tk::String) P.Error("C1000", "File name expected");
        const std::string fileName = P.Value;
        const TErrorsAt atFileName(P.TokenPosition());
        Bytes file = ReadMediaFile(fileName);
        P.Scan();
        const bool exported = P.Kind == tk::String;
        CheckTagFile(file, fileName, exported, atFileName);
        if (exported) {
            const std::uint16_t id = NextCharacterId();
            PatchCharacterId(file, id);
            AddExport(id, P.Value);
            P.Scan();
        }
        Movie.MovieDefinitions += file;
        return;
    }
    // EXPORT
    if (P.Kind != tk::Integer) P.Error("C1018", "ID expected");
    const std::int32_t id = P.ParseInteger(P.Value);
    if (id < 0 || id > 65535) P.Error("C7804", "Character id above 65535");
    P.Scan();
    if (P.Kind != tk::String) P.Error("C1022", "Export name expected");
    NextCharacterId();
    AddExport(static_cast<std::uint16_t>(id), P.Value);
    P.Scan();
}

}  // namespace tarvic
