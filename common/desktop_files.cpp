#include "common/desktop_files.h"

#include "common/system_paths.h"

#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace tarvic::common {
namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// One argument of an Exec line: quoted with ", `, $ and \ escaped inside the quotes, then
// backslashes doubled by the string rule of desktop files and % doubled for field codes.
std::optional<std::string> ExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (unsigned char c : argument) {
        if (c < 0x20 || c == 0x7f) return std::nullopt;
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '\\') quoted += "\\\\\\";
        if (c == '%') quoted += '%';
        quoted += static_cast<char>(c);
    }
    return quoted + "\"";
}

std::string Folder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string InstalledProgramPath() { return SystemPath("/opt/brenholt-works/tarvic2/bin/Tarvic2"); }

std::string DesktopEntryId(const std::string& programPath) {
    if (programPath == InstalledProgramPath()) return std::string(DesktopEntryPrefix) + ".desktop";
    uint64_t hash = 14695981039346656037ull;  // FNV-1a: short, stable across builds
    for (unsigned char c : programPath) hash = (hash ^ c) * 1099511628211ull;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(DesktopEntryPrefix) + "-" + digits + ".desktop";
}

std::optional<std::string> DesktopEntryText(const std::string& programPath, const std::string& mimeType,
                                            TEntryActions actions) {
    std::optional<std::string> program = ExecArgument(programPath);
    if (!program) return std::nullopt;
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Tarvic 2\n"
                       "Exec=" + *program + " %f\n"
                       "Icon=" + ProgramIcon + "\n"
                       "Terminal=false\n"
                       "Categories=Development;IDE;\n"
                       "MimeType=" + mimeType + ";\n";
    // Only the installer's installation has an uninstaller beside the environment.
    const std::string removeProgram = Folder(programPath) + "/Remove";
    if (actions == TEntryActions::None || programPath != InstalledProgramPath() ||
        ::access(removeProgram.c_str(), F_OK) != 0)
        return text;
    std::optional<std::string> remover = ExecArgument(removeProgram);
    if (!remover) return std::nullopt;
    return text + "Actions=remove;\n"
                  "\n"
                  "[Desktop Action remove]\n"
                  "Name=Désinstaller Tarvic 2\n"
                  "Exec=" + *remover + "\n";
}

std::string MimePackageText(const std::string& extension, const std::string& description) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + std::string(ProjectMimeType) + "\">\n"
           "    <comment>" + XmlEscaped(description) + "</comment>\n"
           "    <sub-class-of type=\"text/plain\"/>\n"
           "    <icon name=\"" + ProjectMimeIcon + "\"/>\n"
           "    <glob pattern=\"*." + XmlEscaped(Lower(extension)) + "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string IconSvg() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">\n"
           "  <rect x=\"3\" y=\"3\" width=\"42\" height=\"42\" rx=\"7\" fill=\"#c0392b\"/>\n"
           "  <path d=\"M12 13h24v6h-9v17h-6V19h-9z\" fill=\"#ffffff\"/>\n"
           "  <circle cx=\"37\" cy=\"36\" r=\"4\" fill=\"#f1c40f\"/>\n"
           "</svg>\n";
}

}  // namespace tarvic::common
