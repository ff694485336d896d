// Numbers of the source text, read the same way whatever locale the process runs under.
#pragma once

#include <string>

#include "compiler/internal.h"

namespace tarvic {

// The value of a real literal as the scanner keeps it ("1.5", "2e-3", "7."), in the
// C locale's notation; the nearest double, or infinity beyond the range.
double RealLiteralValue(const std::string& text);

// The same with the precision constant folding keeps.
long double LongRealLiteralValue(const std::string& text);

// A letter in upper case by ASCII alone: identifiers and switch names are ASCII, and the
// C library's toupper would follow the locale (a Turkish locale keeps 'i' as it is).
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace tarvic
