#include "remove/uninstall.h"

#include "common/association.h"
#include "common/files.h"
#include "common/installation.h"
#include "common/processes.h"
#include "common/registry.h"
#include "common/removal.h"
#include "common/system_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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

// Everything below /opt and /var/opt is removed from those folders down without following a
// link (see common/removal.h): a link planted in the installation or the shared folders never
// steers a removal done as root to another place.
struct TSystemFolders {
    std::string Opt = common::SystemPath("/opt");
    std::string VarOpt = common::SystemPath("/var/opt");
    // Below them, as InstallFolder() and DocFolder() name them.
    std::string Install = "brenholt-works/tarvic2/";
    std::string Doc = "brenholt-works/tarvic2";
};

void DeleteSamples(const TSystemFolders& at) {
    for (const char* name : SampleNames) {
        common::RemoveFileBelow(at.VarOpt, at.Doc + "/Exemples/" + name + ".tvr");
        common::RemoveFileBelow(at.VarOpt, at.Doc + "/Exemples/" + name + ".swf");
    }
}

// The shared folders, innermost first; false when one holds files of the user.
bool RemoveSharedFolders(const TSystemFolders& at) {
    for (const char* folder : {"/Exemples/DORAZ", "/Exemples", "/units"})
        if (!common::RemoveEmptyFolderBelow(at.VarOpt, at.Doc + folder)) return false;
    common::RemoveEmptyFolderBelow(at.VarOpt, at.Doc);
    common::RemoveEmptyFolderBelow(at.VarOpt, "brenholt-works");
    return true;
}

// What concerns the user's home, done as that user: the association of their own, their
// settings, the environment's movie cache, the shortcut and their store's key and folder.
void RemoveUserPart(const std::string& environment) {
    common::UnassociateExtension("TVR", environment, common::TAssociationScope::CurrentUser);
    const common::TCurrentUser user = common::CurrentUser();
    const std::string config = user.ConfigHome;
    common::RemoveFileBelow(config, "brenholt-works/tarvic2/Tarvic2.ini");
    common::RemoveEmptyFolderBelow(config, "brenholt-works/tarvic2");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string cacheHome = cache && *cache ? cache : user.Home + "/.cache";
    common::RemoveTreeBelow(cacheHome, "brenholt-works/tarvic2");
    common::RemoveEmptyFolderBelow(cacheHome, "brenholt-works");
    common::RemoveFileBelow(DesktopFolder(user), std::string(ShortcutName) + ".desktop");
    common::RegDeleteKey(common::TRegistryRoot::CurrentUser, "\\Software\\Brenholt-Works\\Tarvic2");
    // The user store lived in that folder until its key went.
    common::RemoveEmptyFolderBelow(config, "brenholt-works");
}

// What a running uninstaller once left to a script: its own file, then the folders when empty.
bool RemoveInstallFolders(const TSystemFolders& at) {
    common::RemoveTreeBelow(at.Opt, at.Install + "share/ruffle");
    common::RemoveTreeBelow(at.Opt, at.Install + "share/icons");
    common::RemoveEmptyFolderBelow(at.Opt, at.Install + "share");
    common::RemoveFileBelow(at.Opt, at.Install + "bin/Remove");
    common::RemoveEmptyFolderBelow(at.Opt, at.Install + "bin");
    common::RemoveEmptyFolderBelow(at.Opt, "brenholt-works/tarvic2");
    common::RemoveEmptyFolderBelow(at.Opt, "brenholt-works");
    struct stat st {};
    return ::lstat(InstallFolder().c_str(), &st) != 0;
}

}  // namespace

TRemovalResult RemoveInstallation() {
    TRemovalResult result;
    const TSystemFolders at;
    const std::string environment = InstallFolder() + "bin/Tarvic2";
    // Linux deletes a running program's file without complaint, so the test is made first.
    if (EnvironmentRunning() || !common::RemoveFileBelow(at.Opt, at.Install + "bin/Tarvic2")) {
        result.Refused = true;
        return result;
    }
    common::UnassociateExtension("TVR", environment, common::TAssociationScope::AllUsers);
    RunAsAskingUser([&] { RemoveUserPart(environment); });
    common::RemoveFileBelow(at.Opt, at.Install + "bin/Tarvic2.en_US");
    DeleteSamples(at);
    for (const char* file : SharedFiles) common::RemoveFileBelow(at.VarOpt, at.Doc + file);
    result.DocFolderKept = !RemoveSharedFolders(at);
    common::RegDeleteKey(common::TRegistryRoot::LocalMachine, UninstallKey);
    result.InstallFolderKept = !RemoveInstallFolders(at);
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
