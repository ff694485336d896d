// The bytes of routines, methods, classes and closures in the movie's action code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/support/compile_helpers.h"

namespace tarvic {
namespace {

using test::CompileText;
using test::DoActionPayload;
using test::Hex;
using test::PoolOf;
using test::TCompileFlags;
using test::ToHex;

unsigned Word(const Bytes& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// Expected bytes from hexadecimal pairs and two shorthands: 'text' stands for the bytes of
// text and a zero byte (names written inline), {text} for the push item of text's index in
// the payload's constant pool (08 and the index).
Bytes Golden(const Bytes& payload, const std::string& pattern) {
    const std::vector<std::string> pool = PoolOf(payload);
    Bytes out;
    std::string pairs;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'' || c == '{') {
            const std::size_t end = pattern.find(c == '\'' ? '\'' : '}', i + 1);
            const std::string text = pattern.substr(i + 1, end - i - 1);
            out += Hex(pairs);
            pairs.clear();
            if (c == '\'') {
                out += text + '\0';
            } else {
                std::size_t index = 0;
                while (index < pool.size() && pool[index] != text) ++index;
                if (index == pool.size()) ADD_FAILURE() << "not in the pool: " << text;
                out += '\x08';
                out += static_cast<char>(index);
            }
            i = end;
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            pairs += c;
        }
    }
    return out + Hex(pairs);
}

Bytes PayloadOf(const std::string& text, const TCompileFlags& flags = {}) {
    const test::TOutcome out = CompileText(text, flags);
    if (!out.Ok) {
        ADD_FAILURE() << out.Code << " " << out.Message << " at " << out.Line << ":" << out.Column;
        return {};
    }
    return DoActionPayload(out.Image);
}

// The action codes of the payload's records in order, walking into function bodies.
std::vector<unsigned> ActionCodes(const Bytes& payload) {
    std::vector<unsigned> codes;
    for (std::size_t at = 0; at < payload.size();) {
        const unsigned code = static_cast<unsigned char>(payload[at]);
        codes.push_back(code);
        at += code >= 0x80 ? 3 + Word(payload, at + 1) : 1;
    }
    return codes;
}

// The DefineFunction2 records of the payload in order, each with the body that follows it.
std::vector<Bytes> Functions(const Bytes& payload) {
    std::vector<Bytes> functions;
    for (std::size_t at = 0; at < payload.size();) {
        const unsigned code = static_cast<unsigned char>(payload[at]);
        const std::size_t length = code >= 0x80 ? 3 + Word(payload, at + 1) : 1;
        if (code == 0x8E) functions.push_back(payload.substr(at, length + Word(payload, at + length - 2)));
        at += length;
    }
    return functions;
}

// Whether the payload holds the bytes of pattern (see Golden) somewhere.
::testing::AssertionResult Contains(const Bytes& payload, const std::string& pattern) {
    const Bytes wanted = Golden(payload, pattern);
    if (payload.find(wanted) != Bytes::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing " << ToHex(wanted) << "\nin " << ToHex(payload);
}

TEST(RoutineBytes, ParameterlessProcedureHasAnEmptyBody) {
    const Bytes payload = PayloadOf(
        "program T;\n"
        "procedure P;\n"
        "begin\n"
        "end;\n"
        "begin\n"
        "  P;\n"
        "end.");
    EXPECT_EQ(ToHex(payload), ToHex(Golden(payload,
                                           "88 0a 00 01 00 'tvr_T_P' "
                                           // name, no parameters, 3 registers, flags, code size 0
                                           "8e 0f 00 'tvr_T_P' 00 00 03 19 00 00 00 "
                                           // P; pushes its argument count and calls by name
                                           "96 07 00 07 00 00 00 00 {tvr_T_P} 3d 17 "
                                           "00")));
}

constexpr char TwoParameters[] =
    "program T;\n"
    "procedure P(a, b: Integer);\n"
    "begin\n"
    "end;\n"
    "function F(a, b: Integer): Integer;\n"
    "begin\n"
    "end;\n"
    "begin\n"
    "  P(1, 2);\n"
    "  trace(IntToStr(F(3, 4)));\n"
    "end.";

TEST(RoutineBytes, ParametersTakeRegistersInDeclarationOrder) {
    const Bytes payload = PayloadOf(TwoParameters);
    const std::vector<Bytes> functions = Functions(payload);
    ASSERT_EQ(functions.size(), 2u) << ToHex(payload);
    // a in register 3, b in register 4; a procedure needs 5 registers.
    EXPECT_EQ(ToHex(functions[0]), ToHex(Golden(payload, "8e 15 00 'tvr_T_P' 02 00 05 19 00 03 'a' 04 'b' 00 00")));
    // A function's result takes register 5, which its empty body returns.
    EXPECT_EQ(ToHex(functions[1]),
              ToHex(Golden(payload, "8e 15 00 'tvr_T_F' 02 00 06 19 00 03 'a' 04 'b' 06 00 96 02 00 04 05 3e")));
    // Arguments are pushed last first, then their count.
    EXPECT_TRUE(Contains(payload, "96 11 00 07 02 00 00 00 07 01 00 00 00 07 02 00 00 00 {tvr_T_P} 3d 17"));
}

TEST(RoutineBytes, ObfuscatedParametersHaveEmptyNames) {
    TCompileFlags flags;
    flags.Obfuscate = true;
    const Bytes payload = PayloadOf(TwoParameters, flags);
    const std::vector<Bytes> functions = Functions(payload);
    ASSERT_EQ(functions.size(), 2u) << ToHex(payload);
    // Everything after the (short, generated) name.
    auto afterName = [](const Bytes& f) { return ToHex(f.substr(f.find('\0', 3) + 1)); };
    EXPECT_EQ(afterName(functions[0]), "02 00 05 19 00 03 00 04 00 00 00");
    EXPECT_EQ(afterName(functions[1]), "02 00 06 19 00 03 00 04 00 06 00 96 02 00 04 05 3e");
}

// Event handlers keep their member names; other methods get short ones.
TEST(RoutineBytes, ObfuscationKeepsEventHandlerNames) {
    TCompileFlags flags;
    flags.Obfuscate = true;
    const Bytes payload = PayloadOf(
        "program T;\n"
        "type\n"
        "  TForm = class\n"
        "    procedure onRelease;\n"
        "    procedure Render;\n"
        "  end;\n"
        "procedure TForm.onRelease; begin end;\n"
        "procedure TForm.Render; begin end;\n"
        "var f: TForm;\n"
        "begin\n"
        "  f := TForm.Create;\n"
        "  f.onRelease;\n"
        "  f.Render;\n"
        "end.",
        flags);
    const std::vector<std::string> pool = PoolOf(payload);
    EXPECT_NE(std::find(pool.begin(), pool.end(), "onRelease"), pool.end());
    for (const std::string& s : pool) EXPECT_EQ(s.find("Render"), std::string::npos) << s;
}

TEST(RoutineBytes, ClassWithoutParentIsAConstructorAndPrototypeMembers) {
    const Bytes payload = PayloadOf(
        "program T;\n"
        "type\n"
        "  TA = class\n"
        "    procedure M;\n"
        "  end;\n"
        "procedure TA.M;\n"
        "begin\n"
        "end;\n"
        "var a: TA;\n"
        "begin\n"
        "  a := TA.Create;\n"
        "  a.M;\n"
        "end.");
    EXPECT_TRUE(Contains(payload,
                    // the generated constructor returns its object
                    "8e 11 00 'TA_Create' 00 00 04 19 00 06 00 96 02 00 04 01 3e "
                    // the constructor function into register 1, its prototype into register 2
                    "96 02 00 {TA_Create} 1c 87 01 00 01 "
                    "96 04 00 04 01 {prototype} 4e 87 01 00 02 "
                    // prototype.M := function whose empty body is a single Return
                    "96 04 00 04 02 {M} 8e 08 00 00 00 00 04 19 00 01 00 3e 4f"));
    const std::vector<unsigned> codes = ActionCodes(payload);
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 0x69u), codes.end()) << "no Extends without a parent";
}

TEST(RoutineBytes, DerivedClassCallsItsParentConstructorAndExtendsIt) {
    const Bytes payload = PayloadOf(
        "program T;\n"
        "type\n"
        "  TA = class\n"
        "    procedure M;\n"
        "  end;\n"
        "  TB = class(TA)\n"
        "    procedure N;\n"
        "  end;\n"
        "procedure TA.M; begin end;\n"
        "procedure TB.N; begin end;\n"
        "var b: TB;\n"
        "begin\n"
        "  b := TB.Create;\n"
        "  b.N;\n"
        "end.");
    EXPECT_TRUE(Contains(payload,
                    // TA_Create.call(this)
                    "8e 1a 00 'tvr_T_TB_TA_Create' 00 00 04 19 00 14 00 "
                    "96 09 00 04 01 07 01 00 00 00 {TA_Create} 1c 96 02 00 {call} 52 17 "
                    "96 02 00 {tvr_T_TB_TA_Create} 1c 87 01 00 01 "
                    // TB's constructor extends TA's
                    "96 04 00 04 01 {TA_Create} 1c 69 "
                    "96 04 00 04 01 {prototype} 4e 87 01 00 02 "
                    "96 04 00 04 02 {N} 8e 08 00 00 00 00 04 19 00 01 00 3e 4f"));
}

// A class with nothing to initialise and no methods gets an empty constructor.
TEST(RoutineBytes, ClassWithoutMembersToInstallHasAnEmptyConstructor) {
    const Bytes payload = PayloadOf(
        "program T;\n"
        "type\n"
        "  TA = class\n"
        "    Name: string;\n"
        "  end;\n"
        "var a: TA;\n"
        "begin\n"
        "  a := TA.Create;\n"
        "end.");
    EXPECT_TRUE(Contains(payload, "8e 11 00 'TA_Create' 00 00 04 19 00 00 00 96 02 00 {TA_Create} 1c 87 01 00 01"));
}

TEST(RoutineBytes, ClosuresCallTheMethodOnTheCapturedObject) {
    const Bytes payload = PayloadOf(
        "program T;\n"
        "type\n"
        "  TNotify = procedure of object;\n"
        "  TValue = procedure(n: Integer) of object;\n"
        "  TButton = class\n"
        "    OnClick: TNotify;\n"
        "    OnChange: TValue;\n"
        "  end;\n"
        "  TForm = class\n"
        "    procedure Click;\n"
        "    procedure Press(Sender: TObject);\n"
        "    procedure Value(n: Integer);\n"
        "    procedure Moved(Sender: TObject; n: Integer);\n"
        "  end;\n"
        "procedure TForm.Click; begin end;\n"
        "procedure TForm.Press(Sender: TObject); begin end;\n"
        "procedure TForm.Value(n: Integer); begin end;\n"
        "procedure TForm.Moved(Sender: TObject; n: Integer); begin end;\n"
        "var b: TButton; f: TForm;\n"
        "begin\n"
        "  b := TButton.Create;\n"
        "  f := TForm.Create;\n"
        "  b.OnClick := f.Click;\n"
        "  b.OnClick := f.Press;\n"
        "  b.OnChange := f.Value;\n"
        "  b.OnChange := f.Moved;\n"
        "end.");
    // The object goes into a capture variable; a plain handler preloads nothing and passes
    // the arguments it gets.
    EXPECT_TRUE(Contains(payload,
                    "96 06 00 {OnClick} {$0} {tvr_T_f} 1c 3c "
                    "8e 08 00 00 00 00 01 2a 00 12 00 "
                    "96 07 00 07 00 00 00 00 {$0} 1c 96 02 00 {Click} 52 17 4f"));
    // A Sender handler gets this, the object the player calls the function on, first.
    EXPECT_TRUE(Contains(payload,
                    "96 06 00 {OnClick} {$1} {tvr_T_f} 1c 3c "
                    "8e 08 00 00 00 00 02 19 00 14 00 "
                    "96 09 00 04 01 07 01 00 00 00 {$1} 1c 96 02 00 {Press} 52 17 4f"));
    // Parameters of the procedural type sit in registers from 1, or from 2 beside this.
    EXPECT_TRUE(Contains(payload,
                    "8e 0b 00 00 01 00 02 2a 00 01 'n' 14 00 "
                    "96 09 00 04 01 07 01 00 00 00 {$2} 1c 96 02 00 {Value} 52 17 4f"));
    EXPECT_TRUE(Contains(payload,
                    "8e 0b 00 00 01 00 03 19 00 02 'n' 16 00 "
                    "96 0b 00 04 02 04 01 07 02 00 00 00 {$3} 1c 96 02 00 {Moved} 52 17 4f"));
}

TEST(RoutineBytes, VarParametersComeBackInTheReturnedArray) {
    const Bytes payload = PayloadOf(
        "program T;\n"
        "procedure Bump(var n: Integer; k: Integer);\n"
        "begin\n"
        "  if k = 0 then exit;\n"
        "  n := n + k;\n"
        "end;\n"
        "var i: Integer;\n"
        "begin\n"
        "  i := 1;\n"
        "  Bump(i, 2);\n"
        "end.");
    // exit and the end of the body both return [undefined, n].
    const std::string exit = "96 08 00 04 03 03 07 02 00 00 00 42 3e";
    EXPECT_TRUE(Contains(payload, "12 9d 02 00 0d 00 " + exit)) << ToHex(payload);
    EXPECT_TRUE(Contains(payload, "47 87 01 00 03 17 " + exit));
    // i's name goes under the call; the array goes into a local; i takes element 1 back;
    // element 0 is the call's value.
    EXPECT_TRUE(Contains(payload,
                         "96 0b 00 {tvr_T_i} {$v0} 07 02 00 00 00 {tvr_T_i} 1c "
                         "96 07 00 07 02 00 00 00 {tvr_T_Bump} 3d 3c "
                         "96 02 00 {$v0} 1c 96 05 00 07 01 00 00 00 4e 1d "
                         "96 02 00 {$v0} 1c 96 05 00 07 00 00 00 00 4e 17"));
}

TEST(RoutineBytes, ExternalRoutinesCompileToTheirAction) {
    const Bytes payload = PayloadOf(
        "program T;\n"
        "function getTimer: Integer external 52;\n"
        "function cos(x: Double): Double external Math.cos;\n"
        "function loadBitmap(id: string): Variant external flash.display.BitmapData.loadBitmap;\n"
        "var d: Double; v: Variant;\n"
        "begin\n"
        "  d := getTimer;\n"
        "  d := cos(d);\n"
        "  v := loadBitmap('pic');\n"
        "end.");
    // No function records: the routines stand for an action or a player method.
    EXPECT_TRUE(Functions(payload).empty()) << ToHex(payload);
    // GetTime alone, without an argument count.
    EXPECT_TRUE(Contains(payload, "96 02 00 {tvr_T_d} 34 1d"));
    // The method is called on the object the path names.
    EXPECT_TRUE(Contains(payload,
                    "96 04 00 {tvr_T_d} {tvr_T_d} 1c "
                    "96 07 00 07 01 00 00 00 {Math} 1c 96 02 00 {cos} 52 1d"));
    EXPECT_TRUE(Contains(payload,
                    "96 0b 00 {tvr_T_v} {pic} 07 01 00 00 00 {flash:display:BitmapData} 1c "
                    "96 02 00 {loadBitmap} 52 1d"));
}

}  // namespace
}  // namespace tarvic
