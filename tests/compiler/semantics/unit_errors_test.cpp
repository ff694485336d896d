// Units: the errors of uses clauses and unit files (each naming the file it was raised in),
// where a unit's source is found (open tabs, the program's folder, the units folder), the
// movie-side names of a unit's declarations, and which declaration a name finds among a
// scope's own symbols and its units.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "compiler/compile.h"
#include "compiler/semantics/symbols.h"
#include "compiler/source/errors.h"
#include "compiler/source/providers.h"
#include "tests/support/compile_helpers.h"
#include "tests/support/error_case.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;
using test::CompileSource;
using test::CompileText;
using test::DoActionPayload;
using test::TCompileFlags;
using test::TOutcome;

// A folder of its own under the system's temporary folder, removed with the object.
class TTempFolder {
public:
    TTempFolder() {
        static int counter = 0;
        Root = fs::temp_directory_path() /
               ("tarvic-units-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(Root);
        fs::create_directories(Root / "units");
    }
    ~TTempFolder() {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The full name of a file given relative to the folder ("lib/x.pas").
    std::string Path(const std::string& relative) const { return Root.string() + "/" + relative; }
    std::string UnitsFolder() const { return Path("units/"); }

    void Write(const std::string& relative, const std::string& text) const {
        const fs::path path = Path(relative);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    fs::path Root;
};

std::string DescribeWithFile(const TOutcome& out) {
    if (out.Ok) return "no error";
    return out.Code + " \"" + out.Message + "\" in " + out.FileName + " at " +
           std::to_string(out.Line) + ":" + std::to_string(out.Column);
}

bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// ---------------------------------------------------------------------------------------
// Errors. Every case writes its files into a fresh folder (names starting with "units/"
// go to the units folder) and compiles the first one as the editor's text: an error case
// of several files, checked as the tables of one text are.

struct TUnitErrorCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Files;
    const char* Code;
    const char* Message;
    const char* File;  // relative name of the file the error names
    int Line;
    int Column;
};

void PrintTo(const TUnitErrorCase& c, std::ostream* os) { *os << c.Name; }

const char* const EmptyUnit = "unit UeEmpty;\ninterface\nimplementation\nend.\n";

const TUnitErrorCase UnitErrorCases[] = {
    // The same unit named twice by one user; letter case does not matter.
    {"C4168_ProgramNamesAUnitTwice",
     {{"Main.tvr", "program Main;\nuses UeEmpty, ueEMPTY;\nbegin end."}, {"UeEmpty.pas", EmptyUnit}},
     "C4168", "What happens here?", "Main.tvr", 2, 22},
    {"C4168_UnitNamesAUnitInBothSections",
     {{"Main.tvr", "program Main;\nuses UeTwice;\nbegin end."},
      {"UeTwice.pas", "unit UeTwice;\ninterface\nuses UeEmpty;\nimplementation\nuses UeEmpty;\nend."},
      {"UeEmpty.pas", EmptyUnit}},
     "C4168", "What happens here?", "UeTwice.pas", 5, 13},

    // The program itself is never a unit, even when a file of its name exists.
    {"C4177_ProgramUsesItself",
     {{"Main.tvr", "program Demo;\nuses Demo;\nbegin end."},
      {"Demo.pas", "unit Demo;\ninterface\nimplementation\nend."}},
     "C4177", "Can't use main program", "Main.tvr", 2, 10},
    {"C4177_UnitUsesTheProgram",
     {{"Main.tvr", "program Demo;\nuses UeBack;\nbegin end."},
      {"UeBack.pas", "unit UeBack;\ninterface\nimplementation\nuses Demo;\nend."}},
     "C4177", "Can't use main program", "UeBack.pas", 4, 10},

    // Not found: the file name is the unit's name as written, and only the program's
    // folder and the units folder are searched, also for units used by units.
    {"C4194_NoSuchUnit",
     {{"Main.tvr", "program Main;\nuses UeMissing;\nbegin end."}},
     "C4194", "Unit not found UeMissing.pas. File and unit names are case sensitive!",
     "Main.tvr", 2, 15},
    {"C4194_FileNamesAreCaseSensitive",
     {{"Main.tvr", "program Main;\nuses UEEMPTY;\nbegin end."}, {"UeEmpty.pas", EmptyUnit}},
     "C4194", "Unit not found UEEMPTY.pas. File and unit names are case sensitive!",
     "Main.tvr", 2, 13},
    {"C4194_FileAfterInMissing",
     {{"Main.tvr", "program Main;\nuses UeEmpty in 'lib\\nothing.pas';\nbegin end."},
      {"UeEmpty.pas", EmptyUnit}},
     "C4194", "Unit not found lib/nothing.pas. File and unit names are case sensitive!",
     "Main.tvr", 2, 34},
    {"C4194_UnitsOwnFolderIsNotSearched",
     {{"Main.tvr", "program Main;\nuses UeGeo in 'lib\\geo.pas';\nbegin end."},
      {"lib/geo.pas", "unit UeGeo;\ninterface\nuses UeSibling;\nimplementation\nend."},
      {"lib/UeSibling.pas", "unit UeSibling;\ninterface\nimplementation\nend."}},
     "C4194", "Unit not found UeSibling.pas. File and unit names are case sensitive!",
     "lib/geo.pas", 3, 15},
    {"C4194_InAUnitsImplementation",
     {{"Main.tvr", "program Main;\nuses UeNeeds;\nbegin end."},
      {"units/UeNeeds.pas", "unit UeNeeds;\ninterface\nimplementation\nuses UeAbsent;\nend."}},
     "C4194", "Unit not found UeAbsent.pas. File and unit names are case sensitive!",
     "units/UeNeeds.pas", 4, 14},

    // The header must name the unit that the uses clause named, whatever the file.
    {"P0675_HeaderNamesAnotherUnit",
     {{"Main.tvr", "program Main;\nuses Shapes;\nbegin end."},
      {"Shapes.pas", "// shapes\nunit Shape;\ninterface\nimplementation\nend."}},
     "P0675", "SHAPES expected", "Shapes.pas", 2, 6},
    {"P0675_FileAfterInHoldsAnotherUnit",
     {{"Main.tvr", "program Main;\nuses UeGeo in 'geo.pas';\nbegin end."},
      {"geo.pas", "unit Geo;\ninterface\nimplementation\nend."}},
     "P0675", "UEGEO expected", "geo.pas", 1, 6},

    // Only the program's uses clause takes "in"; a string must follow it.
    {"P0702_InInAUnitsInterface",
     {{"Main.tvr", "program Main;\nuses UeIn;\nbegin end."},
      {"UeIn.pas", "unit UeIn;\ninterface\nuses UeEmpty in 'UeEmpty.pas';\nimplementation\nend."},
      {"UeEmpty.pas", EmptyUnit}},
     "P0702", "Unexpected token drop", "UeIn.pas", 3, 14},
    {"P0702_InInAUnitsImplementation",
     {{"Main.tvr", "program Main;\nuses UeIn;\nbegin end."},
      {"UeIn.pas", "unit UeIn;\ninterface\nimplementation\nuses UeEmpty in 'UeEmpty.pas';\nend."},
      {"UeEmpty.pas", EmptyUnit}},
     "P0702", "Unexpected token drop", "UeIn.pas", 4, 14},
    {"P0702_InWithoutAString",
     {{"Main.tvr", "program Main;\nuses UeEmpty in UeEmpty;\nbegin end."}, {"UeEmpty.pas", EmptyUnit}},
     "P0702", "Unexpected token drop", "Main.tvr", 2, 17},

    // The interface dispatcher.
    {"C3746_ClassOutsideTheTypeSection",
     {{"Main.tvr", "program Main;\nuses UeCls;\nbegin end."},
      {"UeCls.pas",
       "unit UeCls;\ninterface\ntype\n  TShape = class\n  end;\nvar\n  Count: Integer;\n"
       "  TShape = class end;\nimplementation\nend."}},
     "C3746", "Unexpected class type", "UeCls.pas", 8, 3},
    {"C3746_CompleteClassDeclaredAgain",
     {{"Main.tvr", "program Main;\nuses UeCls;\nbegin end."},
      {"UeCls.pas", "unit UeCls;\ninterface\ntype\n  TShape = class end;\n  TShape = class end;\nimplementation\nend."}},
     "C3746", "Unexpected class type", "UeCls.pas", 5, 3},
    {"C4594_StatementInTheInterface",
     {{"Main.tvr", "program Main;\nuses UeTok;\nbegin end."},
      {"UeTok.pas", "unit UeTok;\ninterface\nbegin\nimplementation\nend."}},
     "C4594", "Unexpected token begin", "UeTok.pas", 3, 1},
    {"C4594_NewNameBeforeAnySection",
     {{"Main.tvr", "program Main;\nuses UeTok;\nbegin end."},
      {"UeTok.pas", "unit UeTok;\ninterface\n  Limit = 10;\nimplementation\nend."}},
     "C4594", "Unexpected token Limit", "UeTok.pas", 3, 3},
    {"C4594_Symbol",
     {{"Main.tvr", "program Main;\nuses UeTok;\nbegin end."},
      {"UeTok.pas", "unit UeTok;\ninterface\nconst Limit = 10;\n;\nimplementation\nend."}},
     "C4594", "Unexpected token ;", "UeTok.pas", 4, 1},
    {"C4594_RoutineNameAgain",
     {{"Main.tvr", "program Main;\nuses UeTok;\nbegin end."},
      {"UeTok.pas",
       "unit UeTok;\ninterface\nprocedure Tick;\n  Tick;\nimplementation\nprocedure Tick; begin end;\nend."}},
     "C4594", "Unexpected token Tick", "UeTok.pas", 4, 3},

    // The end of the implementation.
    {"C6278_NoDotAfterTheFinalEnd",
     {{"Main.tvr", "program Main;\nuses UeEnd;\nbegin end."},
      {"UeEnd.pas", "unit UeEnd;\ninterface\nimplementation\nbegin\n  trace('x');\nend;\n"}},
     "C6278", ". expected", "UeEnd.pas", 6, 4},
    {"C6281_ConditionalStillOpen",
     {{"Main.tvr", "program Main;\nuses UeEnd;\nbegin end."},
      {"UeEnd.pas", "unit UeEnd;\ninterface\nimplementation\n{$IFDEF TARVIC}\nend.\n{$ENDIF}\n"}},
     "C6281", "Missing ENDIF", "UeEnd.pas", 5, 4},

    // A unit file checked on its own, with the units it uses, reports success at its end.
    {"C4400_UnitCheckedOnItsOwn",
     {{"UeAlone.pas", "unit UeAlone;\ninterface\nuses UeEmpty;\nimplementation\nend."},
      {"UeEmpty.pas", EmptyUnit}},
     "C4400", "Unit is ok", "UeAlone.pas", 5, 4},

    // What users of a unit do not see: its implementation, and the units it uses.
    {"C1375_ImplementationConstant",
     {{"Main.tvr", "program Main;\nuses UeHid;\nbegin\n  trace(Secret);\nend."},
      {"UeHid.pas", "unit UeHid;\ninterface\nconst Shown = 'a';\nimplementation\nconst Secret = 'b';\nend."}},
     "C1375", "Unknow symbol Secret", "Main.tvr", 4, 9},
    {"C3912_ImplementationRoutine",
     {{"Main.tvr", "program Main;\nuses UeHid;\nbegin\n  Helper;\nend."},
      {"UeHid.pas",
       "unit UeHid;\ninterface\nprocedure Shown;\nimplementation\nprocedure Helper; begin end;\n"
       "procedure Shown; begin Helper end;\nend."}},
     "C3912", "Unexpected symbol Helper", "Main.tvr", 4, 3},
    {"C2101_ImplementationType",
     {{"Main.tvr", "program Main;\nuses UeHid;\nvar v: THidden;\nbegin end."},
      {"UeHid.pas",
       "unit UeHid;\ninterface\nconst Shown = 'a';\nimplementation\ntype THidden = record x: Integer; end;\nend."}},
     "C2101", "Unknow ident THidden", "Main.tvr", 3, 8},
    {"C1375_UnitUsedByAnotherUnitsInterface",
     {{"Main.tvr", "program Main;\nuses UeOuter;\nbegin\n  trace(Inner);\nend."},
      {"UeOuter.pas", "unit UeOuter;\ninterface\nuses UeInner;\nconst Outer = Inner;\nimplementation\nend."},
      {"UeInner.pas", "unit UeInner;\ninterface\nconst Inner = 'i';\nimplementation\nend."}},
     "C1375", "Unknow symbol Inner", "Main.tvr", 4, 9},

    // A string the movie cannot push is refused at its place in the unit that holds it,
    // whichever part of the unit is being read.
    {"C7002_InAUnitsInterface",
     {{"Main.tvr", "program Main;\nuses UeNul;\nbegin end."},
      {"UeNul.pas", "unit UeNul;\ninterface\nconst S: array[0..0] of string = ('a' + #0);\nimplementation\nend."}},
     "C7002", "A string of the movie cannot hold the character #0", "UeNul.pas", 3, 41},
    {"C7002_InAUnitsRoutine",
     {{"Main.tvr", "program Main;\nuses UeNul;\nbegin\n  Say;\nend."},
      {"UeNul.pas",
       "unit UeNul;\ninterface\nprocedure Say;\nimplementation\nprocedure Say;\nbegin\n  trace('a' + #0);\nend;\nend."}},
     "C7002", "A string of the movie cannot hold the character #0", "UeNul.pas", 7, 15},
    {"C7001_InTheInitialisationOfAUnitUsedByAUnit",
     {{"Main.tvr", "program Main;\nuses UeOuter;\nbegin end."},
      {"UeOuter.pas", "unit UeOuter;\ninterface\nimplementation\nuses UeLong;\nend."},
      {"UeLong.pas", "unit UeLong;\ninterface\nimplementation\nbegin\n  trace('" + std::string(65534, 's') + "');\nend."}},
     "C7001", "String too long", "UeLong.pas", 5, 9},
};

class UnitErrorTest : public ::testing::TestWithParam<TUnitErrorCase> {};

TEST_P(UnitErrorTest, NamesCodeMessageFileAndPosition) {
    const TUnitErrorCase& c = GetParam();
    TTempFolder folder;
    for (const auto& [name, text] : c.Files) folder.Write(name, text);
    TCompileFlags flags;
    flags.UnitsFolder = folder.UnitsFolder();
    const TOutcome out = CompileText(c.Files.front().second, flags, folder.Path(c.Files.front().first));
    EXPECT_TRUE(test::StopsAt(out, {c.Name, c.Files.front().second, c.Code, c.Message, c.Line, c.Column,
                                    folder.Path(c.File)}));
}

INSTANTIATE_TEST_SUITE_P(Units, UnitErrorTest, ::testing::ValuesIn(UnitErrorCases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(UnitSource, UnreadableUnitFileFailsWithoutPosition) {
    TTempFolder folder;
    folder.Write("UeLocked.pas", EmptyUnit);
    const std::string path = folder.Path("UeLocked.pas");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    if (std::ifstream(path)) GTEST_SKIP() << "this user reads files without read permission";
    const TOutcome out = CompileText("program Main; uses UeLocked; begin end.", {}, folder.Path("Main.tvr"));
    EXPECT_FALSE(out.Ok);
    EXPECT_EQ(out.Code, "");
    EXPECT_EQ(out.Message, "Cannot open file " + path);
}

// ---------------------------------------------------------------------------------------
// Where a unit's source comes from. Each unit announces its origin in its initialisation,
// so the movie's strings tell which text was compiled.

std::string AnnouncingUnit(const std::string& name, const std::string& origin,
                           const std::string& uses = "") {
    return "unit " + name + ";\ninterface\n" + (uses.empty() ? "" : "uses " + uses + ";\n") +
           "implementation\nbegin\n  trace('" + origin + "');\nend.\n";
}

struct TTabsOutcome {
    TOutcome Outcome;
    std::string Payload;              // the DoAction payload when the compile succeeded
    std::vector<std::string> Asked;   // every file name the environment was asked for
};

// Compiles a program of the folder as the environment does, with the given files open in
// tabs (full name → stored text).
TTabsOutcome CompileWithTabs(const TTempFolder& folder, const std::string& program,
                             const std::map<std::string, std::string>& tabs) {
    TTabsOutcome result;
    TCompileOptions options;
    options.UnitsFolder = folder.UnitsFolder();
    options.OpenFiles = [&](const std::string& fileName) -> std::unique_ptr<TSourceProvider> {
        result.Asked.push_back(fileName);
        const auto tab = tabs.find(fileName);
        if (tab == tabs.end()) return nullptr;
        return std::make_unique<TStringProvider>(fileName, tab->second);
    };
    TOutcome& out = result.Outcome;
    try {
        auto compiled = CompileSource(folder.Path("Main.tvr"), SplitLines(program), false, false, false,
                                      options, out.Warnings);
        out.Ok = true;
        result.Payload = DoActionPayload(compiled.Image);
    } catch (const CompilerException& e) {
        test::RecordError(e, out);
    }
    return result;
}

TEST(UnitSource, OpenTabTakesPrecedenceOverTheDisk) {
    TTempFolder folder;
    folder.Write("UeTab.pas", AnnouncingUnit("UeTab", "saved next to the program"));
    folder.Write("units/UeTab.pas", AnnouncingUnit("UeTab", "saved in the units folder"));
    const std::string program = "program Main;\nuses UeTab;\nbegin end.";

    // The environment is asked with the name as the uses clause gives it, then in the
    // program's folder, then in the units folder; the first tab found wins over the disk.
    for (const std::string& open : {std::string("UeTab.pas"), folder.Path("UeTab.pas"),
                                    folder.Path("units/UeTab.pas")}) {
        const auto result = CompileWithTabs(folder, program, {{open, AnnouncingUnit("UeTab", "unsaved tab")}});
        ASSERT_TRUE(result.Outcome.Ok) << open << ": " << DescribeWithFile(result.Outcome);
        EXPECT_TRUE(Contains(result.Payload, "unsaved tab")) << open;
        EXPECT_FALSE(Contains(result.Payload, "saved next to the program")) << open;
        EXPECT_FALSE(Contains(result.Payload, "saved in the units folder")) << open;
        EXPECT_EQ(result.Asked.back(), open);
    }

    const auto closed = CompileWithTabs(folder, program, {});
    ASSERT_TRUE(closed.Outcome.Ok) << DescribeWithFile(closed.Outcome);
    EXPECT_EQ(closed.Asked, (std::vector<std::string>{"UeTab.pas", folder.Path("UeTab.pas"),
                                                      folder.Path("units/UeTab.pas")}));
    EXPECT_TRUE(Contains(closed.Payload, "saved next to the program"));
}

TEST(UnitSource, ErrorInAnOpenTabPointsIntoTheTabsText) {
    TTempFolder folder;
    folder.Write("UeTab.pas", AnnouncingUnit("UeTab", "saved"));
    const std::string tab = "unit UeTab;\ninterface\n\n  oops\nimplementation\nend.";
    const auto result = CompileWithTabs(folder, "program Main;\nuses UeTab;\nbegin end.",
                                        {{folder.Path("UeTab.pas"), tab}});
    EXPECT_EQ(DescribeWithFile(result.Outcome),
              "C4594 \"Unexpected token oops\" in " + folder.Path("UeTab.pas") + " at 4:3");
}

TEST(UnitSource, UnitsReadFromDiskFindTheirUnitsOnDiskOnly) {
    TTempFolder folder;
    folder.Write("UeOuter.pas", AnnouncingUnit("UeOuter", "outer on disk", "UeInner"));
    folder.Write("UeInner.pas", AnnouncingUnit("UeInner", "inner on disk"));
    const std::string program = "program Main;\nuses UeOuter;\nbegin end.";
    const std::string innerTab = AnnouncingUnit("UeInner", "inner in a tab");

    const auto fromDisk = CompileWithTabs(folder, program, {{folder.Path("UeInner.pas"), innerTab}});
    ASSERT_TRUE(fromDisk.Outcome.Ok) << DescribeWithFile(fromDisk.Outcome);
    EXPECT_TRUE(Contains(fromDisk.Payload, "inner on disk"));
    EXPECT_FALSE(Contains(fromDisk.Payload, "inner in a tab"));

    // A unit that comes from a tab asks the environment for its own units in turn.
    const auto fromTab = CompileWithTabs(
        folder, program,
        {{folder.Path("UeOuter.pas"), AnnouncingUnit("UeOuter", "outer in a tab", "UeInner")},
         {folder.Path("UeInner.pas"), innerTab}});
    ASSERT_TRUE(fromTab.Outcome.Ok) << DescribeWithFile(fromTab.Outcome);
    EXPECT_TRUE(Contains(fromTab.Payload, "outer in a tab"));
    EXPECT_TRUE(Contains(fromTab.Payload, "inner in a tab"));
    EXPECT_FALSE(Contains(fromTab.Payload, "inner on disk"));
}

TEST(UnitSource, UnitNextToTheProgramTakesPrecedenceOverTheUnitsFolder) {
    TTempFolder folder;
    folder.Write("UeWhere.pas", AnnouncingUnit("UeWhere", "next to the program"));
    folder.Write("units/UeWhere.pas", AnnouncingUnit("UeWhere", "from the units folder"));
    folder.Write("units/UeShipped.pas", AnnouncingUnit("UeShipped", "shipped unit"));
    TCompileFlags flags;
    flags.UnitsFolder = folder.UnitsFolder();
    const TOutcome out =
        CompileText("program Main;\nuses UeWhere, UeShipped;\nbegin end.", flags, folder.Path("Main.tvr"));
    ASSERT_TRUE(out.Ok) << DescribeWithFile(out);
    const std::string payload = DoActionPayload(out.Image);
    EXPECT_TRUE(Contains(payload, "next to the program"));
    EXPECT_FALSE(Contains(payload, "from the units folder"));
    EXPECT_TRUE(Contains(payload, "shipped unit"));
}

// ---------------------------------------------------------------------------------------
// Movie-side names: "pas_" + unit name as written + "_" + name, or, obfuscated, "$" + the
// unit's number + kind letter + counter. A unit is numbered when its interface starts, so
// a unit used by the first unit's interface is the second. Interface routine headers get
// the kind letter p; their bodies in the implementation keep that name.

const char* const ToolsUnit =
    "unit Tools;\ninterface\nuses ToolsAux;\nprocedure Log(s: string);\n"
    "implementation\nprocedure Log(s: string);\nbegin\n  Note('log: ' + s);\nend;\nend.";
const char* const ToolsAuxUnit =
    "unit ToolsAux;\ninterface\nprocedure Note(s: string);\n"
    "implementation\nprocedure Note(s: string);\nbegin\n  trace(s);\nend;\nend.";

// A name as it stands in the constant pool (each entry ends with a zero byte).
std::string PoolEntry(const std::string& name) { return name + std::string(1, '\0'); }

TEST(UnitNames, RoutineOfAUnitIsNamedAfterTheUnit) {
    TTempFolder folder;
    folder.Write("Tools.pas", ToolsUnit);
    folder.Write("ToolsAux.pas", ToolsAuxUnit);
    const std::string program = "program Main;\nuses Tools;\nbegin\n  Log('x');\nend.";
    struct TCase {
        bool Obfuscate;
        std::vector<std::string> Present;
        std::vector<std::string> Absent;
    };
    const TCase cases[] = {
        {false, {"pas_Tools_Log", "pas_ToolsAux_Note"}, {"$1p1", "$2p1"}},
        {true, {"$1p1", "$2p1"}, {"pas_", "Log", "Note", "$1f", "$2f"}},
    };
    for (const TCase& c : cases) {
        TCompileFlags flags;
        flags.Obfuscate = c.Obfuscate;
        const TOutcome out = CompileText(program, flags, folder.Path("Main.tvr"));
        ASSERT_TRUE(out.Ok) << DescribeWithFile(out);
        const std::string payload = DoActionPayload(out.Image);
        for (const auto& name : c.Present)
            EXPECT_TRUE(Contains(payload, PoolEntry(name))) << name << " obfuscate=" << c.Obfuscate;
        for (const auto& name : c.Absent)
            EXPECT_FALSE(Contains(payload, name)) << name << " obfuscate=" << c.Obfuscate;
    }
}

// ---------------------------------------------------------------------------------------
// Which declaration a name finds: the newest of the scope's own symbols and of the units
// it uses, as the list of declarations is walked from its front. Short scopes are walked,
// long ones are searched through an index that remembers outcomes; every case runs with
// "{pad}" replaced by nothing and by enough constants to make its scopes long.

struct TLookupCase {
    const char* Name;
    std::map<std::string, std::string> Units;  // file name → text
    std::string Program;
    std::vector<std::string> Present;  // strings the movie must hold
    std::vector<std::string> Absent;
};

std::string Padded(std::string text, int count) {
    std::string pad;
    for (int i = 1; i <= count; ++i) pad += "const LkPad" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    for (std::size_t at; (at = text.find("{pad}")) != std::string::npos;) text.replace(at, 5, pad);
    return text;
}

TEST(UnitLookup, TheNewestDeclarationWins) {
    const std::string unitA = "unit LkA;\ninterface\nconst X = 'x of A';\nimplementation\nend.";
    const std::string unitB = "unit LkB;\ninterface\nconst X = 'x of B';\nimplementation\nend.";
    const std::vector<TLookupCase> cases = {
        {"a global declared after a use hides the unit's name from then on",
         {{"LkA.pas", unitA}},
         "program Main;\nuses LkA;\n{pad}procedure P;\nbegin\n  trace(X);\nend;\n"
         "const X = 'x of Main';\nbegin\n  P;\n  trace(X);\nend.",
         {"x of A", "x of Main"},
         {}},
        {"a unit used by the implementation hides the units of the interface",
         {{"LkA.pas", unitA}, {"LkB.pas", unitB},
          {"LkU.pas", "unit LkU;\ninterface\nuses LkA;\n{pad}const Early = X;\n"
                      "implementation\nuses LkB;\nbegin\n  trace(Early);\n  trace(X);\nend."}},
         "program Main;\nuses LkU;\nbegin\nend.",
         {"x of A", "x of B"},
         {}},
        {"of two units, the one used last wins",
         {{"LkA.pas", unitA}, {"LkB.pas", unitB}},
         "program Main;\nuses LkB, LkA;\n{pad}procedure P;\nbegin\n  trace(X);\nend;\n"
         "begin\n  P;\n  trace(X);\nend.",
         {"x of A"},
         {"x of B"}},
        {"a unit whose interface is still being read shows its names once it is read",
         {{"LkC.pas", "unit LkC;\ninterface\nconst N = 'n of C';\nimplementation\nend."},
          {"LkA.pas", "unit LkA;\ninterface\nuses LkB;\nconst N = 'n of A';\nimplementation\nend."},
          {"LkB.pas", "unit LkB;\ninterface\nuses LkC, LkA;\n{pad}const Early = N;\n"
                      "implementation\nbegin\n  trace(Early);\n  trace(N);\nend."}},
         "program Main;\nuses LkA;\nbegin\nend.",
         {"n of C", "n of A"},
         {}},
    };
    for (const TLookupCase& c : cases) {
        for (int pad : {0, ShortScope + 4}) {
            TTempFolder folder;
            for (const auto& [file, text] : c.Units) folder.Write(file, Padded(text, pad));
            const TOutcome out = CompileText(Padded(c.Program, pad), {}, folder.Path("Main.tvr"));
            ASSERT_TRUE(out.Ok) << c.Name << " pad=" << pad << ": " << DescribeWithFile(out);
            const std::string payload = DoActionPayload(out.Image);
            for (const auto& text : c.Present) EXPECT_TRUE(Contains(payload, text)) << c.Name << " pad=" << pad << ": " << text;
            for (const auto& text : c.Absent) EXPECT_FALSE(Contains(payload, text)) << c.Name << " pad=" << pad << ": " << text;
        }
    }
}

}  // namespace
}  // namespace tarvic
