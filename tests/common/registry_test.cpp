#include "common/registry.h"

#include "tests/common/temp_system.h"

#include <pwd.h>
#include <sys/stat.h>

namespace tarvic::common {
namespace {

using Root = TRegistryRoot;
const std::string Uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\BrenholtWorks.Tarvic2";

class RegistryTest : public test::TTempSystem {
protected:
    std::string MachineStore() const { return Sys("/var/lib/brenholt-works/registry"); }
    // A store written by hand, as another program or an older version may have left it.
    void WriteMachineStore(const std::string& body) const {
        WriteText(MachineStore(), "TARVIC-REGISTRY 1\n" + body);
    }
};

TEST_F(RegistryTest, StoresLieWherePlatformPutsThem) {
    EXPECT_EQ(RegistryStorePath(Root::LocalMachine), MachineStore());
    EXPECT_EQ(RegistryStorePath(Root::CurrentUser), Home() + "/.config/brenholt-works/registry");
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, Uninstall, "DisplayName", "Tarvic 2 - Brenholt Works"));
    ASSERT_TRUE(RegWriteString(Root::CurrentUser, "Software\\Tarvic", "", "user"));
    EXPECT_EQ(RegReadString(Root::CurrentUser, Uninstall, "DisplayName", "none"), "none");
    EXPECT_EQ(RegReadString(Root::LocalMachine, "Software\\Tarvic", "", "none"), "none");
    struct stat info {};
    ASSERT_EQ(stat(MachineStore().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // The temporary file of the atomic write is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Sys("/var/lib/brenholt-works")),
                            std::filesystem::directory_iterator()), 1);
}

TEST_F(RegistryTest, RootWorkingForAUserUsesThatUsersStore) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody";
    // sudo leaves root's XDG folders in the environment; the asking user's home decides.
    setenv("SUDO_UID", std::to_string(nobody->pw_uid).c_str(), 1);
    EXPECT_EQ(RegistryStorePath(Root::CurrentUser), std::string(nobody->pw_dir) + "/.config/brenholt-works/registry");
    unsetenv("SUDO_UID");
    setenv("PKEXEC_UID", std::to_string(nobody->pw_uid).c_str(), 1);
    EXPECT_EQ(RegistryStorePath(Root::CurrentUser), std::string(nobody->pw_dir) + "/.config/brenholt-works/registry");
    setenv("PKEXEC_UID", "not a number", 1);
    EXPECT_EQ(RegistryStorePath(Root::CurrentUser), Home() + "/.config/brenholt-works/registry");
}

TEST_F(RegistryTest, KeysAndNamesIgnoreCaseDataDoesNot) {
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, Uninstall, "DisplayName", "Tarvic 2 - Brenholt Works"));
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, Uninstall, "", "default"));
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, "SOFTWARE\\microsoft\\WINDOWS\\CurrentVersion\\Uninstall\\"
                                                   "brenholtworks.tarvic2", "DISPLAYVERSION", "14.04.22"));
    struct Case { std::string Key, Name, Expected; };
    const Case cases[] = {
        {Uninstall, "displayname", "Tarvic 2 - Brenholt Works"},
        {"software\\MICROSOFT\\windows\\currentversion\\uninstall\\BRENHOLTWORKS.TARVIC2", "DisplayName",
         "Tarvic 2 - Brenholt Works"},
        {Uninstall, "DisplayVersion", "14.04.22"},
        {Uninstall, "", "default"},
        {Uninstall, "Publisher", "absent"},
        {Uninstall + "\\Sub", "", "absent"},
        {"\\" + Uninstall, "DisplayName", "absent"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegReadString(Root::LocalMachine, c.Key, c.Name, "absent"), c.Expected) << c.Key << " " << c.Name;
    // The key keeps the spelling of its first write.
    EXPECT_NE(ReadText(MachineStore()).find("BrenholtWorks.Tarvic2"), std::string::npos);
    EXPECT_EQ(ReadText(MachineStore()).find("brenholtworks.tarvic2"), std::string::npos);
}

TEST_F(RegistryTest, StoredBytesReadBackWithoutOneFinalZero) {
    WriteMachineStore("key \"K\"\n"
                      "string \"with zero\" \"Tarvic\\x00\"\n"
                      "string \"without zero\" \"Tarvic\"\n"
                      "string \"empty\" \"\"\n"
                      "string \"only zero\" \"\\x00\"\n"
                      "string \"two zeros\" \"a\\x00\\x00\"\n"
                      "string \"quoted\" \"C:\\\\x \\\"y\\\"\"\n"
                      "integer \"number\" 258\n");
    struct Case { std::string Name, Expected; };
    const Case cases[] = {
        {"with zero", "Tarvic"}, {"without zero", "Tarvic"}, {"empty", ""}, {"only zero", ""},
        {"two zeros", std::string("a\0", 2)}, {"quoted", "C:\\x \"y\""},
        // The type is not looked at: an integer gives its four bytes, the last zero dropped.
        {"number", std::string("\x02\x01\0", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(RegReadString(Root::LocalMachine, "K", c.Name, "absent"), c.Expected) << c.Name;
}

TEST_F(RegistryTest, WrittenValuesSurviveTheirFile) {
    const std::string awkward = std::string("line\r\nquote\" back\\slash tab\t \xc3\xa9 zero\0end", 39);
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, Uninstall, "Odd", awkward));
    ASSERT_TRUE(RegWriteInteger(Root::LocalMachine, Uninstall, "EstimatedSize", 1268));
    ASSERT_TRUE(RegWriteInteger(Root::LocalMachine, Uninstall, "Negative", -2));
    EXPECT_EQ(RegReadString(Root::LocalMachine, Uninstall, "Odd", ""), awkward);
    EXPECT_EQ(RegReadString(Root::LocalMachine, Uninstall, "EstimatedSize", ""), std::string("\xf4\x04\0", 3));
    EXPECT_EQ(RegReadString(Root::LocalMachine, Uninstall, "Negative", ""), "\xfe\xff\xff\xff");
    const std::string text = ReadText(MachineStore());
    EXPECT_NE(text.find("integer \"EstimatedSize\" 1268\n"), std::string::npos) << text;
    EXPECT_NE(text.find("integer \"Negative\" 4294967294\n"), std::string::npos) << text;
    // Rewriting a value replaces it rather than adding a second one.
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, Uninstall, "ODD", "plain"));
    EXPECT_EQ(RegReadString(Root::LocalMachine, Uninstall, "Odd", ""), "plain");
    EXPECT_EQ(ReadText(MachineStore()).find("line"), std::string::npos);
    // Key paths and value names are as safe as the data: no line of the file is broken.
    const std::string key = Uninstall + "\\a\nkey \"Forged\"", name = std::string("n\r\nstring \"x\" \"y\"\0", 19);
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, key, name, awkward));
    EXPECT_EQ(RegReadString(Root::LocalMachine, key, name, ""), awkward);
    EXPECT_EQ(ReadText(MachineStore()).find("key \"Forged\""), std::string::npos);
}

TEST_F(RegistryTest, OnlyAKeyWithoutSubkeysIsDeleted) {
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, "A\\B\\C", "", "c"));
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, "A\\B", "v", "b"));
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, "A\\BC", "", "sibling"));
    EXPECT_FALSE(RegDeleteKey(Root::LocalMachine, "A\\B"));  // has C
    EXPECT_FALSE(RegDeleteKey(Root::LocalMachine, "A\\X"));  // absent
    EXPECT_TRUE(RegDeleteKey(Root::LocalMachine, "a\\b\\c"));
    EXPECT_TRUE(RegDeleteKey(Root::LocalMachine, "A\\B"));  // a sibling with a longer name is no subkey
    EXPECT_EQ(RegReadString(Root::LocalMachine, "A\\B", "v", "gone"), "gone");
    EXPECT_EQ(RegReadString(Root::LocalMachine, "A\\BC", "", "gone"), "sibling");
    EXPECT_FALSE(RegDeleteKey(Root::LocalMachine, "A"));
    // Writing recreates a deleted key's parents as it creates new ones.
    ASSERT_TRUE(RegWriteString(Root::LocalMachine, "A\\B\\C", "", "again"));
    EXPECT_FALSE(RegDeleteKey(Root::LocalMachine, "A\\B"));
}

TEST_F(RegistryTest, ABrokenStoreReadsEmptyAndIsNeverOverwritten) {
    const std::string damaged[] = {
        "no header\n",
        "TARVIC-REGISTRY 1\nstring \"before any key\" \"x\"\n",
        "TARVIC-REGISTRY 1\nkey \"K\"\nstring \"unterminated\n",
        "TARVIC-REGISTRY 1\nkey \"K\"\ninteger \"big\" 4294967296\n",
        "TARVIC-REGISTRY 1\nkey \"K\\\\\"\n",
        "TARVIC-REGISTRY 1\nkey \"K\"\nstring \"bad escape\" \"\\q\"\n",
        std::string("TARVIC-REGISTRY 1\nkey \"K\"\n\0\0\0", 28),
    };
    for (const std::string& text : damaged) {
        WriteText(MachineStore(), text);
        EXPECT_EQ(RegReadString(Root::LocalMachine, "K", "", "default"), "default") << text;
        EXPECT_FALSE(RegWriteString(Root::LocalMachine, "K", "", "new")) << text;
        EXPECT_FALSE(RegDeleteKey(Root::LocalMachine, "K")) << text;
        EXPECT_EQ(ReadText(MachineStore()), text);
    }
    // A store that cannot be read at all (here a folder in its place) behaves the same.
    std::filesystem::remove(MachineStore());
    std::filesystem::create_directories(MachineStore());
    EXPECT_EQ(RegReadString(Root::LocalMachine, "K", "", "default"), "default");
    EXPECT_FALSE(RegWriteInteger(Root::LocalMachine, "K", "", 1));
    // A missing store is simply empty, and the first write makes it.
    std::filesystem::remove(MachineStore());
    EXPECT_EQ(RegReadString(Root::LocalMachine, "K", "", "default"), "default");
    EXPECT_TRUE(RegWriteInteger(Root::LocalMachine, "K", "", 1));
}

TEST_F(RegistryTest, KeyPathsWithEmptyNamesAreRefused) {
    for (const std::string key : {"", "\\Software\\Brenholt-Works\\Tarvic2", "Software\\", "Software\\\\Tarvic2"}) {
        EXPECT_FALSE(RegWriteString(Root::CurrentUser, key, "", "x")) << key;
        EXPECT_FALSE(RegDeleteKey(Root::CurrentUser, key)) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(RegistryStorePath(Root::CurrentUser)));
}

}  // namespace
}  // namespace tarvic::common
