// What the installer decides at start and the writes it makes, without its window.
#pragma once

#include <string>
#include <vector>

namespace tarvic::installation {

inline constexpr const char* InstallerVersion = "14.04.22";

// The earlier versions an installation of which is updated in place.
bool IsEarlierVersion(const std::string& version);

struct TStartState {
    bool PackageInstalled = false;  // the Debian package holds the system: offer nothing
    bool RemoveMode = false;
    int UpdateMode = 0;
    bool Obsolete = false;          // a later or foreign version is installed: refuse
    std::string InstalledVersion;
};
// Read from dpkg's database and the uninstall entry of the machine store.
TStartState DecideStart();

inline constexpr const char* DebianPackageName = "tarvic2";
// True when dpkg knows the package "tarvic2" with its files on the machine (installed, or
// left half-way); dpkg's database is the one below the system root.
bool DebianPackageInstalled();

// Update only: the Flash8 unit that earlier versions kept below the installation folder.
void RemoveOldUnits();

// Every value of the uninstall entry, in its order.
void WriteUninstallEntry();

// A desktop entry the desktop launches (executable, trusted by its owner, the asking user).
bool CreateShortcut(const std::string& linkPath, const std::string& targetPath, const std::string& arguments);

// The root half of a click on Oui: old units, "PRG", the entry, the association, the shortcut
// and "DOC"; false when "PRG" could not be extracted (nothing after it is then done) or the
// Debian package holds the system (nothing is done).
bool InstallFiles(int updateMode, const std::string& programFile);

// A library the environment needs beyond the installer's own, and its Debian package.
struct TNeededLibrary {
    std::string SoName;
    std::string Package;
};
const std::vector<TNeededLibrary>& EnvironmentLibraries();
// The packages of the libraries that cannot be loaded.
std::vector<std::string> MissingPackages(const std::vector<TNeededLibrary>& libraries);

}  // namespace tarvic::installation
