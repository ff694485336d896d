// The compiler as its callers see it: one request in, one outcome out, and the types both
// are made of. The command-line compiler, the environment, the publisher and the tests of
// callers include this header and no other; it includes none of the compiler's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvic {

// Every encoded value, tag, action record and file image is a string of 8-bit bytes.
using Bytes = std::string;

// The stage of a movie.
struct TMovieSettings {
    std::uint8_t SwfVersion = 9;
    std::uint16_t FrameWidth = 800;
    std::uint16_t FrameHeight = 600;
    std::uint8_t FrameRate = 32;
    std::uint32_t BackgroundColor = 0xFFFFFF;
};

// The largest stage the player shows, in pixels; the frame RECT takes as many bits as it needs.
inline constexpr int MaxFrameDimension = 2880;

// The code page from which double-quoted string pieces are converted to UTF-8.
enum class TCodePage { Utf8, Windows1252 };

// "utf-8" or "windows-1252" in any letter case; nothing for another name.
std::optional<TCodePage> CodePageByName(std::string_view name);

// Where source characters come from: a file, the active editor's lines, another tab's text.
class TSourceProvider {
public:
    explicit TSourceProvider(std::string fileName) : FileName(std::move(fileName)) {}
    virtual ~TSourceProvider() = default;
    TSourceProvider(const TSourceProvider&) = delete;
    TSourceProvider& operator=(const TSourceProvider&) = delete;

    virtual bool AtEnd() = 0;
    virtual char GetChar() = 0;
    // A provider that holds its whole text gives it here, so that the reader takes its
    // characters without a call for each; reading past its end is then an EndOfFile when
    // EndIsError says so, else the end mark.
    virtual const std::string* WholeText() const { return nullptr; }
    virtual bool EndIsError() const { return false; }

    const std::string FileName;  // the file every reported position names
};

// The text of an editor tab that is not the active one.
class TStringProvider : public TSourceProvider {
public:
    TStringProvider(std::string fileName, std::string text)
        : TSourceProvider(std::move(fileName)), Text(std::move(text)) {}
    bool AtEnd() override { return Pos >= Text.size(); }
    char GetChar() override;
    const std::string* WholeText() const override { return &Text; }

private:
    std::string Text;
    std::size_t Pos = 0;
};

// The active editor's lines; each line is followed by CR LF. Reading past the last line
// raises EndOfFile, which is how an editor text that ends too early surfaces.
class TStringsProvider final : public TSourceProvider {
public:
    TStringsProvider(std::string fileName, const std::vector<std::string>& lines);
    // The same for the lines of a whole text, split as SplitLines splits them.
    static std::unique_ptr<TStringsProvider> FromText(std::string fileName, std::string_view text);

    bool AtEnd() override { return Pos >= Joined.size(); }
    char GetChar() override;
    const std::string* WholeText() const override { return &Joined; }
    bool EndIsError() const override { return !Joined.empty(); }

private:
    TStringsProvider(std::string fileName, std::string joined)
        : TSourceProvider(std::move(fileName)), Joined(std::move(joined)) {}

    std::string Joined;  // the lines, each followed by CR LF
    std::size_t Pos = 0;
};

// The password hash written into EnableDebugger2 when compiling for debugging: MD5-crypt of
// the empty password, which the player's debugger connects with by default.
inline constexpr const char* DefaultDebugPasswordHash = "$1$tv$1Db3eW0pyzhsD1OxjZeVp/";

// Offers the text of a file open in the environment: the live lines of the active tab or
// the stored text of another tab; nothing when the file is not open.
using ProviderForFile = std::function<std::unique_ptr<TSourceProvider>(const std::string& fileName)>;

struct TCompileOptions {
    std::string UnitsFolder;  // with a trailing '/', or empty
    bool NoOptimize = false;  // keep every code item, reached or not
    TCodePage CodePage = TCodePage::Utf8;  // of double-quoted string pieces
    std::string DebugPasswordHash = DefaultDebugPasswordHash;
    ProviderForFile OpenFiles;  // may be empty
};

// Warnings shared between the compiler and the environment.
struct TWarning {
    std::string Code;
    std::string FileName;
    std::string Message;
    int Line = 1;
    int Column = 1;
};

// The environment creates the list once and empties it before each compile.
using TWarnings = std::vector<TWarning>;

// The line the environment's warnings list shows: "%s (%d) %s".
std::string WarningText(const TWarning& w);

enum class TDeclKind : std::uint8_t {
    Unit,
    Constant,
    Type,        // aliases, arrays, sets, enumerations, procedural types
    Record,
    Class,
    Variable,    // globals and locals
    Field,       // of a record or a class
    Parameter,
    Routine,     // a procedure or function outside classes
    Method,
    Constructor,
    Property,
};

// The word the environment shows beside a name ("procedure", "var", "property", ...).
const char* DeclKindWord(TDeclKind kind);

// A declaration named relative to the part that holds it: Part indexes the part's Links
// (0 is the part itself), Index its Decls. Part -1 names nothing.
struct TDeclLink {
    int Part = -1;
    int Index = -1;
    bool IsSet() const { return Part >= 0; }
};

struct TIndexDecl {
    TDeclKind Kind = TDeclKind::Variable;
    std::string Name;       // as written
    std::string Type;       // as a user reads it: "Integer", "array of string", "MovieClip"
    std::string Signature;  // routines, methods, procedural types and indexed properties
    std::vector<std::string> Params;  // each parameter as the signature shows it, defaults too
    int Line = 0;    // of the name's first character, from 1; 0 for a generated declaration
    int Column = 0;
    int Parent = -1;        // the class, record or routine it belongs to, in the same part
    int End = 0;            // past the last declaration it holds: they follow it in Decls
    TDeclLink TypeDecl;     // the class or record of its type (a function's result type)
    TDeclLink Ancestor;     // classes: the parent class
    bool Interface = true;  // units: declared in the interface section
};

// The text of a routine body, or of a with statement's: its names, or the members of the
// with's record or class, are visible from Start to End.
struct TIndexScope {
    int StartLine = 0, StartColumn = 0, EndLine = 0, EndColumn = 0;
    int Owner = -1;   // the routine or method, in the same part; -1 for a with statement
    TDeclLink With;   // a with statement's record or class
};

struct TIndexReference {
    int Line = 0, Column = 0, Length = 0;  // the use: first character and length
    TDeclLink Target;
};

// What one source file declares; the parts of the shipped units are kept between compiles.
struct TIndexPart {
    std::string FileName;
    std::string Name;        // program or unit name as written
    bool IsUnit = false;
    std::vector<std::string> Links;    // FileNames of the parts TDeclLinks name; [0] is this one
    std::vector<std::string> Uses;     // FileNames of the units it uses, in its uses order
    std::vector<TIndexDecl> Decls;     // in the order the compile met them
    std::vector<TIndexScope> Scopes;   // in the order the bodies began
    std::vector<TIndexReference> References;  // sorted by place
    std::unordered_map<std::uint64_t, int> Places;  // the compiler's keys of the declarations
};

// A declaration as the index's users hold it.
struct TDeclRef {
    const TIndexPart* Part = nullptr;
    int Index = -1;
    bool IsSet() const { return Part != nullptr; }
    const TIndexDecl& operator*() const { return Part->Decls[static_cast<std::size_t>(Index)]; }
    const TIndexDecl* operator->() const { return &**this; }
    bool operator==(const TDeclRef&) const = default;
};

class TSymbolIndex {
public:
    std::vector<std::shared_ptr<const TIndexPart>> Parts;  // the compiled file first

    const TIndexPart* PartOf(const std::string& fileName) const;
    TDeclRef Resolve(const TIndexPart& from, TDeclLink link) const;
    TDeclRef TypeOf(TDeclRef decl) const { return decl.IsSet() ? Resolve(*decl.Part, decl->TypeDecl) : TDeclRef{}; }
    TDeclRef AncestorOf(TDeclRef cls) const { return cls.IsSet() ? Resolve(*cls.Part, cls->Ancestor) : TDeclRef{}; }

    // The declaration a name at that place (line and column from 1) stands for: the
    // reference there, or the declaration written there.
    TDeclRef DeclarationAt(const std::string& fileName, int line, int column) const;
    // The members of a class (its ancestors' too, nearest first, hidden ones left out) or
    // of a record.
    std::vector<TDeclRef> MembersOf(TDeclRef type) const;
    // The names visible at a place of a file: the routine bodies around it (their
    // parameters and locals, a method's class members), the file's own declarations and
    // the interfaces of the units it uses, the innermost first, hidden ones left out.
    std::vector<TDeclRef> VisibleAt(const std::string& fileName, int line, int column) const;
    // A declaration by name (any letter case) among the top-level names of a part.
    TDeclRef FindTopLevel(const TIndexPart& part, const std::string& name) const;

    // A part ready for lookups by file name.
    void AddPart(std::shared_ptr<const TIndexPart> part);

private:
    std::unordered_map<std::string, const TIndexPart*> ByFile;
};


// What to compile and how.
struct TCompileRequest {
    std::string FileName;            // the program or unit file; every position names it
    std::string Text;                // its whole text (lines end with CR LF, LF or CR), or ...
    std::vector<std::string> Lines;  // ... the editor's lines, used when UseLines is set
    bool UseLines = false;
    bool Run = true;         // write the movie file; without, the movie is only built
    bool Debug = false;      // a movie the Flash debugger may attach to
    bool Obfuscate = false;  // short movie-side names
    // The units folder, NoOptimize, the code page of double-quoted strings, the debugger's
    // password hash and the provider of the files open in the environment.
    TCompileOptions Options;
    std::string MoviePath;  // where Run writes the movie; empty: FileName with ".swf" beside it
    // A process that ends right after the compile may leave the compile's memory to the
    // system instead of freeing its many pieces one by one.
    bool LeaveStateAtExit = false;
    // Also give the symbol index: the declarations, scopes and references read, also up to
    // an error. The movie is the same with or without it.
    bool WantIndex = false;
};

enum class TCompileStatus {
    MovieBuilt,    // the movie is in Image; nothing was written (Run not set)
    MovieWritten,  // the movie is in Image and was written to MoviePath
    UnitChecked,   // FileName is a unit and has no error; Error holds the note C4400 and its place
    Failed,        // Error says why; nothing was written
};

// An error of a compile, or the note of a checked unit.
struct TDiagnostic {
    std::string Code;      // such as "P0702"; empty for a failure without a code
    std::string Message;   // the text shown to the user
    std::string FileName;  // the file of the position (the compiled file when there is none)
    int Line = 0;          // from 1, when HasPosition
    int Column = 0;        // from 1, when HasPosition
    bool HasPosition = false;  // false for an unreadable source, an unwritable movie, a font
};

struct TCompileOutcome {
    TCompileStatus Status = TCompileStatus::Failed;
    TMovieSettings Movie;   // the stage the compile set, read by the preview
    std::string MoviePath;  // where the movie is (or would be) written
    Bytes Image;            // the complete movie file when a movie was built
    std::string ProgramName;  // the name the program's header gives it, as written
    // The string values the program and its units use as literals or constants, each once,
    // in byte order: among them the names of the files the movie loads at run time.
    std::vector<std::string> StringConstants;
    TDiagnostic Error;      // for Failed and UnitChecked
    TWarnings Warnings;     // in the order the compile found them, also on failure
    std::shared_ptr<const TSymbolIndex> Index;  // when asked for; also on failure
};

// Compiles on the calling thread. A compile started while another runs, on any thread, is
// refused with C3959 and touches nothing.
TCompileOutcome Compile(const TCompileRequest& request);
// The same for a request its caller needs no more: its Text is let go once the compile has
// read it, so that the compile does not hold the text twice.
TCompileOutcome Compile(TCompileRequest&& request);

// The units folder shared by tvrc and the environment: "units" in programFolder, else in its
// parent; with a trailing '/', or empty when neither exists.
std::string FindUnitsFolder(const std::string& programFolder);

// Reads a program or unit file as the compiler reads the files of a compile: a regular file
// only, and without waiting on a device or a pipe. On failure text is untouched and reason
// says why ("is a folder", "not a regular file", "larger than N MB" for a file of more than
// limit bytes, or the system's reason).
bool ReadSourceFile(const std::string& path, std::string& text, std::string& reason,
                    std::size_t limit = SIZE_MAX);

// The scanner's keyword table, in upper case, in keyword-number order. Such a word is a
// keyword where the compiler expects one; elsewhere it may name a symbol.
std::vector<std::string_view> KeywordTable();

// Splits a text into the lines an editor shows: CR LF, LF and CR each end a line, and a
// final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace tarvic
