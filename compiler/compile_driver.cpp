#include "compiler/compile.h"

#include <atomic>
#include <filesystem>
#include <new>

#include "compiler/codegen/code_generation.h"
#include "compiler/semantics/compiler.h"
#include "compiler/semantics/index_build.h"
#include "compiler/semantics/index_recorder.h"
#include "compiler/source/file_reading.h"
#include "compiler/source/tokens.h"

namespace tarvic {

namespace {

// The compile-wide state makes the compiler single-instance: this flag is its owner.
std::atomic<bool> CompileRunning{false};

// The state a compile left to the process's end, still reachable (so no leak checker
// counts it lost).
TCompileState* LeftState = nullptr;

// Holds the single-instance flag for one compile; Held is false when another compile has it.
class TSingleCompile {
public:
    TSingleCompile() : Held(!CompileRunning.exchange(true, std::memory_order_acquire)) {}
    ~TSingleCompile() {
        if (Held) CompileRunning.store(false, std::memory_order_release);
    }
    TSingleCompile(const TSingleCompile&) = delete;
    TSingleCompile& operator=(const TSingleCompile&) = delete;

    const bool Held;
};

std::string FolderOf(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
}

// spent, when given, is the request's Text, let go once read.
std::unique_ptr<TStringsProvider> SourceOf(const TCompileRequest& request, std::string* spent) {
    if (request.UseLines) return std::make_unique<TStringsProvider>(request.FileName, request.Lines);
    auto source = TStringsProvider::FromText(request.FileName, request.Text);
    if (spent) std::string().swap(*spent);
    return source;
}

TDiagnostic Positioned(const CompilerException& e) {
    return TDiagnostic{e.Code, e.what(), e.FileName, e.Line, e.Column, true};
}

TDiagnostic Unpositioned(const std::string& message, const std::string& fileName) {
    return TDiagnostic{"", message, fileName, 0, 0, false};
}

// Steps of one compile that may raise; out receives what it gives.
void RunCompile(const TCompileRequest& request, std::string* spent, TCompileState& state, TCompileOutcome& out) {
    state.SourceFolder = FolderOf(request.FileName);
    state.SystemUnit = std::make_unique<TSystemUnit>(state);
    state.NoteFile(request.FileName, IdentityOf(request.FileName), TPosition{request.FileName, 1, 1});
    TCompiler* program = state.ChainCompiler(std::make_unique<TIDECompiler>(SourceOf(request, spent), state));
    program->Compile(request.Debug);
    if (program->CheckedAt) {
        const TPosition& at = *program->CheckedAt;
        out.Status = TCompileStatus::UnitChecked;
        out.Error = TDiagnostic{"C4400", "Unit is ok", at.FileName, at.Line, at.Column, true};
        return;
    }
    out.MoviePath = request.MoviePath.empty() ? program->MoviePath() : request.MoviePath;
    if (request.Run) {
        state.RefuseToReplace(out.MoviePath);
        program->WriteMovie(out.MoviePath);
    }
    out.Status = request.Run ? TCompileStatus::MovieWritten : TCompileStatus::MovieBuilt;
    out.Image = std::move(program->Output);
    out.ProgramName = state.ProgramName;
    out.StringConstants.assign(state.StringConstants.begin(), state.StringConstants.end());
}

TCompileOutcome CompileRequest(const TCompileRequest& request, std::string* spent) {
    TCompileOutcome out;
    const TSingleCompile single;
    if (!single.Held) {
        out.Error = TDiagnostic{"C3959", "Sources not null", request.FileName, 1, 1, true};
        return out;
    }
    std::unique_ptr<TCompileState> state;
    std::unique_ptr<TIndexRecorder> recorder;
    try {
        state = std::make_unique<TCompileState>(request.Options, out.Warnings, request.Obfuscate, CodeGeneration());
        if (request.WantIndex) {
            recorder = std::make_unique<TIndexRecorder>();
            state->Recorder = recorder.get();
        }
        RunCompile(request, spent, *state, out);
    } catch (const CompilerException& e) {
        out.Error = Positioned(e);
    } catch (const std::bad_alloc&) {
        out.Error = Unpositioned("Out of memory", request.FileName);
    } catch (const std::exception& e) {
        out.Error = Unpositioned(e.what(), request.FileName);
    }
    if (state && recorder) {
        try {
            out.Index = BuildSymbolIndex(*state, *recorder);
        } catch (const std::bad_alloc&) {
            out.Index.reset();  // the compile's own outcome stands without its index
        }
        state->Recorder = nullptr;
    }
    if (state) out.Movie = state->Movie.Settings;
    if (out.Status == TCompileStatus::Failed) out.Image.clear();
    if (request.LeaveStateAtExit) LeftState = state.release();
    return out;
}

}  // namespace

TCompileOutcome Compile(const TCompileRequest& request) {
    return CompileRequest(request, nullptr);
}

TCompileOutcome Compile(TCompileRequest&& request) {
    return CompileRequest(request, request.UseLines ? nullptr : &request.Text);
}

std::vector<std::string_view> KeywordTable() {
    return {Keywords.begin(), Keywords.end()};
}

std::string FindUnitsFolder(const std::string& programFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path here(programFolder.empty() ? std::string(".") : programFolder);
    if (!here.has_filename()) here = here.parent_path();  // "dir/" names dir itself
    for (const fs::path& candidate : {here / "units", here.parent_path() / "units"}) {
        if (fs::is_directory(candidate, ec)) {
            std::string folder = candidate.string();
            if (folder.back() != '/') folder += '/';
            return folder;
        }
    }
    return {};
}

bool ReadSourceFile(const std::string& path, std::string& text, std::string& reason, std::size_t limit) {
    auto contents = ReadRegularFile(path, reason, limit);
    if (contents) text = std::move(contents->Data);
    return contents.has_value();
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
