// Compiler switches as the scanner meets them: conditional compilation and the stage's
// settings are read here; the switches of media and exports go on to the compiler.
#include <algorithm>

#include "compiler/source/numbers.h"
#include "compiler/source/scanner.h"

namespace tarvic {

namespace {

bool IsNameChar(char c) { return IsLetter(c) || c == '_'; }

// The width class of an integer literal: decimal by its digits, hexadecimal by its length.
int LiteralBits(TParser& c, const std::string& text) {
    if (text[0] != '$') return c.IntegerBits(text);
    const std::size_t digits = text.size() - 1;
    return digits <= 2 ? 8 : digits <= 4 ? 16 : 32;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Reads the switch name straight from the characters after `{$`.
std::string TParser::SwitchName() {
    std::string name;
    while (IsNameChar(Reader.CurChar))
        name += AsciiUpper(Reader.ReadChar());
    return name;
}

void TParser::SkipToSwitchEnd() {
    while (Kind != tk::BraceCommentEnd) Scan();
}

void TParser::RunSwitch() {
    const std::string name = SwitchName();
    if (name == "FRAME_WIDTH" || name == "FRAME_HEIGHT" || name == "FRAME_RATE" ||
        name == "BACKGROUND" || name == "VERSION")
        return NumericSwitch(name);
    if (name == "IFDEF" || name == "IFNDEF") return IfSwitch(name == "IFDEF");
    if (name == "ELSE") return ElseSwitch();
    if (name == "ENDIF") {
        if (IfStack.empty()) Error("C1456", "ENDIF without IF");
        IfStack.pop_back();
        Scan();
        return SkipToSwitchEnd();
    }
    if (name == "DEFINE" || name == "UNDEF") {
        Scan();
        if (Kind != tk::Ident) Error("C1469", "Expected ident");
        const auto found = std::find(Defines.begin(), Defines.end(), Value);
        if (name == "DEFINE" && found == Defines.end()) Defines.push_back(Value);
        if (name == "UNDEF" && found != Defines.end()) Defines.erase(found);
        return SkipToSwitchEnd();
    }
    if (Switches && (name == "BITMAP" || name == "JPEG" || name == "FONT" || name == "VIDEO" ||
                     name == "SHAPE" || name == "LINK" || name == "L" || name == "EXPORT")) {
        Scan();
        return Switches->MediaSwitch(name);
    }
    Error("C0956", "Unknown switch " + name);
}

void TParser::NumericSwitch(const std::string& name) {
    Scan();
    if (Kind != tk::Integer) Error("C1002", "Integer expected");
    const int bits = LiteralBits(*this, Value);
    const bool byte = name == "FRAME_RATE" || name == "VERSION";
    const bool word = name == "FRAME_WIDTH" || name == "FRAME_HEIGHT";
    if (byte && bits > 8) Error("C1010", "Byte overflow");
    if (word && bits > 16) Error("C1013", "Word overflow");
    const auto value = static_cast<std::uint32_t>(ParseInteger(Value));
    TMovieSettings unused;
    TMovieSettings& s = Settings ? *Settings : unused;
    if (word && value > static_cast<std::uint32_t>(MaxFrameDimension))
        Error("C7013", "Frame size above " + std::to_string(MaxFrameDimension) + " pixels");
    if (name == "FRAME_WIDTH") s.FrameWidth = static_cast<std::uint16_t>(value);
    else if (name == "FRAME_HEIGHT") s.FrameHeight = static_cast<std::uint16_t>(value);
    else if (name == "FRAME_RATE") s.FrameRate = static_cast<std::uint8_t>(value);
    else if (name == "VERSION") s.SwfVersion = static_cast<std::uint8_t>(value);
    else s.BackgroundColor = value;
    Scan();
}

// Skips text token by token up to the switch that ends the branch: the matching ENDIF, or,
// when elseEnds, an ELSE of the same block. Returns that switch's name. Nested blocks are
// skipped whole; an ELSE inside one that already had its ELSE is the error elseCode.
std::string TParser::SkipBranch(bool elseEnds, std::string_view elseCode) {
    std::vector<TIfBranch> nesting;
    for (;;) {
        Scan();
        if (Kind != tk::Switch) continue;
        Scan();
        if (Kind != tk::Ident) continue;
        if (Value == "IFDEF" || Value == "IFNDEF") {
            nesting.push_back(TIfBranch::Then);
        } else if (Value == "ELSE") {
            if (nesting.empty() && elseEnds) return Value;
            if (nesting.empty() || nesting.back() != TIfBranch::Then) Error(elseCode, "ELSE without IF");
            nesting.back() = TIfBranch::Else;
        } else if (Value == "ENDIF") {
            if (nesting.empty()) return Value;
            nesting.pop_back();
        }
    }
}

void TParser::IfSwitch(bool ifdef) {
    Scan();
    if (Kind != tk::Ident) Error("C1426", "Expected ident");
    const bool taken = Contains(Defines, Value) == ifdef;
    SkipToSwitchEnd();
    if (taken) {
        IfStack.push_back(TIfBranch::Then);
        return;
    }
    // An ELSE of this block starts the text to compile.
    if (SkipBranch(true, "C1467") == "ELSE") IfStack.push_back(TIfBranch::Else);
    SkipToSwitchEnd();
}

void TParser::ElseSwitch() {
    if (IfStack.empty() || IfStack.back() != TIfBranch::Then) Error("C1456", "ELSE without IF");
    const int line = TokenPosition().Line;
    Scan();
    SkipToSwitchEnd();
    try {
        SkipBranch(false, "C1529");
    } catch (const EndOfFile&) {
        Error("C1521", "ELSE without ENDIF at line " + std::to_string(line));
    }
    IfStack.pop_back();
    SkipToSwitchEnd();
}

}  // namespace tarvic
