#include "compiler/source/scanner.h"

#include <array>

namespace tarvic {

namespace {

// Character classes for TSource::ReadWhile, as lambdas so that each run loop has its test
// inline.
constexpr auto IsBlank = [](char c) { return static_cast<unsigned char>(c) < '!'; };
constexpr auto IsDecimal = [](char c) { return IsDigit(c); };
constexpr auto IsHexDigit = [](char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
};
// Letters, digits and the underscore, by a table over the byte values.
constexpr std::array<bool, 256> IdentChars = [] {
    std::array<bool, 256> chars{};
    for (int c = 0; c < 256; ++c)
        chars[c] = IsLetter(static_cast<char>(c)) || IsDigit(static_cast<char>(c)) || c == '_';
    return chars;
}();
constexpr auto IsIdentChar = [](char c) { return IdentChars[static_cast<unsigned char>(c)]; };

// Identifiers and hexadecimal digits are kept in upper case; both are ASCII.
void AssignUpper(std::string& to, const std::string& from) {
    to = from;
    for (char& c : to)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace

// Out of line, so that Scan has few registers to save before it hands the token on.
void TParser::SkipBlanks() {
    Reader.SkipWhile(IsBlank);
}

void TParser::Scan() {
    if (IsBlank(Reader.CurChar)) SkipBlanks();
    Reader.RawText.clear();
    Reader.Value.clear();
    Word = tk::Ident;
    Reader.StartToken();
    const char c = Reader.CurChar;
    if (c == '"' || c == '#' || c == '\'') ScanString();
    else if (c == '$') ScanHex();
    else if (IsDigit(c)) ScanNumber();
    else if (IsLetter(c) || c == '_') ScanIdent();
    else ScanSymbol();
}

void TParser::ScanString() {
    Kind = tk::String;
    for (;;) {
        if (Reader.CurChar == '\'') Reader.Value += Reader.ReadQuoted();
        else if (Reader.CurChar == '"') Reader.Value += ToUtf8(Reader.ReadQuoted(), Reader.CodePage);
        else if (Reader.CurChar == '#') Reader.Value += Reader.ReadCharCode();
        else return;
    }
}

void TParser::ScanHex() {
    Kind = tk::Integer;
    Reader.ReadChar();
    Reader.ReadWhile(IsHexDigit);
    AssignUpper(Reader.Value, Reader.RawText);  // the '$' and the digits
    if (Reader.Value.size() > 9) Error("P0544", "Ordinal overflow");
}

void TParser::ScanNumber() {
    Kind = tk::Integer;
    Reader.ReadWhile(IsDecimal);
    if (Reader.CurChar == '.' && Reader.PeekChar != '.') {
        Kind = tk::Real;
        Reader.ReadChar();
        Reader.ReadWhile(IsDecimal);
    }
    if (Reader.CurChar == 'e' && (Reader.PeekChar == '+' || Reader.PeekChar == '-' || IsDigit(Reader.PeekChar))) {
        Kind = tk::Real;
        Reader.ReadChar();
        if (Reader.CurChar == '+' || Reader.CurChar == '-') Reader.ReadChar();
        Reader.ReadWhile(IsDecimal);
    }
    Reader.Value = Reader.RawText;  // every character of the number
}

void TParser::ScanIdent() {
    Kind = tk::Ident;
    if (const char* const from = Reader.TextAhead()) {
        const char* end = from + 1;
        while (IsIdentChar(*end)) ++end;
        Reader.ReadPlain(static_cast<std::size_t>(end - from));
    } else {
        Reader.ReadWhile(IsIdentChar);
    }
    AssignUpper(Reader.Value, Reader.RawText);
    Word = KeywordKind(Reader.Value);
}

// A symbol is known by its first character and the one after it, and then read whole.
void TParser::ScanSymbol() {
    std::size_t length = 1;
    auto pair = [this, &length](char second, TTokenKind both, TTokenKind single) {
        if (Reader.PeekChar != second) return single;
        length = 2;
        return both;
    };
    TTokenKind kind;
    switch (Reader.CurChar) {
    case '(': kind = pair('*', tk::ParenComment, tk::LParen); break;
    case ')': kind = tk::RParen; break;
    case '*': kind = tk::Star; break;
    case '+': kind = tk::Plus; break;
    case ',': kind = tk::Comma; break;
    case '-': kind = tk::Minus; break;
    case '.': kind = pair('.', tk::DotDot, tk::Dot); break;
    case '/': kind = pair('/', tk::LineComment, tk::Slash); break;
    case ':': kind = pair('=', tk::Assign, tk::Colon); break;
    case ';': kind = tk::Semicolon; break;
    case '<':
        kind = Reader.PeekChar == '=' ? pair('=', tk::LessEqual, tk::Less)
                               : pair('>', tk::NotEqual, tk::Less);
        break;
    case '=': kind = tk::Equal; break;
    case '>': kind = pair('=', tk::GreaterEqual, tk::Greater); break;
    case '[': kind = tk::LBracket; break;
    case ']': kind = tk::RBracket; break;
    case '{': kind = pair('$', tk::Switch, tk::BraceComment); break;
    case '}': kind = tk::BraceCommentEnd; break;
    default: {
        const char c = Reader.ReadChar();
        Error("P0529", std::string("Unknown symbol ") + c);
    }
    }
    Reader.ReadPlain(length);
    Kind = kind;
    Reader.Value = Reader.RawText;
}

// An editor text that ends inside a brace or parenthesis comment is reported where the
// comment began, the one place that tells the user what was left open; the token is then
// the comment's opening symbol.
void TParser::SkipComment() {
    try {
        SkipCommentBody();
    } catch (const EndOfFile&) {
        if (Kind == tk::LineComment) throw;  // a line comment has nothing to close
        Reader.RawText = Kind == tk::ParenComment ? "(*" : Kind == tk::Switch ? "{$" : "{";
        Error("S0158", "Unexpected end of file");
    }
}

void TParser::SkipCommentBody() {
    switch (Kind) {
    case tk::LineComment:
        Reader.SkipWhile([](char c) { return c != '\n' && c != '\r'; });
        Reader.ReadChar();
        break;
    case tk::BraceComment:
    case tk::Switch:
        Reader.SkipWhile([](char c) { return c != '}'; });
        Reader.ReadChar();
        break;
    case tk::ParenComment:
        do {
            Reader.SkipWhile([](char c) { return c != '*'; });
        } while (!(Reader.ReadChar() == '*' && Reader.CurChar == ')'));
        Reader.ReadChar();
        break;
    default: break;
    }
}

TTokenKind TParser::Classify(std::initializer_list<TTokenKind> keywords) {
    if (Kind != tk::Ident || Word == tk::Ident) return Kind;
    for (TTokenKind k : keywords) {
        if (k == Word) {
            Kind = k;
            break;
        }
    }
    return Kind;
}

void TParser::Expect(TTokenKind kind) {
    if (!Accept(kind)) Error("P0702", "Unexpected token drop");
}

void TParser::ExpectText(std::string_view text) {
    if (Reader.Value != text) Error("P0675", std::string(text) + " expected");
    NextToken();
}

std::string TParser::ExpectIdent() {
    if (IsSymbolKind(Kind)) {
        if (TokenSymbolDeclaredHere()) Error("P0689", "Ident expected");
    } else if (Kind != tk::Ident) {
        Error("P0685", "Ident expected");
    }
    std::string name = Reader.Value;
    NextToken();
    return name;
}

}  // namespace tarvic
