// Starting programs for the user who asked, and the privileged half of a program as root.
#pragma once

#include <functional>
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

// Runs work as the asking user and waits for it. A root process working for someone runs it in
// a child that has dropped root for that user, with their home and the default XDG folders
// below it, so nothing in the user's home is done as root; otherwise here. False when the
// child could not be made or could not become the user (work was then not done).
bool RunAsAskingUser(const std::function<void()>& work);

// Runs program as the asking user and waits for it; its exit status, or -1.
int RunAsUser(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace tarvic::installation
