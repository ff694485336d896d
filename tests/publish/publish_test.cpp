// Publishing for the web: which media files go with the movie, what the folder receives, and
// that a folder that cannot take every file is left as it was.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

#include "publish/publish.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names below folder, with '/' after folders, for comparing whole trees.
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string() + (entry.is_directory() && !entry.is_symlink() ? "/" : ""));
    return names;
}

class PublishTest : public testing::Test {
protected:
    fs::path Root, Source, Ruffle;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "publish-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        fs::permissions(Root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        Source = Root / "source";
        Ruffle = Root / "ruffle-files";
        WriteFile(Ruffle / "ruffle.js", "// player");
        WriteFile(Ruffle / "core.ruffle.1.js", "// core");
        WriteFile(Ruffle / "player.wasm", "\0asm");
        WriteFile(Ruffle / "ruffle.js.map", "{}");
        WriteFile(Ruffle / "LICENSE_MIT", "MIT");
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(Root, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Root, ec);
    }

    TCompileRequest Program(const std::string& text) {
        WriteFile(Source / "Media.tvr", text);
        TCompileRequest request;
        request.FileName = (Source / "Media.tvr").string();
        request.Text = text;
        return request;
    }
    TCompileOutcome Compiled(const std::string& text) {
        TCompileRequest request = Program(text);
        request.Run = false;
        return Compile(request);
    }
};

const char* const Drawing = "program Media;\n{$FRAME_WIDTH 320}{$FRAME_HEIGHT 200}\nbegin\n  trace('son.mp3')\nend.\n";

TEST_F(PublishTest, TheMediaAreTheFilesBesideTheSourceThatTheProgramNames) {
    for (const char* name : {"son.mp3", "Velmaris.flv", "chanson.mp3", "unused.png", "Notes.tvr", "Tools.pas",
                             "Old.swf", "index.html", "LISEZMOI.txt", "SON.MP3"})
        WriteFile(Source / name, name);
    fs::create_directories(Source / "data");
    // A literal, a constant folded from two, and names that only look like media.
    const TPublishOutcome out = Publish(Program("program Media;\n"
                                                "const Film = 'Velmaris' + '.flv';\n"
                                                "begin\n"
                                                "  trace('sounds/son.mp3');\n"
                                                "  trace(Film);\n"
                                                "  trace('chanson.mp3x Notes.tvr Tools.pas Old.swf data');\n"
                                                "  trace('index.html LISEZMOI.txt unused.pngs')\n"
                                                "end.\n"),
                                        (Root / "web").string(), Ruffle.string());
    ASSERT_EQ(out.Status, TPublishStatus::Published) << out.ErrorPath << ": " << out.Reason;
    EXPECT_EQ(out.Media, (std::vector<std::string>{"Velmaris.flv", "son.mp3"}));
    EXPECT_EQ(ReadFile(Root / "web/Velmaris.flv"), "Velmaris.flv");
    EXPECT_EQ(ReadFile(Root / "web/index.html").find("Old.swf"), std::string::npos);
    // Whole names only, wherever they stand in a string.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"son.mp3", {"son.mp3"}},
        {"file=son.mp3&x=1", {"son.mp3"}},
        {"\"Velmaris.flv\", son.mp3", {"Velmaris.flv", "son.mp3"}},
        {"son.mp3.bak", {}},
        {"chanson.mp3", {"chanson.mp3"}},
        {"Son.mp3", {}},
    };
    for (const auto& [text, chosen] : cases)
        EXPECT_EQ(MediaFiles(Source.string(), {text}), chosen) << text;
}

TEST_F(PublishTest, TheFolderGetsTheMovieItsPageThePlayerAndItsNoteAndKeepsItsOtherFiles) {
    WriteFile(Root / "web/mine.txt", "mine");
    WriteFile(Root / "web/index.html", "old page");
    const TPublishOutcome out = Publish(Program(Drawing), (Root / "web").string(), Ruffle.string());
    ASSERT_EQ(out.Status, TPublishStatus::Published) << out.ErrorPath << ": " << out.Reason;
    EXPECT_EQ(Tree(Root / "web"),
              (std::set<std::string>{"LISEZMOI.txt", "Media.swf", "index.html", "mine.txt", "ruffle/",
                                     "ruffle/LICENSE_MIT", "ruffle/core.ruffle.1.js", "ruffle/player.wasm",
                                     "ruffle/ruffle.js"}));
    EXPECT_EQ(Tree(Source), std::set<std::string>{"Media.tvr"});
    EXPECT_EQ(ReadFile(Root / "web/mine.txt"), "mine");
    EXPECT_EQ(ReadFile(Root / "web/Media.swf"), out.Compile.Image);
    const std::string page = ReadFile(Root / "web/index.html");
    for (const char* part : {"<title>Media</title>", "<script src=\"ruffle/ruffle.js\"></script>",
                             "src=\"Media.swf\" width=\"320\" height=\"200\"", "location.protocol === 'file:'"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(page.find("://"), page.find("://)"));  // no address but relative ones, beside the message
    EXPECT_NE(ReadFile(Root / "web/LISEZMOI.txt").find("serveur web"), std::string::npos);
}

TEST_F(PublishTest, AnAddressOrTitleFromNamesCannotBreakThePage) {
    const std::string page = PublishedPage("A<b>", "x\"y#1 é.swf", 10, 20);
    EXPECT_NE(page.find("<title>A&lt;b&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("src=\"x%22y%231%20%C3%A9.swf\""), std::string::npos);
}

TEST_F(PublishTest, AUnitOrACompileErrorPublishesNothing) {
    WriteFile(Source / "Tools.pas", "unit Tools;\ninterface\nimplementation\nend.\n");
    TCompileRequest unit;
    unit.FileName = (Source / "Tools.pas").string();
    unit.Text = ReadFile(Source / "Tools.pas");
    EXPECT_EQ(Publish(unit, (Root / "web").string(), Ruffle.string()).Status, TPublishStatus::NotAProgram);
    const TPublishOutcome bad = Publish(Program("program Media;\nbegin\n  x\nend.\n"), (Root / "web").string(), Ruffle.string());
    EXPECT_EQ(bad.Status, TPublishStatus::CompileFailed);
    EXPECT_EQ(bad.Compile.Error.Line, 3);
    EXPECT_FALSE(fs::exists(Root / "web"));
}

// Runs the writing step as a user for whom read-only means read-only: root writes anywhere,
// so a root test process writes as nobody, in a child.
TPublishOutcome WriteAsUser(const TCompileOutcome& compiled, const fs::path& source, const fs::path& folder,
                            const fs::path& ruffle) {
    if (::geteuid() != 0) return WritePublication(compiled, source.string(), folder.string(), ruffle.string());
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const TPublishOutcome out = WritePublication(compiled, source.string(), folder.string(), ruffle.string());
        const std::string report = std::to_string(static_cast<int>(out.Status)) + "\n" + out.ErrorPath;
        const bool sent = ::write(pipe[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not write as nobody";
    TPublishOutcome out;
    const auto newline = report.find('\n');
    if (newline == std::string::npos) return out;
    out.Status = static_cast<TPublishStatus>(std::stoi(report.substr(0, newline)));
    out.ErrorPath = report.substr(newline + 1);
    return out;
}

TEST_F(PublishTest, AFolderThatCannotTakeEveryFileIsLeftAsItWas) {
    const TCompileOutcome compiled = Compiled(Drawing);
    ASSERT_EQ(compiled.Status, TCompileStatus::MovieBuilt);
    WriteFile(Source / "son.mp3", "ID3");
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

    // A read-only folder: the error names the first file, and no file, not even a temporary
    // one, appears there.
    const fs::path web = Root / "web";
    WriteFile(web / "mine.txt", "mine");
    fs::permissions(web, readOnly);
    TPublishOutcome out = WriteAsUser(compiled, Source / "Media.tvr", web, Ruffle);
    EXPECT_EQ(out.Status, TPublishStatus::WriteFailed);
    EXPECT_EQ(out.ErrorPath.rfind(web.string(), 0), 0u) << out.ErrorPath;
    EXPECT_EQ(Tree(web), std::set<std::string>{"mine.txt"});

    // The player's folder read-only: the files already written beside it are taken back.
    const fs::path other = Root / "other";
    fs::create_directories(other / "ruffle");
    fs::permissions(other, fs::perms::all);
    fs::permissions(other / "ruffle", readOnly);
    out = WriteAsUser(compiled, Source / "Media.tvr", other, Ruffle);
    EXPECT_EQ(out.Status, TPublishStatus::WriteFailed);
    EXPECT_EQ(out.ErrorPath.rfind((other / "ruffle").string(), 0), 0u) << out.ErrorPath;
    EXPECT_EQ(Tree(other), std::set<std::string>{"ruffle/"});

    // A new folder in a read-only one is not made.
    out = WriteAsUser(compiled, Source / "Media.tvr", web / "new", Ruffle);
    EXPECT_EQ(out.Status, TPublishStatus::WriteFailed);
    EXPECT_EQ(Tree(web), std::set<std::string>{"mine.txt"});
}

TEST_F(PublishTest, AMediaFileWithTheLongestNameIsPublished) {
    const std::string name = std::string(251, 'm') + ".mp3";
    WriteFile(Source / name, "ID3");
    const TPublishOutcome out = Publish(Program("program Media;\nbegin\n  trace('" + name + "')\nend.\n"),
                                        (Root / "web").string(), Ruffle.string());
    ASSERT_EQ(out.Status, TPublishStatus::Published) << out.ErrorPath << ": " << out.Reason;
    EXPECT_EQ(ReadFile(Root / "web" / name), "ID3");
}

TEST_F(PublishTest, ATargetThatIsAFolderOrALinkedPlayerFolderIsRefused) {
    const TCompileOutcome compiled = Compiled(Drawing);
    fs::create_directories(Root / "web/index.html");
    TPublishOutcome out = WritePublication(compiled, (Source / "Media.tvr").string(), (Root / "web").string(), Ruffle.string());
    EXPECT_EQ(out.Status, TPublishStatus::WriteFailed);
    EXPECT_EQ(out.ErrorPath, (Root / "web/index.html").string());
    EXPECT_EQ(Tree(Root / "web"), std::set<std::string>{"index.html/"});

    // ruffle/ as a link would send the player's files outside the folder.
    fs::create_directories(Root / "elsewhere");
    fs::create_directories(Root / "linked");
    fs::create_directory_symlink(Root / "elsewhere", Root / "linked/ruffle");
    out = WritePublication(compiled, (Source / "Media.tvr").string(), (Root / "linked").string(), Ruffle.string());
    EXPECT_EQ(out.Status, TPublishStatus::WriteFailed);
    EXPECT_EQ(out.ErrorPath, (Root / "linked/ruffle").string());
    EXPECT_TRUE(fs::is_empty(Root / "elsewhere"));
    EXPECT_EQ(Tree(Root / "linked"), std::set<std::string>{"ruffle"});
}

TEST(FindRuffleFolder, BesideTheProgramOrOneLevelUp) {
    std::string pattern = (fs::temp_directory_path() / "ruffle-folder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root(pattern);
    WriteFile(root / "share/ruffle/ruffle.js", "");
    fs::create_directories(root / "bin/deeper");
    EXPECT_EQ(FindRuffleFolder(root.string()), (root / "share/ruffle/").string());
    EXPECT_EQ(FindRuffleFolder((root / "bin/").string()), (root / "share/ruffle/").string());
    EXPECT_EQ(FindRuffleFolder((root / "bin/deeper").string()), "");
    fs::remove_all(root);
}

}  // namespace
}  // namespace tarvic
