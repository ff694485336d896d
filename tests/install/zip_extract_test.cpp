// Extracting whole archives into a folder: subfolders, replaced files, and archives that
// try to write outside the destination or through a planted symbolic link.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "install/zip_extract.h"
#include "tests/install/extract_folder.h"
#include "tests/install/zip_builder.h"

namespace tarvic::test {

namespace fs = std::filesystem;

class ZipExtract : public ExtractFolderTest {
protected:
    int Extract(const TestArchive& archive) { return ExtractBytes(BuildZip(archive)); }
    int ExtractBytes(const std::string& zip) {
        MemoryInput input(zip.data(), zip.size());
        return ExtractZip(input, Destination.string());
    }
    // Every path below the test folder, the destination excluded.
    std::vector<std::string> Outside() const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(Folder))
            if (e.path().string().rfind(Destination.string(), 0) != 0) found.push_back(e.path().string());
        return found;
    }
};

TEST_F(ZipExtract, CreatesFoldersAndFiles) {
    EXPECT_EQ(Extract({{{"Exemples/", ""},
                        {"Exemples/DORAZ/Car.tvr", "program Car;"},
                        {"units\\Flash8.pas", "unit Flash8;", 8},
                        {"Vide/", ""}}}),
              ZipOk);
    EXPECT_EQ(Read(Destination / "Exemples/DORAZ/Car.tvr"), "program Car;");
    EXPECT_EQ(Read(Destination / "units/Flash8.pas"), "unit Flash8;");
    EXPECT_TRUE(fs::is_directory(Destination / "Vide"));
    EXPECT_FALSE(fs::exists(Destination / "Exemples/DORAZ/Car.tvr/"));
    // Nothing but the entries: no temporary file is left beside them.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(Destination)) ++count;
    EXPECT_EQ(count, 6u);
}

TEST_F(ZipExtract, ReplacesAnExistingFileAndKeepsTheExecutableBit) {
    Write(Destination / "tool", "old contents, longer than the new");
    const auto tool = TestEntry("tool", "new").Attributes(0x0314, 0100755u << 16);
    EXPECT_EQ(Extract({{tool}}), ZipOk);
    EXPECT_EQ(Read(Destination / "tool"), "new");
    EXPECT_NE(fs::status(Destination / "tool").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(ZipExtract, StopsAtAnAlteredEntryAfterWritingIt) {
    const auto altered = TestEntry("b.txt", "payload").Packed("paXload");
    EXPECT_EQ(Extract({{{"a.txt", "first"}, altered, {"c.txt", "never"}}}), ZipBadCrc);
    EXPECT_EQ(Read(Destination / "a.txt"), "first");
    EXPECT_EQ(Read(Destination / "b.txt"), "paXload");
    EXPECT_FALSE(fs::exists(Destination / "c.txt"));
}

TEST_F(ZipExtract, ShortCentralDirectoryStillSucceeds) {
    TestArchive archive{{{"a.txt", "A"}, {"b.txt", "B"}}};
    archive.announcedRecords = 5;
    EXPECT_EQ(Extract(archive), ZipOk);
    EXPECT_EQ(Read(Destination / "b.txt"), "B");
}

TEST_F(ZipExtract, RefusedEntryLeavesNoFile) {
    EXPECT_EQ(Extract({{{"secret.txt", "x", 0, 1}}}), ZipEncrypted);
    EXPECT_FALSE(fs::exists(Destination / "secret.txt"));
}

TEST_F(ZipExtract, EntryInflatingPastItsSizeFails) {
    const auto bomb = TestEntry("bomb", std::string(1 << 20, '\0'), 8).Size(1000);
    EXPECT_EQ(Extract({{bomb}}), ZipSizeMismatch);
    EXPECT_LE(fs::file_size(Destination / "bomb"), 1000u);
}

TEST_F(ZipExtract, NamesLeavingTheDestinationAreRefused) {
    for (const std::string& name : std::vector<std::string>{
             "../evil", "a/../../evil", "a\\..\\..\\evil", "..\\evil", "/tmp/evil", "\\evil", "C:evil",
          "c:\\evil", "ok/../..", "../", std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Extract({{{name, "bad"}}}), ZipUnsafeName);
    }
    EXPECT_TRUE(Outside().empty());
    EXPECT_TRUE(fs::is_empty(Destination));
    // ".." that stays inside is refused too: the name is not what it seems.
    EXPECT_EQ(Extract({{{"a/../b", "x"}}}), ZipUnsafeName);
}

TEST_F(ZipExtract, PlantedLinkAtTheTargetIsReplacedNotFollowed) {
    const fs::path victim = Folder / "victim";
    Write(victim, "precious");
    fs::create_symlink(victim, Destination / "target.txt");
    EXPECT_EQ(Extract({{{"target.txt", "replacement"}}}), ZipOk);
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(Destination / "target.txt"));
    EXPECT_EQ(Read(Destination / "target.txt"), "replacement");
}

TEST_F(ZipExtract, LinkAmongTheFoldersIsRefused) {
    const fs::path elsewhere = Folder / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, Destination / "sub");
    EXPECT_EQ(Extract({{{"sub/file", "x"}}}), ZipLinkInPath);
    EXPECT_EQ(Extract({{{"sub/deeper/", ""}, {"ok", "x"}}}), ZipLinkInPath);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(Destination / "ok"));
}

// Archives whose central directory is rewritten: records of BuildZip's archives, pointing
// where the test says, behind the local part of one of them.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}
void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}
// An archive without comment: its local part and its central records.
struct SplitZip {
    explicit SplitZip(const std::string& zip) {
        const std::size_t end = zip.size() - 22, directory = U32At(zip, end + 16);
        local = zip.substr(0, directory);
        for (std::size_t at = directory; at < end;) {
            const auto length = [&](std::size_t field) {
                return static_cast<std::size_t>(static_cast<unsigned char>(zip[at + field]) |
                                                static_cast<unsigned char>(zip[at + field + 1]) << 8);
            };
            const std::size_t size = 46 + length(28) + length(30) + length(32);
            records.push_back(zip.substr(at, size));
            at += size;
        }
    }
    std::string local;
    std::vector<std::string> records;
};
std::string Pointing(std::string record, std::uint32_t offset, char nameStart = 0) {
    PutU32(record, 42, offset);
    if (nameStart) record[46] = nameStart;
    return record;
}
std::string Joined(const std::string& local, const std::vector<std::string>& records) {
    std::string zip = local, directory;
    for (const std::string& record : records) directory += record;
    zip += directory;
    std::string end("PK\x05\x06\0\0\0\0", 8);
    end += std::string(12, '\0');
    end += std::string(2, '\0');
    end[8] = end[10] = static_cast<char>(records.size());
    PutU32(end, 12, static_cast<std::uint32_t>(directory.size()));
    PutU32(end, 16, static_cast<std::uint32_t>(local.size()));
    return zip + end;
}

TEST_F(ZipExtract, RecordsPointingAtOneEntryAreRefused) {
    // 100 records of one 64 KB entry: one comes out, the second is refused.
    const SplitZip zip(BuildZip({{{"a.bin", std::string(1 << 16, '\0'), 8}}}));
    std::vector<std::string> records;
    while (records.size() < 100) records.push_back(Pointing(zip.records[0], 0, records.empty() ? 'a' : 'b'));
    std::vector<std::pair<std::string, int>> seen;
    const std::string bytes = Joined(zip.local, records);
    MemoryInput whole(bytes.data(), bytes.size());
    EXPECT_EQ(ExtractZip(whole, Destination.string(), [&](const ZipEntry& e, int r) { seen.emplace_back(e.name, r); }),
              ZipOverlap);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a.bin", ZipOk}, {"b.bin", ZipOverlap}}));
    EXPECT_EQ(fs::file_size(Destination / "a.bin"), 1u << 16);
    EXPECT_FALSE(fs::exists(Destination / "b.bin"));
}

TEST_F(ZipExtract, AHeaderInsideAnotherEntrysDataIsRefusedInEitherOrder) {
    // "in" lies quoted inside the stored data of "outer", as overlapping zip bombs nest them.
    const SplitZip inner(BuildZip({{{"in", std::string(5000, 'i'), 8}}}));
    const SplitZip outer(BuildZip({{{"outer", inner.local}}}));
    const std::string quoted = Pointing(inner.records[0], 30 + 5);
    for (const auto& order : {std::vector<std::string>{outer.records[0], quoted},
                              std::vector<std::string>{quoted, outer.records[0]}}) {
        fs::remove_all(Destination);
        EXPECT_EQ(ExtractBytes(Joined(outer.local, order)), ZipOverlap);
        EXPECT_NE(fs::exists(Destination / "in"), fs::exists(Destination / "outer"));
    }
}

TEST_F(ZipExtract, EntriesListedOutOfTheirOrderDoNotOverlap) {
    const SplitZip zip(BuildZip({{{"a", "A"}, {"b", std::string(3000, 'b'), 8}, {"c", "C"}}}));
    EXPECT_EQ(ExtractBytes(Joined(zip.local, {zip.records[2], zip.records[0], zip.records[1]})), ZipOk);
    EXPECT_EQ(Read(Destination / "a"), "A");
    EXPECT_EQ(Read(Destination / "c"), "C");
    EXPECT_EQ(fs::file_size(Destination / "b"), 3000u);
}

}  // namespace tarvic::test
