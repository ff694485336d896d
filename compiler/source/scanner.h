// The token scanner: pulled one token at a time by the compiler.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compile.h"  // TMovieSettings
#include "compiler/source/reader.h"
#include "compiler/source/tokens.h"

namespace tarvic {

// The branches of an open conditional block: the first one, or its ELSE.
enum class TIfBranch : std::uint8_t { Then, Else };

// Who takes the switches of media and exports that the scanner meets, each with the token
// after its name current; the scanner reads the others itself.
class TSwitchSink {
public:
    virtual void MediaSwitch(const std::string& name) = 0;

protected:
    ~TSwitchSink() = default;
};

// The scanner reads its file through the reader it owns; its users see the current token
// (its kind, text and value, its place) and raise errors there. It reads the switches too:
// conditional compilation, and the stage's settings into Settings; the media switches go on
// to Switches.
class TParser {
public:
    explicit TParser(std::unique_ptr<TSourceProvider> provider) : Reader(std::move(provider)) {}
    virtual ~TParser() = default;
    TParser(const TParser&) = delete;
    TParser& operator=(const TParser&) = delete;

    void Scan();
    // Scans up to the next token that is neither a comment nor a switch, nor in a branch of
    // conditional compilation that is left out.
    void NextToken() {
        for (;;) {
            Scan();
            if (Kind == tk::LineComment || Kind == tk::BraceComment || Kind == tk::ParenComment) {
                SkipComment();
                continue;
            }
            if (Kind != tk::Switch) return;
            RunSwitch();
            if (Kind != tk::BraceCommentEnd) Error("P0702", "Unexpected token drop");
        }
    }
    // Scans up to the `}` that ends the current switch.
    void SkipToSwitchEnd();

    TTokenKind Classify(std::initializer_list<TTokenKind> keywords);
    bool Accept(TTokenKind kind) {
        // A string literal that spells a keyword is still a string.
        if (Kind != kind && !(IsKeyword(kind) && IsKeywordToken(kind))) return false;
        NextToken();
        return true;
    }
    void Expect(TTokenKind kind);
    void ExpectText(std::string_view text);
    std::string ExpectIdent();

    // True when the current token is the keyword, whatever its kind after a lookup.
    bool IsKeywordToken(TTokenKind keyword) const {
        return (Kind == keyword || Kind == tk::Ident || IsSymbolKind(Kind)) && Word == keyword;
    }

    // The one error routine: raises CompilerException at the current token.
    [[noreturn]] void Error(std::string_view code, const std::string& message) const {
        Reader.Error(code, message);
    }
    // The same at a given place, such as a symbol's declaration.
    [[noreturn]] static void ErrorAt(std::string_view code, const std::string& message,
                                     const TPosition& at) {
        TSource::ErrorAt(code, message, at);
    }
    TPosition TokenPosition() const { return Reader.TokenPosition(); }  // its first character
    TPosition AfterToken() const { return Reader.AfterToken(); }        // just after it
    const std::string& FileName() const { return Reader.FileName(); }
    std::int32_t ParseInteger(const std::string& text) { return Reader.ParseInteger(text); }
    int IntegerBits(const std::string& digits) { return Reader.IntegerBits(digits); }

    TSource Reader;
    TTokenKind Kind = tk::Ident;
    TTokenKind Word = tk::Ident;  // the keyword a name token spells, else tk::Ident
    // The current token as written, and its value (a string's characters, a name in upper
    // case, a number's digits); the reader's, which gathers them.
    std::string& RawText = Reader.RawText;
    std::string& Value = Reader.Value;
    int Depth = 0;  // with scopes passed by the last name lookup

    // The names defined for conditional compilation, and the blocks open around the token.
    std::vector<std::string> Defines{"TARVIC", "SWF", "SWF8"};
    std::vector<TIfBranch> IfStack;
    TMovieSettings* Settings = nullptr;  // where the stage's switches go; none: they are checked only
    TSwitchSink* Switches = nullptr;     // none: a media switch is unknown

protected:
    // Skips the comment whose opening token was just scanned; its text is dropped, and
    // RawText holds only part of it until the next Scan.
    void SkipComment();
    // ExpectIdent accepts a looked-up name only when it was declared in an outer scope.
    virtual bool TokenSymbolDeclaredHere() const { return false; }

private:
    void RunSwitch();
    std::string SwitchName();
    void NumericSwitch(const std::string& name);
    void IfSwitch(bool ifdef);
    void ElseSwitch();
    std::string SkipBranch(bool elseEnds, std::string_view elseCode);
    void SkipCommentBody();
    void SkipBlanks();
    void ScanString();
    void ScanHex();
    void ScanNumber();
    void ScanIdent();
    void ScanSymbol();
};

}  // namespace tarvic
