// Texts far past what programs need: each ends in a clear compile error or a valid movie,
// never in a crash. Also: the same text always gives the same movie.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/compile_helpers.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;
using test::CompileText;
using test::Describe;
using test::DoActionPayload;
using test::TCompileFlags;

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::string Program(const std::string& declarations, const std::string& body) {
    return "program P;\n" + declarations + "\nbegin\n" + body + "\nend.\n";
}

// Every construct that nests by recursion, as a text nesting it `depth` times.
struct TNesting {
    const char* Name;
    std::string (*Text)(std::size_t depth);
};

const std::string Vars = "var x: Integer; b: Boolean; s: string;";
const std::string RecordVar = "type TR = record a: Integer end; var r: TR;";

const TNesting Nestings[] = {
    {"parentheses", [](std::size_t n) { return Program(Vars, "x := " + Repeat("(", n) + "1" + Repeat(")", n) + ";"); }},
    {"unary minus", [](std::size_t n) { return Program(Vars, "x := " + Repeat("- ", n) + "1;"); }},
    {"not", [](std::size_t n) { return Program(Vars, "b := " + Repeat("not ", n) + "true;"); }},
    {"calls", [](std::size_t n) {
         return Program("function f(a: Integer): Integer; begin Result := a end;\n" + Vars,
                        "x := " + Repeat("f(", n) + "1" + Repeat(")", n) + ";");
     }},
    {"indexes", [](std::size_t n) {
         return Program("var a: array[0..1] of Integer; x: Integer;", "x := " + Repeat("a[", n) + "0" + Repeat("]", n) + ";");
     }},
    {"begin", [](std::size_t n) { return Program(Vars, Repeat("begin ", n) + "x := 1" + Repeat(" end", n) + ";"); }},
    {"if", [](std::size_t n) { return Program(Vars, Repeat("if b then ", n) + "x := 1;"); }},
    {"while", [](std::size_t n) { return Program(Vars, Repeat("while b do ", n) + "x := 1;"); }},
    {"repeat", [](std::size_t n) { return Program(Vars, Repeat("repeat ", n) + "x := 1" + Repeat(" until b", n) + ";"); }},
    {"for", [](std::size_t n) { return Program(Vars, Repeat("for x := 1 to 2 do ", n) + "b := true;"); }},
    {"case", [](std::size_t n) { return Program(Vars, Repeat("case x of 1: ", n) + "b := true" + Repeat("; end", n) + ";"); }},
    {"with", [](std::size_t n) { return Program(RecordVar, Repeat("with r do ", n) + "a := 1;"); }},
    {"with list", [](std::size_t n) { return Program(RecordVar, "with r" + Repeat(", r", n) + " do a := 1;"); }},
    {"array types", [](std::size_t n) { return Program("type T = " + Repeat("array[0..1] of ", n) + "Integer;", ""); }},
    {"record types", [](std::size_t n) {
         return Program("type T = " + Repeat("record a: ", n) + "Integer" + Repeat(" end", n) + ";", "");
     }},
    {"constant expressions", [](std::size_t n) { return Program("const c = " + Repeat("(", n) + "1" + Repeat(")", n) + ";", ""); }},
    {"typed array constants", [](std::size_t n) {
         return Program("type T = " + Repeat("array[0..0] of ", n) + "Integer;\nconst c: T = " + Repeat("(", n) + "1" +
                            Repeat(")", n) + ";",
                        "");
     }},
};

TEST(Limits, NestingFarPastTheLimitIsRefused) {
    for (const TNesting& nesting : Nestings) {
        const std::string text = nesting.Text(100000);
        const auto out = CompileText(text);
        EXPECT_EQ(out.Code, "C7040") << nesting.Name << ": " << out.Message;
        EXPECT_EQ(out.Message, "Nesting too deep: more than 400 levels") << nesting.Name;
        EXPECT_GE(out.Line, 1) << nesting.Name;
    }
}

TEST(Limits, NestingWellInsideTheLimitCompiles) {
    for (const TNesting& nesting : Nestings) {
        const auto out = CompileText(nesting.Text(100));
        EXPECT_TRUE(out.Ok) << nesting.Name << ": " << out.Code << " " << out.Message;
    }
}

TEST(Limits, ConditionalBlocksNestDeeplyWithoutRecursion) {
    const std::size_t n = 100000;
    const std::vector<std::string> texts = {
        Program("", Repeat("{$IFDEF TARVIC}", n) + "trace('in');" + Repeat("{$ENDIF}", n)),
        Program("", Repeat("{$IFDEF NOTHING}", n) + "trace('out');" + Repeat("{$ENDIF}", n)),
        Program("", Repeat("{$IFDEF TARVIC}{$ELSE}", n) + Repeat("{$ENDIF}", n)),
    };
    for (const std::string& text : texts) {
        const auto out = CompileText(text);
        EXPECT_TRUE(out.Ok) << text.substr(0, 60) << ": " << out.Code << " " << out.Message;
    }
    const auto open = CompileText(Program("", Repeat("{$IFDEF TARVIC}", n)));
    EXPECT_EQ(open.Code, "C6367") << open.Message;
}

// Where each jump of an action string finally lands, following jumps that land on jumps.
std::vector<std::size_t> JumpLandings(const Bytes& actions) {
    std::vector<std::size_t> starts, landings;
    for (std::size_t at = 0; at < actions.size();) {
        starts.push_back(at);
        const auto op = static_cast<unsigned char>(actions[at]);
        at += op < 0x80 ? 1 : 3 + (static_cast<unsigned char>(actions[at + 1]) | static_cast<unsigned char>(actions[at + 2]) << 8);
    }
    auto target = [&](std::size_t at) {
        const auto offset = static_cast<std::int16_t>(static_cast<unsigned char>(actions[at + 3]) |
                                                      static_cast<unsigned char>(actions[at + 4]) << 8);
        return static_cast<std::size_t>(static_cast<std::int64_t>(at) + 5 + offset);
    };
    for (const std::size_t at : starts) {
        if (static_cast<unsigned char>(actions[at]) != 0x99) continue;
        std::size_t to = target(at);
        while (to < actions.size() && static_cast<unsigned char>(actions[to]) == 0x99) to = target(to);
        EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), to) || to == actions.size()) << to;
        landings.push_back(to);
    }
    return landings;
}

TEST(Limits, ElseIfChainsOfAnyLengthCompile) {
    // Key handlers and generated code chain thousands of tests; the chain is no nesting, and
    // its branches' jumps, too long for one jump record, go on through later ones.
    for (const std::size_t n : {10000u, 100000u}) {
        std::string chain = "if x = 0 then s := 'a0'";
        for (std::size_t i = 1; i < n; ++i) chain += "\nelse if x = " + std::to_string(i) + " then s := 'a'";
        for (const std::string& last : {std::string(""), std::string(" else s := 'z'")}) {
            const auto out = CompileText(Program(Vars, chain + last + ";\ntrace('end');"));
            ASSERT_TRUE(out.Ok) << n << ": " << Describe(out);
            const Bytes actions = DoActionPayload(out.Image);
            const std::vector<std::size_t> landings = JumpLandings(actions);
            ASSERT_EQ(landings.size(), last.empty() ? n - 1 : n);
            // Every branch ends where the chain ends: at the trace after it.
            const std::size_t end = actions.rfind(Bytes("\x96\x02\x00\x08", 4));
            for (const std::size_t to : landings) EXPECT_EQ(to, end) << n;
        }
    }
    // Inside a chain, a branch nests as deeply as anywhere else.
    const auto deep = CompileText(Program(Vars, "if b then x := 1 else if b then " + Repeat("if b then ", 1000) + "x := 1;"));
    EXPECT_EQ(deep.Code, "C7040") << deep.Message;
}

TEST(Limits, AMegabyteLineCompilesAndReportsItsColumns) {
    // The error comes after a whole megabyte of statements, at their end.
    const std::string statements = Repeat("x := x + 1; ", (1 << 20) / 12);
    const auto out = CompileText("program P;\n" + Vars + "\nbegin\n" + statements + "y := 1;\nend.\n");
    EXPECT_EQ(out.Code, "C3912") << out.Message;  // y is not declared
    EXPECT_EQ(out.Line, 4);
    EXPECT_EQ(out.Column, static_cast<int>(statements.size()) + 1);
    EXPECT_TRUE(CompileText(Program("", "// " + std::string(1 << 20, 'c'))).Ok);
}

TEST(Limits, HundredKilobyteNames) {
    const std::string name(100000, 'a');
    // Movie-side names that long cannot be pushed; obfuscated names are short.
    const std::string variable = Program("var " + name + ": Integer;", name + " := 1;");
    EXPECT_EQ(CompileText(variable).Code, "C7001");
    TCompileFlags obfuscated;
    obfuscated.Obfuscate = true;
    EXPECT_TRUE(CompileText(variable, obfuscated).Ok);
    const auto routine = CompileText(Program("procedure " + name + "; begin end;", name + ";"));
    EXPECT_EQ(routine.Code, "C0472") << routine.Message;
    const auto unknown = CompileText(Program(Vars, name + " := 1;"));
    EXPECT_EQ(unknown.Code, "C3912") << unknown.Message;
}

TEST(Limits, StringLiteralsUpToTheLongestPush) {
    // 65533 bytes are the most one inline push item holds; such a string never fits the pool.
    EXPECT_TRUE(CompileText(Program("", "trace('" + std::string(65533, 's') + "');")).Ok);
    for (const std::size_t length : {65534u, 70000u}) {
        const auto out = CompileText(Program("", "trace('" + std::string(length, 's') + "');"));
        EXPECT_EQ(out.Code, "C7001") << length;
        EXPECT_EQ(out.Message, "String too long");
        EXPECT_EQ(out.Line, 4);
        EXPECT_EQ(out.Column, 7);
    }
}

TEST(Limits, ConstantStringsLongerThanAnyPushAreRefusedWhereTheyAreBuilt) {
    // Each constant doubles the one before: unchecked, the 33rd would take 16 GB.
    std::string consts = "const s0 = 'xx';\n";
    for (int i = 1; i <= 32; ++i)
        consts += "  s" + std::to_string(i) + " = s" + std::to_string(i - 1) + " + s" + std::to_string(i - 1) + ";\n";
    const auto doubled = CompileText("program P;\n" + consts + "begin end.");
    EXPECT_EQ(Describe(doubled), Describe("C7001", "String too long", 17, 13));  // s15, 65536 bytes

    const std::string longest(65532, 'c');
    EXPECT_TRUE(CompileText("program P; const s = '" + longest + "' + 'c'; begin trace(s) end.").Ok);
    const auto over = CompileText("program P; const s = '" + longest + "' + 'cc'; begin end.");
    EXPECT_EQ(Describe(over), Describe("C7001", "String too long", 1, 65557));
}

TEST(Limits, StringsBeyondThePoolArePushedInline) {
    std::string body;
    for (int i = 0; i < 300; ++i) body += "trace('s" + std::to_string(i) + "');\n";
    const auto out = CompileText(Program("", body));
    ASSERT_TRUE(out.Ok) << out.Code << " " << out.Message;
    const Bytes actions = DoActionPayload(out.Image);
    ASSERT_EQ(static_cast<unsigned char>(actions[0]), 0x88);
    EXPECT_EQ(static_cast<unsigned char>(actions[3]) | static_cast<unsigned char>(actions[4]) << 8, 256);
    const Bytes inlinePush = test::Hex("96 06 00 00") + "s299" + '\0';
    EXPECT_NE(actions.find(inlinePush), Bytes::npos);
    EXPECT_EQ(actions.find(test::Hex("96 05 00 00") + "s10" + '\0'), Bytes::npos);
}

TEST(Limits, AHundredThousandLinesCompile) {
    std::string body;
    for (int i = 0; i < 100000; ++i) body += "x := x + " + std::to_string(i % 1000) + ";\n";
    EXPECT_TRUE(CompileText(Program(Vars, body)).Ok);
}

// The code size of the first DefineFunction2 in the movie's actions.
std::size_t FirstFunctionSize(const Bytes& image) {
    const Bytes a = DoActionPayload(image);
    for (std::size_t at = 0; at < a.size();) {
        const auto code = static_cast<unsigned char>(a[at]);
        if (code < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = static_cast<unsigned char>(a[at + 1]) | static_cast<unsigned char>(a[at + 2]) << 8;
        at += 3 + length;
        if (code == 0x8E) return static_cast<unsigned char>(a[at - 2]) | static_cast<unsigned char>(a[at - 1]) << 8;
    }
    return 0;
}

// A routine that traces a pooled string and then one too long for the rest of the pool,
// which is pushed inline: its body grows byte for byte with the second string.
std::string LongBody(bool function, std::size_t length) {
    const std::string header = function ? "function F: Integer;" : "procedure F;";
    return Program(header + "\nbegin\n  trace('" + std::string(40000, 'a') + "');\n  trace('" + std::string(length, 'b') +
                       "');\nend;",
                   "F;");
}

TEST(Limits, RoutineBodiesUpTo65535Bytes) {
    for (const bool function : {false, true}) {
        const auto probe = CompileText(LongBody(function, 30000));
        ASSERT_TRUE(probe.Ok) << probe.Code << " " << probe.Message;
        const std::size_t fits = 30000 + 65535 - FirstFunctionSize(probe.Image);
        const auto most = CompileText(LongBody(function, fits));
        ASSERT_TRUE(most.Ok) << function << ": " << most.Code << " " << most.Message;
        EXPECT_EQ(FirstFunctionSize(most.Image), 65535u);
        const auto over = CompileText(LongBody(function, fits + 1));
        // A procedure's statements pass the limit; a function's exit code pushes it over.
        EXPECT_EQ(over.Code, function ? "C0472" : "C04321") << over.Message;
    }
}

// A branch past a signed 16-bit offset is refused at the statement that needs it: a case
// statement's label tests stand after its end, its other jumps at the case itself; of two,
// the later one, which nested statements would meet first.
TEST(Limits, BranchesPastTheJumpOffsetAreRefusedAtTheirStatement) {
    const std::string big = "begin " + Repeat("x := 1; ", 3500) + "end";
    struct TBranchCase {
        const char* Name;
        std::string Statement;  // starts the fourth line
        int Line;
        int Column;
    };
    const TBranchCase cases[] = {
        {"if", "if b then " + big + ";", 4, 1},
        {"else", "if b then x := 1\nelse " + big + ";", 4, 1},
        {"the later of two long arms", "if b then " + big + "\nelse if b then " + big + "\nelse x := 1;", 5, 6},
        {"while", "while b do " + big + ";", 4, 1},
        {"repeat", "repeat " + big + " until b;", 4, 1},
        {"for", "for x := 1 to 2 do " + big + ";", 4, 1},
        {"case branch", "case x of\n1: " + big + ";\n2: x := 2;\nend;", 7, 4},
        {"case range", "case x of\n1..3: " + big + ";\nend;", 6, 4},
        {"case else", "case x of\n1: x := 2;\nelse " + big + "\nend;", 4, 1},
    };
    for (const TBranchCase& c : cases) {
        const auto out = CompileText("program P;\nvar x: Integer; b: Boolean;\nbegin\n" + c.Statement + "\nend.\n");
        EXPECT_EQ(out.Code, "C7016") << c.Name << ": " << out.Message;
        EXPECT_EQ(out.FileName, "/tmp/tarvic-test/Test.tvr") << c.Name;
        EXPECT_EQ(out.Line, c.Line) << c.Name;
        EXPECT_EQ(out.Column, c.Column) << c.Name;
    }
}

// The With record states its body's size in 16 bits: a longer body is refused at the
// designator of the with statement.
TEST(Limits, AWithBodyPastItsSizeFieldIsRefusedAtItsDesignator) {
    const std::string big = "begin " + Repeat("x := 1; ", 7000) + "end";
    const auto out = CompileText("program P;\ntype TRec = record a: Integer; end;\nvar x: Integer; r: TRec;\nbegin\n  with r do " +
                                 big + ";\nend.\n");
    EXPECT_EQ(out.Code, "C7017") << out.Message;
    EXPECT_EQ(out.Message, "With statement too long");
    EXPECT_EQ(out.FileName, "/tmp/tarvic-test/Test.tvr");
    EXPECT_EQ(out.Line, 5);
    EXPECT_EQ(out.Column, 8);
}

// A folder of its own for unit files, removed afterwards.
class TUnitFolder {
public:
    TUnitFolder() : Path(fs::temp_directory_path() / ("tarvic-limits-" + std::to_string(getpid()))) {
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~TUnitFolder() { fs::remove_all(Path); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path / name) << text; }
    std::string File(const std::string& name) const { return (Path / name).string(); }

private:
    fs::path Path;
};

// Units U0 .. U(n-1), each using the next; the program uses U0.
std::string UnitChain(const TUnitFolder& folder, int n) {
    for (int i = 0; i < n; ++i) {
        const std::string uses = i + 1 < n ? "uses U" + std::to_string(i + 1) + ";\n" : "";
        folder.Write("U" + std::to_string(i) + ".pas", "unit U" + std::to_string(i) + ";\ninterface\n" + uses + "var v" +
                                                           std::to_string(i) + ": Integer;\nimplementation\nend.\n");
    }
    return "program Main;\nuses U0;\nbegin\n  v0 := 1;\nend.\n";
}

TEST(Limits, UnitsNestOneInsideAnotherUpTo2000Deep) {
    const TUnitFolder folder;
    const auto thousand = CompileText(UnitChain(folder, 1000), {}, folder.File("Main.tvr"));
    EXPECT_TRUE(thousand.Ok) << thousand.Code << " " << thousand.Message;
    const auto deeper = CompileText(UnitChain(folder, 2001), {}, folder.File("Main.tvr"));
    EXPECT_EQ(deeper.Code, "C7020") << deeper.Message;
    EXPECT_EQ(deeper.FileName, folder.File("U1999.pas"));
}

TEST(Limits, AProgramUsesThousandsOfUnits) {
    const TUnitFolder folder;
    const int n = 3000;
    std::string uses, body;
    for (int i = 0; i < n; ++i) {
        folder.Write("W" + std::to_string(i) + ".pas", "unit W" + std::to_string(i) + ";\ninterface\nvar x" +
                                                           std::to_string(i) + ": Integer;\nimplementation\nend.\n");
        uses += (i ? ", W" : "W") + std::to_string(i);
        body += "x" + std::to_string(i) + " := " + std::to_string(i) + ";\n";
    }
    const auto out = CompileText("program Main;\nuses " + uses + ";\nbegin\n" + body + "end.\n", {}, folder.File("Main.tvr"));
    EXPECT_TRUE(out.Ok) << out.Code << " " << out.Message;
}

// The runtime programs, compiled twice in each mode, give the same bytes.
TEST(Determinism, TheSameTextGivesTheSameMovie) {
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    std::vector<fs::path> programs;
    for (const auto& entry : fs::directory_iterator(root / "tests" / "programs"))
        if (entry.path().extension() == ".tvr") programs.push_back(entry.path());
    std::sort(programs.begin(), programs.end());
    ASSERT_FALSE(programs.empty());
    for (const fs::path& program : programs) {
        std::ifstream in(program, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (int mode = 0; mode < 3; ++mode) {
            TCompileFlags flags;
            flags.UnitsFolder = (root / "units").string() + "/";
            flags.Obfuscate = mode == 1;
            flags.NoOptimize = mode == 2;
            const auto first = CompileText(text.str(), flags, program.string());
            const auto second = CompileText(text.str(), flags, program.string());
            ASSERT_TRUE(first.Ok) << program << ": " << first.Code << " " << first.Message;
            ASSERT_TRUE(second.Ok) << program;
            EXPECT_TRUE(first.Image == second.Image) << program << " in mode " << mode;
        }
    }
}

}  // namespace
}  // namespace tarvic
