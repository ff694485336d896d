#include "common/association.h"

#include "common/desktop_files.h"
#include "tests/common/temp_system.h"

#include <array>
#include <cstdio>

namespace tarvic::common {
namespace {

using Scope = TAssociationScope;
const std::string OurType = "application/x-tarvic-project";
const std::string InstalledEntry = "brenholt-works-tarvic2.desktop";

class AssociationTest : public test::TTempSystem {
protected:
    std::string Installed() const { return Sys("/opt/brenholt-works/tarvic2/bin/Tarvic2"); }
    std::string AllUsersList() const { return Sys("/etc/xdg/mimeapps.list"); }
    std::string UserList() const { return Home() + "/.config/mimeapps.list"; }
    std::string Project() const {
        std::string path = Home() + "/Projet.tvr";
        WriteText(path, "program Projet;\nbegin\nend.\n");
        return path;
    }

    // A command's first output line, run with this test's folders in its environment.
    static std::string Run(const std::string& command) {
        std::string output;
        if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
            std::array<char, 512> chunk{};
            while (fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
            pclose(pipe);
        }
        return output.substr(0, output.find('\n'));
    }
    std::string FileType() const { return Run("xdg-mime query filetype '" + Project() + "'"); }
    static std::string DefaultFor(const std::string& type) { return Run("xdg-mime query default " + type); }

    // Another program that the system knows as the opener of "*.tvr" files, of its own type.
    void InstallOtherOwner() const {
        WriteText(Sys("/usr/share/mime/packages/other.xml"),
                  "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
                  "<mime-type type=\"text/x-other\"><comment>Other</comment><glob pattern=\"*.tvr\"/></mime-type>"
                  "</mime-info>\n");
        ASSERT_EQ(std::system(("update-mime-database " + Sys("/usr/share/mime")).c_str()), 0);
        WriteText(Sys("/usr/share/applications/other.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=text/x-other;\n");
        WriteText(AllUsersList(), "# kept\n[Default Applications]\ntext/x-other=other.desktop\n");
    }
};

TEST_F(AssociationTest, ACleanMachineGetsOurTypeIconEntryAndDefault) {
    WriteText(Sys("/opt/brenholt-works/tarvic2/bin/Remove"), "");  // the installer's installation
    AssociateExtension("TVR", "Tarvic Project", Installed(), Scope::AllUsers);
    const std::string share = Sys("/usr/local/share");
    for (const std::string& file : {share + "/mime/packages/brenholt-works-tarvic2.xml",
                                    share + "/icons/hicolor/scalable/mimetypes/application-x-tarvic-project.svg",
                                    share + "/icons/hicolor/scalable/apps/brenholt-works-tarvic2.svg",
                                    share + "/applications/" + InstalledEntry})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    const std::string package = ReadText(share + "/mime/packages/brenholt-works-tarvic2.xml");
    EXPECT_NE(package.find("<comment>Tarvic Project</comment>"), std::string::npos);
    EXPECT_NE(package.find("<sub-class-of type=\"text/plain\"/>"), std::string::npos);
    EXPECT_NE(ReadText(AllUsersList()).find(OurType + "=" + InstalledEntry + ";"), std::string::npos);
    EXPECT_TRUE(IsAssociated("TVR", Installed(), Scope::AllUsers));
    EXPECT_TRUE(IsAssociated("TVR", Installed(), Scope::CurrentUser));  // the user sees it too
    EXPECT_FALSE(IsAssociated("TVR", Home() + "/Tarvic2", Scope::AllUsers));
    // The desktop's own tools agree.
    EXPECT_EQ(FileType(), OurType);
    EXPECT_EQ(DefaultFor(OurType), InstalledEntry);
    EXPECT_EQ(std::system(("desktop-file-validate " + share + "/applications/" + InstalledEntry).c_str()), 0);
    // The desktop opens a project with the program: a stand-in that notes its arguments.
    WriteText(Installed(), "#!/bin/sh\nprintf '%s' \"$1\" > \"" + Home() + "/opened.tmp\"; mv \"" + Home() +
                               "/opened.tmp\" \"" + Home() + "/opened\"\n");
    std::filesystem::permissions(Installed(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::system(("gio open '" + Project() + "'").c_str()), 0);
    for (int i = 0; i < 100 && !std::filesystem::exists(Home() + "/opened"); ++i) usleep(50000);
    EXPECT_EQ(ReadText(Home() + "/opened"), Project());
    std::filesystem::remove(Installed());
    const std::string entry = ReadText(share + "/applications/" + InstalledEntry);
    EXPECT_NE(entry.find("Exec=\"" + Installed() + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=" + OurType + ";\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Exec=\"" + Sys("/opt/brenholt-works/tarvic2/bin/Remove") + "\"\n"), std::string::npos);

    // Once there, nothing is written again, and another program's path changes nothing.
    const auto before = Snapshot();
    AssociateExtension("TVR", "Tarvic Project", Installed(), Scope::AllUsers);
    UnassociateExtension("TVR", Home() + "/Tarvic2", Scope::AllUsers);
    EXPECT_EQ(Snapshot(), before);

    UnassociateExtension("TVR", Installed(), Scope::AllUsers);
    EXPECT_FALSE(IsAssociated("TVR", Installed(), Scope::AllUsers));
    EXPECT_FALSE(std::filesystem::exists(share + "/mime/packages/brenholt-works-tarvic2.xml"));
    EXPECT_FALSE(std::filesystem::exists(share + "/applications/" + InstalledEntry));
    EXPECT_FALSE(std::filesystem::exists(share + "/icons/hicolor/scalable/apps/brenholt-works-tarvic2.svg"));
    EXPECT_EQ(ReadText(AllUsersList()).find(OurType + "="), std::string::npos);
    EXPECT_NE(FileType(), OurType);
}

// The Debian package's installation has no uninstaller beside the environment: the entry a
// user's association writes for it offers no removal.
TEST_F(AssociationTest, WithoutTheUninstallerTheEntryOffersNoRemoval) {
    AssociateExtension("TVR", "Tarvic Project", Installed(), Scope::CurrentUser);
    const std::string entry = ReadText(Home() + "/.local/share/applications/" + InstalledEntry);
    EXPECT_NE(entry.find("Exec=\"" + Installed() + "\" %f\n"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Actions="), std::string::npos) << entry;
}

TEST_F(AssociationTest, AnotherOwnerKeepsTheDefaultAndWeJoinOpenWith) {
    InstallOtherOwner();
    ASSERT_EQ(FileType(), "text/x-other");
    AssociateExtension("TVR", "Tarvic Project", Installed(), Scope::AllUsers);
    EXPECT_FALSE(std::filesystem::exists(Sys("/usr/local/share/mime/packages/brenholt-works-tarvic2.xml")));
    const std::string list = ReadText(AllUsersList());
    EXPECT_NE(list.find("# kept\n[Default Applications]\ntext/x-other=other.desktop\n"), std::string::npos) << list;
    EXPECT_NE(list.find("[Added Associations]\ntext/x-other=" + InstalledEntry + ";\n"), std::string::npos) << list;
    EXPECT_NE(ReadText(Sys("/usr/local/share/applications/" + InstalledEntry)).find("MimeType=text/x-other;"),
              std::string::npos);
    EXPECT_TRUE(IsAssociated("TVR", Installed(), Scope::AllUsers));
    EXPECT_EQ(FileType(), "text/x-other");
    EXPECT_EQ(DefaultFor("text/x-other"), "other.desktop");

    const auto before = Snapshot();
    AssociateExtension("TVR", "Tarvic Project", Installed(), Scope::AllUsers);
    EXPECT_EQ(Snapshot(), before);

    UnassociateExtension("TVR", Installed(), Scope::AllUsers);
    EXPECT_FALSE(IsAssociated("TVR", Installed(), Scope::AllUsers));
    EXPECT_EQ(ReadText(AllUsersList()).find(InstalledEntry), std::string::npos);
    EXPECT_NE(ReadText(AllUsersList()).find("text/x-other=other.desktop\n"), std::string::npos);
    EXPECT_EQ(FileType(), "text/x-other");
    EXPECT_EQ(DefaultFor("text/x-other"), "other.desktop");
}

TEST_F(AssociationTest, AUserAssociatesACopyOfTheirOwn) {
    const std::string copy = Home() + "/Tarvic 2/bin/Tarvic2";
    const std::string id = DesktopEntryId(copy);
    ASSERT_NE(id, InstalledEntry);
    AssociateExtension("TVR", "Tarvic Project", copy, Scope::CurrentUser);
    EXPECT_TRUE(std::filesystem::exists(Home() + "/.local/share/applications/" + id));
    EXPECT_TRUE(std::filesystem::exists(Home() + "/.local/share/mime/packages/brenholt-works-tarvic2.xml"));
    EXPECT_FALSE(std::filesystem::exists(Sys("/usr/local/share")));
    EXPECT_FALSE(std::filesystem::exists(AllUsersList()));
    EXPECT_TRUE(IsAssociated("TVR", copy, Scope::CurrentUser));
    EXPECT_FALSE(IsAssociated("TVR", Installed(), Scope::CurrentUser));
    EXPECT_EQ(FileType(), OurType);
    EXPECT_EQ(DefaultFor(OurType), id);
    // The copy has no uninstaller beside it.
    EXPECT_EQ(ReadText(Home() + "/.local/share/applications/" + id).find("Remove"), std::string::npos);

    UnassociateExtension("TVR", copy, Scope::CurrentUser);
    EXPECT_FALSE(IsAssociated("TVR", copy, Scope::CurrentUser));
    EXPECT_FALSE(std::filesystem::exists(Home() + "/.local/share/applications/" + id));
    EXPECT_FALSE(std::filesystem::exists(Home() + "/.local/share/mime/packages/brenholt-works-tarvic2.xml"));
}

TEST_F(AssociationTest, AUserHidesTheAllUsersAssociationAndTakesItBack) {
    AssociateExtension("TVR", "Tarvic Project", Installed(), Scope::AllUsers);
    ASSERT_TRUE(IsAssociated("TVR", Installed(), Scope::CurrentUser));
    const std::string allUsers = ReadText(AllUsersList());

    UnassociateExtension("TVR", Installed(), Scope::CurrentUser);
    EXPECT_FALSE(IsAssociated("TVR", Installed(), Scope::CurrentUser));
    EXPECT_TRUE(IsAssociated("TVR", Installed(), Scope::AllUsers));
    EXPECT_NE(ReadText(UserList()).find("[Removed Associations]\n" + OurType + "=" + InstalledEntry + ";"),
              std::string::npos);
    EXPECT_EQ(ReadText(AllUsersList()), allUsers);
    EXPECT_TRUE(std::filesystem::exists(Sys("/usr/local/share/applications/" + InstalledEntry)));

    // Ticking the box again makes it the user's own default, with nothing copied into the home.
    AssociateExtension("TVR", "Tarvic Project", Installed(), Scope::CurrentUser);
    EXPECT_TRUE(IsAssociated("TVR", Installed(), Scope::CurrentUser));
    EXPECT_EQ(ReadText(UserList()).find("Removed Associations]\n" + OurType), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Home() + "/.local/share/applications"));
    EXPECT_FALSE(std::filesystem::exists(Home() + "/.local/share/mime"));
    EXPECT_EQ(DefaultFor(OurType), InstalledEntry);
}

TEST_F(AssociationTest, ProgramPathsAreQuotedInTheEntry) {
    struct Case { std::string Path, Exec; };
    const Case cases[] = {
        {Home() + "/a b/Tarvic2", "\"" + Home() + "/a b/Tarvic2\""},
        {Home() + "/q\"$`/Tarvic2", "\"" + Home() + "/q\\\\\"\\\\$\\\\`/Tarvic2\""},
        {Home() + "/back\\slash 100%/Tarvic2", "\"" + Home() + "/back\\\\\\\\slash 100%%/Tarvic2\""},
    };
    for (const Case& c : cases) {
        AssociateExtension("TVR", "Tarvic Project", c.Path, Scope::CurrentUser);
        const std::string file = Home() + "/.local/share/applications/" + DesktopEntryId(c.Path);
        EXPECT_NE(ReadText(file).find("Exec=" + c.Exec + " %f\n"), std::string::npos) << ReadText(file);
        EXPECT_EQ(std::system(("desktop-file-validate '" + file + "' >/dev/null").c_str()), 0) << c.Path;
    }
    // A path that no Exec line can carry associates nothing.
    const auto before = Snapshot();
    AssociateExtension("TVR", "Tarvic Project", Home() + "/new\nline/Tarvic2", Scope::CurrentUser);
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace tarvic::common
