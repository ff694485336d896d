// The command-line tools write one line per diagnostic or entry: control characters of names
// and messages are written as escapes, so that no name can break a line, forge another one or
// drive the terminal.
#pragma once

#include <string>

namespace tarvic::tools {

inline std::string Escaped(const std::string& text) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7F) out += std::string("\\x") + hex[u >> 4] + hex[u & 15];
        else out += c;
    }
    return out;
}

}  // namespace tarvic::tools
