#include "install/form1.h"

#include "common/association.h"
#include "common/installation.h"
#include "common/registry.h"
#include "install/installer.h"
#include "install/payloads.h"
#include "tests/common/installation_fixture.h"

#include <QLabel>
#include <QStringList>

#include <unistd.h>

#include <filesystem>

namespace tarvic::test {
namespace {

using common::TAssociationScope;
using common::TRegistryRoot;
namespace fs = std::filesystem;
using installation::DocFolder;
using installation::InstallFolder;
using installation::UninstallKey;

class TAnsweredForm1 final : public installation::TForm1 {
public:
    using TForm1::TForm1;
    QStringList Messages;

protected:
    void ShowMessage(const QString& text) override { Messages << text; }
};

// An installer file as the build makes it, from small trees: programs that record their calls.
class Form1Test : public TInstallationSystem {
protected:
    Form1Test() {
        const std::string prg = Sys("/build/prg/"), doc = Sys("/build/doc/");
        WriteRecorder(prg + "bin/Tarvic2", Started());
        WriteRecorder(prg + "bin/Remove", Started());
        WriteText(prg + "bin/Tarvic2.en_US", "[TMainForm]\n");
        WriteText(prg + "share/ruffle/ruffle.js", "ruffle");
        WriteText(doc + "units/Flash8.pas", "unit Flash8;");
        WriteText(doc + "Exemples/Calc.tvr", "program Calc;");
        WriteText(doc + "Exemples/DORAZ/DORAZ.pas", "unit DORAZ;");
        WriteText(Sys("/build/bare"), "\x7f" "ELF the program itself");
        Build("make_payload.sh " + prg + " " + Sys("/build/prg.zip"));
        Build("make_payload.sh " + doc + " " + Sys("/build/doc.zip"));
        Build("append_payloads.sh " + Sys("/build/bare") + " " + Sys("/build/prg.zip") + " " +
              Sys("/build/doc.zip") + " " + Installer());
    }
    static void Build(const std::string& command) {
        ASSERT_EQ(std::system(("bash " TARVIC_INSTALL_SOURCE "/" + command).c_str()), 0) << command;
    }
    std::string Installer() const { return Sys("/build/install"); }
    std::string Started() const { return Sys("/started"); }
    static std::string Entry(const std::string& name) {
        return common::RegReadString(TRegistryRoot::LocalMachine, UninstallKey, name, "(none)");
    }
    static void Register(const std::string& displayName, const std::string& version) {
        common::RegWriteString(TRegistryRoot::LocalMachine, UninstallKey, "DisplayName", displayName);
        common::RegWriteString(TRegistryRoot::LocalMachine, UninstallKey, "DisplayVersion", version);
    }
    // dpkg's database below the temporary machine, knowing the Debian package in one state.
    void WriteDpkgStatus(const std::string& status) const {
        WriteText(Sys("/var/lib/dpkg/status"), "Package: tarvic2\nStatus: " + status +
                                                   "\nVersion: 2.14.4.22\nArchitecture: amd64\n"
                                                   "Maintainer: Brenholt Works <support@brenholt-works.example>\n"
                                                   "Description: Tarvic 2\n\n");
    }
    static bool Associated() {
        return common::IsAssociated("TVR", InstallFolder() + "bin/Tarvic2", TAssociationScope::AllUsers);
    }
    void ExpectInstalled() {
        for (const char* file : {"bin/Tarvic2", "bin/Remove", "bin/Tarvic2.en_US", "share/ruffle/ruffle.js"})
            EXPECT_EQ(ReadText(InstallFolder() + file), ReadText(Sys("/build/prg/") + file)) << file;
        EXPECT_TRUE(fs::status(InstallFolder() + "bin/Tarvic2").permissions() == fs::perms(0755));
        for (const char* file : {"units/Flash8.pas", "Exemples/Calc.tvr", "Exemples/DORAZ/DORAZ.pas"})
            EXPECT_EQ(ReadText(DocFolder() + "/" + file), ReadText(Sys("/build/doc/") + file)) << file;
        EXPECT_EQ(Entry("DisplayVersion"), "14.04.22");
        EXPECT_EQ(WaitForCalls(Started()), std::to_string(::getuid()) + " \n");
    }
};

TEST_F(Form1Test, FreshInstallPutsEverythingInPlaceAndStartsTheEnvironment) {
    TAnsweredForm1 form(Installer());
    ASSERT_TRUE(form.FormCreate());
    EXPECT_EQ(form.windowTitle(), "Installation de Tarvic 2");
    EXPECT_EQ(form.lbVersion->text(), "version 14.04.22");
    EXPECT_FALSE(form.Image1->pixmap().isNull());
    EXPECT_FALSE(form.lbInstall->isHidden());
    EXPECT_TRUE(form.lbRemove->isHidden());
    form.OuiClick();
    EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join("|").toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ExpectInstalled();
    const std::string install = InstallFolder();
    const std::vector<std::pair<std::string, std::string>> values = {
        {"DisplayName", "Tarvic 2 - Brenholt Works"}, {"DisplayIcon", install + "bin/Remove,0"},
        {"InstallLocation", install}, {"Publisher", "Brenholt Works"},
        {"UninstallString", "\"" + install + "bin/Remove\""}};
    for (const auto& [name, data] : values) EXPECT_EQ(Entry(name), data) << name;
    // A 32-bit 1268, read back as text without its last zero byte.
    EXPECT_EQ(Entry("EstimatedSize"), std::string("\xf4\x04\0", 3));
    EXPECT_TRUE(Associated());
    std::string menuEntry = ReadText(common::DesktopEntryPath(install + "bin/Tarvic2", TAssociationScope::AllUsers));
    EXPECT_NE(menuEntry.find("[Desktop Action remove]"), std::string::npos);
    const std::string shortcut = Home() + "/Desktop/Tarvic 2.desktop";
    EXPECT_NE(ReadText(shortcut).find("Exec=\"" + install + "bin/Tarvic2\""), std::string::npos);
    EXPECT_TRUE((fs::status(shortcut).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(Calls("gio"), "set " + shortcut + " metadata::trusted true\n");
}

TEST_F(Form1Test, ShortcutGoesToTheDesktopTheUserDirsName) {
    WriteText(Home() + "/.config/user-dirs.dirs", "# written by xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    TAnsweredForm1 form(Installer());
    ASSERT_TRUE(form.FormCreate());
    form.OuiClick();
    EXPECT_TRUE(fs::exists(Home() + "/Bureau/Tarvic 2.desktop"));
}

TEST_F(Form1Test, UpdateRemovesOldUnitsAndLeavesTheAssociationAlone) {
    Register("Tarvic 2 - Brenholt Works", "13.07.03");
    WriteText(InstallFolder() + "units/Flash8.pas", "old");
    TAnsweredForm1 form(Installer());
    ASSERT_TRUE(form.FormCreate());
    EXPECT_EQ(form.UpdateMode, 1);
    EXPECT_FALSE(form.RemoveMode);
    form.OuiClick();
    EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join("|").toStdString();
    EXPECT_FALSE(fs::exists(InstallFolder() + "units"));
    EXPECT_FALSE(Associated());
    ExpectInstalled();
}

TEST_F(Form1Test, CurrentVersionCompleteOffersRemovalAndYesStartsTheUninstaller) {
    Register("Tarvic 2 - Brenholt Works", "14.04.22");
    WriteRecorder(InstallFolder() + "bin/Remove", Started());
    TAnsweredForm1 form(Installer());
    ASSERT_TRUE(form.FormCreate());
    EXPECT_TRUE(form.RemoveMode);
    EXPECT_TRUE(form.lbInstall->isHidden());
    EXPECT_FALSE(form.lbRemove->isHidden());
    form.OuiClick();
    EXPECT_EQ(WaitForCalls(Started()), std::to_string(::getuid()) + " /delete\n");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(fs::exists(InstallFolder() + "bin/Tarvic2"));
}

TEST_F(Form1Test, RegisteredStatesThatCountAsNotInstalled) {
    // The current version without its uninstaller, and a display name differing in case.
    for (const char* name : {"Tarvic 2 - Brenholt Works", "Tarvic 2 - brenholt works"}) {
        Register(name, "14.04.22");
        if (std::string(name) != "Tarvic 2 - Brenholt Works") WriteRecorder(InstallFolder() + "bin/Remove", Started());
        TAnsweredForm1 form(Installer());
        ASSERT_TRUE(form.FormCreate());
        EXPECT_FALSE(form.RemoveMode) << name;
        EXPECT_EQ(form.UpdateMode, 0) << name;
        EXPECT_FALSE(form.lbInstall->isHidden());
    }
    TAnsweredForm1 form(Installer());
    form.FormCreate();
    form.OuiClick();
    EXPECT_TRUE(Associated());
}

TEST_F(Form1Test, ALaterVersionIsRefusedAndNothingChanges) {
    Register("Tarvic 2 - Brenholt Works", "15.01.01");
    auto before = Snapshot();
    TAnsweredForm1 form(Installer());
    EXPECT_FALSE(form.FormCreate());
    EXPECT_EQ(form.Messages, QStringList{"Ce programme est obsolète, veuillez utiliser la version 15.01.01 ou supérieure"});
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Form1Test, UpdateIsRefusedWhileTheEnvironmentRuns) {
    Register("Tarvic 2 - Brenholt Works", "13.07.03");
    StartEnvironment();
    auto before = Snapshot();
    TAnsweredForm1 form(Installer());
    ASSERT_TRUE(form.FormCreate());
    form.OuiClick();
    EXPECT_EQ(form.Messages,
              QStringList{"Impossible de mettre à jour le programme, assurez vous qu'il n'est pas ouvert"});
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(Snapshot(), before);
    StopEnvironment();
}

TEST_F(Form1Test, ADamagedArchiveIsReportedAndTheWindowStays) {
    // The archive's end record is overwritten: the trailer still finds it, the reader does not.
    std::string bytes = ReadText(Installer());
    std::string damaged = bytes;
    std::string::size_type end = damaged.rfind("PK\x05\x06", damaged.size() - installation::PayloadTrailerSize);
    end = damaged.rfind("PK\x05\x06", end - 1);  // "PRG"'s, before "DOC"'s
    damaged.replace(end, 4, "XXXX");
    WriteText(Installer(), damaged);
    TAnsweredForm1 form(Installer());
    ASSERT_TRUE(form.FormCreate());
    form.OuiClick();
    EXPECT_EQ(form.Messages, QStringList{"Impossible d'installer l'application"});
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(Entry("DisplayName"), "(none)");
    EXPECT_EQ(ReadText(Started()), "");
    // Without a trailer at all.
    WriteText(Installer(), bytes.substr(0, bytes.size() - 1));
    EXPECT_FALSE(installation::FindPayloads(Installer()));
}

TEST_F(Form1Test, WithTheDebianPackageInstalledItSaysSoAndOffersOnlyToClose) {
    const QStringList said{"Tarvic 2 est installé sur cet ordinateur par le paquet Debian « tarvic2 ». "
                           "Pour le supprimer : sudo apt remove tarvic2"};
    // Installed, or left half-way with its files: both ways would share the same folders.
    for (const char* status : {"install ok installed", "install ok unpacked", "install reinstreq half-installed"}) {
        WriteDpkgStatus(status);
        auto before = Snapshot();
        TAnsweredForm1 form(Installer());
        EXPECT_FALSE(form.FormCreate()) << status;
        EXPECT_EQ(form.Messages, said) << status;
        // The root half refuses on its own too.
        EXPECT_FALSE(installation::InstallFiles(0, Installer())) << status;
        EXPECT_EQ(Snapshot(), before) << status;
    }
    // Removed (its settings kept or not), the installer installs as usual.
    for (const char* status : {"deinstall ok config-files", "purge ok not-installed"}) {
        WriteDpkgStatus(status);
        TAnsweredForm1 form(Installer());
        EXPECT_TRUE(form.FormCreate()) << status;
        EXPECT_TRUE(form.Messages.isEmpty()) << status;
    }
    TAnsweredForm1 form(Installer());
    ASSERT_TRUE(form.FormCreate());
    form.OuiClick();
    ExpectInstalled();
}

// The package's preinst, as dpkg runs it, on the store the installer wrote.
TEST_F(Form1Test, ThePackageRefusesToInstallOverTheInstallersInstallation) {
    const std::string preinst = "sh " TARVIC_INSTALL_SOURCE "/../package/debian/preinst install 2>" + Sys("/said");
    EXPECT_EQ(std::system(preinst.c_str()), 0);
    Register("Tarvic 2 - brenholt works", "14.04.22");  // another display name: not ours
    EXPECT_EQ(std::system(preinst.c_str()), 0);
    TAnsweredForm1 form(Installer());
    ASSERT_TRUE(form.FormCreate());
    form.OuiClick();
    ExpectInstalled();
    auto before = Snapshot();
    EXPECT_NE(std::system(preinst.c_str()), 0);
    EXPECT_NE(ReadText(Sys("/said")).find("Supprimez d'abord cette installation"), std::string::npos);
    before.erase(Sys("/said"));
    auto after = Snapshot();
    after.erase(Sys("/said"));
    EXPECT_EQ(after, before);
    // Once the uninstaller removed its entry, the package installs.
    common::RegDeleteKey(TRegistryRoot::LocalMachine, UninstallKey);
    EXPECT_EQ(std::system(preinst.c_str()), 0);
}

TEST(EnvironmentLibraries, MissingOnesAreNamedByTheirPackages) {
    EXPECT_TRUE(installation::MissingPackages(installation::EnvironmentLibraries()).empty());
    EXPECT_EQ(installation::MissingPackages({{"libQt6WebEngineWidgets.so.6", "a"}, {"libtarvic-absent.so.1", "b"}}),
              std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace tarvic::test

namespace tarvic::test {
namespace {

std::string Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Compares every file below a built folder with its installed copy.
void ExpectSameTree(const std::string& built, const std::string& installed) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             built, std::filesystem::directory_options::follow_directory_symlink)) {
        if (!entry.is_regular_file()) continue;
        std::string relative = std::filesystem::relative(entry.path(), built).string();
        EXPECT_EQ(Bytes(installed + "/" + relative), Bytes(entry.path().string()))
            << relative;
        ++files;
    }
    EXPECT_GT(files, 0) << built;
}

using BuiltInstallerTest = TInstallationSystem;

TEST_F(BuiltInstallerTest, CarriesTheBuiltTreeReadInPlace) {
    const std::string installer = TARVIC_BINARY_DIR "/installer/install";
    ASSERT_TRUE(installation::InstallFiles(0, installer));
    const std::string install = installation::InstallFolder();
    for (const char* file : {"Tarvic2", "Tarvic2.en_US", "Remove"})
        EXPECT_EQ(ReadText(install + "bin/" + file), ReadText(TARVIC_BINARY_DIR "/bin/" + std::string(file))) << file;
    EXPECT_TRUE(std::filesystem::status(install + "bin/Remove").permissions() == std::filesystem::perms(0755));
    ExpectSameTree(TARVIC_BINARY_DIR "/share/ruffle", install + "share/ruffle");
    ExpectSameTree(TARVIC_BINARY_DIR "/Exemples", installation::DocFolder() + "/Exemples");
    EXPECT_EQ(ReadText(installation::DocFolder() + "/units/Flash8.pas"), ReadText(TARVIC_BINARY_DIR "/units/Flash8.pas"));
    EXPECT_TRUE(std::filesystem::exists(install + "share/icons/brenholt-works-tarvic2.svg"));
}

}  // namespace
}  // namespace tarvic::test

namespace tarvic::test {
namespace {

std::string Printed(const std::string& command) {
    std::string printed;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) printed += buffer;
        ::pclose(pipe);
    }
    return printed;
}

// The window-less halves that pkexec or sudo start: they do the writes and print the outcome.
TEST_F(BuiltInstallerTest, RootHalvesReportWhatTheyDid) {
    EXPECT_EQ(Printed("'" TARVIC_BINARY_DIR "/installer/install' --as-root 0"), "installed\n");
    EXPECT_TRUE(std::filesystem::exists(installation::InstallFolder() + "bin/Remove"));
    WriteText(installation::DocFolder() + "/Exemples/MonProjet.tvr", "program P; begin end.");
    EXPECT_EQ(Printed("'" + installation::InstallFolder() + "bin/Remove' --as-root"), "removed doc-kept\n");
    EXPECT_FALSE(std::filesystem::exists(installation::MakerFolder()));
    EXPECT_EQ(Printed("'" TARVIC_BINARY_DIR "/bin/Remove' --as-root"), "refused\n");
}

}  // namespace
}  // namespace tarvic::test
