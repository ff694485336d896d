#include "compiler/semantics/compile_entry.h"

#include "compiler/semantics/compiler.h"

namespace tarvic {

namespace {

std::string FolderOf(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
}


TCompileResult CompileFrom(std::unique_ptr<TStringsProvider> source, bool run, bool debug,
                           bool obfuscate, const TCompileOptions& options, TWarnings& warnings,
                           TCompileState** leftState = nullptr) {
    auto state = std::make_unique<TCompileState>(options, warnings, obfuscate);
    state->SourceFolder = FolderOf(source->FileName);
    state->SystemUnit = std::make_unique<TSystemUnit>(*state);
    TCompiler* program =
        state->ChainCompiler(std::make_unique<TIDECompiler>(std::move(source), *state));
    program->Compile(debug);
    if (run) program->WriteMovie();
    TCompileResult result{state->Movie.Settings, program->MoviePath(), std::move(program->Output)};
    if (leftState) *leftState = state.release();
    return result;
}

}  // namespace

TCompileResult CompileSource(const std::string& fileName, const std::vector<std::string>& lines,
                             bool run, bool debug, bool obfuscate, const TCompileOptions& options,
                             TWarnings& warnings) {
    return CompileFrom(std::make_unique<TStringsProvider>(fileName, lines), run, debug, obfuscate,
                       options, warnings);
}

TCompileResult CompileSourceText(const std::string& fileName, std::string_view text, bool run,
                                 bool debug, bool obfuscate, const TCompileOptions& options,
                                 TWarnings& warnings, TCompileState** leftState) {
    return CompileFrom(TStringsProvider::FromText(fileName, text), run, debug, obfuscate, options,
                       warnings, leftState);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.emplace_back(text, start);
            break;
        }
        lines.emplace_back(text, start, end - start);
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

}  // namespace tarvic
