#include "common/processes.h"

#include "common/system_paths.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace tarvic::installation {
namespace {

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Who a started program runs as, worked out before fork: a child of a threaded program may
// only make system calls.
struct TUserSwitch {
    bool Switch = false;
    bool Possible = true;
    uid_t Uid = 0;
    gid_t Gid = 0;
    std::vector<gid_t> Groups;
    std::vector<std::string> Environment;
    std::vector<char*> Envp;
};

void PrepareSwitch(TUserSwitch& to) {
    common::TCurrentUser user = common::CurrentUser();
    std::string name;
    if (user.NeedsChown()) {
        to.Switch = true;
        to.Uid = user.Uid;
        to.Gid = user.Gid;
        const passwd* entry = ::getpwuid(user.Uid);
        if (!entry) {
            to.Possible = false;
            return;
        }
        name = entry->pw_name;
        int count = 64;
        to.Groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(name.c_str(), user.Gid, to.Groups.data(), &count) < 0) {
            to.Groups.resize(static_cast<size_t>(count));
            ::getgrouplist(name.c_str(), user.Gid, to.Groups.data(), &count);
        }
        to.Groups.resize(static_cast<size_t>(count));
    }
    for (char** variable = environ; *variable; ++variable) {
        std::string text = *variable;
        if (to.Switch && (text.rfind("HOME=", 0) == 0 || text.rfind("USER=", 0) == 0 || text.rfind("LOGNAME=", 0) == 0))
            continue;
        to.Environment.push_back(text);
    }
    if (to.Switch) {
        to.Environment.push_back("HOME=" + user.Home);
        to.Environment.push_back("USER=" + name);
        to.Environment.push_back("LOGNAME=" + name);
    }
    for (std::string& text : to.Environment) to.Envp.push_back(text.data());
    to.Envp.push_back(nullptr);
}

// In a child: drop root for the asking user, so that nothing started runs as root for them.
bool BecomeAskingUser(const TUserSwitch& to) {
    if (!to.Switch) return true;
    return to.Possible && ::setgroups(to.Groups.size(), to.Groups.data()) == 0 && ::setgid(to.Gid) == 0 &&
           ::setuid(to.Uid) == 0;
}

bool Found(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string candidate = list.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool StartAsUser(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv = Argv(program, arguments);
    TUserSwitch to;
    PrepareSwitch(to);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The grandchild is the program, so it is never left a zombie of ours.
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        if (BecomeAskingUser(to)) ::execvpe(argv[0], argv.data(), to.Envp.data());
        char failed = 1;
        (void)!::write(report[1], &failed, 1);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    char failed = 0;
    // The pipe closes on a successful exec without a byte written.
    bool started = ::read(report[0], &failed, 1) == 0;
    ::close(report[0]);
    return started;
}

bool RunAsAskingUser(const std::function<void()>& work) {
    const common::TCurrentUser user = common::CurrentUser();
    if (!user.NeedsChown()) {
        work();
        return true;
    }
    TUserSwitch to;
    PrepareSwitch(to);
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (!BecomeAskingUser(to)) ::_exit(1);
        // The user's own folders, as CurrentUser() gives them to a root process working for them.
        ::setenv("HOME", user.Home.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SUDO_UID", "PKEXEC_UID"})
            ::unsetenv(name);
        work();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RunAsUser(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv = Argv(program, arguments);
    TUserSwitch to;
    PrepareSwitch(to);
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (BecomeAskingUser(to)) ::execvpe(argv[0], argv.data(), to.Envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::optional<std::string> RunSelfAsRoot(const std::vector<std::string>& arguments) {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::nullopt;
    const bool graphical = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::string helper = graphical && Found("pkexec") ? "pkexec" : "sudo";
    if (!Found(helper)) return std::nullopt;
    std::vector<std::string> all{std::string(self, static_cast<size_t>(n))};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Argv(helper, all);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return std::nullopt;
    pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string printed;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(output[0], buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<size_t>(got));
    ::close(output[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return printed;
}

}  // namespace tarvic::installation
