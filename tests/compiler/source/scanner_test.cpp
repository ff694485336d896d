// The token scanner: token kinds and values, comments, positions and scanner errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compiler/source/scanner.h"
#include "tests/support/error_case.h"

namespace tarvic {
namespace {

struct TToken {
    TTokenKind Kind;
    std::string Value;
    bool operator==(const TToken&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TToken& t) {
    return os << int(t.Kind) << ":" << testing::PrintToString(t.Value);
}

struct TPlace {
    int Line;
    int Column;
    bool operator==(const TPlace&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TPlace& p) {
    return os << p.Line << ":" << p.Column;
}

std::unique_ptr<TParser> ParserOver(const std::string& text,
                                    TCodePage codePage = TCodePage::Utf8) {
    auto p = std::make_unique<TParser>(std::make_unique<TStringProvider>("f.pas", text));
    p->Reader.CodePage = codePage;
    return p;
}

// Calls visit after every token of the text, until only blanks are left.
void ForEachToken(TParser& p, const std::function<void()>& visit) {
    for (;;) {
        while (p.Reader.CurChar != EndMark && static_cast<unsigned char>(p.Reader.CurChar) < '!') p.Reader.ReadChar();
        if (p.Reader.CurChar == EndMark) return;
        p.NextToken();
        visit();
    }
}

std::vector<TToken> Tokens(const std::string& text, TCodePage codePage = TCodePage::Utf8) {
    auto p = ParserOver(text, codePage);
    std::vector<TToken> tokens;
    ForEachToken(*p, [&] { tokens.push_back({p->Kind, p->Value}); });
    return tokens;
}

std::vector<TPlace> Places(TParser& p) {
    std::vector<TPlace> places;
    ForEachToken(p, [&] {
        const TPosition at = p.TokenPosition();
        places.push_back({at.Line, at.Column});
    });
    return places;
}

// ---------------------------------------------------------------------------------------

struct TTokenCase {
    std::string Text;
    std::vector<TToken> Expected;
};

TEST(Scanner, TokenKindsAndValues) {
    using namespace tk;
    const std::vector<TTokenCase> cases = {
        // Words: keywords are delivered as identifiers, upper-cased.
        {"begin Begin BEGIN", {{Ident, "BEGIN"}, {Ident, "BEGIN"}, {Ident, "BEGIN"}}},
        {"_a1 b_2 Length", {{Ident, "_A1"}, {Ident, "B_2"}, {Ident, "LENGTH"}}},
        {"x.y", {{Ident, "X"}, {Dot, "."}, {Ident, "Y"}}},
        // Punctuation.
        {"= > < >= <= <> + - * /",
         {{Equal, "="}, {Greater, ">"}, {Less, "<"}, {GreaterEqual, ">="}, {LessEqual, "<="},
          {NotEqual, "<>"}, {Plus, "+"}, {Minus, "-"}, {Star, "*"}, {Slash, "/"}}},
        {".. := , : ; . ( ) [ ] }",
         {{DotDot, ".."}, {Assign, ":="}, {Comma, ","}, {Colon, ":"}, {Semicolon, ";"},
          {Dot, "."}, {LParen, "("}, {RParen, ")"}, {LBracket, "["}, {RBracket, "]"},
          {BraceCommentEnd, "}"}}},
        {"< >a:b", {{Less, "<"}, {Greater, ">"}, {Ident, "A"}, {Colon, ":"}, {Ident, "B"}}},
        {"end.", {{Ident, "END"}, {Dot, "."}}},
        // Conditional compilation is the scanner's: the text left out gives no token.
        {"{$IFDEF SWF}a{$ELSE}b{$ENDIF}c", {{Ident, "A"}, {Ident, "C"}}},
        {"{$DEFINE X}{$UNDEF SWF}{$IFNDEF X}a{$ENDIF}{$IFDEF SWF}b{$ELSE}c{$ENDIF}d", {{Ident, "C"}, {Ident, "D"}}},
        // Numbers.
        {"123", {{Integer, "123"}}},
        {"1..5", {{Integer, "1"}, {DotDot, ".."}, {Integer, "5"}}},
        {"1.5", {{Real, "1.5"}}},
        {"1.", {{Real, "1."}}},
        {"1.5e3", {{Real, "1.5e3"}}},
        {"1.5E3", {{Real, "1.5"}, {Ident, "E3"}}},
        {"2e-3 2e+3 1.e5", {{Real, "2e-3"}, {Real, "2e+3"}, {Real, "1.e5"}}},
        {"2e", {{Integer, "2"}, {Ident, "E"}}},
        {"$FFFFFFFF", {{Integer, "$FFFFFFFF"}}},
        {"$0aBc", {{Integer, "$0ABC"}}},
        {"$fg", {{Integer, "$F"}, {Ident, "G"}}},
        // Strings: adjacent pieces form one literal.
        {"'It''s'", {{String, "It's"}}},
        {"'a'#13#10\"b\"", {{String, "a\r\nb"}}},
        {"#255 #$FF #$ff", {{String, "\xFF"}, {String, "\xFF"}, {String, "\xFF"}}},
        {"#65#66", {{String, "AB"}}},
        {"#0", {{String, std::string(1, '\0')}}},
        {"'' ''''", {{String, ""}, {String, "'"}}},
        {"\"a\"\"b\"", {{String, "a\"b"}}},
        {"'a' 'b'", {{String, "a"}, {String, "b"}}},
        {"'x'y", {{String, "x"}, {Ident, "Y"}}},
        // An accented letter is fine inside a string or a comment.
        {"'caf\xE9'", {{String, "caf\xE9"}}},
        {"{ caf\xE9 } x", {{Ident, "X"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.Text), c.Expected) << c.Text;
}

TEST(Scanner, CommentsAreSkippedAndDoNotNest) {
    const std::vector<std::string> texts = {
        "{ a (* b } x",    "(* a } b *) x", "// c\nx", "// c\r\nx",  "// c\rx",
        "(**) x",          "(* a **) x",    "{}x",     "(*)*) x",    "{ // }x",
        "// { (*\r\n x",
    };
    for (const auto& text : texts)
        EXPECT_EQ(Tokens(text), (std::vector<TToken>{{tk::Ident, "X"}})) << text;
    EXPECT_EQ(Tokens("a{c}b//d\nc(*e*)d"),
              (std::vector<TToken>{{tk::Ident, "A"}, {tk::Ident, "B"}, {tk::Ident, "C"},
                                   {tk::Ident, "D"}}));
}

TEST(Scanner, DoubleQuotedPiecesAreConvertedFromTheCodePage) {
    struct TCase {
        std::string Text;
        TCodePage CodePage;
        std::string Value;
    };
    const std::vector<TCase> cases = {
        {"\"\xE9\"", TCodePage::Windows1252, "\xC3\xA9"},
        {"'\xE9'", TCodePage::Windows1252, "\xE9"},
        {"\"\x80\"", TCodePage::Windows1252, "\xE2\x82\xAC"},
        // Character codes and single-quoted pieces of the same literal stay bytes.
        {"\"\xE9\"#233'\xE9'", TCodePage::Windows1252, "\xC3\xA9\xE9\xE9"},
        {"\"\xC3\xA9\"", TCodePage::Utf8, "\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.Text, c.CodePage), (std::vector<TToken>{{tk::String, c.Value}}))
            << c.Text;
}

TEST(Scanner, TokenPositionsAcrossLineEnds) {
    struct TCase {
        std::string Text;
        std::vector<TPlace> Expected;
    };
    const std::vector<TCase> cases = {
        {"ab cd", {{1, 1}, {1, 4}}},
        {"a\r\nb", {{1, 1}, {2, 1}}},
        {"a\nb", {{1, 1}, {2, 1}}},
        {"a\rb", {{1, 1}, {2, 1}}},
        {"a\n\nb", {{1, 1}, {3, 1}}},
        {"a\r\rb", {{1, 1}, {3, 1}}},
        {"a\r\n\r\n  b", {{1, 1}, {3, 3}}},
        {"\n\tx := 'y'\n", {{2, 2}, {2, 4}, {2, 7}}},
        {"x{\n}y", {{1, 1}, {2, 2}}},
        {"'a'\r\n#65", {{1, 1}, {2, 1}}},
    };
    for (const auto& c : cases) {
        auto p = ParserOver(c.Text);
        EXPECT_EQ(Places(*p), c.Expected) << testing::PrintToString(c.Text);
    }

    // The editor provider ends every line with CR LF.
    const std::vector<std::string> lines = {"program P;", "", "  begin"};
    TParser p(std::make_unique<TStringsProvider>("p.tvr", lines));
    std::vector<TPlace> places;
    for (int i = 0; i < 4; ++i) {
        p.NextToken();
        places.push_back({p.TokenPosition().Line, p.TokenPosition().Column});
    }
    EXPECT_EQ(places, (std::vector<TPlace>{{1, 1}, {1, 9}, {1, 10}, {3, 3}}));
}

// ---------------------------------------------------------------------------------------

// An error the scanner must raise when the action runs over the case's text.
struct TScanErrorCase {
    test::TErrorCase Error;
    std::function<void(TParser&)> Action;
};

void ScanToEnd(TParser& p) { ForEachToken(p, [] {}); }

TEST(Scanner, ErrorsAndTheirPositions) {
    auto expect = [](TTokenKind kind) { return [kind](TParser& p) { p.NextToken(); p.Expect(kind); }; };
    const std::vector<TScanErrorCase> cases = {
        {{"empty text", "", "S0158", "Unexpected end of file", 1, 1, "f.pas"}, [](TParser& p) { p.NextToken(); }},
        {{"unclosed brace comment", "{ abc", "S0158", "Unexpected end of file", 1, 6, "f.pas"}, ScanToEnd},
        {{"unclosed brace on line 2", "x\r\n{ a", "S0158", "Unexpected end of file", 2, 4, "f.pas"}, ScanToEnd},
        {{"unclosed paren comment", "(* abc *", "S0158", "Unexpected end of file", 1, 9, "f.pas"}, ScanToEnd},
        {{"line comment at the end", "x // c", "S0158", "Unexpected end of file", 1, 7, "f.pas"}, ScanToEnd},
        {{"string to line end", "x := 'abc\r\ny", "S0206", "Open string", 1, 6, "f.pas"}, ScanToEnd},
        {{"string to lone LF", "  'abc\ndef'", "S0206", "Open string", 1, 3, "f.pas"}, ScanToEnd},
        {{"second piece to line end", "x #13'ab\n", "S0206", "Open string", 1, 3, "f.pas"}, ScanToEnd},
        {{"hex code of three digits", "#$100", "S0231", "Byte overflow", 1, 1, "f.pas"}, ScanToEnd},
        {{"hex code not a number", "'a'#$1G", "S0088", "Invalid number", 1, 1, "f.pas"}, ScanToEnd},
        {{"hex code without digits", "#$", "S0088", "Invalid number", 1, 1, "f.pas"}, ScanToEnd},
        {{"decimal code above 255", "x #256", "S0235", "Byte overflow", 1, 3, "f.pas"}, ScanToEnd},
        {{"code without digits", "#a", "S0095", "Invalid number", 1, 1, "f.pas"}, ScanToEnd},
        {{"code above 32 bits", "#4294967296", "S0103", "Cardinal overflow", 1, 1, "f.pas"}, ScanToEnd},
        {{"accented letter in a name", "caf\xE9", "P0529", "Unknown symbol \xE9", 1, 4, "f.pas"}, ScanToEnd},
        {{"unknown character", "a ? b", "P0529", "Unknown symbol ?", 1, 3, "f.pas"}, ScanToEnd},
        {{"hex literal of nine digits", "$100000000", "P0544", "Ordinal overflow", 1, 1, "f.pas"}, ScanToEnd},
        {{"hex literal on line 2", "x\n  $123456789A", "P0544", "Ordinal overflow", 2, 3, "f.pas"}, ScanToEnd},
        {{"expect", "a;", "P0702", "Unexpected token drop", 1, 1, "f.pas"}, expect(tk::Semicolon)},
        {{"expect before lone LF", "a\nb", "P0702", "Unexpected token drop", 1, 1, "f.pas"}, expect(tk::Semicolon)},
        {{"expect before CR LF", "a\r\nb", "P0702", "Unexpected token drop", 1, 1, "f.pas"}, expect(tk::Semicolon)},
        {{"expect before lone CR", "a\rb", "P0702", "Unexpected token drop", 1, 1, "f.pas"}, expect(tk::Semicolon)},
        {{"expect text", "  x begin",
         "P0675", "BEGIN expected", 1, 3, "f.pas"}, [](TParser& p) { p.NextToken(); p.ExpectText("BEGIN"); }},
        {{"expect ident on a number", "1",
         "P0685", "Ident expected", 1, 1, "f.pas"}, [](TParser& p) { p.NextToken(); p.ExpectIdent(); }},
        {{"expect ident on a symbol", "a\n  ;",
         "P0685", "Ident expected", 2, 3, "f.pas"},
         [](TParser& p) { p.NextToken(); p.ExpectIdent(); p.ExpectIdent(); }},
    };
    for (const auto& [error, action] : cases) {
        auto p = ParserOver(error.Text);
        try {
            action(*p);
            ADD_FAILURE() << error.Name << ": no error";
        } catch (const CompilerException& e) {
            EXPECT_TRUE(test::StopsAt(e, error));
        }
    }
}

// The stage's switches go to the scanner's settings; a media switch goes on to its sink with
// the token after the switch's name current, and is unknown without one.
TEST(Scanner, SwitchesGoToTheSettingsAndTheSink) {
    struct TSink final : TSwitchSink {
        TParser* P = nullptr;
        std::vector<std::string> Seen;
        void MediaSwitch(const std::string& name) override {
            Seen.push_back(name + " " + P->Value);
            P->SkipToSwitchEnd();
        }
    };
    auto p = ParserOver("{$FRAME_WIDTH 640}{$BITMAP 'a.png'} x {$FRAME_RATE $18}{$LINK y} z");
    TMovieSettings settings;
    TSink sink;
    sink.P = p.get();
    p->Settings = &settings;
    p->Switches = &sink;
    std::vector<std::string> names;
    ForEachToken(*p, [&] { names.push_back(p->Value); });
    EXPECT_EQ(names, (std::vector<std::string>{"X", "Z"}));
    EXPECT_EQ(sink.Seen, (std::vector<std::string>{"BITMAP a.png", "LINK Y"}));
    EXPECT_EQ(settings.FrameWidth, 640);
    EXPECT_EQ(settings.FrameRate, 0x18);

    auto alone = ParserOver("  {$BITMAP 'a.png'}");
    try {
        alone->NextToken();
        ADD_FAILURE() << "no error";
    } catch (const CompilerException& e) {
        EXPECT_TRUE(test::StopsAt(e, {"media switch without a sink", "  {$BITMAP 'a.png'}", "C0956", "Unknown switch BITMAP", 1, 3, "f.pas"}));
    }
}

TEST(Scanner, EditorTextEndingEarlyRaisesEndOfFile) {
    TParser p(std::make_unique<TStringsProvider>("p.tvr", std::vector<std::string>{"x"}));
    p.NextToken();
    EXPECT_EQ(p.Value, "X");
    EXPECT_THROW(p.NextToken(), EndOfFile);
}

TEST(Scanner, EditorTextEndingInsideACommentIsReportedWhereItBegan) {
    struct TCase {
        std::vector<std::string> Lines;
        TPlace At;
    };
    const std::vector<TCase> cases = {
        {{"x { abc"}, {1, 3}},
        {{"x", "  (* y", "z"}, {2, 3}},
        {{"x (* a *", ")"}, {1, 3}},
    };
    for (const auto& c : cases) {
        TParser p(std::make_unique<TStringsProvider>("p.tvr", c.Lines));
        p.NextToken();
        try {
            p.NextToken();
            ADD_FAILURE() << c.Lines.back() << ": no error";
        } catch (const CompilerException& e) {
            EXPECT_EQ(e.Code, "S0158");
            EXPECT_STREQ(e.what(), "Unexpected end of file");
            EXPECT_EQ((TPlace{e.Line, e.Column}), c.At) << c.Lines[0];
            EXPECT_EQ(e.FileName, "p.tvr");
        }
    }
}

// ---------------------------------------------------------------------------------------

// Hands out another provider's characters one at a time, without its whole text, so that
// the reader takes the character-by-character path.
class TCharByCharProvider final : public TSourceProvider {
public:
    explicit TCharByCharProvider(std::unique_ptr<TSourceProvider> inner)
        : TSourceProvider(inner->FileName), Inner(std::move(inner)) {}
    bool AtEnd() override { return Inner->AtEnd(); }
    char GetChar() override { return Inner->GetChar(); }
    bool EndIsError() const override { return Inner->EndIsError(); }

private:
    std::unique_ptr<TSourceProvider> Inner;
};

// The reader's state after each token, and how the text ended.
std::vector<std::string> ReaderTrace(std::unique_ptr<TSourceProvider> provider) {
    TParser p(std::move(provider));
    std::vector<std::string> trace;
    auto state = [&p] {
        const TPosition at = p.TokenPosition();
        const TPosition after = p.AfterToken();
        return testing::PrintToString(std::vector<std::string>{
            std::to_string(p.Kind), p.Value, p.RawText,
            std::string{p.Reader.PrevChar, p.Reader.CurChar, p.Reader.PeekChar},
            std::to_string(p.Reader.Line) + ":" + std::to_string(p.Reader.Column),
            std::to_string(at.Line) + ":" + std::to_string(at.Column),
            std::to_string(after.Line) + ":" + std::to_string(after.Column)});
    };
    trace.push_back(state());
    try {
        for (int i = 0; i < 100; ++i) {
            p.NextToken();
            trace.push_back(state());
        }
    } catch (const CompilerException& e) {
        trace.push_back(e.Code + " " + e.what() + " at " + std::to_string(e.Line) + ":" +
                        std::to_string(e.Column) + " " + state());
    } catch (const EndOfFile&) {
        // The compile ends there; only the token's place still counts, for an ELSE that
        // has no ENDIF.
        const TPosition at = p.TokenPosition();
        trace.push_back("EndOfFile at " + std::to_string(at.Line) + ":" +
                        std::to_string(at.Column));
    }
    return trace;
}

TEST(Scanner, WholeTextRunsReadLikeSingleCharacters) {
    // Runs that touch the start or the end of the text, line breaks of every kind, and the
    // end mark's character inside the text.
    const std::vector<std::string> texts = {
        "", "x", "abc", " x", "  abc  ", "ab cd", "a\tb\x01c",
        "a\r\n  b\r\n", "a\rb\n\nc", "a\n\r  b", "\r\n\r\nx", "if x then y := 1;\r\n",
        "ab\x1b cd", "ab \x1b", "'a\x1b" "b'", "{ \x1b }", "// \x1b\n",
        "x 12.5e+3 1..2 $ff $1234567890", "12", "'It''s' 'a'#65", "'open",
        "{ a\r\n b } x", "(* a\r\n * b **) y", "(* a *", "{ a", "x // c", "x // c\r\ny", "{$R x}z",
        // One blank between tokens, and blanks before line ends and the end of the text.
        "a b", "a \nb", "a \rb", "a\t\r\n b", "x y ", "a b\x1b",
        // Names and symbols that end at a line end or the end of the text.
        "ab\n", "ab\r", "x:=y;\r\n", "a<=b<>c>=d..e", "(x)\n", ":", ":=", "<>", "a\x1b",
    };
    for (const std::string& text : texts) {
        std::vector<std::string> lines(1);
        for (char c : text) {
            if (c == '\n') lines.emplace_back();
            else lines.back() += c;
        }
        EXPECT_EQ(ReaderTrace(std::make_unique<TStringProvider>("f.pas", text)),
                  ReaderTrace(std::make_unique<TCharByCharProvider>(
                      std::make_unique<TStringProvider>("f.pas", text))))
            << testing::PrintToString(text);
        // The editor's lines, whose end is an EndOfFile.
        EXPECT_EQ(ReaderTrace(std::make_unique<TStringsProvider>("p.tvr", lines)),
                  ReaderTrace(std::make_unique<TCharByCharProvider>(
                      std::make_unique<TStringsProvider>("p.tvr", lines))))
            << testing::PrintToString(text);
    }

    // A run that starts at the priming space, which the parser itself always skips.
    auto primed = [](std::unique_ptr<TSourceProvider> provider) {
        TSource s(std::move(provider));
        s.ReadWhile([](char c) { return c != 'c'; });
        return s.RawText + "|" + s.PrevChar + s.CurChar + s.PeekChar + "|" +
               std::to_string(s.Column);
    };
    EXPECT_EQ(primed(std::make_unique<TStringProvider>("f.pas", "ab cd")), " ab | cd|4");
    EXPECT_EQ(primed(std::make_unique<TCharByCharProvider>(
                  std::make_unique<TStringProvider>("f.pas", "ab cd"))),
              " ab | cd|4");
}

// ---------------------------------------------------------------------------------------

TEST(Parser, AcceptMatchesKeywordsInAnyCase) {
    for (const char* text : {"begin ; x", "Begin ; x", "BEGIN ; x"}) {
        auto p = ParserOver(text);
        p->NextToken();
        EXPECT_FALSE(p->Accept(tk::End)) << text;
        EXPECT_FALSE(p->Accept(tk::Semicolon)) << text;
        EXPECT_EQ(p->Kind, tk::Ident) << text;
        EXPECT_TRUE(p->Accept(tk::Begin)) << text;
        EXPECT_EQ(p->Kind, tk::Semicolon) << text;
        EXPECT_TRUE(p->Accept(tk::Semicolon)) << text;
    }
    auto p = ParserOver("ENDX");
    p->NextToken();
    EXPECT_FALSE(p->Accept(tk::End));
}

TEST(Parser, ClassifyTurnsOnlyExpectedWordsIntoKeywords) {
    struct TCase {
        std::string Text;
        TTokenKind Expected;
    };
    const std::vector<TCase> cases = {
        {"length", tk::Length},
        {"Sort", tk::Sort},
        {"copy", tk::Ident},         // a keyword, but not one of the set
        {"'LENGTH'", tk::String},    // only identifiers are classified
        {"lengths", tk::Ident},
    };
    for (const auto& c : cases) {
        auto p = ParserOver(c.Text);
        p->NextToken();
        EXPECT_EQ(p->Classify({tk::Length, tk::Sort}), c.Expected) << c.Text;
        EXPECT_EQ(p->Kind, c.Expected) << c.Text;
    }
}

TEST(Parser, ExpectIdentReturnsTheNameAndMovesOn) {
    auto p = ParserOver("Count := 1");
    p->NextToken();
    EXPECT_EQ(p->ExpectIdent(), "COUNT");
    EXPECT_EQ(p->Kind, tk::Assign);

    // A looked-up name is taken again when no scope claims it.
    auto q = ParserOver("Count ;");
    q->NextToken();
    q->Kind = tk::Variable;
    EXPECT_EQ(q->ExpectIdent(), "COUNT");
    EXPECT_EQ(q->Kind, tk::Semicolon);
}

TEST(Keywords, NumbersFollowTheKeywordTable) {
    struct TCase {
        int Number;
        std::string_view Text;
    };
    const std::vector<TCase> cases = {
        {0, "PROGRAM"}, {9, "BEGIN"},  {10, "END"},  {13, "EXTERNAL"}, {27, "NIL"},
        {48, "SELF"},   {59, "SHRI"},  {60, "SHR"},  {72, "CHR"},      {81, "TRACE"},
    };
    EXPECT_EQ(Keywords.size(), 82u);
    for (const auto& c : cases) EXPECT_EQ(Keywords[static_cast<std::size_t>(c.Number)], c.Text);
    EXPECT_EQ(Keywords[tk::Trace], "TRACE");
    EXPECT_EQ(Keywords[tk::Shri], "SHRI");
    EXPECT_EQ(Keywords[tk::Unit], "UNIT");
}

TEST(Keywords, KeywordKindFindsEveryKeywordAndNothingElse) {
    for (std::size_t k = 0; k < Keywords.size(); ++k)
        EXPECT_EQ(KeywordKind(Keywords[k]), k) << Keywords[k];
    for (std::string_view word :
         {"", "X", "END_", "ENDX", "EN", "end", "SHRII", "PROGRAMS", "IMPLEMENTATIO"})
        EXPECT_EQ(KeywordKind(word), tk::Ident) << word;
}

}  // namespace
}  // namespace tarvic
