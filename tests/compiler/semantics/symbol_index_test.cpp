// The symbol index of a check compile: declarations with their kinds, types, signatures
// and places (a program, a unit of its own and the player's unit), class members with the
// inherited ones, the references a sample's text resolves, what a compile stopping at an
// error still gives, and the movie unchanged by asking for the index.
#include <gtest/gtest.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/compile.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;

const fs::path SourceRoot = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();

class SymbolIndex : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("tarvic-index-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path path = Folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    TCompileOutcome Check(const std::string& name, const std::string& text, bool index = true) const {
        TCompileRequest request;
        request.FileName = (Folder / name).string();
        request.Text = text;
        request.Run = false;
        request.WantIndex = index;
        request.Options.UnitsFolder = (SourceRoot / "units").string() + "/";
        return Compile(request);
    }

    fs::path Folder;
};

// "kind name: type" or "kind signature", with the declaration's place.
std::string Show(TDeclRef d) {
    if (!d.IsSet()) return "(none)";
    std::ostringstream os;
    os << DeclKindWord(d->Kind) << " " << (d->Signature.empty() ? d->Name + (d->Type.empty() ? "" : ": " + d->Type) : d->Signature)
       << " @" << fs::path(d.Part->FileName).filename().string() << ":" << d->Line << ":" << d->Column;
    return os.str();
}

std::vector<std::string> Names(const std::vector<TDeclRef>& refs) {
    std::vector<std::string> names;
    for (TDeclRef r : refs) names.push_back(r->Name);
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const char* const ShapesUnit =
    "unit Shapes;\n"
    "interface\n"
    "uses Flash8;\n"
    "type\n"
    "  TShape = class\n"
    "    Clip: MovieClip;\n"
    "    Colour: Integer;\n"
    "    constructor Create(AColour: Integer = $FF0000);\n"
    "    procedure Draw(x, y: Number; const Title: string = 'shape'); virtual;\n"
    "  end;\n"
    "  TSquare = class(TShape)\n"
    "    Side: Number;\n"
    "    procedure Draw(x, y: Number; const Title: string = 'square'); override;\n"
    "  end;\n"
    "function Area(s: TSquare): Number;\n"
    "implementation\n"
    "var Hidden: Integer;\n"
    "constructor TShape.Create(AColour: Integer);\n"
    "begin\n"
    "  Colour := AColour;\n"
    "  Clip := MovieClip.Create(nil, 'shape', 1)\n"
    "end;\n"
    "procedure TShape.Draw(x, y: Number; const Title: string);\n"
    "begin\n"
    "  Clip.beginFill(Colour)\n"
    "end;\n"
    "procedure TSquare.Draw(x, y: Number; const Title: string);\n"
    "begin\n"
    "  inherited Draw(x, y, Title)\n"
    "end;\n"
    "function Area(s: TSquare): Number;\n"
    "begin\n"
    "  Result := s.Side * s.Side\n"
    "end;\n"
    "end.\n";

const char* const MainProgram =
    "program Main;\n"                                   // 1
    "uses Flash8, Shapes;\n"                            // 2
    "const Count = 3;\n"                                // 3
    "var Square: TSquare;\n"                            // 4
    "    Sizes: array[1..Count] of Integer;\n"          // 5
    "procedure Paint(Times: Integer; Alpha: Number = 50);\n"  // 6
    "var i: Integer;\n"                                 // 7
    "begin\n"                                           // 8
    "  for i := 1 to Times do\n"                        // 9
    "    Square.Draw(i, i);\n"                          // 10
    "  _root.beginFill($FF, Alpha)\n"                   // 11
    "end;\n"                                            // 12
    "begin\n"                                           // 13
    "  Square := TSquare.Create;\n"                     // 14
    "  Paint(Count)\n"                                  // 15
    "end.\n";

TEST_F(SymbolIndex, DeclarationsOfTheProgramItsUnitAndThePlayersUnit) {
    Write("Shapes.pas", ShapesUnit);
    const TCompileOutcome out = Check("Main.tvr", MainProgram);
    ASSERT_EQ(out.Status, TCompileStatus::MovieBuilt) << out.Error.Message;
    ASSERT_TRUE(out.Index);
    const TSymbolIndex& index = *out.Index;
    const TIndexPart* main = index.PartOf((Folder / "Main.tvr").string());
    const TIndexPart* shapes = index.PartOf((Folder / "Shapes.pas").string());
    const TIndexPart* flash = index.PartOf((SourceRoot / "units" / "Flash8.pas").string());
    ASSERT_TRUE(main && shapes && flash);
    EXPECT_EQ(index.Parts.front().get(), main);
    EXPECT_FALSE(main->IsUnit);
    EXPECT_TRUE(shapes->IsUnit);
    EXPECT_EQ(shapes->Name, "Shapes");

    const struct {
        const TIndexPart* Part;
        const char* Name;
        const char* Shown;
    } cases[] = {
        {main, "Count", "const Count: Integer @Main.tvr:3:7"},
        {main, "Square", "var Square: TSquare @Main.tvr:4:5"},
        {main, "Sizes", "var Sizes: array[1..3] of Integer @Main.tvr:5:5"},
        {main, "Paint", "routine procedure Paint(Times: Integer; Alpha: Number = 50) @Main.tvr:6:11"},
        {shapes, "TShape", "class TShape: class @Shapes.pas:5:3"},
        {shapes, "TSquare", "class TSquare: class(TShape) @Shapes.pas:11:3"},
        {shapes, "Area", "routine function Area(s: TSquare): Number @Shapes.pas:15:10"},
        {shapes, "Hidden", "var Hidden: Integer @Shapes.pas:17:5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(index.FindTopLevel(*c.Part, c.Name)), c.Shown) << c.Name;
    EXPECT_FALSE(index.FindTopLevel(*shapes, "Hidden")->Interface);
    EXPECT_TRUE(index.FindTopLevel(*shapes, "Area")->Interface);

    // Members: the class's own, then its ancestors' that it does not hide; a method's
    // signature keeps its defaults.
    const TDeclRef square = index.FindTopLevel(*shapes, "TSquare");
    std::vector<TDeclRef> members = index.MembersOf(square);
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(Names({members[0], members[1]}), (std::vector<std::string>{"Side", "Draw"}));
    EXPECT_EQ(Show(members[1]),
              "method procedure Draw(x: Number; y: Number; const Title: string = 'square') @Shapes.pas:13:15");
    std::sort(members.begin() + 2, members.end(), [](TDeclRef a, TDeclRef b) { return a->Name < b->Name; });
    EXPECT_EQ(Names(members), (std::vector<std::string>{"Side", "Draw", "Clip", "Colour", "Create"}));
    // TSquare has no constructor of its own: the one made for it takes its ancestor's parameters.
    EXPECT_EQ(Show(members[4]), "constructor constructor Create(AColour: Integer = $FF0000) @Shapes.pas:11:3");
    EXPECT_EQ(Show(index.AncestorOf(square)), "class TShape: class @Shapes.pas:5:3");
    // A field's type leads to its class, whose members come from the player's unit.
    const TDeclRef clipClass = index.TypeOf(members[2]);
    EXPECT_EQ(clipClass.Part, flash);
    const std::vector<std::string> clipMembers = Names(index.MembersOf(clipClass));
    EXPECT_TRUE(Has(clipMembers, "beginFill") && Has(clipMembers, "attachMovie") && Has(clipMembers, "_x"));
    for (TDeclRef m : index.MembersOf(clipClass)) {
        if (m->Name == "beginFill") {
            EXPECT_EQ(m->Signature, "procedure beginFill(rgb: Integer; alpha: Number = 100)");
            EXPECT_EQ(m->Params, (std::vector<std::string>{"rgb: Integer", "alpha: Number = 100"}));
        }
    }

    // Names visible inside a routine: its locals and parameters first, then the
    // program's, then the used units' interfaces (never their implementation).
    const std::vector<std::string> inPaint = Names(index.VisibleAt(main->FileName, 10, 5));
    for (const char* name : {"i", "Times", "Alpha", "Paint", "Square", "Count", "TShape", "Area", "MovieClip", "_root"})
        EXPECT_TRUE(Has(inPaint, name)) << name;
    EXPECT_FALSE(Has(inPaint, "Hidden"));
    EXPECT_LT(std::find(inPaint.begin(), inPaint.end(), "i") - inPaint.begin(),
              std::find(inPaint.begin(), inPaint.end(), "Square") - inPaint.begin());
    const std::vector<std::string> inMain = Names(index.VisibleAt(main->FileName, 15, 3));
    EXPECT_FALSE(Has(inMain, "i") || Has(inMain, "Times"));
    // In a method body the class's members are visible by their plain names.
    const std::vector<std::string> inDraw = Names(index.VisibleAt(shapes->FileName, 25, 3));
    EXPECT_TRUE(Has(inDraw, "Clip") && Has(inDraw, "Colour") && Has(inDraw, "Title"));
}

TEST_F(SymbolIndex, AWithStatementOpensItsRecordsOrClasssMembers) {
    Write("Shapes.pas", ShapesUnit);
    const std::string text =
        "program W;\n"
        "uses Flash8, Shapes;\n"
        "type TPoint = record X, Y: Integer; end;\n"
        "var p: TPoint; s: TSquare;\n"
        "begin\n"
        "  with p do\n"
        "    X := 1;\n"         // 7
        "  with s do begin\n"
        "    Side := 2;\n"      // 9
        "    Colour := 3\n"
        "  end;\n"
        "  p.Y := 4\n"          // 12
        "end.\n";
    const TCompileOutcome out = Check("W.tvr", text);
    ASSERT_EQ(out.Status, TCompileStatus::MovieBuilt) << out.Error.Message;
    const std::string file = (Folder / "W.tvr").string();
    const std::vector<std::string> inRecord = Names(out.Index->VisibleAt(file, 7, 5));
    EXPECT_TRUE(Has(inRecord, "X") && Has(inRecord, "Y") && Has(inRecord, "p"));
    EXPECT_FALSE(Has(inRecord, "Side"));
    const std::vector<std::string> inClass = Names(out.Index->VisibleAt(file, 9, 5));
    EXPECT_TRUE(Has(inClass, "Side") && Has(inClass, "Colour") && Has(inClass, "Clip"));
    EXPECT_FALSE(Has(inClass, "X"));
    EXPECT_FALSE(Has(Names(out.Index->VisibleAt(file, 12, 3)), "X"));
    EXPECT_EQ(Show(out.Index->DeclarationAt(file, 10, 5)), "field Colour: Integer @Shapes.pas:7:5");
    // A record type's name holds its fields: a variable of it leads to them.
    const TDeclRef point = out.Index->TypeOf(out.Index->DeclarationAt(file, 12, 3));
    EXPECT_EQ(Show(point), "record TPoint: record @W.tvr:3:6");
    EXPECT_EQ(Names(out.Index->MembersOf(point)), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(Show(out.Index->DeclarationAt(file, 12, 5)), "field Y: Integer @W.tvr:3:25");
}

TEST_F(SymbolIndex, ReferencesLeadToTheirDeclarations) {
    Write("Shapes.pas", ShapesUnit);
    const TCompileOutcome out = Check("Main.tvr", MainProgram);
    ASSERT_TRUE(out.Index);
    const std::string main = (Folder / "Main.tvr").string();
    const std::string shapes = (Folder / "Shapes.pas").string();
    const struct {
        const std::string* File;
        int Line, Column;
        const char* Declaration;
    } cases[] = {
        {&main, 9, 7, "var i: Integer @Main.tvr:7:5"},
        {&main, 9, 17, "param Times: Integer @Main.tvr:6:17"},
        {&main, 10, 5, "var Square: TSquare @Main.tvr:4:5"},
        {&main, 10, 12, "method procedure Draw(x: Number; y: Number; const Title: string = 'square') @Shapes.pas:13:15"},
        {&main, 11, 3, "var _root: MovieClip @Flash8.pas:1464:3"},
        {&main, 11, 9, "method procedure beginFill(rgb: Integer; alpha: Number = 100) @Flash8.pas:594:15"},
        {&main, 11, 25, "param Alpha: Number @Main.tvr:6:33"},
        {&main, 14, 13, "class TSquare: class(TShape) @Shapes.pas:11:3"},
        {&main, 15, 3, "routine procedure Paint(Times: Integer; Alpha: Number = 50) @Main.tvr:6:11"},
        {&main, 15, 9, "const Count: Integer @Main.tvr:3:7"},
        {&main, 6, 11, "routine procedure Paint(Times: Integer; Alpha: Number = 50) @Main.tvr:6:11"},  // a declaration itself
        {&shapes, 20, 3, "field Colour: Integer @Shapes.pas:7:5"},
        {&shapes, 33, 15, "field Side: Number @Shapes.pas:12:5"},
        {&main, 13, 1, "(none)"},  // a keyword
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(out.Index->DeclarationAt(*c.File, c.Line, c.Column)), c.Declaration)
            << c.Line << ":" << c.Column;

    // A name qualified by its unit, in a statement and in an expression.
    const TCompileOutcome q = Check("Q.tvr", "program Q;\nuses Flash8;\nbegin\n  Flash8._root.clear;\n  trace(IntToStr(Flash8.Stage.width))\nend.\n");
    ASSERT_EQ(q.Status, TCompileStatus::MovieBuilt) << q.Error.Message;
    const std::string file = (Folder / "Q.tvr").string();
    EXPECT_EQ(q.Index->DeclarationAt(file, 4, 10)->Name, "_root");
    EXPECT_EQ(q.Index->DeclarationAt(file, 5, 25)->Name, "Stage");
}

TEST_F(SymbolIndex, EverySampleCompilesToTheSameMovieAndItsNamesResolve) {
    std::size_t references = 0;
    for (const auto& entry : fs::directory_iterator(SourceRoot / "samples")) {
        if (entry.path().extension() != ".tvr") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TCompileRequest request;
        request.FileName = entry.path().string();
        request.Text = text;
        request.Run = false;
        request.Options.UnitsFolder = (SourceRoot / "units").string() + "/";
        const TCompileOutcome plain = Compile(request);
        request.WantIndex = true;
        const TCompileOutcome indexed = Compile(request);
        ASSERT_EQ(plain.Status, TCompileStatus::MovieBuilt) << entry.path() << ": " << plain.Error.Message;
        EXPECT_EQ(plain.Image, indexed.Image) << entry.path();
        EXPECT_FALSE(plain.Index);
        ASSERT_TRUE(indexed.Index);
        // Every reference of the sample's own text names a declaration whose name it spells.
        const TIndexPart& part = *indexed.Index->Parts.front();
        references += part.References.size();
        const std::vector<std::string> lines = SplitLines(text);
        for (const TIndexReference& r : part.References) {
            const TDeclRef d = indexed.Index->Resolve(part, r.Target);
            ASSERT_TRUE(d.IsSet());
            const std::string written = lines.at(static_cast<std::size_t>(r.Line - 1)).substr(static_cast<std::size_t>(r.Column - 1), static_cast<std::size_t>(r.Length));
            EXPECT_TRUE(strcasecmp(written.c_str(), d->Name.c_str()) == 0)
                << entry.path().filename() << ":" << r.Line << ":" << r.Column << " " << written << " -> " << Show(d);
        }
    }
    EXPECT_GT(references, 2000u);
}

TEST_F(SymbolIndex, ACompileStoppingAtAnErrorGivesWhatWasReadBeforeIt) {
    Write("Shapes.pas", ShapesUnit);
    const std::string text =
        "program Broken;\n"
        "uses Flash8, Shapes;\n"
        "var Before: TShape;\n"
        "procedure Half(n: Integer);\n"
        "var local: Integer;\n"
        "begin\n"
        "  local := n div 2;\n"
        "  Before.Draw(local, Missing)\n"  // 8: the error
        "end;\n"
        "var After: Integer;\n"
        "begin end.\n";
    const TCompileOutcome out = Check("Broken.tvr", text);
    ASSERT_EQ(out.Status, TCompileStatus::Failed);
    EXPECT_EQ(out.Error.Line, 8);
    ASSERT_TRUE(out.Index);
    const TIndexPart* part = out.Index->PartOf((Folder / "Broken.tvr").string());
    ASSERT_TRUE(part);
    EXPECT_TRUE(out.Index->FindTopLevel(*part, "Before").IsSet());
    EXPECT_TRUE(out.Index->FindTopLevel(*part, "Half").IsSet());
    EXPECT_FALSE(out.Index->FindTopLevel(*part, "After").IsSet());
    EXPECT_TRUE(out.Index->PartOf((Folder / "Shapes.pas").string()));
    const std::vector<std::string> inHalf = Names(out.Index->VisibleAt(part->FileName, 8, 5));
    EXPECT_TRUE(Has(inHalf, "local") && Has(inHalf, "n") && Has(inHalf, "TSquare"));
    EXPECT_EQ(Show(out.Index->DeclarationAt(part->FileName, 8, 10)),
              "method procedure Draw(x: Number; y: Number; const Title: string = 'shape') @Shapes.pas:9:15");

    // An error in the uses clause still gives the units read before it.
    const TCompileOutcome early = Check("Early.tvr", "program Early;\nuses Flash8, Nowhere;\nbegin end.\n");
    ASSERT_EQ(early.Status, TCompileStatus::Failed);
    ASSERT_TRUE(early.Index);
    EXPECT_TRUE(early.Index->PartOf((SourceRoot / "units" / "Flash8.pas").string()));
}

TEST_F(SymbolIndex, ThePlayersUnitIsDescribedOnceWhileItsTextStays) {
    const TCompileOutcome first = Check("A.tvr", "program A;\nuses Flash8;\nbegin end.\n");
    const TCompileOutcome second = Check("B.tvr", "program B;\nuses Flash8;\nvar m: MovieClip;\nbegin end.\n");
    ASSERT_TRUE(first.Index && second.Index);
    const std::string flash = (SourceRoot / "units" / "Flash8.pas").string();
    EXPECT_EQ(first.Index->PartOf(flash), second.Index->PartOf(flash));
    // A unit of the program's own folder is described again at each compile: it may change.
    Write("Shapes.pas", ShapesUnit);
    const TCompileOutcome c = Check("Main.tvr", MainProgram);
    const TCompileOutcome d = Check("Main.tvr", MainProgram);
    const std::string shapes = (Folder / "Shapes.pas").string();
    EXPECT_NE(c.Index->PartOf(shapes), d.Index->PartOf(shapes));
    // The kept part still links to the program's declarations it names: a type from the
    // program resolves through the new compile's parts.
    const TIndexPart* main = d.Index->PartOf((Folder / "Main.tvr").string());
    EXPECT_EQ(d.Index->TypeOf(d.Index->FindTopLevel(*main, "Square"))->Name, "TSquare");
}

}  // namespace
}  // namespace tarvic
