#include "install/zip_extract.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "install/zip_names.h"

namespace tarvic {

namespace {

// Closes the descriptor it holds.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o) {
            Reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    int Get() const { return fd_; }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

[[noreturn]] void Fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Opens the first count parts below root as folders, creating missing ones; a symbolic
// link among them is refused rather than followed.
int OpenFolders(int root, const std::vector<std::string>& parts, std::size_t count, UniqueFd& out) {
    UniqueFd folder(::dup(root));
    if (folder.Get() < 0) Fail("dup");
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        const char* part = parts[i].c_str();
        path += (i ? "/" : "") + parts[i];
        constexpr int Flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(folder.Get(), part, Flags);
        if (next < 0 && errno == ENOENT) {
            ::mkdirat(folder.Get(), part, 0755);  // a failure shows in the open below
            next = ::openat(folder.Get(), part, Flags);
        }
        if (next < 0) {
            const int e = errno;
            struct stat st {};
            if (::fstatat(folder.Get(), part, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                return ZipLinkInPath;
            errno = e;
            Fail(path);
        }
        folder = UniqueFd(next);
    }
    out = std::move(folder);
    return ZipOk;
}

// Counts what it writes, so that a refused entry leaves no file.
class CountingOutput final : public ZipOutput {
public:
    explicit CountingOutput(int fd) : file_(fd) {}
    bool Write(const void* data, std::size_t n) override {
        written += n;
        return file_.Write(data, n);
    }
    std::uint64_t written = 0;

private:
    FdOutput file_;
};

// A new file beside the target, created exclusively, renamed over the target when kept.
class TemporaryFile {
public:
    TemporaryFile(int folder, mode_t mode) : folder_(folder) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; fd_.Get() < 0; ++attempt) {
            name_ = ".tvunzip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
            fd_ = UniqueFd(::openat(folder, name_.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (fd_.Get() < 0 && (errno != EEXIST || attempt > 100)) Fail(name_);
        }
    }
    ~TemporaryFile() {
        if (!done_) ::unlinkat(folder_, name_.c_str(), 0);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    int Fd() const { return fd_.Get(); }
    void RenameTo(const std::string& target) {
        fd_.Reset();
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) Fail(target);
        done_ = true;
    }

private:
    int folder_;
    UniqueFd fd_;
    std::string name_;
    bool done_ = false;
};

mode_t FileMode(const ZipEntry& e) {
    constexpr unsigned UnixHost = 3;
    const bool executable = (e.madeBy >> 8) == UnixHost && ((e.externalAttributes >> 16) & 0111) != 0;
    return executable ? 0755 : 0644;
}

int ExtractFolder(int root, const ZipEntry& e) {
    std::vector<std::string> parts;
    if (const int r = SplitEntryName(e.name, parts); r != ZipOk) return r;
    UniqueFd folder;
    return OpenFolders(root, parts, parts.size(), folder);
}

// The parts of the archive the entries extracted so far were read from, each from its local
// header to the end of its data. An entry meeting one of them would write the same bytes
// again (records pointing at one entry, or headers quoted inside another entry's data), so
// the archive could expand far beyond the sum of its entries.
class EntrySpans {
public:
    // False when [begin, end) meets a span already claimed.
    bool Claim(std::uint64_t begin, std::uint64_t end) {
        const auto next = spans_.lower_bound(begin);
        if (next != spans_.end() && next->first < end) return false;
        if (next != spans_.begin() && std::prev(next)->second > begin) return false;
        spans_.emplace(begin, end);
        return true;
    }

private:
    std::map<std::uint64_t, std::uint64_t> spans_;  // begin -> end
};

int ExtractFile(int root, ZipState& state, EntrySpans& spans) {
    const ZipEntry& e = state.entry;
    std::vector<std::string> parts;
    if (const int r = SplitEntryName(e.name, parts); r != ZipOk) return r;
    if (parts.empty()) return ZipUnsafeName;
    std::uint64_t end = 0;
    if (const int r = LocalEntrySpan(*state.input, e.localHeaderOffset, &e, end); r != ZipOk) return r;
    if (!spans.Claim(e.localHeaderOffset, end)) return ZipOverlap;
    UniqueFd folder;
    if (const int r = OpenFolders(root, parts, parts.size() - 1, folder); r != ZipOk) return r;
    TemporaryFile file(folder.Get(), FileMode(e));
    CountingOutput out(file.Fd());
    const int r = ExtractZipEntry(*state.input, e.localHeaderOffset, out, &e);
    // The bytes of an entry that failed while being decoded stay, as with any failure.
    if (r == ZipOk || out.written > 0) file.RenameTo(parts.back());
    return r;
}

}  // namespace

int ExtractZip(ZipInput& input, const std::string& destination, const ZipEntryReport& report) {
    std::error_code ec;
    std::filesystem::create_directories(destination, ec);
    UniqueFd root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.Get() < 0) Fail(destination);
    ZipState state;
    state.onFolder = [&](const ZipEntry& e) {
        const int r = ExtractFolder(root.Get(), e);
        if (report) report(e, r);
        return r;
    };
    if (const int r = OpenZip(state, input); r != ZipOk) return r;
    EntrySpans spans;
    for (;;) {
        const int r = ExtractFile(root.Get(), state, spans);
        if (report) report(state.entry, r);
        if (r != ZipOk) return r;
        const int next = NextZipEntry(state);
        // A folder that could not be made safely fails; the end of the directory, even
        // earlier than announced, does not.
        if (next == ZipUnsafeName || next == ZipLinkInPath) return next;
        if (next != ZipOk) return ZipOk;
    }
}

}  // namespace tarvic
