// Compile errors of routine headers, classes, method and constructor bodies, and of the
// designators, statements and closures that work on classes. Each program stops at its first
// error, reported at the first character of the token it was raised on, or just after the
// name of the declaration it concerns.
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

// Lines 1 to 9: a class with a default indexed property.
constexpr char IndexedList[] =
    "program P;\n"
    "type\n"
    "  TList = class\n"
    "    FItems: array of string;\n"
    "    function GetItem(Index: Integer): string;\n"
    "    property Items[Index: Integer]: string read GetItem; default;\n"
    "  end;\n"
    "function TList.GetItem(Index: Integer): string; begin end;\n";

// Lines 1 to 17: a procedural field and handlers of several shapes.
constexpr char Handlers[] =
    "program P;\n"
    "type\n"
    "  TNotify = procedure of object;\n"
    "  TButton = class\n"
    "    OnClick: TNotify;\n"
    "  end;\n"
    "  TForm = class\n"
    "    procedure Two(Sender: TObject; n: Integer);\n"
    "    procedure Obj(Target: TObject);\n"
    "    procedure Num(Sender: Integer);\n"
    "  end;\n"
    "procedure TForm.Two(Sender: TObject; n: Integer); begin end;\n"
    "procedure TForm.Obj(Target: TObject); begin end;\n"
    "procedure TForm.Num(Sender: Integer); begin end;\n"
    "procedure Plain; begin end;\n"
    "var b: TButton; f: TForm;\n";

// Not covered: "Unexpected method found" (C1881) needs a method in the program's top scope,
// where methods never are; "class out of scope" (C3562, C3446) needs a class of another unit.
const std::vector<TErrorCase> ErrorCases = {
    // Routine headers, parameters, external forms and method aliases.
    {"C1725_MethodNamedLikeField",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    Count: Integer;\n"
     "    procedure Count;\n"
     "  end;\n"
     "begin end.",
     "C1725", "Duplicate ident", 5, 15},
    {"C1725_SecondMethodOfTheName",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw;\n"
     "    function Draw: Integer;\n"
     "  end;\n"
     "begin end.",
     "C1725", "Duplicate ident", 5, 14},
    {"C2003_RoutineDefinedTwice",
     "program P;\n"
     "procedure Q; begin end;\n"
     "procedure Q; begin end;\n"
     "begin end.",
     "C2003", "function already defined", 3, 11},
    // The name is read before the list is searched, so the error follows the name.
    {"C1682",
     "program P;\n"
     "procedure Q(a: Integer; a: string); begin end;\n"
     "begin end.",
     "C1682", "Duplicate identifier", 2, 26},
    {"C1682_InOneGroup",
     "program P;\n"
     "procedure Q(a, b, a: Integer); begin end;\n"
     "begin end.",
     "C1682", "Duplicate identifier", 2, 20},
    {"C1664_DefaultOfAnotherType",
     "program P;\n"
     "procedure Q(n: Integer = 'x'); begin end;\n"
     "begin end.",
     "C1664", "Type mismatch", 2, 29},
    {"C4193",
     "program P;\n"
     "function f: Integer external 300;\n"
     "begin end.",
     "C4193", "Byte expected", 2, 30},
    {"C1796",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create as Parent.make;\n"
     "  end;\n"
     "begin end.",
     "C1796", "Method alias need at least one parameter", 4, 27},
    {"C1799",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create(Name: string) as Parent.createTextField;\n"
     "  end;\n"
     "begin end.",
     "C1799", "Method alias need a parent class parameter", 4, 41},
    {"C1802",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create(Parent: TClip; Name: string) as Owner.createTextField;\n"
     "  end;\n"
     "begin end.",
     "C1802", "PARENT expected", 4, 56},
    // Without a virtual method to replace, `override` is read as the next member, a field.
    {"P0702_OverrideWithoutVirtualAncestor",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw; override;\n"
     "  end;\n"
     "begin end.",
     "P0702", "Unexpected token drop", 4, 29},

    // Class declarations, their members and the checks at the end of the declarations.
    {"C2285",
     "program P;\n"
     "type\n"
     "  Foo = external class(NoSuchName, Bar) end;\n"
     "begin end.",
     "C2285", "Parent class expected", 3, 36},
    {"C1953",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create;\n"
     "    constructor Make;\n"
     "  end;\n"
     "begin end.",
     "C1953", "Duplicate constructor", 5, 17},
    {"C2003_ExternalMemberWithoutKeyword",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    Width: Integer;\n"
     "  end;\n"
     "begin end.",
     "C2003", "Unexpected token for class declaration", 4, 5},
    {"C1836_ExternalProperty",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    property x: Integer;\n"
     "    property x: string;\n"
     "  end;\n"
     "begin end.",
     "C1836", "Duplicate ident", 5, 14},
    {"C1836_UserPropertyNamedLikeField",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FCount: Integer;\n"
     "    property FCount: Integer read FCount;\n"
     "  end;\n"
     "begin end.",
     "C1836", "Duplicate ident", 5, 14},
    {"C2077",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    42;\n"
     "  end;\n"
     "begin end.",
     "C2077", "Unexpected token 42", 4, 5},
    {"C2634",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    property Count: Integer;\n"
     "  end;\n"
     "begin end.",
     "C2634", "Expected read or write", 4, 28},
    {"C2913_Accessor",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    property Count: Integer read FMissing;\n"
     "  end;\n"
     "begin end.",
     "C2913", "Unknown member", 4, 34},
    // The index parameters of a property are members of the class.
    {"C2375_FieldNamedLikeIndexParameter",
     "program P;\n"
     "type\n"
     "  TList = class\n"
     "    function GetItem(Index: Integer): string;\n"
     "    property Items[Index: Integer]: string read GetItem; default;\n"
     "    Index: Integer;\n"
     "  end;\n"
     "begin end.",
     "C2375", "Duplicate symbol", 6, 5},
    {"C1579_ParentNotAClass",
     "program P;\n"
     "type\n"
     "  TB = class(Integer) end;\n"
     "begin end.",
     "C1579", "Class expected", 3, 21},
    // A class named as its own ancestor: directly, through a class declared ahead, or as
    // an external class's parent.
    {"C7021_OwnParent",
     "program P;\n"
     "type\n"
     "  TA = class(TA) end;\n"
     "begin end.",
     "C7021", "A class cannot descend from itself", 3, 14},
    {"C7021_ThroughAForwardClass",
     "program P;\n"
     "type\n"
     "  TB = class;\n"
     "  TA = class(TB) end;\n"
     "  TB = class(TA) end;\n"
     "begin end.",
     "C7021", "A class cannot descend from itself", 5, 14},
    {"C7021_ExternalOwnParent",
     "program P;\n"
     "type\n"
     "  TX = external class(TX, Foo) end;\n"
     "begin end.",
     "C7021", "A class cannot descend from itself", 3, 23},
    {"C4271",
     "program P;\n"
     "type\n"
     "  TFoo = class;\n"
     "  TBar = class(TFoo) end;\n"
     "begin end.",
     "C4271", "class not defined TFoo", 5, 1},
    {"C3832",
     "program P;\n"
     "type\n"
     "  TFoo = class\n"
     "    procedure Draw;\n"
     "  end;\n"
     "begin end.",
     "C3832", "Declaration not solved TFoo.Draw", 4, 19},
    // Ancestors are checked before the classes derived from them.
    {"C3832_AncestorFirst",
     "program P;\n"
     "type\n"
     "  TBase = class\n"
     "    procedure Paint;\n"
     "  end;\n"
     "  TFoo = class(TBase)\n"
     "    procedure Draw;\n"
     "  end;\n"
     "begin end.",
     "C3832", "Declaration not solved TBase.Paint", 4, 20},
    {"C2062",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    constructor Create;\n"
     "    constructor Make;\n"
     "  end;\n"
     "begin end.",
     "C2062", "Duplicate constructor", 5, 17},
    {"C5630",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "  TA = class\n"
     "  end;\n"
     "begin end.",
     "C5630", "Duplicate class name", 5, 3},

    // Method and constructor bodies.
    {"C3616",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    procedure Play;\n"
     "  end;\n"
     "procedure TClip.Play; begin end;\n"
     "begin end.",
     "C3616", "Not a user defined class", 6, 11},
    {"C3620_Field",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    Count: Integer;\n"
     "  end;\n"
     "procedure TA.Count; begin end;\n"
     "begin end.",
     "C3620", "Method expected", 6, 14},
    {"C3620_UnknownName",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw;\n"
     "  end;\n"
     "procedure TA.Paint; begin end;\n"
     "begin end.",
     "C3620", "Method expected", 6, 14},
    {"C3625",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw;\n"
     "  end;\n"
     "procedure TA.Draw; begin end;\n"
     "procedure TA.Draw; begin end;\n"
     "begin end.",
     "C3625", "Method already defined", 7, 14},
    {"C3685",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FCount: Integer;\n"
     "    procedure Draw;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    procedure Draw;\n"
     "  end;\n"
     "procedure TA.Draw; begin end;\n"
     "procedure TB.Draw;\n"
     "begin\n"
     "  inherited FCount;\n"
     "end;\n"
     "begin end.",
     "C3685", "Unexpected FCount", 13, 13},
    {"C2913_InheritedStatement",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    procedure Draw;\n"
     "  end;\n"
     "procedure TA.Draw; begin end;\n"
     "procedure TB.Draw;\n"
     "begin\n"
     "  inherited Paint;\n"
     "end;\n"
     "begin end.",
     "C2913", "Unknown member", 12, 13},
    {"C1579_ConstructorOfNoClass",
     "program P;\n"
     "var Foo: Integer;\n"
     "constructor Foo.Create; begin end;\n"
     "begin end.",
     "C1579", "Class expected", 3, 13},
    {"C3448",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create;\n"
     "  end;\n"
     "constructor TClip.Create; begin end;\n"
     "begin end.",
     "C3448", "Not a user defined class", 6, 13},
    {"C3451",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    constructor Create;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "  end;\n"
     "constructor TA.Create; begin end;\n"
     "constructor TB.Create; begin end;\n"
     "begin end.",
     "C3451", "Unknown constructor", 9, 13},
    // The constructor's name is read before its earlier body is noticed.
    {"C3819",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    constructor Create;\n"
     "  end;\n"
     "constructor TA.Create; begin end;\n"
     "constructor TA.Create; begin end;\n"
     "begin end.",
     "C3819", "CodeItem constructor", 7, 22},
    {"C3475",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create(x: Integer);\n"
     "    procedure Play;\n"
     "  end;\n"
     "  TMy = class(TClip)\n"
     "    constructor Create;\n"
     "  end;\n"
     "constructor TMy.Create;\n"
     "begin\n"
     "  inherited Play;\n"
     "end;\n"
     "begin end.",
     "C3475", "Flash constructor need to be called first", 12, 13},
    // A class built on a player class must call an inherited constructor first.
    {"P0702_ExternalBasedConstructorWithoutInherited",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create(x: Integer);\n"
     "  end;\n"
     "  TMy = class(TClip)\n"
     "    constructor Create;\n"
     "  end;\n"
     "constructor TMy.Create;\n"
     "begin\n"
     "  trace('a');\n"
     "end;\n"
     "begin end.",
     "P0702", "Unexpected token drop", 11, 3},
    {"C3500",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FCount: Integer;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    constructor Create;\n"
     "  end;\n"
     "constructor TB.Create;\n"
     "begin\n"
     "  inherited FCount;\n"
     "end;\n"
     "begin end.",
     "C3500", "Unexpected FCount", 11, 13},
    // The constructor is generated once the declaration's `end` has been read.
    {"C3415",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    procedure Play;\n"
     "  end;\n"
     "  TMy = class(TClip)\n"
     "    Count: Integer;\n"
     "  end;\n"
     "begin end.",
     "C3415", "TObject constructor TMy", 8, 6},
    {"C5135_SplitGroup",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure M(a, b: Integer);\n"
     "  end;\n"
     "procedure TA.M(a: Integer; b: Integer); begin end;\n"
     "begin end.",
     "C5135", "Invalid declaration", 6, 17},
    {"C5135_JoinedGroups",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure M(a: Integer; b: Integer);\n"
     "  end;\n"
     "procedure TA.M(a, b: Integer); begin end;\n"
     "begin end.",
     "C5135", "Invalid declaration", 6, 17},
    // An enumeration written in the header has no name to repeat.
    {"C3348",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure M(c: (Red, Green));\n"
     "  end;\n"
     "procedure TA.M(c: Integer); begin end;\n"
     "begin end.",
     "C3348", "Kind ?", 6, 19},
    {"P0675_RepeatedParameterName",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure M(a: Integer);\n"
     "  end;\n"
     "procedure TA.M(b: Integer); begin end;\n"
     "begin end.",
     "P0675", "A expected", 6, 16},
    {"C3197_ExitInConstructor",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    constructor Create;\n"
     "  end;\n"
     "constructor TA.Create;\n"
     "begin\n"
     "  exit;\n"
     "end;\n"
     "begin end.",
     "C3197", "Exit!", 8, 3},

    // Designators and calls on classes and their members.
    {"C1622",
     "program P;\n"
     "var v: Variant;\n"
     "begin\n"
     "  v := Self;\n"
     "end.",
     "C1622", "Self outside a class method", 4, 8},
    {"C1632",
     "program P;\n"
     "var v: Variant;\n"
     "begin\n"
     "  v := inherited Foo;\n"
     "end.",
     "C1632", "inherited outside a class method", 4, 8},
    {"C1621",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FCount: Integer;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    function Count: Integer;\n"
     "  end;\n"
     "function TB.Count: Integer;\n"
     "begin\n"
     "  Result := inherited FCount;\n"
     "end;\n"
     "begin end.",
     "C1621", "unexpected inherited symbol", 11, 29},
    {"C2913_InheritedInExpression",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FCount: Integer;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    function Count: Integer;\n"
     "  end;\n"
     "function TB.Count: Integer;\n"
     "begin\n"
     "  Result := inherited Missing;\n"
     "end;\n"
     "begin end.",
     "C2913", "Unknown member", 11, 23},
    {"C1422",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "var v: Variant;\n"
     "begin\n"
     "  v := TA(5);\n"
     "end.",
     "C1422", "Object expected", 7, 12},
    {"C3210",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "var a: TA; n: Integer;\n"
     "begin\n"
     "  a := TA(n);\n"
     "end.",
     "C3210", "Object expected", 7, 12},
    {"C2396",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "var n: Integer;\n"
     "procedure Q(o: TA); begin end;\n"
     "begin\n"
     "  Q(TA(n));\n"
     "end.",
     "C2396", "class expected", 8, 9},
    {"C1603",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FA: Integer;\n"
     "    function Get: Integer;\n"
     "    property A: Integer read FA;\n"
     "    property B: Integer read A;\n"
     "  end;\n"
     "function TA.Get: Integer;\n"
     "begin\n"
     "  Result := B;\n"
     "end;\n"
     "begin end.",
     "C1603", "Unknow getter", 11, 14},
    {"C1215",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FA: Integer;\n"
     "    property A: Integer read FA;\n"
     "    property B: Integer read A;\n"
     "  end;\n"
     "function F(o: TA): Integer;\n"
     "begin\n"
     "  Result := o.B;\n"
     "end;\n"
     "begin end.",
     "C1215", "Unknow getter", 10, 16},
    {"C2905_Reader",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FA: Integer;\n"
     "    property A: Integer read FA;\n"
     "    property B: Integer read A write FA;\n"
     "  end;\n"
     "var a: TA;\n"
     "begin\n"
     "  a.B := 1;\n"
     "end.",
     "C2905", "todo", 10, 7},
    {"C2905_Writer",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FA: Integer;\n"
     "    property A: Integer read FA;\n"
     "    property B: Integer read FA write A;\n"
     "  end;\n"
     "var a: TA;\n"
     "begin\n"
     "  a.B := 1;\n"
     "end.",
     "C2905", "todo", 10, 7},
    {"C2905_SelfAsFactoryParent",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create(Parent: TClip; Name: string) as Parent.attach;\n"
     "  end;\n"
     "var c: TClip;\n"
     "begin\n"
     "  c := TClip.Create(Self, 'a');\n"
     "end.",
     "C2905", "Self outside a class method", 8, 21},
    {"C2667",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create(Parent: TClip; Name: string) as Parent.attach;\n"
     "  end;\n"
     "var c: TClip;\n"
     "begin\n"
     "  c := TClip.Create(nil);\n"
     "end.",
     "C2667", "Parameter expected", 8, 24},
    {"C2679",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    constructor Create(n: Integer);\n"
     "  end;\n"
     "constructor TA.Create(n: Integer); begin end;\n"
     "var a: TA;\n"
     "begin\n"
     "  a := TA.Create;\n"
     "end.",
     "C2679", "Parameter expected", 9, 17},
    // Index parameters are the only members that are neither fields, properties nor
    // routines; the message names the kind of symbol met.
    {"C1087",
     std::string(IndexedList) +
         "function F(o: TList): Integer;\n"
         "begin\n"
         "  Result := o.Index;\n"
         "end;\n"
         "begin end.",
     "C1087", "Unexpected variable suffix TParameter", 11, 20},
    {"C2946",
     std::string(IndexedList) +
         "var l: TList;\n"
         "begin\n"
         "  l.Index := 1;\n"
         "end.",
     "C2946", "Unexpected variable suffix TParameter", 11, 11},
    {"C2878_AfterConstructorCall",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    Name: string;\n"
     "  end;\n"
     "begin\n"
     "  TA.Create.Name := 'a';\n"
     "end.",
     "C2878", "can't read this", 7, 12},
    {"C2878_AfterWriteOnlyProperty",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FNext: TA;\n"
     "    Name: string;\n"
     "    property Next: TA write FNext;\n"
     "  end;\n"
     "var a: TA;\n"
     "begin\n"
     "  a.Next.Name := 'a';\n"
     "end.",
     "C2878", "can't read this", 10, 9},
    {"C3413",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw;\n"
     "  end;\n"
     "procedure TA.Draw; begin end;\n"
     "var a, b: TA;\n"
     "begin\n"
     "  a.Draw := b.Draw;\n"
     "end.",
     "C3413", "Not a virtual method", 9, 10},
    {"C3228",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw;\n"
     "  end;\n"
     "procedure TA.Draw; begin end;\n"
     "begin\n"
     "  TA.Draw;\n"
     "end.",
     "C3228", "class method expected", 8, 10},
    {"C3239",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FCount: Integer;\n"
     "    property Count: Integer read FCount write FCount;\n"
     "  end;\n"
     "begin\n"
     "  TA.Count := 1;\n"
     "end.",
     "C3239", "class property expected", 8, 12},
    {"C3241",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    Count: Integer;\n"
     "  end;\n"
     "begin\n"
     "  TA.Count := 1;\n"
     "end.",
     "C3241", "what ?", 7, 12},
    {"C2913_Designator",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    Count: Integer;\n"
     "  end;\n"
     "var a: TA;\n"
     "begin\n"
     "  a.Missing := 1;\n"
     "end.",
     "C2913", "Unknown member", 8, 5},

    // Statements that assign to class members, routines and Self.
    {"C2964",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    FCount: Integer;\n"
     "    property Count: Integer read FCount;\n"
     "  end;\n"
     "var a: TA;\n"
     "begin\n"
     "  a.Count := 1;\n"
     "end.",
     "C2964", "Can't set a readonly property", 9, 14},
    {"C2966_ConstParameter",
     "program P;\n"
     "procedure Q(const n: Integer);\n"
     "begin\n"
     "  n := 1;\n"
     "end;\n"
     "begin end.",
     "C2966", "Invalid target assignment", 4, 8},
    {"C2966_Class",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "begin\n"
     "  TA := nil;\n"
     "end.",
     "C2966", "Invalid target assignment", 6, 9},
    {"C4527",
     "program P;\n"
     "function F: Integer;\n"
     "begin\n"
     "  Result := 1;\n"
     "end;\n"
     "begin\n"
     "  F := 2;\n"
     "end.",
     "C4527", "Unexpected assign", 7, 5},
    {"C4529",
     "program P;\n"
     "procedure Q;\n"
     "begin\n"
     "  Q := 1;\n"
     "end;\n"
     "begin end.",
     "C4529", "Not a function", 4, 5},
    {"C4978",
     "program P;\n"
     "begin\n"
     "  Self.Count := 1;\n"
     "end.",
     "C4978", "Self outside a class method", 3, 3},
    {"C4985",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw;\n"
     "  end;\n"
     "procedure TA.Draw;\n"
     "begin\n"
     "  Self.Missing := 1;\n"
     "end;\n"
     "begin end.",
     "C4985", "Unexpected symbol Missing", 8, 8},

    // Object values for class-typed parameters and targets.
    {"C2736",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "procedure Q(o: TA); begin end;\n"
     "begin\n"
     "  Q(Self);\n"
     "end.",
     "C2736", "Self outside a class method", 7, 5},
    // A designator typecast ends the designator, so `.Draw` is read as a field of the
    // object value, which it is not.
    {"C2484",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Draw;\n"
     "  end;\n"
     "procedure TA.Draw; begin end;\n"
     "procedure Q(o: TA); begin end;\n"
     "var a: TA;\n"
     "begin\n"
     "  Q(TA(a).Draw);\n"
     "end.",
     "C2484", "Unexpected TMethod", 10, 15},
    // An expression of a class-typed target must be of that very class.
    {"C2738_Subclass",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "  end;\n"
     "var a: TA; b: TB;\n"
     "begin\n"
     "  a := b;\n"
     "end.",
     "C2738", "Type mismatch", 9, 9},
    {"C2738_Number",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "var a: TA;\n"
     "begin\n"
     "  a := 5;\n"
     "end.",
     "C2738", "Type mismatch", 7, 9},

    // Methods assigned to procedural targets.
    {"C4140",
     std::string(Handlers) +
         "begin\n"
         "  b.OnClick := Plain;\n"
         "end.",
     "C4140", "Object method expected", 18, 16},
    {"C3328",
     std::string(Handlers) +
         "begin\n"
         "  b.OnClick := f.Two;\n"
         "end.",
     "C3328", "Incompatibles types", 18, 21},
    {"C3330_NotSender",
     std::string(Handlers) +
         "begin\n"
         "  b.OnClick := f.Obj;\n"
         "end.",
     "C3330", "Sender expected", 18, 21},
    {"C3330_SenderNotAnObject",
     std::string(Handlers) +
         "begin\n"
         "  b.OnClick := f.Num;\n"
         "end.",
     "C3330", "Sender have to be an object", 18, 21},
    // Only a method makes a closure; a procedural field cannot be copied.
    {"C4131_ProceduralVariable",
     std::string(Handlers) +
         "  c: TButton;\n"
         "begin\n"
         "  b.OnClick := c.OnClick;\n"
         "end.",
     "C4131", "Method expected", 19, 25},
};

class DeclarationErrorTest : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(DeclarationErrorTest, StopsAtTheOffendingToken) {
    EXPECT_TRUE(StopsAt(CompileText(GetParam().Text), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Declarations, DeclarationErrorTest, ::testing::ValuesIn(ErrorCases), CaseName);

// The counterparts of the errors above: forms that sit just inside the rules.
struct TAcceptedCase {
    const char* Name;
    const char* Text;
};

void PrintTo(const TAcceptedCase& c, std::ostream* os) { *os << c.Name; }

const TAcceptedCase AcceptedCases[] = {
    {"ForwardClassCompletedInTheSameSection",
     "program P;\n"
     "type\n"
     "  TFoo = class;\n"
     "  TBar = class(TFoo)\n"
     "  end;\n"
     "  TFoo = class\n"
     "    Count: Integer;\n"
     "  end;\n"
     "begin end."},
    {"AbstractMethodWithoutBody",
     "program P;\n"
     "type\n"
     "  TShape = class\n"
     "    procedure Draw; virtual; abstract;\n"
     "    procedure Move; virtual;\n"
     "  end;\n"
     "procedure TShape.Move; begin end;\n"
     "begin end."},
    {"ExternalRoutinesWithoutBody",
     "program P;\n"
     "function floor(x: Double): Integer external Math.floor;\n"
     "function getTimer: Integer external 52;\n"
     "function getCode: Integer external $FF;\n"
     "function getVersion: string external '/:$version';\n"
     "procedure fscommand(command, args: string) external;\n"
     "begin end."},
    // Numbers take each other's defaults; nil is an object of any class.
    {"DefaultsAcceptedForTheirTypes",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  end;\n"
     "procedure Q(n: Integer = 1; d: Double = 2; s: string = 'ab'; c: Char = 'x'; o: TA = nil);\n"
     "begin end;\n"
     "begin end."},
    {"VisibilitySectionsInAnyOrder",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "  public\n"
     "    Count: Integer;\n"
     "  private\n"
     "  private\n"
     "    procedure Draw;\n"
     "  protected\n"
     "  end;\n"
     "procedure TA.Draw; begin end;\n"
     "begin end."},
    {"RepeatedParametersInAnyLetterCase",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    function M(const a, b: Integer; var s: string; list: array of string): Integer;\n"
     "  end;\n"
     "function TA.M(const A, B: integer; var S: STRING; List: Array Of String): INTEGER;\n"
     "begin end;\n"
     "begin end."},
    {"MethodAliasOnTheFirstParameter",
     "program P;\n"
     "type\n"
     "  TClip = external class\n"
     "    constructor Create(Parent: TClip; Name: string; Depth: Integer) as Parent.createEmptyMovieClip;\n"
     "  end;\n"
     "var c: TClip;\n"
     "begin\n"
     "  c := TClip.Create(nil, 'a', 1);\n"
     "end."},
};

class AcceptedDeclarationTest : public ::testing::TestWithParam<TAcceptedCase> {};

TEST_P(AcceptedDeclarationTest, Compiles) {
    const TAcceptedCase& c = GetParam();
    EXPECT_EQ(Describe(CompileText(c.Text)), "no error") << c.Text;
}

INSTANTIATE_TEST_SUITE_P(Declarations, AcceptedDeclarationTest, ::testing::ValuesIn(AcceptedCases),
                         [](const auto& test) { return std::string(test.param.Name); });

// C2110: a method named like a virtual method of an ancestor but written without
// `override`. The warning stands at the method's declaration, just after its name.
constexpr char WarningFile[] = "/tmp/tarvic-test/Override.tvr";
constexpr char MissingOverride[] = "Cette méthode remplace la méthode héritée, utilisez override";

struct TPositionAt {
    int Line;
    int Column;
};

struct TWarningCase {
    const char* Name;
    const char* Text;
    std::vector<TPositionAt> Warnings;
};

void PrintTo(const TWarningCase& c, std::ostream* os) { *os << c.Name; }

const std::vector<TWarningCase> WarningCases = {
    {"WithoutOverride",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Render; virtual;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    procedure Render;\n"
     "  end;\n"
     "procedure TA.Render; begin end;\n"
     "procedure TB.Render; begin end;\n"
     "begin end.",
     {{7, 21}}},
    {"WithOverride",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Render; virtual;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    procedure Render; override;\n"
     "  end;\n"
     "procedure TA.Render; begin end;\n"
     "procedure TB.Render; begin end;\n"
     "begin end.",
     {}},
    // An override is virtual in turn, for the classes derived from its class.
    {"BelowAnOverride",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    function Area: Double; virtual;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    function Area: Double; override;\n"
     "  end;\n"
     "  TC = class(TB)\n"
     "    function Area: Double;\n"
     "  end;\n"
     "function TA.Area: Double; begin end;\n"
     "function TB.Area: Double; begin end;\n"
     "function TC.Area: Double; begin end;\n"
     "begin end.",
     {{10, 18}}},
    {"AncestorMethodNotVirtual",
     "program P;\n"
     "type\n"
     "  TA = class\n"
     "    procedure Render;\n"
     "  end;\n"
     "  TB = class(TA)\n"
     "    procedure Render;\n"
     "  end;\n"
     "procedure TA.Render; begin end;\n"
     "procedure TB.Render; begin end;\n"
     "begin end.",
     {}},
};

class MissingOverrideWarningTest : public ::testing::TestWithParam<TWarningCase> {};

TEST_P(MissingOverrideWarningTest, WarnsAtTheMethod) {
    const TWarningCase& c = GetParam();
    const TOutcome out = CompileText(c.Text, {}, WarningFile);
    ASSERT_TRUE(out.Ok) << Describe(out);
    std::vector<std::string> expected;
    for (const auto& at : c.Warnings)
        expected.push_back(Describe("C2110", MissingOverride, at.Line, at.Column) + " in " + WarningFile);
    std::vector<std::string> actual;
    for (const auto& w : out.Warnings)
        actual.push_back(Describe(w.Code, w.Message, w.Line, w.Column) + " in " + w.FileName);
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Declarations, MissingOverrideWarningTest, ::testing::ValuesIn(WarningCases),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace tarvic
