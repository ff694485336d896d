// The whole compile over arbitrary text. An input is a program followed by any number of
// further files, each introduced by a line "@@@ NAME" after which its bytes follow:
//
//     program P; uses U; begin end.
//     @@@ U.pas
//     unit U; interface implementation end.
//
// Files named *.pas are offered as open editor tabs; the others (bitmaps, tag files) are
// written to the program's folder for the media switches to read. A compile must end in a
// well-formed movie, a checked unit, or a failure whose position, when it has one, is sound.
// TARVIC_FUZZ_UNITS names a units folder (with a trailing '/'), such as one holding the
// test suite's units and Flash8, for programs that use them.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "tests/fuzz/movie_check.h"

namespace {

using namespace tarvic;

const std::string Marker = "\n@@@ ";

struct TPart {
    std::string Name;
    std::string Text;
};

// A plain file name: letters, digits, '_', '-' and '.', not starting with '.'.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

bool EndsWithPas(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".pas") == 0;
}

// The program's folder, made afresh for every input and removed after it.
class TFolder {
public:
    TFolder() : Path(std::filesystem::temp_directory_path() / ("tarvic-fuzz-" + std::to_string(getpid()))) {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
        std::filesystem::create_directories(Path);
    }
    ~TFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    const std::filesystem::path Path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    for (std::size_t at = 0;;) {
        const std::size_t next = input.find(Marker, at);
        pieces.push_back(input.substr(at, next == std::string::npos ? next : next - at));
        if (next == std::string::npos) break;
        at = next + Marker.size();
    }
    std::vector<TPart> units;
    const TFolder files;
    const std::filesystem::path& folder = files.Path;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::size_t eol = pieces[i].find('\n');
        TPart part{pieces[i].substr(0, eol), eol == std::string::npos ? "" : pieces[i].substr(eol + 1)};
        if (!IsPlainName(part.Name)) continue;
        if (EndsWithPas(part.Name)) {
            units.push_back(std::move(part));
        } else {
            std::ofstream(folder / part.Name, std::ios::binary) << part.Text;
        }
    }

    // The compile's flags come from the input, so that every flag meets every text.
    unsigned hash = 0;
    for (const char c : input) hash = hash * 31 + static_cast<unsigned char>(c);
    TCompileOptions options;
    static const char* const unitsFolder = std::getenv("TARVIC_FUZZ_UNITS");
    if (unitsFolder) options.UnitsFolder = unitsFolder;
    options.NoOptimize = hash & 1;
    options.CodePage = hash & 2 ? TCodePage::Windows1252 : TCodePage::Utf8;
    const bool debug = hash & 4, obfuscate = hash & 8;
    const std::string folderName = folder.string() + "/";
    options.OpenFiles = [&](const std::string& fileName) -> std::unique_ptr<TSourceProvider> {
        for (const TPart& u : units)
            if (fileName == u.Name || fileName == folderName + u.Name)
                return std::make_unique<TStringProvider>(folderName + u.Name, u.Text);
        return nullptr;
    };

    TCompileRequest request;
    request.FileName = folderName + "Fuzz.tvr";
    request.Lines = SplitLines(pieces[0]);
    request.UseLines = true;
    request.Run = false;
    request.Debug = debug;
    request.Obfuscate = obfuscate;
    request.Options = options;
    request.WantIndex = hash & 16;
    const TCompileOutcome out = Compile(request);
    if (out.Index) {  // the index answers about any place of any of its files
        for (const auto& part : out.Index->Parts) {
            for (int line = 1; line <= 3; ++line) {
                (void)out.Index->VisibleAt(part->FileName, line, 1);
                (void)out.Index->MembersOf(out.Index->TypeOf(out.Index->DeclarationAt(part->FileName, line, 2)));
            }
        }
    }
    const TDiagnostic& e = out.Error;
    switch (out.Status) {
    case TCompileStatus::MovieBuilt: fuzz::Require(fuzz::CheckMovie(out.Image), "bad movie"); break;
    case TCompileStatus::MovieWritten: fuzz::Require("written although Run was not set", "bad status"); break;
    case TCompileStatus::UnitChecked:
    case TCompileStatus::Failed:
        if (e.HasPosition && (e.Code.empty() || e.Line < 1 || e.Column < 0 || e.FileName.empty())) {
            std::fprintf(stderr, "error without a proper position: %s %s %s:%d:%d\n", e.Code.c_str(),
                         e.Message.c_str(), e.FileName.c_str(), e.Line, e.Column);
            std::abort();
        }
        break;
    }
    for (const TWarning& w : out.Warnings)
        if (w.Code.empty()) fuzz::Require("warning without a code", "bad warning");
    return 0;
}
