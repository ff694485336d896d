// Token kinds: keywords 0-81, identifiers 82, symbol kinds 83-98, punctuation and literals.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The keyword that an upper-case word spells, or tk::Ident.
TTokenKind KeywordKind(std::string_view word);

inline constexpr bool IsKeyword(TTokenKind kind) { return kind < KeywordCount; }
inline constexpr bool IsSymbolKind(TTokenKind kind) { return kind >= tk::UnitSym && kind <= tk::ClassRef; }

}  // namespace tarvic
