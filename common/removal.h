// Removals that never follow a link. Each level below a base folder is opened with
// O_NOFOLLOW, as the zip reader opens the folders it writes into: a link met on the way stops
// the removal there, and a link that is itself the thing to remove goes as a link. The base
// is taken as it is (a system folder, or a folder of the user's own when run as them).
#pragma once

#include <string>

namespace tarvic::common {

// relative: names separated by "/", none empty nor "." or "..".
// A file or a link; true when it was there and is gone.
bool RemoveFileBelow(const std::string& base, const std::string& relative);
// An empty folder; a link or a folder holding anything stays (false).
bool RemoveEmptyFolderBelow(const std::string& base, const std::string& relative);
// A folder and everything below it (links inside removed as links), or a file or a link; true
// when nothing of it is left.
bool RemoveTreeBelow(const std::string& base, const std::string& relative);

}  // namespace tarvic::common
