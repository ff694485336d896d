// The program driver end to end: program texts in, movie images or errors out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compile.h"
#include "tests/support/compile_helpers.h"

namespace tarvic {
namespace {

using test::CompileText;
using test::DoActionPayload;
using test::Hex;
using test::MovieBody;
using test::TCompileFlags;
using test::ToHex;

const Bytes Stage = Hex("80 00 01 f4 00 00 01 77 00 00 20 01 00");  // 800 x 600, 32 fps, 1 frame
const Bytes Attributes = Hex("44 11 00 00 00 00");
const Bytes White = Hex("43 02 ff ff ff");
const Bytes EmptyDoAction = Hex("3f 03 01 00 00 00 00");
const Bytes Closing = Hex("40 00 00 00");

// The DoAction payload of a program, or a description of its failure.
std::string ActionsOf(const std::string& text, const TCompileFlags& flags = {}) {
    const auto out = CompileText(text, flags);
    if (!out.Ok) return "failed: " + out.Code + " " + out.Message;
    return ToHex(DoActionPayload(out.Image));
}

TEST(Driver, EmptyProgramGivesTheMinimalMovie) {
    const auto out = CompileText("program P; begin end.");
    ASSERT_TRUE(out.Ok) << out.Code << " " << out.Message;
    EXPECT_EQ(ToHex(MovieBody(out.Image)),
              ToHex(Stage + Attributes + White + EmptyDoAction + Closing));
    EXPECT_EQ(ToHex(out.Image.substr(0, 8)), "43 57 53 09 2b 00 00 00");
    EXPECT_TRUE(out.Warnings.empty());
}

TEST(Driver, KeywordCaseLineEndsAndTextAfterTheFinalEndDoNotMatter) {
    const Bytes expected = Stage + Attributes + White + EmptyDoAction + Closing;
    const std::vector<std::string> texts = {
        "PROGRAM P; BEGIN END.",
        "Program Demo;\r\nBegin\r\nEnd.\r\n",
        "program P;\n{ comment }\nbegin // nothing\nend.",
        "program P; begin end. {",
        "program P; begin end. \xE9",
        "program P; begin end.'open",
        "program P; begin end.\n(* never closed",
    };
    for (const auto& text : texts) {
        const auto out = CompileText(text);
        ASSERT_TRUE(out.Ok) << text << ": " << out.Code << " " << out.Message;
        EXPECT_EQ(ToHex(MovieBody(out.Image)), ToHex(expected)) << text;
    }
}

TEST(Driver, ErrorsCarryCodeMessageAndPosition) {
    struct TCase {
        std::string Text;
        std::string Code;
        std::string Message;
        int Line;
        int Column;
    };
    const std::vector<TCase> cases = {
        {"program P; begin end;", "C6364", ". expected", 1, 21},
        {"program P;\r\nbegin\r\nend;", "C6364", ". expected", 3, 4},
        {"program P;\nbegin\n  end ;", "C6364", ". expected", 3, 7},
        {"program P; end.", "C7010", "BEGIN expected", 1, 12},
        {"begin end.", "P0702", "Unexpected token drop", 1, 1},
        {"program P begin end.", "P0702", "Unexpected token drop", 1, 11},
        {"program 1; begin end.", "P0685", "Ident expected", 1, 9},
        {"program Caf\xE9; begin end.", "P0529", "Unknown symbol \xE9", 1, 12},
        {"", "S0158", "Unexpected end of file", 1, 1},
        // A text that ends in a comment, or holds no token at all, ends where it began.
        {"program P;\n  { never closed\nbegin end.", "S0158", "Unexpected end of file", 2, 3},
        {std::string(40, '\0'), "S0158", "Unexpected end of file", 1, 1},
        {"\n \t\n", "S0158", "Unexpected end of file", 1, 1},
        // A byte-order mark before the text is skipped; columns count from after it.
        {"\xEF\xBB\xBFprogram P; begin end;", "C6364", ". expected", 1, 21},
        {"\xEF\xBB\xBF\xEF\xBB\xBFprogram P; begin end.", "P0529", "Unknown symbol \xEF", 1, 1},
        // A unit is only checked; success is reported at the "." after its final end.
        {"unit U; interface implementation end.", "C4400", "Unit is ok", 1, 37},
        {"unit U;\ninterface\nimplementation\nend.\n{", "C4400", "Unit is ok", 4, 4},
        {"unit U; interface implementation end;", "C6278", ". expected", 1, 37},
    };
    for (const auto& c : cases) {
        const auto out = CompileText(c.Text);
        EXPECT_FALSE(out.Ok) << c.Text;
        EXPECT_EQ(out.Code, c.Code) << c.Text;
        EXPECT_EQ(out.Message, c.Message) << c.Text;
        EXPECT_EQ(out.Line, c.Line) << c.Text;
        EXPECT_EQ(out.Column, c.Column) << c.Text;
        EXPECT_EQ(out.FileName, "/tmp/tarvic-test/Test.tvr") << c.Text;
    }
}

TEST(Driver, EditorTextEndingEarlyIsAPlainEndOfFile) {
    for (const char* text : {"program P;", "program P; begin", "program P; begin end",
                             "unit U; interface implementation"}) {
        const auto out = CompileText(text);
        EXPECT_FALSE(out.Ok) << text;
        EXPECT_EQ(out.Code, "") << text;
        EXPECT_EQ(out.Message, "Unexpected end of file") << text;
    }
}

TEST(Driver, DebugPutsTheDebuggerTagAfterTheBackground) {
    TCompileFlags flags;
    flags.Debug = true;
    const auto out = CompileText("program P; begin end.", flags);
    ASSERT_TRUE(out.Ok) << out.Code << " " << out.Message;
    const std::string hash = DefaultDebugPasswordHash;
    ASSERT_EQ(hash.size(), 28u);
    EXPECT_EQ(ToHex(MovieBody(out.Image)),
              ToHex(Stage + Attributes + White + Hex("3f 10 1f 00 00 00 00 00") + hash +
                    Hex("00") + EmptyDoAction + Closing));
}

TEST(Driver, TraceStatementsFillTheConstantPool) {
    EXPECT_EQ(ActionsOf("program P; begin trace('x') end."),
              "88 04 00 01 00 78 00 96 02 00 08 00 26 00");
    EXPECT_EQ(ActionsOf("program P;\nbegin\n  trace('a'); Trace('b');\n  TRACE('a');\nend."),
              "88 06 00 02 00 61 00 62 00 "
              "96 02 00 08 00 26 96 02 00 08 01 26 96 02 00 08 00 26 00");

    TCompileFlags cp1252;
    cp1252.CodePage = TCodePage::Windows1252;
    EXPECT_EQ(ActionsOf("program P; begin trace(\"\xE9\"'\xE9') end.", cp1252),
              "88 06 00 01 00 c3 a9 e9 00 96 02 00 08 00 26 00");

    // A failed compile leaves nothing in the pool of the next one.
    EXPECT_FALSE(CompileText("program P; begin trace('a') end;").Ok);
    EXPECT_EQ(ActionsOf("program P; begin trace('b') end."),
              "88 04 00 01 00 62 00 96 02 00 08 00 26 00");
}

}  // namespace
}  // namespace tarvic
