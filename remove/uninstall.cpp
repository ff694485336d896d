#include "remove/uninstall.h"

#include "common/association.h"
#include "common/files.h"
#include "common/installation.h"
#include "common/processes.h"
#include "common/registry.h"
#include "common/system_paths.h"

#include <unistd.h>

#include <filesystem>

namespace tarvic::installation {
namespace {

constexpr const char* SampleNames[] = {
    "Barycentre", "Calc", "DragPoly", "Etoile", "FlashMine", "Sudoku", "ZoneFlash",
    "voeux2012", "HelloWord", "HelloWorld", "Curseur", "Police", "SpotLight", "Wood",
    "Events", "Video", "SoundPlayer", "VariantDemo", "WithAndSet", "MouseWheel", "Cube",
    "CubeMan3D", "SystemCapabilities", "DORAZ/Car", "DORAZ/Mesh"};

constexpr const char* SharedFiles[] = {"/Exemples/DORAZ/DORAZ.pas", "/Exemples/Velmaris.flv",
                                       "/Exemples/voeux2012.jpg", "/Exemples/son.mp3",
                                       "/units/Flash8.pas"};

constexpr const char* RefusedMessage =
    "Impossible de supprimer l'application.\nAssurez vous qu'elle n'est pas en cours d'utilisation.";

void DeleteSamples(const std::string& examples) {
    for (const char* name : SampleNames) {
        common::RemoveFile(examples + name + ".tvr");
        common::RemoveFile(examples + name + ".swf");
    }
}

// The shared folders, innermost first; false when one holds files of the user.
bool RemoveSharedFolders(const std::string& doc) {
    if (!RemoveEmptyFolder(doc + "/Exemples/DORAZ") || !RemoveEmptyFolder(doc + "/Exemples") ||
        !RemoveEmptyFolder(doc + "/units"))
        return false;
    RemoveEmptyFolder(doc);
    RemoveEmptyFolder(common::ParentFolder(doc));
    return true;
}

// The user's settings, the environment's movie cache and our store folder.
void RemoveUserFiles(const common::TCurrentUser& user) {
    const std::string m = user.ConfigHome + "/brenholt-works";
    common::RemoveFile(m + "/tarvic2/Tarvic2.ini");
    RemoveEmptyFolder(m + "/tarvic2");
    RemoveEmptyFolder(m);
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string cacheHome = cache && *cache && !user.NeedsChown() ? cache : user.Home + "/.cache";
    std::error_code ignored;
    std::filesystem::remove_all(cacheHome + "/brenholt-works/tarvic2", ignored);
    RemoveEmptyFolder(cacheHome + "/brenholt-works");
}

// What a running uninstaller once left to a script: its own file, then the folders when empty.
bool RemoveInstallFolders() {
    const std::string install = InstallFolder();
    std::error_code ignored;
    std::filesystem::remove_all(install + "share/ruffle", ignored);
    std::filesystem::remove_all(install + "share/icons", ignored);
    RemoveEmptyFolder(install + "share");
    common::RemoveFile(install + "bin/Remove");
    RemoveEmptyFolder(install + "bin");
    RemoveEmptyFolder(install);
    RemoveEmptyFolder(MakerFolder());
    return ::access(install.c_str(), F_OK) != 0;
}

}  // namespace

TRemovalResult RemoveInstallation() {
    TRemovalResult result;
    common::TCurrentUser user = common::CurrentUser();
    const std::string shortcut = ShortcutPath(user);
    const std::string environment = InstallFolder() + "bin/Tarvic2";
    // Linux deletes a running program's file without complaint, so the test is made first.
    if (EnvironmentRunning() || !common::RemoveFile(environment)) {
        result.Refused = true;
        return result;
    }
    common::UnassociateExtension("TVR", environment, common::TAssociationScope::AllUsers);
    common::UnassociateExtension("TVR", environment, common::TAssociationScope::CurrentUser);
    common::RemoveFile(InstallFolder() + "bin/Tarvic2.en_US");
    RemoveUserFiles(user);
    const std::string doc = DocFolder();
    DeleteSamples(doc + "/Exemples/");
    for (const char* file : SharedFiles) common::RemoveFile(doc + file);
    result.DocFolderKept = !RemoveSharedFolders(doc);
    common::RemoveFile(shortcut);
    common::RegDeleteKey(common::TRegistryRoot::LocalMachine, UninstallKey);
    common::RegDeleteKey(common::TRegistryRoot::CurrentUser, "\\Software\\Brenholt-Works\\Tarvic2");
    // The user store lived in that folder until its key went.
    RemoveEmptyFolder(user.ConfigHome + "/brenholt-works");
    result.InstallFolderKept = !RemoveInstallFolders();
    return result;
}

std::string ResultWords(const TRemovalResult& result) {
    if (result.Refused) return "refused\n";
    std::string words = "removed";
    if (result.DocFolderKept) words += " doc-kept";
    if (result.InstallFolderKept) words += " install-kept";
    return words + "\n";
}

TRemovalResult ParseResultWords(const std::string& words) {
    TRemovalResult result;
    result.Refused = words.rfind("removed", 0) != 0;
    result.DocFolderKept = words.find(" doc-kept") != std::string::npos;
    result.InstallFolderKept = words.find(" install-kept") != std::string::npos;
    return result;
}

bool TUninstaller::DoRemoval(TRemovalResult& result) {
    if (::geteuid() == 0) {
        result = RemoveInstallation();
        return true;
    }
    std::optional<std::string> words = RunSelfAsRoot({"--as-root"});
    if (!words) return false;
    result = ParseResultWords(*words);
    return true;
}

int TUninstaller::Run(const std::vector<std::string>& arguments) {
    const bool confirmed = !arguments.empty() && arguments.front() == "/delete";
    if (!confirmed && !AskYesNo("Voulez-vous désinstaller Tarvic 2 ?")) return 0;
    TRemovalResult result;
    if (!DoRemoval(result) || result.Refused) {
        Tell(RefusedMessage);
        return 1;
    }
    if (result.DocFolderKept) {
        Tell("Impossible de supprimer le répertoire commun");
        StartAsUser("xdg-open", {DocFolder()});
    }
    if (result.InstallFolderKept) StartAsUser("xdg-open", {InstallFolder()});
    return 0;
}

}  // namespace tarvic::installation
