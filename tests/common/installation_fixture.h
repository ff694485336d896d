// A temporary machine for the installer and the uninstaller: the system root, the user's
// folders, and stubs of xdg-open and gio on PATH that record how they were called.
#pragma once

#include "tests/common/temp_system.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/installation.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tarvic::test {

class TInstallationSystem : public TTempSystem {
protected:
    TInstallationSystem() : SavedPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        Stub("xdg-open");
        Stub("gio");
        setenv("PATH", (Stubs() + ":" + SavedPath).c_str(), 1);
        setenv("XDG_CACHE_HOME", (Home() + "/.cache").c_str(), 1);
    }
    ~TInstallationSystem() override {
        setenv("PATH", SavedPath.c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
    }

    std::string Stubs() const { return Root.string() + "/stubs"; }
    // What a stub recorded: one line per call, its arguments joined by spaces.
    std::string Calls(const std::string& stub) const { return ReadText(Stubs() + "/" + stub + ".calls"); }
    // Started programs are not waited for: the record shows up a moment later.
    std::string WaitForCalls(const std::string& recordPath) const {
        for (int i = 0; i < 100 && ReadText(recordPath).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ReadText(recordPath);
    }
    // A shell script that appends its user id and arguments to record.
    static void WriteRecorder(const std::string& path, const std::string& record) {
        WriteText(path, "#!/bin/sh\necho \"$(id -u) $*\" >> '" + record + "'\n");
        ::chmod(path.c_str(), 0755);
    }

    // A process whose program file is the installed environment's (a copy of sleep), until
    // StopEnvironment.
    void StartEnvironment() {
        const std::string program = installation::InstallFolder() + "bin/Tarvic2";
        std::filesystem::create_directories(installation::InstallFolder() + "bin");
        std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
        Environment = ::fork();
        if (Environment == 0) {
            ::execl(program.c_str(), "Tarvic2", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 100 && !installation::EnvironmentRunning(); ++i) ::usleep(20000);
    }
    void StopEnvironment() {
        ::kill(Environment, SIGKILL);
        ::waitpid(Environment, nullptr, 0);
    }

private:
    pid_t Environment = -1;
    void Stub(const std::string& name) {
        std::string path = Stubs() + "/" + name;
        WriteText(path, "#!/bin/sh\necho \"$*\" >> '" + path + ".calls'\n");
        ::chmod(path.c_str(), 0755);
    }
    std::string SavedPath;
};

}  // namespace tarvic::test
