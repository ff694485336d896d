#include "common/processes.h"

#include "tests/common/installation_fixture.h"

#include <unistd.h>

#include <filesystem>

namespace tarvic::test {
namespace {

namespace fs = std::filesystem;

using ProcessesTest = TInstallationSystem;

// Root working for someone starts programs as that user, never as root.
TEST_F(ProcessesTest, ProgramsStartAsTheAskingUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act for another user";
    const std::string shared = Root.string() + "/shared";
    fs::create_directories(shared);
    fs::permissions(Root, fs::perms::all);
    fs::permissions(shared, fs::perms::all);
    setenv("SUDO_UID", "65534", 1);
    ASSERT_TRUE(installation::StartAsUser("sh", {"-c", "id -u > " + shared + "/started"}));
    EXPECT_EQ(WaitForCalls(shared + "/started"), "65534\n");
    EXPECT_EQ(installation::RunAsUser("sh", {"-c", "exit $(id -u | cut -c1-2)"}), 65);
    EXPECT_FALSE(installation::StartAsUser(shared + "/absent", {}));
}

}  // namespace
}  // namespace tarvic::test
