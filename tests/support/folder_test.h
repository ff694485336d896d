// Tests that compile programs beside files of their own: each test gets a fresh folder,
// named after it and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/compile_helpers.h"

namespace tarvic::test {

class TFolderTest : public testing::Test {
protected:
    // prefix keeps the folders of different suites apart; programFile is the name Compile
    // gives the program inside the folder.
    explicit TFolderTest(const std::string& prefix, const std::string& programFile = "Main.tvr")
        : Folder(std::filesystem::path(testing::TempDir()) /
                 (prefix + std::to_string(::getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name())),
          ProgramFile(programFile) {
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
    }
    ~TFolderTest() override {
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }

    void Write(const std::string& name, const Bytes& data) const {
        std::ofstream(Folder / name, std::ios::binary) << data;
    }
    TOutcome Compile(const std::string& text) const {
        return CompileText(text, {}, (Folder / ProgramFile).string());
    }

    const std::filesystem::path Folder;
    const std::string ProgramFile;
};

}  // namespace tarvic::test
