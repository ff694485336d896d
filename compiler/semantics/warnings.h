// Warnings shared between the compiler and the environment.
#pragma once

#include <string>
#include <vector>

namespace tarvic {

struct TWarning {
    std::string Code;
    std::string FileName;
    std::string Message;
    int Line = 1;
    int Column = 1;
};

// The environment creates the list once and empties it before each compile.
using TWarnings = std::vector<TWarning>;

// The line the environment's warnings list shows: "%s (%d) %s".
std::string WarningText(const TWarning& w);

}  // namespace tarvic
