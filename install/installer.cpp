#include "install/installer.h"

#include "common/addresses.h"
#include "common/association.h"
#include "common/desktop_files.h"
#include "common/files.h"
#include "common/installation.h"
#include "common/processes.h"
#include "common/registry.h"
#include "common/system_paths.h"
#include "install/payloads.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace tarvic::installation {
namespace {

constexpr const char* EarlierVersions[] = {
    "12.06.13", "12.06.14", "12.06.15", "12.06.16", "12.06.17", "12.06.21", "12.06.25",
    "12.07.02", "12.07.07", "13.01.02", "13.03.16", "13.04.29", "13.05.04", "13.06.02",
    "13.06.05", "13.07.03", "13.10.25", "13.11.10", "14.03.01", "14.03.15"};

common::TFileOwner AskingUserOwner() {
    common::TCurrentUser user = common::CurrentUser();
    common::TFileOwner owner;
    if (user.NeedsChown()) owner = {true, user.Uid, user.Gid};
    return owner;
}

// What a tool prints on its standard output (at most a few hundred bytes), no shell, its
// errors discarded; empty when it cannot be run.
std::string ToolOutput(const std::vector<std::string>& command) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string printed;
    char buffer[256];
    ssize_t got = 0;
    while (started && (got = ::read(output[0], buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (printed.size() < 512) printed.append(buffer, static_cast<size_t>(got));
    }
    ::close(output[0]);
    int status = 0;
    if (started)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? printed : "";
}

}  // namespace

bool DebianPackageInstalled() {
    const std::string status = ToolOutput({"dpkg-query", "--admindir=" + common::SystemPath("/var/lib/dpkg"), "-W",
                                           "-f=${db:Status-Status}\n", DebianPackageName});
    // Removed packages are "not-installed", or "config-files" while their settings remain.
    return !status.empty() && status != "not-installed\n" && status != "config-files\n";
}

bool IsEarlierVersion(const std::string& version) {
    return std::find(std::begin(EarlierVersions), std::end(EarlierVersions), version) != std::end(EarlierVersions);
}

TStartState DecideStart() {
    using common::TRegistryRoot;
    TStartState state;
    if (DebianPackageInstalled()) {
        state.PackageInstalled = true;
        return state;
    }
    state.RemoveMode = common::RegReadString(TRegistryRoot::LocalMachine, UninstallKey, "DisplayName", "") == DisplayName;
    if (state.RemoveMode) {
        state.InstalledVersion = common::RegReadString(TRegistryRoot::LocalMachine, UninstallKey, "DisplayVersion", "");
        if (IsEarlierVersion(state.InstalledVersion)) {
            state.UpdateMode = 1;
        } else if (state.InstalledVersion != InstallerVersion) {
            state.Obsolete = true;
            return state;
        }
        state.RemoveMode = state.UpdateMode == 0 && common::FileExists(InstallFolder() + "bin/Remove");
    }
    return state;
}

void RemoveOldUnits() {
    // The per-user virtual store of other systems does not exist here: only the old folder.
    const std::string units = InstallFolder() + "units";
    if (common::FileExists(units + "/Flash8.pas")) {
        common::RemoveFile(units + "/Flash8.pas");
        RemoveEmptyFolder(units);
    }
}

void WriteUninstallEntry() {
    using common::RegWriteInteger;
    using common::RegWriteString;
    constexpr auto machine = common::TRegistryRoot::LocalMachine;
    const std::string install = InstallFolder();
    RegWriteString(machine, UninstallKey, "DisplayName", DisplayName);
    RegWriteString(machine, UninstallKey, "DisplayIcon", install + "bin/Remove,0");
    RegWriteString(machine, UninstallKey, "DisplayVersion", InstallerVersion);
    RegWriteString(machine, UninstallKey, "InstallLocation", install);
    RegWriteString(machine, UninstallKey, "Publisher", "Brenholt Works");
    RegWriteString(machine, UninstallKey, "HelpLink", common::WebSiteAddress);
    RegWriteString(machine, UninstallKey, "URLInfoAbout", "https://brenholt-works.example/");
    RegWriteString(machine, UninstallKey, "UninstallString", "\"" + install + "bin/Remove\"");
    RegWriteInteger(machine, UninstallKey, "NoModify", 1);
    RegWriteInteger(machine, UninstallKey, "NoRepair", 1);
    RegWriteInteger(machine, UninstallKey, "EstimatedSize", 1268);
}

bool CreateShortcut(const std::string& linkPath, const std::string& targetPath, const std::string& arguments) {
    (void)arguments;  // the installer passes none, and an entry's Exec line takes only the file
    if (linkPath.size() > 255) return false;
    std::optional<std::string> entry = common::DesktopEntryText(targetPath, common::ProjectMimeType);
    if (!entry) return false;
    common::TFileOwner owner = AskingUserOwner();
    if (!common::MakeFolders(common::ParentFolder(linkPath), owner) ||
        !common::WriteFileAtomically(linkPath, *entry, 0755, owner))
        return false;
    // Desktops launch an entry on the desktop only once its owner has marked it trusted.
    RunAsUser("gio", {"set", linkPath, "metadata::trusted", "true"});
    return true;
}

bool InstallFiles(int updateMode, const std::string& programFile) {
    if (DebianPackageInstalled()) return false;
    std::optional<TPayloads> payloads = FindPayloads(programFile);
    if (!payloads) return false;
    if (updateMode == 1) RemoveOldUnits();
    if (!ExtractPayload(programFile, payloads->Prg, InstallFolder())) return false;
    WriteUninstallEntry();
    const std::string environment = InstallFolder() + "bin/Tarvic2";
    if (updateMode == 0)
        common::AssociateExtension("TVR", "Tarvic Project", environment, common::TAssociationScope::AllUsers);
    CreateShortcut(ShortcutPath(common::CurrentUser()), environment, "");
    ExtractPayload(programFile, payloads->Doc, DocFolder() + "/");
    return true;
}

const std::vector<TNeededLibrary>& EnvironmentLibraries() {
    static const std::vector<TNeededLibrary> libraries = {
        {"libQt6WebEngineWidgets.so.6", "libqt6webenginewidgets6"},
        {"libqscintilla2_qt6.so.15", "libqscintilla2-qt6-15"}};
    return libraries;
}

std::vector<std::string> MissingPackages(const std::vector<TNeededLibrary>& libraries) {
    std::vector<std::string> missing;
    for (const TNeededLibrary& library : libraries) {
        void* handle = ::dlopen(library.SoName.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle) ::dlclose(handle);
        else missing.push_back(library.Package);
    }
    return missing;
}

}  // namespace tarvic::installation
