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
    virtual ~TSource() = default;
    TSource(const TSource&) = delete;
    TSource& operator=(const TSource&) = delete;

    char ReadChar();
    // The same as `while (accepts(CurChar)) ReadChar();`.
    template <typename Accepts>
    void ReadWhile(Accepts accepts) { ReadRun<false>(accepts); }
    // The same for characters that the caller drops: RawText then holds only some of them.
    template <typename Accepts>
    void SkipWhile(Accepts accepts) { ReadRun<true>(accepts); }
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

protected:
    // Where the current token starts; kept apart from Line and Column so that a token
    // followed by a lone LF still reports the line it stands on.
    int TokenLine = 1;
    int TokenColumn = 1;
    void StartToken() {
        TokenLine = Line;
        TokenColumn = Column;
    }

private:
    [[noreturn]] void ReadPastEnd();
    char NextProviderChar();
    // ReadWhile and SkipWhile. With the whole text at hand, they take a run of plain
    // characters in one step.
    template <bool Skip, typename Accepts>
    void ReadRun(Accepts accepts);
    // Reads n characters at once, n >= 1: the text from PeekChar on holds at least n more
    // characters, and the characters that become current are plain.
    template <bool Skip>
    void TakeRun(std::size_t n);
    const std::string* Text = nullptr;  // the provider's whole text, when it has one
    std::size_t TextPos = 0;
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
    PeekChar = Text && TextPos < Text->size() ? (*Text)[TextPos++] : NextProviderChar();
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

template <bool Skip>
inline void TSource::TakeRun(std::size_t n) {
    const char* const peek = Text->data() + TextPos - 1;
    if constexpr (!Skip) {
        // CurChar is the text character before PeekChar, but for the priming space.
        if (TextPos >= 2) {
            RawText.append(peek - 1, n);
        } else {
            RawText += CurChar;
            RawText.append(peek, n - 1);
        }
    }
    Column += static_cast<int>(n);
    PrevChar = n >= 2 ? peek[n - 2] : CurChar;
    CurChar = peek[n - 1];
    PeekChar = peek[n];
    TextPos += n;
}

template <bool Skip, typename Accepts>
inline void TSource::ReadRun(Accepts accepts) {
    const auto takes = [&accepts](char c) { return IsPlainChar(c) && accepts(c); };
    for (;;) {
        // A plain PeekChar came from the text, at TextPos - 1. The step makes current the
        // plain character after the run, or else the run's last one, and leaves the end of
        // the text to ReadChar: the new PeekChar is a text character too.
        if (Text && TextPos < Text->size() && takes(CurChar) && IsPlainChar(PeekChar)) {
            const std::string& text = *Text;
            std::size_t end = TextPos - 1;
            while (end < text.size() && takes(text[end])) ++end;
            std::size_t last = end < text.size() ? end : text.size() - 1;
            if (last + 1 == text.size() || !IsPlainChar(text[last])) --last;
            TakeRun<Skip>(last + 2 - TextPos);
        }
        if (!accepts(CurChar)) return;
        ReadChar();
    }
}

}  // namespace tarvic
