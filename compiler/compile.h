// The compiler as its callers see it: one request in, one outcome out. The command-line
// compiler, the environment and the tests of callers include this header and no other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/movie/movie.h"                  // TMovieSettings, Bytes
#include "compiler/semantics/compile_options.h"   // TCompileOptions, ProviderForFile
#include "compiler/semantics/symbol_index.h"      // TSymbolIndex
#include "compiler/semantics/warnings.h"          // TWarning, TWarnings
#include "compiler/source/providers.h"            // TStringsProvider, TStringProvider for open tabs

namespace tarvic {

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

// The compile entry with the environment's five arguments: fileName and its editor lines,
// Run, Debug and Obfuscate, with the options and the warnings list (emptied by the caller)
// beside them. Returns the movie; a failure leaves as CompilerException (with a position,
// C4400 for a checked unit) or CompileFailure (without).
TCompileOutcome CompileSource(const std::string& fileName, const std::vector<std::string>& lines,
                              bool run, bool debug, bool obfuscate, const TCompileOptions& options,
                              TWarnings& warnings);

// The scanner's keyword table, in upper case, in keyword-number order. Such a word is a
// keyword where the compiler expects one; elsewhere it may name a symbol.
std::vector<std::string_view> KeywordTable();

// Splits a text into the lines an editor shows: CR LF, LF and CR each end a line, and a
// final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace tarvic
