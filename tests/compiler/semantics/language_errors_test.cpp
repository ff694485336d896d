// Compile errors of the core language: each program stops at its first error, and the
// error names its code, its message and the first character of the token it was raised on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/compile_helpers.h"
#include "tests/support/error_case.h"

namespace tarvic {
namespace {

using test::CompileText;
using test::Describe;
using test::TOutcome;
using test::CaseName;
using test::StopsAt;
using test::TErrorCase;

const TErrorCase ErrorCases[] = {
    // Program structure and the declaration dispatcher.
    {"C6364_TokenAfterFinalEnd",
     "program P;\n"
     "begin end;",
     "C6364", ". expected", 2, 10},
    {"C5660_NewNameOutsideAnySection",
     "program P;\n"
     "Count: Integer;\n"
     "begin end.",
     "C5660", "Unexpected token.", 2, 1},
    {"C5660_StrayToken",
     "program P;\n"
     "5;\n"
     "begin end.",
     "C5660", "Unexpected token.", 2, 1},
    // Only the first name after `var` may hide a base type; later ones are looked up.
    {"C5660_BaseTypeNameLaterInSection",
     "program P;\n"
     "var x: Integer;\n"
     "    Double: string;\n"
     "begin end.",
     "C5660", "Unexpected token.", 3, 5},

    // Types.
    {"C2101_VariableUsedAsType",
     "program P;\n"
     "var Count: Integer; v: Count;\n"
     "begin end.",
     "C2101", "Unknow ident Count", 2, 24},
    {"C2101_UnknownTypeName",
     "program P;\n"
     "var v: Missing;\n"
     "begin end.",
     "C2101", "Unknow ident Missing", 2, 8},
    {"C1521",
     "program P;\n"
     "var v: 5;\n"
     "begin end.",
     "C1521", "Type expected", 2, 8},
    {"C2058",
     "program P;\n"
     "var s: set of Integer;\n"
     "begin end.",
     "C2058", "Set expected", 2, 22},
    {"C2156",
     "program P;\n"
     "type TE = (A, B = 0);\n"
     "begin end.",
     "C2156", "Invalid value", 2, 20},
    {"P0701_RealArrayBound",
     "program P;\n"
     "var a: array[0..2.5] of Integer;\n"
     "begin end.",
     "P0701", "Integer expected", 2, 20},
    {"P0739_VariableArrayBound",
     "program P;\n"
     "var n: Integer; a: array[1..n] of Integer;\n"
     "begin end.",
     "P0739", "Unexpected symbol", 2, 29},

    // Constant and variable declarations; the constant evaluator.
    {"C2375_SameNameInOneList",
     "program P;\n"
     "var a, a: Integer;\n"
     "begin end.",
     "C2375", "Duplicate symbol", 2, 8},
    {"C2375_VariableNamedLikeConstant",
     "program P;\n"
     "const Size = 1;\n"
     "var Size: Integer;\n"
     "begin end.",
     "C2375", "Duplicate symbol", 3, 5},
    // A name of this scope met again in its var section is declared again.
    {"C2375_SecondDeclarationOfSection",
     "program P;\n"
     "var a: Integer; a: string;\n"
     "begin end.",
     "C2375", "Duplicate symbol", 2, 17},
    {"C2241",
     "program P;\n"
     "type TColor = (Red, Green);\n"
     "const C = Red;\n"
     "begin end.",
     "C2241", "Unknown constant type", 3, 14},
    {"C2559",
     "program P;\n"
     "const A: array[0..1] of Boolean = (True, False);\n"
     "begin end.",
     "C2559", "Const of type BOOLEAN", 2, 36},
    {"C2535",
     "program P;\n"
     "const V: array[1..3] of Integer = (1, 2);\n"
     "begin end.",
     "C2535", "Not enough items", 2, 41},
    {"C2536",
     "program P;\n"
     "const V: array[1..3] of Integer = (1, 2, 3, 4);\n"
     "begin end.",
     "C2536", "Too many items", 2, 47},
    {"P0702_TypedConstantOfSimpleType",
     "program P;\n"
     "const X: Integer = 5;\n"
     "begin end.",
     "P0702", "Unexpected token drop", 2, 20},
    {"P0702_ModEndsConstantExpression",
     "program P;\n"
     "const F = 7 mod 2;\n"
     "begin end.",
     "P0702", "Unexpected token drop", 2, 13},
    {"P0795",
     "program P;\n"
     "const A = floor('x');\n"
     "begin end.",
     "P0795", "Float expected", 2, 21},
    // A real with no 64-bit integer below it: too large, too small, or not a number.
    {"C7003_FloorTooLarge",
     "program P;\n"
     "const A = floor(88888888888888888888.5);\n"
     "begin end.",
     "C7003", "Floor beyond the integer range", 2, 11},
    {"C7003_FloorTooSmall",
     "program P;\n"
     "const A = floor(-9223372036854777856.0);\n"
     "begin end.",
     "C7003", "Floor beyond the integer range", 2, 11},
    {"C7003_FloorOfNaN",
     "program P;\n"
     "const A = floor(sqrt(-1));\n"
     "begin end.",
     "C7003", "Floor beyond the integer range", 2, 11},
    {"P0823",
     "program P;\n"
     "const A = sqrt('x');\n"
     "begin end.",
     "P0823", "Number expected", 2, 20},
    {"P0739_VariableInConstant",
     "program P;\n"
     "var i: Integer;\n"
     "const A = i + 1;\n"
     "begin end.",
     "P0739", "Unexpected symbol", 3, 11},
    {"P0814",
     "program P;\n"
     "const A = * 2;\n"
     "begin end.",
     "P0814", "Unexpected symbol", 2, 11},
    {"P0734",
     "program P;\n"
     "const A = +'x';\n"
     "begin end.",
     "P0734", "Not a number", 2, 15},
    {"P0729",
     "program P;\n"
     "const A = -'x';\n"
     "begin end.",
     "P0729", "Integer expected", 2, 15},
    {"P0840_AddBoolean",
     "program P;\n"
     "const A = True + 1;\n"
     "begin end.",
     "P0840", "Not a number nor a string", 2, 19},
    {"P0860",
     "program P;\n"
     "const A = 1 + 'x';\n"
     "begin end.",
     "P0860", "Not a number", 2, 18},
    {"P0877",
     "program P;\n"
     "const A = 'a' + 1;\n"
     "begin end.",
     "P0877", "Not a string", 2, 18},
    {"P0840_SubtractString",
     "program P;\n"
     "const A = 'x' - 1;\n"
     "begin end.",
     "P0840", "Not a number", 2, 18},
    {"P0829",
     "program P;\n"
     "const A = 2.5 - 1;\n"
     "begin end.",
     "P0829", "Add error", 2, 18},
    {"P0825",
     "program P;\n"
     "const A = 1 - 2.5;\n"
     "begin end.",
     "P0825", "Integer expected", 2, 18},
    {"P0840_MultiplyByString",
     "program P;\n"
     "const A = 2 * 'x';\n"
     "begin end.",
     "P0840", "Not a number", 2, 18},
    {"P0840_DivideString",
     "program P;\n"
     "const A = 'x' / 2;\n"
     "begin end.",
     "P0840", "Not a number", 2, 18},
    {"P0843",
     "program P;\n"
     "const A = 2 / 'x';\n"
     "begin end.",
     "P0843", "Not a number", 2, 18},
    {"P0849",
     "program P;\n"
     "const A = 1 / 0;\n"
     "begin end.",
     "P0849", "Div by 0", 2, 16},
    {"P0971",
     "program P;\n"
     "const A = 2.5 div 2;\n"
     "begin end.",
     "P0971", "Not an Integer", 2, 20},
    {"P0975_Div",
     "program P;\n"
     "const A = 5 div 2.5;\n"
     "begin end.",
     "P0975", "Not an Integer", 2, 20},
    {"P0975_Shl",
     "program P;\n"
     "const A = 1 shl 'x';\n"
     "begin end.",
     "P0975", "Not an Integer", 2, 20},
    {"P0977",
     "program P;\n"
     "const A = 5 div 0;\n"
     "begin end.",
     "P0977", "Div by 0", 2, 18},

    // Operators and factors. An operator checks its operands once the right one is read,
    // so the error points at the token after it.
    {"C0409",
     "program P; var v: Variant;\n"
     "begin v := 'ab' + 1; end.",
     "C0409", "String expected", 2, 20},
    {"C0418",
     "program P; var v: Variant; i: Integer;\n"
     "begin v := i + v; end.",
     "C0418", "Integer or Double expected", 2, 17},
    {"C0591_Add",
     "program P; type TColor = (Red, Green); TShape = (Circle, Square);\n"
     "var v: Variant;\n"
     "begin v := [Red] + [Circle]; end.",
     "C0591", "Unexpected type", 3, 28},
    {"C0429",
     "program P; var v: Variant;\n"
     "begin v := 'ab' - 1; end.",
     "C0429", "Integer or Double expected", 2, 20},
    {"C0591_Subtract",
     "program P; type TColor = (Red, Green); TShape = (Circle, Square);\n"
     "var v: Variant;\n"
     "begin v := [Red] - [Circle]; end.",
     "C0591", "Unexpected type", 3, 28},
    {"C0591_Multiply",
     "program P; type TColor = (Red, Green); TShape = (Circle, Square);\n"
     "var v: Variant;\n"
     "begin v := [Red] * [Circle]; end.",
     "C0591", "Unexpected type", 3, 28},
    {"C0443",
     "program P; var v: Variant;\n"
     "begin v := 1 or True; end.",
     "C0443", "Integer or Boolean expected", 2, 21},
    {"C0457",
     "program P; var v: Variant;\n"
     "begin v := 1 xor True; end.",
     "C0457", "Integer or Boolean expected", 2, 22},
    {"C0469",
     "program P; var v: Variant;\n"
     "begin v := not 'ab'; end.",
     "C0469", "Integer or Boolean expected", 2, 20},
    {"C0483",
     "program P; var v: Variant;\n"
     "begin v := 1 and True; end.",
     "C0483", "Integer or Boolean expected", 2, 22},
    {"C0489",
     "program P; var v: Variant;\n"
     "begin v := 'ab' * 2; end.",
     "C0489", "Integer or Double expected", 2, 20},
    {"C0491",
     "program P; var v: Variant;\n"
     "begin v := 2 * 'ab'; end.",
     "C0491", "Integer or Double expected", 2, 20},
    {"C0514",
     "program P; var v: Variant;\n"
     "begin v := 'a' / 2; end.",
     "C0514", "Integer or Double expected", 2, 19},
    {"C0516",
     "program P; var v: Variant;\n"
     "begin v := 2 / 'a'; end.",
     "C0516", "Integer or Double expected", 2, 19},
    {"C1534",
     "program P; var v: Variant;\n"
     "begin v := 1 / 0; end.",
     "C1534", "Div by 0", 2, 17},
    {"C0500",
     "program P; var v: Variant;\n"
     "begin v := 7 div 2.5; end.",
     "C0500", "Integer expected", 2, 21},
    {"C0506_AliasIsNotExactlyInteger",
     "program P; type TMyInt = Integer; var v: Variant;\n"
     "begin v := TMyInt(7) mod 2; end.",
     "C0506", "Integer expected", 2, 27},
    {"C0525",
     "program P; var v: Variant;\n"
     "begin v := 1 shl 1.5; end.",
     "C0525", "Integer expected", 2, 21},
    {"C0534",
     "program P; var v: Variant;\n"
     "begin v := 1 shri 'a'; end.",
     "C0534", "Integer expected", 2, 22},
    {"C0543",
     "program P; var v: Variant;\n"
     "begin v := 1 shr True; end.",
     "C0543", "Integer expected", 2, 22},
    {"C0769",
     "program P; var v: Variant;\n"
     "begin v := 1 = 'a'; end.",
     "C0769", "Type mismatch", 2, 19},
    {"C0625",
     "program P; var v: Variant;\n"
     "begin v := 1 <> 'a'; end.",
     "C0625", "Type mismatch", 2, 20},
    {"C0595_CharAgainstString",
     "program P; var v: Variant; s: string;\n"
     "begin v := 'a' < s; end.",
     "C0595", "Type mismatch", 2, 19},
    {"C0571",
     "program P; var v: Variant;\n"
     "begin v := 1 > 'ab'; end.",
     "C0571", "Type mismatch", 2, 20},
    {"C0607",
     "program P; var v: Variant;\n"
     "begin v := 1 <= 'ab'; end.",
     "C0607", "Type mismatch", 2, 21},
    {"C0583",
     "program P; var v: Variant;\n"
     "begin v := 1 >= 'ab'; end.",
     "C0583", "Type mismatch", 2, 21},
    {"C835",
     "program P; type TColor = (Red, Green);\n"
     "var v: Variant;\n"
     "begin v := Red in 5; end.",
     "C835", "unexpected type", 3, 20},
    {"C0637",
     "program P; var v: Variant;\n"
     "begin v := -'a'; end.",
     "C0637", "Integer or Double expected", 2, 16},
    {"C1173",
     "program P; var v: Variant;\n"
     "begin v := +'a'; end.",
     "C1173", "Integer or Double expected", 2, 16},
    {"C3705_SetLiteral",
     "program P; type TColor = (Red, Green); TShape = (Circle, Square);\n"
     "var v: Variant;\n"
     "begin v := [Red, Circle]; end.",
     "C3705", "unknow value", 3, 18},
    {"C3721",
     "program P; type TColor = (Red, Green);\n"
     "var v: Variant;\n"
     "begin v := [Green .. Red]; end.",
     "C3721", "Invalid range", 3, 25},
    {"C1375",
     "program P; var v: Variant;\n"
     "begin v := Missing; end.",
     "C1375", "Unknow symbol Missing", 2, 12},
    {"C1378",
     "program P; var v: Variant;\n"
     "begin v := *; end.",
     "C1378", "Unknow symbol : *", 2, 12},
    {"P0702_ObjectLiteralKeyIsDeclared",
     "program P; var v: Variant;\n"
     "begin v := [v: 1]; end.",
     "P0702", "Unexpected token drop", 2, 13},

    // Selectors on names, in expressions and as assignment targets.
    {"C1116",
     "program P; type TPoint = record x, y: Integer; end;\n"
     "var v: Variant; pt: TPoint;\n"
     "begin v := pt.z; end.",
     "C1116", "Field expected", 3, 15},
    {"C2885",
     "program P; type TPoint = record x, y: Integer; end;\n"
     "var pt: TPoint;\n"
     "begin pt.z := 1; end.",
     "C2885", "Unknow field", 3, 10},
    {"C1357_MemberOfInteger",
     "program P; var v: Variant; i: Integer;\n"
     "begin v := i.x; end.",
     "C1357", "Class expected", 2, 14},
    {"C2911",
     "program P; var i: Integer;\n"
     "begin i.x := 1; end.",
     "C2911", "Class expected", 2, 9},
    {"C1110",
     "program P; var v: Variant; i: Integer;\n"
     "begin v := i[1]; end.",
     "C1110", "Array expected", 2, 14},
    {"C4220",
     "program P; var i: Integer;\n"
     "begin i[1] := 2; end.",
     "C4220", "Array expected", 2, 9},
    {"C1482_StringIndex",
     "program P; var v: Variant; s: string;\n"
     "begin v := s['a']; end.",
     "C1482", "Integer expected", 2, 17},
    {"C1482_StringIndexAssigned",
     "program P; var s: string;\n"
     "begin s['a'] := 'x'; end.",
     "C1482", "Integer expected", 2, 12},
    {"C2513_ArrayIndex",
     "program P; var v: Variant; a: array[1..3] of Integer;\n"
     "begin v := a['x']; end.",
     "C2513", "Integer expected", 2, 17},
    {"C2513_ArrayIndexAssigned",
     "program P; var a: array[1..3] of Integer;\n"
     "begin a['x'] := 1; end.",
     "C2513", "Integer expected", 2, 12},
    {"C2404",
     "program P; const Limit = 3;\n"
     "begin with Limit do; end.",
     "C2404", "Unknown instance Limit", 2, 12},

    // Statements.
    {"C3028",
     "program P;\n"
     "begin if 1 then; end.",
     "C3028", "Boolean expected", 2, 12},
    {"C3154",
     "program P;\n"
     "begin while 1 do; end.",
     "C3154", "Boolean expected", 2, 15},
    {"C3141",
     "program P;\n"
     "begin repeat ; until 1; end.",
     "C3141", "Boolean expected", 2, 23},
    {"C3052_DoubleVariable",
     "program P; var d: Double;\n"
     "begin for d := 1 to 2 do; end.",
     "C3052", "Ordinal variable expected", 2, 11},
    {"C3052_Constant",
     "program P; const Limit = 3;\n"
     "begin for Limit := 1 to 2 do; end.",
     "C3052", "Ordinal variable expected", 2, 11},
    {"C44455",
     "program P; var i: Integer;\n"
     "begin with i do; end.",
     "C44455", "WithStatement", 2, 14},
    {"C4441",
     "program P;\n"
     "begin .x := 1; end.",
     "C4441", "invalid outside with", 2, 7},
    {"C4445",
     "program P; type TPoint = record x, y: Integer; end;\n"
     "var pt: TPoint;\n"
     "begin with pt do .x := 1; end.",
     "C4445", "with variant expected", 3, 18},
    {"C3912_Constant",
     "program P; const Limit = 3;\n"
     "begin Limit := 1; end.",
     "C3912", "Unexpected symbol Limit", 2, 7},
    {"C3912_UnknownName",
     "program P;\n"
     "begin Missing := 1; end.",
     "C3912", "Unexpected symbol Missing", 2, 7},
    {"C4693",
     "program P;\n"
     "begin 42; end.",
     "C4693", "Unknown symbol 42", 2, 7},
    {"C3837",
     "program P;\n"
     "begin System.Integer := 1; end.",
     "C3837", "Unexpected symbol Integer", 2, 14},
    {"C3197",
     "program P;\n"
     "begin exit; end.",
     "C3197", "Exit!", 2, 7},
    {"C1482_IncAmount",
     "program P; var i: Integer;\n"
     "begin inc(i, 'a'); end.",
     "C1482", "Integer expected", 2, 17},
    {"C1136_Trace",
     "program P;\n"
     "begin trace(5); end.",
     "C1136", "String expected", 2, 14},
    {"C4816",
     "program P; type TColor = (Red, Green);\n"
     "var i: Integer;\n"
     "begin include(i, Red); end.",
     "C4816", "Set of expected", 3, 16},
    {"C3171_NotAVariable",
     "program P; const Limit = 3;\n"
     "begin sort(Limit); end.",
     "C3171", "Array variable expected", 2, 12},
    {"C3171_NotAnArray",
     "program P; var i: Integer;\n"
     "begin sort(i); end.",
     "C3171", "Array variable expected", 2, 13},
    {"C3174",
     "program P; var a: array of Integer;\n"
     "begin sort(a, x); end.",
     "C3174", "Class expected", 2, 15},

    // Values compiled for a known type: assignments and array literals.
    {"C2246",
     "program P; var s: string;\n"
     "begin s := 5; end.",
     "C2246", "String expected", 2, 13},
    {"C2513_IntegerValue",
     "program P; var i: Integer;\n"
     "begin i := 'a'; end.",
     "C2513", "Integer expected", 2, 15},
    {"C2270",
     "program P; var d: Double;\n"
     "begin d := 'a'; end.",
     "C2270", "Integer or Double expected", 2, 15},
    {"C2359",
     "program P; var b: Boolean;\n"
     "begin b := 1; end.",
     "C2359", "Boolean expected", 2, 13},
    {"C3178",
     "program P; type TColor = (Red, Green);\n"
     "var cs: set of TColor;\n"
     "begin cs := 5; end.",
     "C3178", "Invalid type", 3, 14},
    {"C3705_SetValue",
     "program P; type TColor = (Red, Green); TShape = (Circle, Square);\n"
     "var cs: set of TColor;\n"
     "begin cs := [Circle]; end.",
     "C3705", "unknow value", 3, 14},
    {"C2579_Char",
     "program P; var c: Char;\n"
     "begin c := 'ab'; end.",
     "C2579", "CHAR expected", 2, 16},
    {"C2579_Enumeration",
     "program P; type TColor = (Red, Green);\n"
     "var e: TColor;\n"
     "begin e := 5; end.",
     "C2579", " expected", 3, 13},
    {"C2513_ArrayLiteralTooShort",
     "program P; var a: array[1..3] of Integer;\n"
     "begin a := [1, 2]; end.",
     "C2513", "Not enough items", 2, 18},
    {"C2514",
     "program P; var a: array[1..3] of Integer;\n"
     "begin a := [1, 2, 3, 4]; end.",
     "C2514", "Too many items", 2, 24},
    {"C2492",
     "program P; type TP = procedure;\n"
     "var ps: array of TP;\n"
     "begin ps := [1]; end.",
     "C2492", "Method expected", 3, 14},
    {"C4282",
     "program P; type TP = procedure;\n"
     "var q: TP;\n"
     "begin q := 5; end.",
     "C4282", "Method expected", 3, 12},
    {"C4131",
     "program P; type TP = procedure;\n"
     "var q: TP; i: Integer;\n"
     "begin q := i; end.",
     "C4131", "Method expected", 3, 13},
    {"C4279",
     "program P; type TP = procedure; const Limit = 3;\n"
     "var q: TP;\n"
     "begin q := Limit; end.",
     "C4279", "Unexpected ident Limit", 3, 12},
    // A variable passed to a var parameter is checked as a value of the parameter's type.
    {"C1675_ExpressionForVarParameter",
     "program P; procedure Q(var n: Integer); begin end; var i: Integer;\n"
     "begin Q(i + 1); end.",
     "C1675", "Variable expected", 2, 11},
    {"C2513_VarParameter",
     "program P; procedure Q(var n: Integer); begin end; var s: string;\n"
     "begin Q(s); end.",
     "C2513", "Integer expected", 2, 10},
    {"C2579_VarEnumerationParameter",
     "program P; type TColor = (Red, Green); procedure Q(var c: TColor); begin end; var i: Integer;\n"
     "begin Q(i); end.",
     "C2579", " expected", 2, 10},

    // Built-in functions: an argument of the wrong type is reported at the token after it.
    {"C1482_IntToStr",
     "program P; var v: Variant;\n"
     "begin v := IntToStr('a'); end.",
     "C1482", "Integer expected", 2, 24},
    {"C1200",
     "program P; var v: Variant;\n"
     "begin v := FloatToStr(1); end.",
     "C1200", "Double expected", 2, 24},
    {"C1219",
     "program P; var v: Variant;\n"
     "begin v := BoolToStr(1); end.",
     "C1219", "Boolean expected", 2, 23},
    {"C1209",
     "program P; var v: Variant;\n"
     "begin v := Trunc(1); end.",
     "C1209", "Double expected", 2, 19},
    {"C1136_Pos",
     "program P; var v: Variant;\n"
     "begin v := Pos(1, 'abc'); end.",
     "C1136", "String expected", 2, 17},
    {"C1482_CopyIndex",
     "program P; var v: Variant;\n"
     "begin v := Copy('abc', 'a', 1); end.",
     "C1482", "Integer expected", 2, 27},
    {"C1285",
     "program P; var v: Variant;\n"
     "begin v := Length('a'); end.",
     "C1285", "String or Array expected", 2, 22},
    {"C1709",
     "program P; var v: Variant;\n"
     "begin v := Ord(1); end.",
     "C1709", "Char expected", 2, 17},
    {"C1482_Chr",
     "program P; var v: Variant;\n"
     "begin v := Chr('a'); end.",
     "C1482", "Integer expected", 2, 19},
    {"C1264",
     "program P; var v: Variant;\n"
     "begin v := Abs('a'); end.",
     "C1264", "Number expected", 2, 19},
    // A type name given to High or Low is judged where it stands.
    {"C1716",
     "program P; var v: Variant;\n"
     "begin v := High(Integer); end.",
     "C1716", "Unexpected type", 2, 17},
    {"C1296",
     "program P; var v: Variant;\n"
     "begin v := High(5); end.",
     "C1296", "Array variable expected", 2, 18},
    {"C1734",
     "program P; var v: Variant;\n"
     "begin v := Low(Integer); end.",
     "C1734", "Unexpected type", 2, 16},
    {"C1357_LowOfNumber",
     "program P; var v: Variant;\n"
     "begin v := Low(5); end.",
     "C1357", "Array variable expected", 2, 17},
};

class LanguageErrorTest : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(LanguageErrorTest, StopsAtTheOffendingToken) {
    EXPECT_TRUE(StopsAt(CompileText(GetParam().Text), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(CoreLanguage, LanguageErrorTest, ::testing::ValuesIn(ErrorCases), CaseName);

// C0257: a global that kept code reads but nothing ever assigns. Every read gives one
// warning at the declaration, just after the variable's name.
constexpr char WarningFile[] = "/tmp/tarvic-test/Warnings.tvr";
constexpr char NeverAssigned[] =
    "La valeur de cette variable globale n'est jamais définie; "
    "utilisez le mot clé external si elle est externe";

struct TPositionAt {
    int Line;
    int Column;
};

struct TWarningCase {
    const char* Name;
    const char* Text;
    std::vector<TPositionAt> Warnings;  // in the order the list holds them
};

void PrintTo(const TWarningCase& c, std::ostream* os) { *os << c.Name; }

const std::vector<TWarningCase> WarningCases = {
    {"ReadOnce",
     "program P;\n"
     "var Count: Integer;\n"
     "begin trace(IntToStr(Count)); end.",
     {{2, 10}}},
    {"EveryReadWarns",
     "program P;\n"
     "var Count: Integer;\n"
     "begin trace(IntToStr(Count + Count + Count)); end.",
     {{2, 10}, {2, 10}, {2, 10}}},
    // References are walked in the order the code reads them.
    {"NamesOfOneList",
     "program P;\n"
     "var First, Second: Integer;\n"
     "begin trace(IntToStr(Second + First)); end.",
     {{2, 18}, {2, 10}}},
    {"AssignedAfterTheRead",
     "program P;\n"
     "var Count: Integer;\n"
     "begin trace(IntToStr(Count)); Count := 1; end.",
     {}},
    {"External",
     "program P;\n"
     "var Stage: Variant external;\n"
     "begin trace(Stage); end.",
     {}},
    {"NeverRead",
     "program P;\n"
     "var Count: Integer;\n"
     "begin end.",
     {}},
    // A record variable holds a fresh record from its declaration on.
    {"RecordVariable",
     "program P; type TPoint = record x: Integer; end;\n"
     "var Pt: TPoint;\n"
     "begin trace(IntToStr(Pt.x)); end.",
     {}},
};

class UnassignedGlobalWarningTest : public ::testing::TestWithParam<TWarningCase> {};

TEST_P(UnassignedGlobalWarningTest, WarnsForEveryReadOfTheVariable) {
    const TWarningCase& c = GetParam();
    const TOutcome out = CompileText(c.Text, {}, WarningFile);
    ASSERT_TRUE(out.Ok) << Describe(out);
    std::vector<std::string> expected;
    for (const auto& at : c.Warnings)
        expected.push_back(Describe("C0257", NeverAssigned, at.Line, at.Column) + " in " +
                           WarningFile);
    std::vector<std::string> actual;
    for (const auto& w : out.Warnings)
        actual.push_back(Describe(w.Code, w.Message, w.Line, w.Column) + " in " + w.FileName);
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(CoreLanguage, UnassignedGlobalWarningTest,
                         ::testing::ValuesIn(WarningCases),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace tarvic
