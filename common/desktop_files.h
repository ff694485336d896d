// The files through which the desktop knows the environment: its desktop entry, the project
// MIME type and their icons.
#pragma once

#include <optional>
#include <string>

namespace tarvic::common {

inline constexpr const char* ProjectMimeType = "application/x-tarvic-project";
inline constexpr const char* ProjectMimeIcon = "application-x-tarvic-project";
inline constexpr const char* ProgramIcon = "brenholt-works-tarvic2";
inline constexpr const char* MimePackageName = "brenholt-works-tarvic2.xml";
inline constexpr const char* DesktopEntryPrefix = "brenholt-works-tarvic2";

// The installed environment's path (below the system root in tests).
std::string InstalledProgramPath();

// "brenholt-works-tarvic2.desktop" for the installed environment; any other copy gets an id
// of its own, derived from its path, so that it never hides the installed one.
std::string DesktopEntryId(const std::string& programPath);

// Whether the entry offers the "remove" action: the installed environment's does when its
// uninstaller lies beside it; the Debian package's never does (apt removes it).
enum class TEntryActions { RemoveWhenPresent, None };

// The entry opening files with the program; nullopt when the path cannot be written in an
// Exec line (control characters).
std::optional<std::string> DesktopEntryText(const std::string& programPath, const std::string& mimeType,
                                            TEntryActions actions = TEntryActions::RemoveWhenPresent);

// The shared-mime-info package of the project type: its glob, description and parent type.
std::string MimePackageText(const std::string& extension, const std::string& description);

// The program's picture, used for the program and for its project files.
std::string IconSvg();

}  // namespace tarvic::common
