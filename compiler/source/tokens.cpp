#include "compiler/source/tokens.h"

namespace tarvic {

constexpr std::array<std::string_view, KeywordCount> Keywords = {
    "PROGRAM", "USES", "IN", "UNIT", "INTERFACE", "IMPLEMENTATION", "VAR", "TYPE", "CONST",
    "BEGIN", "END", "PROCEDURE", "FUNCTION", "EXTERNAL", "CLASS", "CONSTRUCTOR", "AS",
    "PRIVATE", "PROTECTED", "PUBLIC", "PROPERTY", "READONLY", "WRITEONLY", "READ", "WRITE",
    "DEFAULT", "DEPRECATED", "NIL", "DIV", "MOD", "TRUE", "FALSE", "IF", "THEN", "FOR", "TO",
    "DOWNTO", "DO", "WITH", "ARRAY", "OF", "RECORD", "SET", "OBJECT", "INHERITED", "VIRTUAL",
    "OVERRIDE", "ABSTRACT", "SELF", "CASE", "ELSE", "REPEAT", "UNTIL", "WHILE", "OR", "AND",
    "XOR", "NOT", "SHL", "SHRI", "SHR", "EXIT", "FLOOR", "SQRT", "INTTOSTR", "FLOATTOSTR",
    "TRUNC", "SORT", "POS", "COPY", "LENGTH", "ORD", "CHR", "INC", "DEC", "BOOLTOSTR", "HIGH",
    "LOW", "ABS", "INCLUDE", "EXCLUDE", "TRACE",
};

namespace {

// The keywords by a hash of their length and end letters, in open addressing: a word's
// keyword is at its hash slot or in the occupied slots after it.
constexpr std::size_t KeywordSlots = 256;

constexpr std::size_t KeywordHash(std::string_view word) {
    return (word.size() * 31 + static_cast<unsigned char>(word.front()) * 34 +
            static_cast<unsigned char>(word.back()) * 11) % KeywordSlots;
}

constexpr std::array<TTokenKind, KeywordSlots> KeywordsByHash = [] {
    std::array<TTokenKind, KeywordSlots> slots{};
    slots.fill(tk::Ident);
    for (std::size_t k = 0; k < KeywordCount; ++k) {
        std::size_t at = KeywordHash(Keywords[k]);
        while (slots[at] != tk::Ident) at = (at + 1) % KeywordSlots;
        slots[at] = static_cast<TTokenKind>(k);
    }
    return slots;
}();

// Keywords are short, so a loop compares them faster than a call to memcmp.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

static_assert([] {
    for (std::string_view k : Keywords)
        if (k.size() > LongestKeyword) return false;
    return true;
}());

constexpr std::array<std::uint32_t, LongestKeyword + 1> KeywordFirstLetters = [] {
    std::array<std::uint32_t, LongestKeyword + 1> letters{};
    for (std::string_view k : Keywords) letters[k.size()] |= 1u << (k.front() - 'A');
    return letters;
}();

TTokenKind FindKeyword(std::string_view word) {
    if (word.empty()) return tk::Ident;
    for (std::size_t at = KeywordHash(word);; at = (at + 1) % KeywordSlots) {
        const TTokenKind k = KeywordsByHash[at];
        if (k == tk::Ident || SameWord(Keywords[k], word)) return k;
    }
}

}  // namespace tarvic
