#include "common/installation.h"

#include "common/files.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace tarvic::installation {
namespace {

// The value of one line `XDG_DESKTOP_DIR="$HOME/Desktop"`, with $HOME expanded; empty when absent.
std::string DesktopDirFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) != 0) continue;
        size_t end = line.find('"', key.size());
        if (end == std::string::npos) return "";
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (value.empty() || value.front() != '/') return "";
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        return value;
    }
    return "";
}

bool IsNumber(const char* name) {
    for (const char* c = name; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    return *name != '\0';
}

}  // namespace

std::string MakerFolder() { return common::SystemPath("/opt") + "/brenholt-works/"; }
std::string InstallFolder() { return MakerFolder() + "tarvic2/"; }
std::string DocFolder() { return common::SystemPath("/var/opt") + "/brenholt-works/tarvic2"; }

std::string DesktopFolder(const common::TCurrentUser& user) {
    common::TFileText dirs = common::ReadWholeFile(user.ConfigHome + "/user-dirs.dirs");
    std::string desktop = DesktopDirFromUserDirs(dirs.Bytes, user.Home);
    return desktop.empty() ? user.Home + "/Desktop" : desktop;
}

std::string ShortcutPath(const common::TCurrentUser& user) {
    return DesktopFolder(user) + "/" + ShortcutName + ".desktop";
}

bool EnvironmentRunning() {
    const std::string program = InstallFolder() + "bin/Tarvic2";
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    bool running = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (!IsNumber(entry->d_name)) continue;
        char target[4096];
        std::string link = std::string("/proc/") + entry->d_name + "/exe";
        ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        std::string exe(target, static_cast<size_t>(n));
        // A program replaced while it runs still shows its old path, marked deleted.
        if (exe == program || exe == program + " (deleted)") {
            running = true;
            break;
        }
    }
    ::closedir(proc);
    return running;
}

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

}  // namespace tarvic::installation
