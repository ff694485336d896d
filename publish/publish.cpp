#include "publish/publish.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "common/unix_guards.h"

namespace tarvic {

namespace fs = std::filesystem;

namespace {

const char* const PlayerLine = "<script src=\"ruffle/ruffle.js\"></script>";
const char* const ReadmeName = "LISEZMOI.txt";
const char* const PageName = "index.html";
const char* const PlayerFolder = "ruffle";

std::string Joined(const std::vector<std::string>& lines, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += separator;
        text += lines[i];
    }
    return text;
}

std::string EmbedElement(const std::string& src, int width, int height) {
    return "<embed type=\"application/x-shockwave-flash\" src=\"" + src + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\"/>";
}

// The lines of a page around one element; headExtra goes after the title.
std::vector<std::string> PageLines(const std::string& title, const std::vector<std::string>& headExtra,
                                   const std::string& element) {
    std::vector<std::string> lines{"<!DOCTYPE html>", "<html>", "  <head>", "   <title>" + title + "</title>"};
    lines.insert(lines.end(), headExtra.begin(), headExtra.end());
    for (const char* line : {"  </head>", "  <body bgcolor=\"#8B8B8B\">", "  <center>"}) lines.emplace_back(line);
    lines.push_back("    " + element);
    for (const char* line : {"  </center>", "  </body>", "</html>"}) lines.emplace_back(line);
    return lines;
}

// Text for HTML: the characters that could end an attribute or open markup are written as
// references.
std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A file name as a relative address: everything but unreserved characters percent-encoded,
// so that no '#', '?', ':' or '%' of the name changes what the address means.
std::string AddressOf(const std::string& name) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            out += c;
        else
            out += std::string("%") + hex[u >> 4] + hex[u & 15];
    }
    return out;
}

// The page's script, run before Ruffle's: opened from disk, the stage gives way to a
// message; served, every player the page gets sends its movie's traces to the console.
const char* const PageScript = R"(   <script>
    (function () {
      'use strict';
      if (location.protocol === 'file:') {
        window.RufflePlayer = { config: { polyfills: false } };
        document.addEventListener('DOMContentLoaded', function () {
          document.querySelectorAll('embed').forEach(function (movie) {
            var note = document.createElement('div');
            note.className = 'tarvic-message';
            note.style.width = movie.getAttribute('width') + 'px';
            note.style.height = movie.getAttribute('height') + 'px';
            note.textContent = "Cette page doit être servie par un serveur web (adresse http://) : " +
              "ouverte depuis le disque, le navigateur refuse de charger le lecteur de l'animation. " +
              "Voir LISEZMOI.txt.";
            movie.replaceWith(note);
          });
        });
        return;
      }
      window.RufflePlayer = { config: { autoplay: 'on' } };
      new MutationObserver(function (changes) {
        changes.forEach(function (change) {
          change.addedNodes.forEach(function (node) {
            if (typeof node.ruffle !== 'function') return;
            node.addEventListener('loadedmetadata', function () {
              node.ruffle().traceObserver = function (message) { console.log(String(message)); };
            });
          });
        });
      }).observe(document.documentElement, { childList: true, subtree: true });
    })();
   </script>)";

const char* const PageStyle =
    "   <style>html, body { height: 100%; margin: 0; } body { display: flex; align-items: center; "
    "justify-content: center; } embed, ruffle-embed { vertical-align: top; } .tarvic-message { display: flex; align-items: center; text-align: center; "
    "box-sizing: border-box; padding: 16px; background: #FFFFFF; color: #202020; font: 16px sans-serif; }</style>";

bool HasExtension(const std::string& name, std::initializer_list<const char*> extensions) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return ext == e; });
}

// Characters that continue a file name: a name inside a longer name is not that name.
bool NameCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '.' || c == '_' || c == '-';
}

bool AppearsIn(const std::string& name, const std::string& text) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool startsName = at == 0 || !NameCharacter(text[at - 1]);
        const std::size_t end = at + name.size();
        const bool endsName = end == text.size() || !NameCharacter(text[end]);
        if (startsName && endsName) return true;
    }
    return false;
}

std::string Reason(int error) { return std::strerror(error); }

// One file of the publication: its bytes in memory, or the file they are copied from.
struct TPlanned {
    fs::path Target;
    std::string Data;
    std::string From;  // empty: Data
    std::string Temporary;
};

struct TFailure {
    TPublishStatus Status;
    std::string Path;
    std::string Reason;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Fills the open temporary file fd with the planned file's bytes; a failure to read the
// source is reported as such.
std::optional<TFailure> Fill(int fd, const TPlanned& file) {
    if (file.From.empty()) {
        if (!WriteAll(fd, file.Data.data(), file.Data.size()))
            return TFailure{TPublishStatus::WriteFailed, file.Target.string(), Reason(errno)};
        return std::nullopt;
    }
    TDescriptor in(::open(file.From.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0)
        return TFailure{TPublishStatus::ReadFailed, file.From, Reason(errno)};
    if (!S_ISREG(info.st_mode)) return TFailure{TPublishStatus::ReadFailed, file.From, "not a regular file"};
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    for (;;) {
        const ssize_t n = ::read(in.Get(), buffer.get(), 1 << 20);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return TFailure{TPublishStatus::ReadFailed, file.From, Reason(errno)};
        if (n == 0) return std::nullopt;
        if (!WriteAll(fd, buffer.get(), static_cast<std::size_t>(n)))
            return TFailure{TPublishStatus::WriteFailed, file.Target.string(), Reason(errno)};
    }
}

// Writes the planned file to a new temporary file beside its target, under a short name of its
// own, so that whatever the target's name, it fits.
std::optional<TFailure> WriteTemporary(TPlanned& file) {
    std::string pattern = (file.Target.parent_path() / ".tvpublish-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return TFailure{TPublishStatus::WriteFailed, file.Target.string(), Reason(errno)};
    file.Temporary = pattern;
    TDescriptor out(fd);
    if (auto failure = Fill(fd, file)) return failure;
    if (::fchmod(fd, 0644) != 0 || ::close(out.Release()) != 0)
        return TFailure{TPublishStatus::WriteFailed, file.Target.string(), Reason(errno)};
    return std::nullopt;
}

// The files to copy from Ruffle's folder: all but the source maps, which only debuggers read.
std::vector<std::string> RuffleFiles(const std::string& ruffleFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(ruffleFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && !HasExtension(name, {".map"})) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TPublishOutcome Failed(TPublishOutcome outcome, const TFailure& failure) {
    outcome.Status = failure.Status;
    outcome.ErrorPath = failure.Path;
    outcome.Reason = failure.Reason;
    outcome.Media.clear();
    return outcome;
}

// A target that exists as a folder (or as a link, for the player's folder) is not replaced.
std::optional<TFailure> CheckTarget(const fs::path& target) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(target, ec)))
        return TFailure{TPublishStatus::WriteFailed, target.string(), "is a folder"};
    return std::nullopt;
}

}  // namespace

std::string HtmlCode(const std::string& movieName, int frameWidth, int frameHeight, bool header, bool player) {
    const std::string element = EmbedElement(movieName, frameWidth, frameHeight);
    if (!header) return player ? std::string(PlayerLine) + "\r\n" + element : element;
    std::vector<std::string> extra;
    if (player) extra.push_back(std::string("   ") + PlayerLine);
    return Joined(PageLines("Tarvic", extra, element), "\r\n");
}

std::string PublishedPage(const std::string& title, const std::string& movieName, int frameWidth, int frameHeight) {
    std::vector<std::string> extra{"   <meta charset=\"utf-8\">", PageStyle};
    std::istringstream script(PageScript);
    for (std::string line; std::getline(script, line);) extra.push_back(line);
    extra.push_back(std::string("   ") + PlayerLine);
    const std::string element = EmbedElement(HtmlEscaped(AddressOf(movieName)), frameWidth, frameHeight);
    return Joined(PageLines(HtmlEscaped(title), extra, element), "\r\n") + "\r\n";
}

std::string PublishedReadme(const std::string& movieName) {
    return "Ce dossier est une page web prête à publier : copiez-le tel quel sur n'importe quel serveur web\n"
           "statique. Il ne demande aucune configuration ni aucun code côté serveur, et toutes ses adresses\n"
           "sont relatives : la page marche à la racine du site comme dans un sous-dossier.\n"
           "\n"
           "- index.html : la page, qui montre l'animation ;\n"
           "- " + movieName + " : l'animation ;\n"
           "- ruffle/ : le lecteur Ruffle, qui joue l'animation dans les navigateurs d'aujourd'hui\n"
           "  (licence MIT ou Apache 2.0 : ruffle/LICENSE_MIT et ruffle/LICENSE_APACHE) ;\n"
           "- les autres fichiers : ceux que l'animation charge pendant qu'elle joue.\n"
           "\n"
           "Ouverte directement depuis le disque (file://), la page ne peut pas jouer l'animation : les\n"
           "navigateurs y refusent le lecteur. Pour l'essayer sur votre machine, servez le dossier, par\n"
           "exemple avec \"python3 -m http.server 8000\" lancé dans ce dossier, puis ouvrez\n"
           "http://localhost:8000/ dans le navigateur.\n";
}

std::vector<std::string> MediaFiles(const std::string& sourceFolder, const std::vector<std::string>& strings,
                                    const std::vector<std::string>& reserved) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(sourceFolder.empty() ? "." : sourceFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (!it->is_regular_file(kind) || HasExtension(name, {".tvr", ".pas", ".swf"})) continue;
        if (std::find(reserved.begin(), reserved.end(), name) != reserved.end()) continue;
        if (std::any_of(strings.begin(), strings.end(), [&](const std::string& s) { return AppearsIn(name, s); }))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FindRuffleFolder(const std::string& programFolder) {
    std::error_code ec;
    fs::path here(programFolder.empty() ? std::string(".") : programFolder);
    if (!here.has_filename()) here = here.parent_path();
    for (const fs::path& candidate : {here / "share" / PlayerFolder, here.parent_path() / "share" / PlayerFolder})
        if (fs::is_regular_file(candidate / "ruffle.js", ec)) return candidate.string() + "/";
    return {};
}

std::string PublishedMovieName(const std::string& sourceFile) {
    return fs::path(sourceFile).filename().replace_extension(".swf").string();
}

TPublishOutcome WritePublication(const TCompileOutcome& compiled, const std::string& sourceFile,
                                 const std::string& folder, const std::string& ruffleFolder) {
    TPublishOutcome outcome;
    outcome.Compile = compiled;
    outcome.MovieName = PublishedMovieName(sourceFile);
    const fs::path dir(folder.empty() ? std::string(".") : folder);
    const fs::path player = dir / PlayerFolder;
    const std::string sourceFolder = fs::path(sourceFile).parent_path().string();
    const std::string source = fs::path(sourceFile).filename().string();
    outcome.Media = MediaFiles(sourceFolder, compiled.StringConstants,
                               {outcome.MovieName, PageName, ReadmeName, PlayerFolder, source});

    const std::vector<std::string> ruffle = RuffleFiles(ruffleFolder);
    if (std::find(ruffle.begin(), ruffle.end(), "ruffle.js") == ruffle.end())
        return Failed(outcome, {TPublishStatus::ReadFailed, (fs::path(ruffleFolder) / "ruffle.js").string(),
                                "Ruffle's player is not there"});

    std::error_code ec;
    const auto dirStatus = fs::status(dir, ec);
    if (fs::exists(dirStatus) && !fs::is_directory(dirStatus))
        return Failed(outcome, {TPublishStatus::WriteFailed, dir.string(), "not a folder"});
    const auto playerStatus = fs::symlink_status(player, ec);
    if (fs::is_symlink(playerStatus))
        return Failed(outcome, {TPublishStatus::WriteFailed, player.string(), "is a link, which is not followed"});
    if (fs::exists(playerStatus) && !fs::is_directory(playerStatus))
        return Failed(outcome, {TPublishStatus::WriteFailed, player.string(), "not a folder"});

    std::vector<TPlanned> files;
    files.push_back({dir / outcome.MovieName, compiled.Image, {}, {}});
    files.push_back({dir / PageName,
                     PublishedPage(compiled.ProgramName.empty() ? fs::path(sourceFile).stem().string() : compiled.ProgramName,
                                   outcome.MovieName, compiled.Movie.FrameWidth, compiled.Movie.FrameHeight),
                     {}, {}});
    files.push_back({dir / ReadmeName, PublishedReadme(outcome.MovieName), {}, {}});
    for (const std::string& name : ruffle) files.push_back({player / name, {}, (fs::path(ruffleFolder) / name).string(), {}});
    for (const std::string& name : outcome.Media)
        files.push_back({dir / name, {}, (fs::path(sourceFolder.empty() ? "." : sourceFolder) / name).string(), {}});
    // A file published onto itself (the folder is the source's, or holds Ruffle's) stays.
    std::erase_if(files, [](const TPlanned& f) {
        std::error_code same;
        return !f.From.empty() && fs::equivalent(f.From, f.Target, same);
    });
    for (const TPlanned& file : files)
        if (auto failure = CheckTarget(file.Target)) return Failed(outcome, *failure);

    // An interrupted publication finishes or takes its temporary files back first.
    const TSignalsHeld held;
    // What this publication created, removed again should it fail.
    bool createdDir = false, createdPlayer = false;
    auto undo = [&](const TFailure& failure) {
        for (const TPlanned& file : files)
            if (!file.Temporary.empty()) ::unlink(file.Temporary.c_str());
        std::error_code ignored;
        if (createdPlayer) fs::remove(player, ignored);
        if (createdDir) fs::remove(dir, ignored);
        return Failed(outcome, failure);
    };
    if (!fs::exists(dirStatus)) {
        if (::mkdir(dir.c_str(), 0755) != 0) return undo({TPublishStatus::WriteFailed, dir.string(), Reason(errno)});
        createdDir = true;
    }
    if (!fs::exists(playerStatus)) {
        if (::mkdir(player.c_str(), 0755) != 0)
            return undo({TPublishStatus::WriteFailed, player.string(), Reason(errno)});
        createdPlayer = true;
    }
    for (TPlanned& file : files)
        if (auto failure = WriteTemporary(file)) return undo(*failure);
    for (TPlanned& file : files) {
        if (::rename(file.Temporary.c_str(), file.Target.c_str()) != 0) {
            const int error = errno;
            return undo({TPublishStatus::WriteFailed, file.Target.string(), Reason(error)});
        }
        file.Temporary.clear();
    }
    outcome.Status = TPublishStatus::Published;
    return outcome;
}

TPublishOutcome Publish(TCompileRequest request, const std::string& folder, const std::string& ruffleFolder) {
    request.Run = false;
    request.MoviePath.clear();
    const std::string sourceFile = request.FileName;
    TCompileOutcome compiled = Compile(request);
    if (compiled.Status == TCompileStatus::Failed || compiled.Status == TCompileStatus::UnitChecked) {
        TPublishOutcome outcome;
        outcome.Status = compiled.Status == TCompileStatus::Failed ? TPublishStatus::CompileFailed
                                                                   : TPublishStatus::NotAProgram;
        outcome.Compile = std::move(compiled);
        return outcome;
    }
    return WritePublication(compiled, sourceFile, folder, ruffleFolder);
}

}  // namespace tarvic
