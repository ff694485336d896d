// The character reader: line and column bookkeeping, literal pieces, the error routine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "compiler/source/codepage.h"
#include "compiler/source/errors.h"
#include "compiler/source/providers.h"

namespace tarvic {

// Stands in CurChar or PeekChar for the end of the text.
inline constexpr char EndMark = 27;

// A place in a source file, as errors and declarations report it.
struct TPosition {
    std::string FileName;
    int Line = 1;
    int Column = 1;
};

class TSource {
public:
    explicit TSource(std::unique_ptr<TSourceProvider> provider);
    ~TSource() = default;
    TSource(const TSource&) = delete;
    TSource& operator=(const TSource&) = delete;

    char ReadChar();
    // The same as calling ReadChar n times, for n >= 1 plain characters from CurChar on.
    void ReadPlain(std::size_t n);
    // The same as `while (accepts(CurChar)) ReadChar();`.
    template <typename Accepts>
    void ReadWhile(Accepts accepts);
    // The same for characters that the caller drops: RawText then holds only some of them.
    template <typename Accepts>
    void SkipWhile(Accepts accepts);
    bool SkipIf(char c);
    std::string ReadQuoted();
    char ReadCharCode();
    std::int32_t ParseInteger(const std::string& text);
    int IntegerBits(const std::string& digits);

    // The one error routine: raises CompilerException at the current token.
    [[noreturn]] void Error(std::string_view code, const std::string& message) const;
    // The same at a given place, such as a symbol's declaration.
    [[noreturn]] static void ErrorAt(std::string_view code, const std::string& message,
                                     const TPosition& at);

    TPosition TokenPosition() const;  // the first character of the current token
    TPosition AfterToken() const;     // the character just after the current token
    const std::string& FileName() const;

    std::unique_ptr<TSourceProvider> Provider;
    int Line = 1;
    int Column = -1;  // the priming space takes column 0, so the text starts at column 1
    std::string RawText;
    char PrevChar = ' ';
    char CurChar = ' ';
    char PeekChar = ' ';
    std::string Value;
    TCodePage CodePage = TCodePage::Utf8;

    // Where the current token starts, marked by the scanner; kept apart from Line and Column
    // so that a token followed by a lone LF still reports the line it stands on.
    int TokenLine = 1;
    int TokenColumn = 1;
    void StartToken() {
        TokenLine = Line;
        TokenColumn = Column;
    }

    // The text from CurChar on, where CurChar and PeekChar came from the provider's whole
    // text and more of it follows, else null. Runs are measured there and then taken in one
    // step; the string's closing NUL ends every run of characters that excludes it.
    const char* TextAhead() const {
        return Next < TextEnd && Next - TextStart >= 2 ? Next - 2 : nullptr;
    }

private:
    [[noreturn]] void ReadPastEnd();
    char NextProviderChar();
    void ReadChars(std::size_t n);  // n calls of ReadChar
    // The provider's whole text, when it has one; Next is the character after PeekChar.
    const char* TextStart = nullptr;
    const char* TextEnd = nullptr;
    const char* Next = nullptr;
    bool EndIsError = false;
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A plain character leaves the line count as it is and is no end mark, so a run of them
// moves the column only.
inline bool IsPlainChar(char c) { return c != '\r' && c != '\n' && c != EndMark; }

inline char TSource::ReadChar() {
    if (CurChar == EndMark) ReadPastEnd();
    RawText += CurChar;
    PrevChar = CurChar;
    CurChar = PeekChar;
    PeekChar = Next < TextEnd ? *Next++ : NextProviderChar();
    if (CurChar == '\n') {
        ++Line;
        Column = 0;
    } else {
        if (PrevChar == '\r') {
            ++Line;
            Column = 0;
        }
        ++Column;
    }
    return PrevChar;
}

// With the text at hand, the characters are taken in one step where the new PeekChar still
// comes from the text; being plain, only the last step can meet a line end.
inline void TSource::ReadPlain(std::size_t n) {
    const char* const cur = TextAhead();
    if (!cur || n > static_cast<std::size_t>(TextEnd - Next)) return ReadChars(n);
    RawText.append(cur, n);
    PrevChar = cur[n - 1];
    CurChar = cur[n];
    PeekChar = cur[n + 1];
    Next += n;
    if (CurChar == '\n') {
        ++Line;
        Column = 0;
    } else {
        Column += static_cast<int>(n);
    }
}

template <typename Accepts>
inline void TSource::ReadWhile(Accepts accepts) {
    if (const char* const from = TextAhead()) {
        const char* end = from;
        while (end < TextEnd && IsPlainChar(*end) && accepts(*end)) ++end;
        if (end != from) ReadPlain(static_cast<std::size_t>(end - from));
    }
    while (accepts(CurChar)) ReadChar();
}

// A run of one plain character before a plain one, such as the space between two tokens,
// is a single step. A longer run may hold line ends, which are counted as ReadChar counts
// them; it stops at an end mark's character and where the new PeekChar would lie past the
// text, and leaves the rest to ReadChar.
template <typename Accepts>
inline void TSource::SkipWhile(Accepts accepts) {
    if (!accepts(CurChar)) return;
    if (!accepts(PeekChar) && IsPlainChar(CurChar) && IsPlainChar(PeekChar) && Next < TextEnd) {
        PrevChar = CurChar;
        CurChar = PeekChar;
        PeekChar = *Next++;
        ++Column;
        return;
    }
    if (const char* const from = TextAhead(); from && CurChar != EndMark) {
        const char* const limit = TextEnd - 2;
        const char* c = from;
        int line = Line;
        int column = Column;
        // Each step makes *c current.
        do {
            ++c;
            if (*c == '\n') {
                ++line;
                column = 0;
            } else {
                if (c[-1] == '\r') {
                    ++line;
                    column = 0;
                }
                ++column;
            }
        } while (c < limit && *c != EndMark && accepts(*c));
        Line = line;
        Column = column;
        PrevChar = c[-1];
        CurChar = c[0];
        PeekChar = c[1];
        Next += c - from;
    }
    while (accepts(CurChar)) ReadChar();
}

}  // namespace tarvic
