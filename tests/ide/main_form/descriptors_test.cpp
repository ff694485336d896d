// With almost no file descriptor left, a command says so instead of starting the work that
// would need them.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "ide/descriptors.h"
#include "tests/ide/main_form/form_fixture.h"

namespace tarvic::ide::test {
namespace {

TEST_F(MainFormTest, ACommandWithoutDescriptorsLeftSaysSoAndDoesNothing) {
    Form->OpenName = Write("P.tvr", "program P;\nbegin\nend.\n");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(lowest);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowest + kCommandReserve / 2);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    Form->mnuOpen->trigger();
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(Form->Errors.size(), 1);
    EXPECT_TRUE(Form->Errors[0].contains("Trop de fichiers ouverts")) << Form->Errors[0].toStdString();
    EXPECT_TRUE(Tabs().isEmpty());

    Form->mnuOpen->trigger();
    EXPECT_EQ(Tabs(), QStringList({"P.tvr"}));
}

}  // namespace
}  // namespace tarvic::ide::test
