#include "compiler/semantics/compile_entry.h"

#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

std::string FolderOf(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
}

}  // namespace

TCompileResult CompileSource(const std::string& fileName, const std::vector<std::string>& lines,
                             bool run, bool debug, bool obfuscate, const TCompileOptions& options,
                             TWarnings& warnings) {
    TCompileState state(options, warnings, obfuscate);
    state.SourceFolder = FolderOf(fileName);
    state.SystemUnit = std::make_unique<TSystemUnit>(state);
    TCompiler* program = state.ChainCompiler(std::make_unique<TIDECompiler>(
        std::make_unique<TStringsProvider>(fileName, lines), state));
    program->Compile(debug);
    if (run) program->WriteMovie();
    return TCompileResult{state.Movie.Settings, program->MoviePath(), std::move(program->Output)};
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace tarvic
