// tvrc: the command-line compiler.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "publish/publish.h"
#include "tools/escaped.h"

namespace {

constexpr const char* Usage = R"(usage: tvrc [options] FILE
Compiles FILE, a program (.tvr) or a unit (.pas), into a Flash movie.

  (no option)      compile as the environment's Run command does: write FILE's path
                   with the extension .swf, beside FILE
  --check          compile only: build the whole movie, write nothing
  --publish DIR    compile as without options, but write the movie into the folder DIR
                   (created when its parent exists), with index.html, the page that
                   plays it in today's browsers, the Ruffle player below DIR/ruffle/,
                   LISEZMOI.txt and the media files of FILE's folder that the program
                   names in its strings (listed as "media: NAME"); nothing is written
                   beside FILE, and a file that cannot be written leaves DIR as it was
  --debug          build a movie that the Flash debugger may attach to
  --obfuscate      use short movie-side names
  --no-optimize    keep all generated code, reached or not
  --units DIR      the units folder (default: the "units" folder beside tvrc,
                   or one level up)
  --codepage NAME  code page of double-quoted strings: utf-8 (default) or
                   windows-1252
  --help           show this text

A unit is only checked; success is the note "C4400: Unit is ok".
Diagnostics go to stderr, one line each:
  FILE:LINE:COLUMN: warning CODE: MESSAGE
  FILE:LINE:COLUMN: error CODE: MESSAGE
  tvrc: error: MESSAGE                 (failures without a position)
Exit status: 0 success, 1 compile error or a publication that failed, 2 bad usage
or unreadable FILE.
)";

struct TArguments {
    std::string File;
    bool Check = false;
    bool Debug = false;
    bool Obfuscate = false;
    tarvic::TCompileOptions Options;
    bool UnitsGiven = false;
    std::optional<std::string> PublishFolder;
};

// A diagnostic is one line (control characters escaped).
using tarvic::tools::Escaped;

int UsageError(const std::string& message) {
    std::cerr << Escaped("tvrc: error: " + message) << "\n" << "Try 'tvrc --help'.\n";
    return 2;
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The environment's rule, applied to tvrc's own folder.
std::string DefaultUnitsFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return tarvic::FindUnitsFolder(exe.parent_path().string());
}

// Parses the command line; returns an exit status when it should end the run.
std::optional<int> ParseArguments(int argc, char** argv, TArguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::cout << Usage;
            return 0;
        } else if (a == "--check") args.Check = true;
        else if (a == "--debug") args.Debug = true;
        else if (a == "--obfuscate") args.Obfuscate = true;
        else if (a == "--no-optimize") args.Options.NoOptimize = true;
        else if (a == "--publish") {
            if (i + 1 >= argc) return UsageError(a + " needs a folder");
            args.PublishFolder = argv[++i];
            if (args.PublishFolder->empty()) return UsageError(a + " needs a folder");
        } else if (a == "--units" || a == "--codepage") {
            if (i + 1 >= argc) return UsageError(a + " needs a value");
            const std::string value = argv[++i];
            if (a == "--units") {
                std::error_code ec;
                if (!std::filesystem::is_directory(value, ec)) return UsageError("--units " + value + ": not a folder");
                args.Options.UnitsFolder = WithSlash(value);
                args.UnitsGiven = true;
            } else if (auto cp = tarvic::CodePageByName(value)) {
                args.Options.CodePage = *cp;
            } else {
                return UsageError("unknown code page '" + value + "' (utf-8 or windows-1252)");
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option '" + a + "'");
        } else if (!args.File.empty()) {
            return UsageError("more than one FILE");
        } else {
            args.File = a;
        }
    }
    if (args.File.empty()) return UsageError("no FILE given");
    if (args.Check && args.PublishFolder) return UsageError("--check and --publish exclude each other");
    return std::nullopt;
}

// FILE:LINE:COLUMN: KIND CODE: MESSAGE
void PrintDiagnostic(const std::string& file, int line, int column, const char* kind,
                     const std::string& code, const std::string& message) {
    std::cerr << Escaped(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + kind +
                         " " + code + ": " + message)
              << "\n";
}

void PrintWarnings(const tarvic::TWarnings& warnings) {
    for (const auto& w : warnings) PrintDiagnostic(w.FileName, w.Line, w.Column, "warning", w.Code, w.Message);
}

tarvic::TCompileRequest Request(const TArguments& args, std::string text) {
    tarvic::TCompileRequest request;
    request.FileName = args.File;
    request.Text = std::move(text);
    request.Run = !args.Check;
    request.Debug = args.Debug;
    request.Obfuscate = args.Obfuscate;
    request.Options = args.Options;
    request.LeaveStateAtExit = true;  // the process ends right after
    return request;
}

// The status of a compile that did not build a movie.
int Failure(const tarvic::TDiagnostic& e) {
    if (e.HasPosition) PrintDiagnostic(e.FileName, e.Line, e.Column, "error", e.Code, e.Message);
    else std::cerr << Escaped("tvrc: error: " + e.Message) << "\n";
    return 1;
}

int Compile(const TArguments& args, std::string text) {
    const tarvic::TCompileOutcome out = tarvic::Compile(Request(args, std::move(text)));
    PrintWarnings(out.Warnings);
    const tarvic::TDiagnostic& e = out.Error;
    switch (out.Status) {
    case tarvic::TCompileStatus::MovieBuilt:
    case tarvic::TCompileStatus::MovieWritten: return 0;
    case tarvic::TCompileStatus::UnitChecked:
        PrintDiagnostic(e.FileName, e.Line, e.Column, "note", e.Code, e.Message);
        return 0;
    case tarvic::TCompileStatus::Failed: break;
    }
    return Failure(e);
}

// The Ruffle files beside tvrc (share/ruffle), or one level up.
std::string DefaultRuffleFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return tarvic::FindRuffleFolder(exe.parent_path().string());
}

int Publish(const TArguments& args, std::string text) {
    const std::string ruffle = DefaultRuffleFolder();
    if (ruffle.empty()) {
        std::cerr << "tvrc: error: Ruffle's files not found (share/ruffle beside tvrc or one level up)\n";
        return 1;
    }
    const tarvic::TPublishOutcome out = tarvic::Publish(Request(args, std::move(text)), *args.PublishFolder, ruffle);
    PrintWarnings(out.Compile.Warnings);
    switch (out.Status) {
    case tarvic::TPublishStatus::Published:
        std::cout << Escaped("published " + (std::filesystem::path(*args.PublishFolder) / "index.html").string() +
                             " (" + out.MovieName + ")")
                  << "\n";
        for (const std::string& name : out.Media) std::cout << Escaped("media: " + name) << "\n";
        return 0;
    case tarvic::TPublishStatus::CompileFailed: return Failure(out.Compile.Error);
    case tarvic::TPublishStatus::NotAProgram:
        std::cerr << Escaped("tvrc: error: " + args.File + " is a unit: only a program can be published") << "\n";
        return 1;
    case tarvic::TPublishStatus::ReadFailed:
        std::cerr << Escaped("tvrc: error: cannot read " + out.ErrorPath + ": " + out.Reason) << "\n";
        return 1;
    case tarvic::TPublishStatus::WriteFailed: break;
    }
    std::cerr << Escaped("tvrc: error: cannot write " + out.ErrorPath + ": " + out.Reason)
              << "\n";
    return 1;
}

// A compile fills its memory once and ends. The heap is taken in one large step whose
// pages the system may give as huge pages, so that filling it takes a few hundred faults
// instead of thousands; what is freed stays in the heap for reuse rather than going back
// to the system.
void UseHugePagesForTheHeap() {
    constexpr std::uintptr_t HugePage = 2u << 20;
    constexpr int HeapStep = 64 << 20;
    // Under a limit on memory, the heap grows as usual, in small steps that the limit allows.
    for (const int limit : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit value{};
        if (getrlimit(limit, &value) != 0 || value.rlim_cur != RLIM_INFINITY) return;
    }
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, HeapStep);
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* const grow = std::malloc(HugePage);  // more than the heap's first room: it grows
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto at = reinterpret_cast<std::uintptr_t>(grow);
    const std::uintptr_t start = (before + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = after & ~(HugePage - 1);
    // Only the room the heap just took, which the block reaches into.
    if (at <= before && at + HugePage > before && end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(grow);
}

}  // namespace

int main(int argc, char** argv) {
    UseHugePagesForTheHeap();
    TArguments args;
    if (auto status = ParseArguments(argc, argv, args)) return *status;
    if (!args.UnitsGiven) args.Options.UnitsFolder = DefaultUnitsFolder();

    std::string text, reason;
    if (!tarvic::ReadSourceFile(args.File, text, reason)) {
        std::cerr << Escaped("tvrc: error: cannot read " + args.File + ": " + reason) << "\n";
        return 2;
    }
    return args.PublishFolder ? Publish(args, std::move(text)) : Compile(args, std::move(text));
}
