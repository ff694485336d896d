#include "compiler/source/scanner.h"

#include <cctype>

namespace tarvic {

void TParser::Scan() {
    while (static_cast<unsigned char>(CurChar) < '!') ReadChar();
    RawText.clear();
    Value.clear();
    StartToken();
    const char c = CurChar;
    if (c == '"' || c == '#' || c == '\'') ScanString();
    else if (c == '$') ScanHex();
    else if (IsDigit(c)) ScanNumber();
    else if (IsLetter(c) || c == '_') ScanIdent();
    else ScanSymbol();
}

void TParser::ScanString() {
    Kind = tk::String;
    for (;;) {
        if (CurChar == '\'') Value += ReadQuoted();
        else if (CurChar == '"') Value += ToUtf8(ReadQuoted(), CodePage);
        else if (CurChar == '#') Value += ReadCharCode();
        else return;
    }
}

void TParser::ScanHex() {
    Kind = tk::Integer;
    Value.assign(1, '$');
    ReadChar();
    while (IsDigit(CurChar) || (CurChar >= 'A' && CurChar <= 'F') ||
           (CurChar >= 'a' && CurChar <= 'f'))
        Value += static_cast<char>(std::toupper(static_cast<unsigned char>(ReadChar())));
    if (Value.size() > 9) Error("P0544", "Ordinal overflow");
}

void TParser::ScanNumber() {
    Kind = tk::Integer;
    while (IsDigit(CurChar)) Value += ReadChar();
    if (CurChar == '.' && PeekChar != '.') {
        Kind = tk::Real;
        Value += ReadChar();
        while (IsDigit(CurChar)) Value += ReadChar();
    }
    if (CurChar == 'e' && (PeekChar == '+' || PeekChar == '-' || IsDigit(PeekChar))) {
        Kind = tk::Real;
        Value += ReadChar();
        if (CurChar == '+' || CurChar == '-') Value += ReadChar();
        while (IsDigit(CurChar)) Value += ReadChar();
    }
}

void TParser::ScanIdent() {
    Kind = tk::Ident;
    while (IsLetter(CurChar) || IsDigit(CurChar) || CurChar == '_')
        Value += static_cast<char>(std::toupper(static_cast<unsigned char>(ReadChar())));
}

void TParser::ScanSymbol() {
    const char c = ReadChar();
    auto pair = [this](char second, TTokenKind both, TTokenKind single) {
        if (!SkipIf(second)) return single;
        return both;
    };
    switch (c) {
    case '(': Kind = pair('*', tk::ParenComment, tk::LParen); break;
    case ')': Kind = tk::RParen; break;
    case '*': Kind = tk::Star; break;
    case '+': Kind = tk::Plus; break;
    case ',': Kind = tk::Comma; break;
    case '-': Kind = tk::Minus; break;
    case '.': Kind = pair('.', tk::DotDot, tk::Dot); break;
    case '/': Kind = pair('/', tk::LineComment, tk::Slash); break;
    case ':': Kind = pair('=', tk::Assign, tk::Colon); break;
    case ';': Kind = tk::Semicolon; break;
    case '<':
        if (SkipIf('=')) Kind = tk::LessEqual;
        else Kind = pair('>', tk::NotEqual, tk::Less);
        break;
    case '=': Kind = tk::Equal; break;
    case '>': Kind = pair('=', tk::GreaterEqual, tk::Greater); break;
    case '[': Kind = tk::LBracket; break;
    case ']': Kind = tk::RBracket; break;
    case '{': Kind = pair('$', tk::Switch, tk::BraceComment); break;
    case '}': Kind = tk::BraceCommentEnd; break;
    default: Error("P0529", std::string("Unknown symbol ") + c);
    }
    Value = RawText;
}

void TParser::SkipComment() {
    switch (Kind) {
    case tk::LineComment:
        while (CurChar != '\n' && CurChar != '\r') ReadChar();
        ReadChar();
        break;
    case tk::BraceComment:
    case tk::Switch:
        while (ReadChar() != '}') {}
        break;
    case tk::ParenComment:
        while (!(ReadChar() == '*' && CurChar == ')')) {}
        ReadChar();
        break;
    default: break;
    }
}

void TParser::NextToken() {
    for (;;) {
        Scan();
        if (Kind != tk::LineComment && Kind != tk::BraceComment && Kind != tk::ParenComment) return;
        SkipComment();
    }
}

TTokenKind TParser::Classify(std::initializer_list<TTokenKind> keywords) {
    if (Kind != tk::Ident) return Kind;
    for (TTokenKind k : keywords) {
        if (Value == Keywords[k]) {
            Kind = k;
            break;
        }
    }
    return Kind;
}

bool TParser::Accept(TTokenKind kind) {
    // A string literal that spells a keyword is still a string.
    if (Kind != kind && !(IsKeyword(kind) && IsKeywordToken(kind))) return false;
    NextToken();
    return true;
}

void TParser::Expect(TTokenKind kind) {
    if (!Accept(kind)) Error("P0702", "Unexpected token drop");
}

void TParser::ExpectText(std::string_view text) {
    if (Value != text) Error("P0675", std::string(text) + " expected");
    NextToken();
}

std::string TParser::ExpectIdent() {
    if (IsSymbolKind(Kind)) {
        if (LastSymbolDeclaredHere()) Error("P0689", "Ident expected");
    } else if (Kind != tk::Ident) {
        Error("P0685", "Ident expected");
    }
    std::string name = Value;
    NextToken();
    return name;
}

}  // namespace tarvic
