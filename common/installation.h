// The folders, names and store keys of an installation, computed alike by the installer and
// the uninstaller.
#pragma once

#include <string>

#include "common/system_paths.h"

namespace tarvic::installation {

inline constexpr const char* UninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\BrenholtWorks.Tarvic2";
inline constexpr const char* DisplayName = "Tarvic 2 - Brenholt Works";
inline constexpr const char* ShortcutName = "Tarvic 2";

// Folders end with "/" except DocFolder, which has no final separator.
std::string MakerFolder();
std::string InstallFolder();
std::string DocFolder();

// The asking user's desktop folder: XDG_DESKTOP_DIR of their user-dirs.dirs, else ~/Desktop.
std::string DesktopFolder(const common::TCurrentUser& user);
std::string ShortcutPath(const common::TCurrentUser& user);

// True while some process runs the installed environment's program file.
bool EnvironmentRunning();

// rmdir: only an empty folder goes.
bool RemoveEmptyFolder(const std::string& path);

}  // namespace tarvic::installation
