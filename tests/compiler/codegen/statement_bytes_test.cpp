// Golden bytes of the code shapes that statements and operators compile to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/compile_helpers.h"

namespace tarvic::test {
namespace {

// The program's action code: the DoAction payload without the pool record and the end
// marker. External globals keep their own names and add no declaration code.
Bytes CodeOf(const std::string& text) {
    const TOutcome out = CompileText(text);
    EXPECT_TRUE(out.Ok) << out.Code << " " << out.Message << " at " << out.Line << ":" << out.Column;
    if (!out.Ok) return {};
    Bytes payload = DoActionPayload(out.Image);
    std::size_t start = 0;
    if (!payload.empty() && static_cast<unsigned char>(payload[0]) == 0x88)
        start = 3 + (static_cast<unsigned char>(payload[1]) | static_cast<unsigned char>(payload[2]) << 8);
    return payload.substr(start, payload.size() - start - 1);
}

struct TShapeCase {
    const char* Name;
    const char* Declarations;
    const char* Body;
    const char* Expected;  // hexadecimal pairs
};

class StatementBytes : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(StatementBytes, MatchTheDocumentedShape) {
    const TShapeCase& c = GetParam();
    const std::string text = std::string("program P;\n") + c.Declarations + "\nbegin\n" + c.Body + "\nend.\n";
    EXPECT_EQ(ToHex(CodeOf(text)), ToHex(Hex(c.Expected))) << text;
}

constexpr const char* IntVar = "var i: Integer external;";

const TShapeCase Shapes[] = {
    // Store 1; test 3 < i; body; step; a jump back onto the test.
    {"For", IntVar, "for i := 1 to 3 do trace('x')",
     "96 07 00 08 00 07 01 00 00 00 1D"
     "96 07 00 07 03 00 00 00 08 00 1C 48 9D 02 00 15 00"
     "96 02 00 08 01 26"
     "96 04 00 08 00 08 00 1C 50 1D"
     "99 02 00 DA FF"},
    {"ForDownTo", IntVar, "for i := 3 downto 1 do trace('x')",
     "96 07 00 08 00 07 03 00 00 00 1D"
     "96 07 00 07 01 00 00 00 08 00 1C 67 9D 02 00 15 00"
     "96 02 00 08 01 26"
     "96 04 00 08 00 08 00 1C 51 1D"
     "99 02 00 DA FF"},
    {"While", IntVar, "while i < 3 do inc(i)",
     "96 02 00 08 00 1C 96 05 00 07 03 00 00 00 48 12 9D 02 00 0F 00"
     "96 04 00 08 00 08 00 1C 50 1D"
     "99 02 00 DC FF"},
    {"Repeat", IntVar, "repeat inc(i) until i > 2",
     "96 04 00 08 00 08 00 1C 50 1D"
     "96 02 00 08 00 1C 96 05 00 07 02 00 00 00 67 12"
     "9D 02 00 E1 FF"},
    {"RepeatWithSemicolon", IntVar, "repeat inc(i); until i > 2",
     "96 04 00 08 00 08 00 1C 50 1D"
     "96 02 00 08 00 1C 96 05 00 07 02 00 00 00 67 12"
     "9D 02 00 E1 FF"},
    {"IfElse", IntVar, "if i = 1 then trace('a') else trace('b')",
     "96 02 00 08 00 1C 96 05 00 07 01 00 00 00 49 12 9D 02 00 0B 00"
     "96 02 00 08 01 26 99 02 00 06 00 96 02 00 08 02 26"},
    {"IfWithoutElse", IntVar, "if i = 1 then trace('a')",
     "96 02 00 08 00 1C 96 05 00 07 01 00 00 00 49 12 9D 02 00 06 00 96 02 00 08 01 26"},
    // Selector; value test of 1 skipping its branch on a mismatch; range 2..3 testing below,
    // then above; the else branch; the selector popped.
    {"CaseValuesRangesElse", IntVar, "case i of 1: trace('a'); 2..3: trace('b'); else trace('c') end",
     "96 02 00 08 00 1C"
     "4C 96 05 00 07 01 00 00 00 49 12 9D 02 00 0B 00"
     "96 02 00 08 01 26 99 02 00 2F 00"
     "4C 96 05 00 07 02 00 00 00 48 9D 02 00 1A 00"
     "4C 96 05 00 07 03 00 00 00 67 9D 02 00 0B 00"
     "96 02 00 08 02 26 99 02 00 06 00"
     "96 02 00 08 03 26"
     "17"},
    // A value label followed by more labels jumps over them on a match.
    {"CaseLabelList", IntVar, "case i of 1, 5: trace('a'); end",
     "96 02 00 08 00 1C"
     "4C 96 05 00 07 01 00 00 00 49 9D 02 00 10 00"
     "4C 96 05 00 07 05 00 00 00 49 12 9D 02 00 06 00"
     "96 02 00 08 01 26"
     "17"},
    {"WithVariantMember", "var v: Variant external;", "with v do .x := 1",
     "96 02 00 08 00 1C 94 02 00 11 00"
     "96 02 00 08 00 1C 96 07 00 08 01 07 01 00 00 00 4F"},
    {"WithVariantCall", "var m: Variant external;", "with m do .lineTo(200, 100)",
     "96 02 00 08 00 1C 94 02 00 16 00"
     "96 11 00 07 64 00 00 00 07 C8 00 00 00 07 02 00 00 00 08 01 3D 17"},
    {"Abs", IntVar, "trace(IntToStr(Abs(i)))",
     "96 02 00 08 00 1C 4C 96 05 00 07 00 00 00 00 67 9D 02 00 0A 00"
     "96 05 00 07 00 00 00 00 4D 0B 4B 26"},
    // The characters before the position, the new one, and those after it.
    {"CharacterAssignment", "var s: string external;", "s[2] := 'x'",
     "96 04 00 08 00 08 00 1C 96 0A 00 07 01 00 00 00 07 02 00 00 00 51 35"
     "96 02 00 08 01 47"
     "96 02 00 08 00 1C 96 05 00 07 02 00 00 00 50 96 02 00 08 00 1C 31 35 47 1D"},
    {"StringIndex", "var s: string external;", "trace(s[2])",
     "96 05 00 07 02 00 00 00 51 96 07 00 07 01 00 00 00 08 00 1C 96 02 00 08 01 52 26"},
    {"Include", "type TC = (A, B, C); var s: set of TC external;", "include(s, B)",
     "96 04 00 08 00 08 00 1C 96 0A 00 07 01 00 00 00 07 01 00 00 00 63 61 1D"},
    {"Exclude", "type TC = (A, B, C); var s: set of TC external;", "exclude(s, C)",
     "96 04 00 08 00 08 00 1C 96 0F 00 07 07 00 00 00 07 01 00 00 00 07 02 00 00 00 63 0B 60 1D"},
    {"SetIn", "type TC = (A, B, C); var s: set of TC external;", "if B in s then trace('y')",
     "96 07 00 07 00 00 00 00 08 00 1C 96 0A 00 07 01 00 00 00 07 01 00 00 00 63 60 49 12"
     "12 9D 02 00 06 00 96 02 00 08 01 26"},
    {"UnaryMinusFolds", IntVar, "i := -5",
     "96 07 00 08 00 07 FB FF FF FF 1D"},
    {"SubtractionFolds", IntVar, "i := 5 - 3",
     "96 07 00 08 00 07 02 00 00 00 1D"},
    {"AdditionDoesNotFold", IntVar, "i := 5 + 3",
     "96 0C 00 08 00 07 05 00 00 00 07 03 00 00 00 47 1D"},
    // The conversion of a Boolean to 0 or 1 ends with a push that a jump skips: the push
    // that follows is not joined to it.
    {"BooleanToIntegerKeepsItsBranches", IntVar, "i := Integer(i = 1) + 7",
     "96 04 00 08 00 08 00 1C 96 05 00 07 01 00 00 00 49"
     "12 9D 02 00 0D 00 96 05 00 07 01 00 00 00 99 02 00 08 00 96 05 00 07 00 00 00 00"
     "96 05 00 07 07 00 00 00 47 1D"},
};

INSTANTIATE_TEST_SUITE_P(Shapes, StatementBytes, ::testing::ValuesIn(Shapes),
                         [](const auto& shape) { return std::string(shape.param.Name); });

// Arguments are pushed last first, so that the first one is on top when the call runs.
TEST(CallBytes, ArgumentsLastFirstThenCountAndName) {
    const Bytes code = CodeOf("program P;\nprocedure Q(a, b: Integer);\nbegin\nend;\nbegin\nQ(1, 2)\nend.\n");
    const Bytes call = Hex("96 11 00 07 02 00 00 00 07 01 00 00 00 07 02 00 00 00 08 00 3D 17");
    ASSERT_GE(code.size(), call.size());
    EXPECT_EQ(ToHex(code.substr(code.size() - call.size())), ToHex(call));
}

// The strings of the program's constant pool, in their order.
std::vector<std::string> PoolOfProgram(const std::string& text) {
    TCompileFlags flags;
    flags.UnitsFolder = (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "units").string() + "/";
    const TOutcome out = CompileText(text, flags);
    EXPECT_TRUE(out.Ok) << out.Code << " " << out.Message << " at " << out.Line << ":" << out.Column;
    return out.Ok ? PoolOf(DoActionPayload(out.Image)) : std::vector<std::string>();
}

// Where one statement brings two new names, the pool takes them in the order it always has:
// the method before the field it sorts on, a class before the package that holds it.
TEST(PoolOrder, NamesMetInOneStatementKeepTheirOrder) {
    struct TCase {
        const char* Name;
        const char* Text;
        const char* First;
        const char* Second;
    };
    const TCase cases[] = {
        {"sort on a field",
         "program P;\ntype T = class Yankee: string; end;\nvar a: array of T external;\nbegin\nSORT(a, Yankee)\nend.\n",
         "sortOn", "Yankee"},
        {"class of a package",
         "program P;\nuses Flash8;\nvar p: Point;\nbegin\np := Point.Create(1, 2);\ntrace(FloatToStr(p.x))\nend.\n",
         "Point", "flash.geom"},
    };
    for (const TCase& c : cases) {
        const std::vector<std::string> pool = PoolOfProgram(c.Text);
        const auto first = std::find(pool.begin(), pool.end(), c.First);
        const auto second = std::find(pool.begin(), pool.end(), c.Second);
        ASSERT_TRUE(first != pool.end() && second != pool.end()) << c.Name;
        EXPECT_LT(first - pool.begin(), second - pool.begin()) << c.Name;
    }
}

}  // namespace
}  // namespace tarvic::test
