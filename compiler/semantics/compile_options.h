// What the caller of a compile decides: settings of the environment and its hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "compiler/source/codepage.h"
#include "compiler/source/providers.h"

namespace tarvic {

// The password hash written into EnableDebugger2 when compiling for debugging: MD5-crypt of
// the empty password, which the player's debugger connects with by default.
inline constexpr const char* DefaultDebugPasswordHash = "$1$tv$1Db3eW0pyzhsD1OxjZeVp/";

// Offers the text of a file open in the environment: the live lines of the active tab or
// the stored text of another tab; nothing when the file is not open.
using ProviderForFile = std::function<std::unique_ptr<TSourceProvider>(const std::string& fileName)>;

struct TCompileOptions {
    std::string UnitsFolder;  // with a trailing '/', or empty
    bool NoOptimize = false;  // keep every code item, reached or not
    TCodePage CodePage = TCodePage::Utf8;  // of double-quoted string pieces
    std::string DebugPasswordHash = DefaultDebugPasswordHash;
    ProviderForFile OpenFiles;  // may be empty
};

}  // namespace tarvic
