// The compile entry the environment and the command-line compiler call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/movie/movie.h"
#include "compiler/semantics/compile_options.h"
#include "compiler/semantics/warnings.h"

namespace tarvic {

struct TCompileResult {
    TMovieSettings Movie;   // read afterwards by the preview
    std::string MoviePath;  // where the movie is (or would be) written
    Bytes Image;            // the complete file image
};

// Compiles the program file fileName from the editor's lines. With run set, the movie is
// written beside the source; without, it is built and nothing is written. Errors leave as
// CompilerException (with a position), EndOfFile or CompileFailure (without); warnings are
// appended to warnings, which the caller empties beforehand.
TCompileResult CompileSource(const std::string& fileName, const std::vector<std::string>& lines,
                             bool run, bool debug, bool obfuscate, const TCompileOptions& options,
                             TWarnings& warnings);

class TCompileState;

// The same for a whole text, taken as the lines SplitLines makes of it. With leftState, a
// successful compile does not take its state apart but hands it over there: a process that
// ends after the compile leaves that memory to the system, which is quicker than freeing the
// many pieces of a large compile one by one.
TCompileResult CompileSourceText(const std::string& fileName, std::string_view text, bool run,
                                 bool debug, bool obfuscate, const TCompileOptions& options,
                                 TWarnings& warnings, TCompileState** leftState = nullptr);

// Splits a text into the lines an editor shows: CR LF, LF and CR each end a line, and a
// final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace tarvic
