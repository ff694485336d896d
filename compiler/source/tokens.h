// Token kinds: keywords 0-81, identifiers 82, symbol kinds 83-98, punctuation and literals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/internal.h"

namespace tarvic {

using TTokenKind = std::uint8_t;

namespace tk {
enum : TTokenKind {
    // Keywords, numbered by their place in the keyword table.
    Program = 0, Uses, In, Unit, Interface, Implementation, Var, Type, Const, Begin, End,
    Procedure, Function, External, Class, Constructor, As, Private, Protected, Public,
    Property, ReadOnly, WriteOnly, Read, Write, Default, Deprecated, Nil, Div, Mod, True,
    False, If, Then, For, To, DownTo, Do, With, Array, Of, Record, Set, Object, Inherited,
    Virtual, Override, Abstract, Self, Case, Else, Repeat, Until, While, Or, And, Xor, Not,
    Shl, Shri, Shr, Exit, Floor, Sqrt, IntToStr, FloatToStr, Trunc, Sort, Pos, Copy, Length,
    Ord, Chr, Inc, Dec, BoolToStr, High, Low, Abs, Include, Exclude, Trace,
    Ident = 82,
    // Kinds that a successful name lookup puts in place of Ident.
    UnitSym = 83, BaseType, BaseTypeAlias, Variable, Parameter, PropertySym, Routine,
    ProceduralType, ClassSym, Constant, ArrayType, RecordType, EnumType, SetType,
    ClassRef = 98,
    // Punctuation and literals.
    Equal = 99, Greater, Less, GreaterEqual, LessEqual, NotEqual, Plus, Minus, Star, Slash,
    DotDot, Assign, Comma, Colon, Semicolon, Dot, LParen, RParen, LBracket, RBracket,
    String, Integer, Real, LineComment, BraceComment, BraceCommentEnd, ParenComment,
    Switch = 127,
};
}  // namespace tk

inline constexpr int KeywordCount = 82;

// Keyword spellings in upper case, in keyword-number order.
extern const std::array<std::string_view, KeywordCount> Keywords;

inline constexpr std::size_t LongestKeyword = 14;

// For each word length, the first letters of the keywords of that length, as bits from 'A'
// on: most names are told apart from every keyword by these two alone.
extern const std::array<std::uint32_t, LongestKeyword + 1> KeywordFirstLetters;

// The keyword that an upper-case word spells, or tk::Ident; FindKeyword looks the word up
// in the keyword table.
TTokenKind FindKeyword(std::string_view word);
inline TTokenKind KeywordKind(std::string_view word) {
    if (word.empty() || word.size() > LongestKeyword) return tk::Ident;
    const unsigned letter = static_cast<unsigned char>(word.front()) - 'A';
    if (letter >= 26 || (KeywordFirstLetters[word.size()] >> letter & 1) == 0) return tk::Ident;
    return FindKeyword(word);
}

inline constexpr bool IsKeyword(TTokenKind kind) { return kind < KeywordCount; }
inline constexpr bool IsSymbolKind(TTokenKind kind) { return kind >= tk::UnitSym && kind <= tk::ClassRef; }

}  // namespace tarvic
