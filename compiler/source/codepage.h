// The code page from which double-quoted string pieces are converted to UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "compiler/compile.h"
#include "compiler/internal.h"

namespace tarvic {

// Converts 8-bit text in the given code page to UTF-8 (UTF-8 text passes unchanged).
std::string ToUtf8(std::string_view text, TCodePage codePage);

}  // namespace tarvic
