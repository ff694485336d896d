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
    void StartToken();

private:
    char NextProviderChar();
    const std::string* Text = nullptr;  // the provider's whole text, when it has one
    std::size_t TextPos = 0;
    bool EndIsError = false;
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace tarvic
