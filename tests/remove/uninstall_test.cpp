#include "remove/uninstall.h"

#include "common/association.h"
#include "common/installation.h"
#include "common/processes.h"
#include "common/registry.h"
#include "tests/common/installation_fixture.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

namespace tarvic::test {
namespace {

using common::TAssociationScope;
using common::TRegistryRoot;
namespace fs = std::filesystem;
using installation::DocFolder;
using installation::InstallFolder;

class TAnsweringUninstaller final : public installation::TUninstaller {
public:
    explicit TAnsweringUninstaller(bool answer) : Answer(answer) {}
    std::vector<std::string> Questions, Messages;

protected:
    bool AskYesNo(const std::string& question) override {
        Questions.push_back(question);
        return Answer;
    }
    void Tell(const std::string& message) override { Messages.push_back(message); }

private:
    bool Answer;
};

const char* const Refused =
    "Impossible de supprimer l'application.\nAssurez vous qu'elle n'est pas en cours d'utilisation.";

class UninstallTest : public TInstallationSystem {
protected:
    // What an installation leaves: programs, extra files, shared files, entry, association.
    void PlantInstallation() {
        for (const char* file : {"bin/Tarvic2", "bin/Tarvic2.en_US", "bin/Remove", "share/ruffle/ruffle.js",
                                 "share/icons/brenholt-works-tarvic2.svg"})
            WriteText(InstallFolder() + file, "x");
        for (const char* file : {"units/Flash8.pas", "Exemples/Calc.tvr", "Exemples/Calc.swf", "Exemples/Wood.tvr",
                                 "Exemples/son.mp3", "Exemples/voeux2012.jpg", "Exemples/Velmaris.flv",
                                 "Exemples/DORAZ/Car.tvr", "Exemples/DORAZ/Mesh.tvr", "Exemples/DORAZ/DORAZ.pas"})
            WriteText(DocFolder() + "/" + file, "x");
        WriteText(Home() + "/Desktop/Tarvic 2.desktop", "[Desktop Entry]\n");
        WriteText(Home() + "/.config/brenholt-works/tarvic2/Tarvic2.ini", "[Options]\n");
        WriteText(Home() + "/.cache/brenholt-works/tarvic2/movies/x.swf", "x");
        common::RegWriteString(TRegistryRoot::LocalMachine, installation::UninstallKey, "DisplayName",
                               installation::DisplayName);
        common::AssociateExtension("TVR", "Tarvic Project", Environment(), TAssociationScope::AllUsers);
        ASSERT_TRUE(common::IsAssociated("TVR", Environment(), TAssociationScope::AllUsers));
    }
    static std::string Environment() { return InstallFolder() + "bin/Tarvic2"; }
    bool Exists(const std::string& path) const { return fs::exists(path); }
};

TEST_F(UninstallTest, DeleteRemovesEverythingOfOursWithoutAsking) {
    PlantInstallation();
    TAnsweringUninstaller uninstaller(false);
    EXPECT_EQ(uninstaller.Run({"/delete"}), 0);
    EXPECT_TRUE(uninstaller.Questions.empty());
    EXPECT_TRUE(uninstaller.Messages.empty());
    EXPECT_FALSE(Exists(Sys("/opt/brenholt-works")));
    EXPECT_FALSE(Exists(Sys("/var/opt/brenholt-works")));
    EXPECT_FALSE(Exists(Home() + "/Desktop/Tarvic 2.desktop"));
    EXPECT_FALSE(Exists(Home() + "/.config/brenholt-works"));
    EXPECT_FALSE(Exists(Home() + "/.cache/brenholt-works"));
    EXPECT_FALSE(Exists(common::DesktopEntryPath(Environment(), TAssociationScope::AllUsers)));
    EXPECT_FALSE(common::IsAssociated("TVR", Environment(), TAssociationScope::AllUsers));
    EXPECT_EQ(common::RegReadString(TRegistryRoot::LocalMachine, installation::UninstallKey, "DisplayName", "none"),
              "none");
    EXPECT_EQ(Calls("xdg-open"), "");
    // Of ours, only the emptied stores and lists may stay.
    for (const auto& entry : fs::recursive_directory_iterator(Root)) {
        std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.find("/stubs/") != std::string::npos) continue;
        EXPECT_TRUE(path.find("registry") != std::string::npos || path.find("mimeapps.list") != std::string::npos ||
                    path.find("/mime/") != std::string::npos || path.find("mimeinfo.cache") != std::string::npos)
            << path;
    }
}

TEST_F(UninstallTest, WithoutDeleteItAsksAndNoKeepsEverything) {
    PlantInstallation();
    for (std::vector<std::string> arguments : {std::vector<std::string>{}, {"/DELETE"}, {"delete"}}) {
        auto before = Snapshot();
        TAnsweringUninstaller uninstaller(false);
        EXPECT_EQ(uninstaller.Run(arguments), 0);
        EXPECT_EQ(uninstaller.Questions, std::vector<std::string>{"Voulez-vous désinstaller Tarvic 2 ?"});
        EXPECT_EQ(Snapshot(), before);
    }
    TAnsweringUninstaller yes(true);
    yes.Run({});
    EXPECT_FALSE(Exists(Environment()));
}

TEST_F(UninstallTest, RefusesWhileTheEnvironmentRunsOrIsGone) {
    PlantInstallation();
    StartEnvironment();
    auto before = Snapshot();
    TAnsweringUninstaller uninstaller(true);
    EXPECT_EQ(uninstaller.Run({"/delete"}), 1);
    EXPECT_EQ(uninstaller.Messages, std::vector<std::string>{Refused});
    EXPECT_EQ(Snapshot(), before);
    StopEnvironment();

    fs::remove(Environment());
    before = Snapshot();
    TAnsweringUninstaller again(true);
    EXPECT_EQ(again.Run({"/delete"}), 1);
    EXPECT_EQ(again.Messages, std::vector<std::string>{Refused});
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(UninstallTest, AUsersProjectKeepsTheSharedFoldersAndShowsThem) {
    PlantInstallation();
    WriteText(DocFolder() + "/Exemples/MonProjet.tvr", "program P; begin end.");
    TAnsweringUninstaller uninstaller(true);
    uninstaller.Run({"/delete"});
    EXPECT_EQ(uninstaller.Messages, std::vector<std::string>{"Impossible de supprimer le répertoire commun"});
    EXPECT_EQ(WaitForCalls(Stubs() + "/xdg-open.calls"), DocFolder() + "\n");
    EXPECT_TRUE(Exists(DocFolder() + "/Exemples/MonProjet.tvr"));
    EXPECT_TRUE(Exists(DocFolder() + "/units"));
    EXPECT_FALSE(Exists(DocFolder() + "/units/Flash8.pas"));
    EXPECT_FALSE(Exists(DocFolder() + "/Exemples/Calc.tvr"));
    EXPECT_FALSE(Exists(DocFolder() + "/Exemples/Calc.swf"));
    EXPECT_FALSE(Exists(DocFolder() + "/Exemples/DORAZ"));
    // The rest of the removal still ran.
    EXPECT_FALSE(Exists(Sys("/opt/brenholt-works")));
}

TEST_F(UninstallTest, ASecondLanguageFileKeepsTheInstallationFolderAndShowsIt) {
    PlantInstallation();
    WriteText(InstallFolder() + "bin/Tarvic2.de_DE", "x");
    TAnsweringUninstaller uninstaller(true);
    uninstaller.Run({"/delete"});
    EXPECT_TRUE(uninstaller.Messages.empty());
    EXPECT_EQ(WaitForCalls(Stubs() + "/xdg-open.calls"), InstallFolder() + "\n");
    EXPECT_TRUE(Exists(InstallFolder() + "bin/Tarvic2.de_DE"));
    EXPECT_FALSE(Exists(InstallFolder() + "bin/Remove"));
    EXPECT_FALSE(Exists(InstallFolder() + "share"));
    EXPECT_FALSE(Exists(Sys("/var/opt/brenholt-works")));
}

// A link planted where the installation or the user's home holds a folder of ours (or one of
// ours itself), pointing at an outside folder holding files of the same names.
class PlantedLinkTest;
struct TPlantedLink {
    const char* Name;
    std::string (*Where)(const PlantedLinkTest&);  // the path replaced by the link
    std::vector<std::string> Inside;              // files below it, the ones a removal looks for
};

void PrintTo(const TPlantedLink& planted, std::ostream* out) { *out << planted.Name; }

class PlantedLinkTest : public UninstallTest, public ::testing::WithParamInterface<TPlantedLink> {
public:
    static std::string Share(const PlantedLinkTest&) { return InstallFolder() + "share"; }
    static std::string Ruffle(const PlantedLinkTest&) { return InstallFolder() + "share/ruffle"; }
    static std::string Examples(const PlantedLinkTest&) { return DocFolder() + "/Exemples"; }
    static std::string Doc(const PlantedLinkTest&) { return DocFolder(); }
    static std::string Cache(const PlantedLinkTest& t) { return t.Home() + "/.cache/brenholt-works"; }
    static std::string Settings(const PlantedLinkTest& t) { return t.Home() + "/.config/brenholt-works/tarvic2"; }
};

TEST_P(PlantedLinkTest, NeverSteersARemoval) {
    const TPlantedLink& link = GetParam();
    PlantInstallation();
    const std::string where = link.Where(*this), outside = Sys("/outside");
    for (const std::string& file : link.Inside) WriteText(outside + "/" + file, "precious");
    fs::remove_all(where);
    fs::create_directory_symlink(outside, where);
    TAnsweringUninstaller uninstaller(true);
    EXPECT_EQ(uninstaller.Run({"/delete"}), 0);
    for (const std::string& file : link.Inside)
        EXPECT_EQ(ReadText(outside + "/" + file), "precious") << file;
    // A link that is itself ours to remove goes as a link; the rest of the removal still ran.
    EXPECT_FALSE(fs::is_symlink(InstallFolder() + "share/ruffle"));
    EXPECT_FALSE(Exists(Environment()));
    EXPECT_FALSE(Exists(InstallFolder() + "bin/Remove"));
    if (where != Settings(*this)) {
        EXPECT_FALSE(Exists(Home() + "/.config/brenholt-works/tarvic2/Tarvic2.ini"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Uninstall, PlantedLinkTest,
    ::testing::Values(
        TPlantedLink{"InstallationShare", &PlantedLinkTest::Share,
                     {"ruffle/ruffle.js", "ruffle/precious.txt", "icons/brenholt-works-tarvic2.svg"}},
        TPlantedLink{"RuffleItself", &PlantedLinkTest::Ruffle, {"ruffle.js", "precious.txt"}},
        TPlantedLink{"SharedExamples", &PlantedLinkTest::Examples, {"Calc.tvr", "Calc.swf", "DORAZ/Car.tvr", "son.mp3"}},
        TPlantedLink{"SharedFolder", &PlantedLinkTest::Doc, {"units/Flash8.pas", "Exemples/Calc.tvr"}},
        TPlantedLink{"UsersCache", &PlantedLinkTest::Cache, {"tarvic2/movies/x.swf", "tarvic2/precious.txt"}},
        TPlantedLink{"UsersSettings", &PlantedLinkTest::Settings, {"Tarvic2.ini"}}),
    [](const ::testing::TestParamInfo<TPlantedLink>& planted) { return std::string(planted.param.Name); });

// Root working for someone does what concerns their home as them.
TEST(RunAsAskingUser, RootWorkingForSomeoneWorksAsThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    ::setenv("SUDO_UID", "65534", 1);
    ::setenv("XDG_CACHE_HOME", "/root/.cache", 1);
    const bool ran = installation::RunAsAskingUser([&] {
        const std::string seen = std::to_string(::geteuid()) + " " + std::to_string(::getuid()) + " " +
                                 (std::getenv("XDG_CACHE_HOME") ? "cache-set" : "cache-default") + " " +
                                 common::CurrentUser().Home;
        (void)!::write(report[1], seen.data(), seen.size());
    });
    ::unsetenv("SUDO_UID");
    ::unsetenv("XDG_CACHE_HOME");
    ::close(report[1]);
    char buffer[256];
    const ssize_t n = ::read(report[0], buffer, sizeof buffer);
    ::close(report[0]);
    EXPECT_TRUE(ran);
    const passwd* nobody = ::getpwuid(65534);
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0),
              std::string("65534 65534 cache-default ") + nobody->pw_dir);
}

TEST(RemovalResultWords, RoundTrip) {
    for (installation::TRemovalResult result :
         {installation::TRemovalResult{true, false, false}, {false, false, false}, {false, true, true}}) {
        installation::TRemovalResult read = installation::ParseResultWords(installation::ResultWords(result));
        EXPECT_EQ(read.Refused, result.Refused);
        EXPECT_EQ(read.DocFolderKept, result.DocFolderKept);
        EXPECT_EQ(read.InstallFolderKept, result.InstallFolderKept);
    }
    EXPECT_TRUE(installation::ParseResultWords("").Refused);
}

}  // namespace
}  // namespace tarvic::test
