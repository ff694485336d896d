// Starting programs for the user who asked, and the privileged half of a program as root.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvic::installation {

// Starts program (found on PATH when it has no "/") with arguments, not waited for. A root
// process working for someone starts it as that user, with their home; false when it could not
// be started.
bool StartAsUser(const std::string& program, const std::vector<std::string>& arguments);

// Runs this program again as root with arguments (pkexec on a graphical session, else sudo)
// and returns what it printed; in-process work is the caller's when already root. nullopt
// when it could not be run or was refused.
std::optional<std::string> RunSelfAsRoot(const std::vector<std::string>& arguments);

// Runs program as the asking user and waits for it; its exit status, or -1.
int RunAsUser(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace tarvic::installation
