// Writes the files through which the desktop knows the packaged environment below a staging
// folder, at the places Debian packages use: the menu entry (without the "remove" action,
// since apt removes the package), the project MIME type and the two icons. They are the texts
// the installer writes for its own installation.
#include "common/desktop_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool Write(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "tarvic_package_files: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvic::common;
    if (argc != 2) {
        std::fputs("usage: tarvic_package_files STAGING\n", stderr);
        return 2;
    }
    const std::filesystem::path share = std::filesystem::path(argv[1]) / "usr/share";
    const std::string program = "/opt/brenholt-works/tarvic2/bin/Tarvic2";
    std::optional<std::string> entry = DesktopEntryText(program, ProjectMimeType, TEntryActions::None);
    const std::string icons = "icons/hicolor/scalable/";
    bool ok = entry && Write(share / "applications" / (std::string(DesktopEntryPrefix) + ".desktop"), *entry);
    ok = ok && Write(share / "mime/packages" / MimePackageName, MimePackageText("TVR", "Tarvic Project"));
    ok = ok && Write(share / (icons + "apps/" + ProgramIcon + ".svg"), IconSvg());
    ok = ok && Write(share / (icons + "mimetypes/" + ProjectMimeIcon + ".svg"), IconSvg());
    return ok ? 0 : 1;
}
