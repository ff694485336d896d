// The code page from which double-quoted string pieces are converted to UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvic {

enum class TCodePage { Utf8, Windows1252 };

// "utf-8" or "windows-1252" in any letter case; nothing for another name.
std::optional<TCodePage> CodePageByName(std::string_view name);

// Converts 8-bit text in the given code page to UTF-8 (UTF-8 text passes unchanged).
std::string ToUtf8(std::string_view text, TCodePage codePage);

}  // namespace tarvic
