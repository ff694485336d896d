#include "compiler/source/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/unix_guards.h"

namespace tarvic {

namespace {

TFileIdentity IdentityFrom(const struct stat& info) {
    return TFileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// False with errno set on a failed read, or with tooLarge set past limit bytes.
bool ReadToEnd(int fd, std::string& data, std::size_t expected, std::size_t limit, bool& tooLarge) {
    data.reserve(std::min(expected, limit));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (static_cast<std::size_t>(n) > limit - data.size()) {
            tooLarge = true;
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string TooLarge(std::size_t limit) {
    return "larger than " + std::to_string(limit >> 20) + " MB";
}

}  // namespace

std::optional<TFileContents> ReadRegularFile(const std::string& path, std::string& reason, std::size_t limit) {
    // Without O_NONBLOCK, opening a pipe that no one writes waits for ever.
    const TDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) reason = "is a folder";
    else if (!S_ISREG(info.st_mode)) reason = "not a regular file";
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > limit) {
        reason = TooLarge(limit);
        return std::nullopt;
    }
    TFileContents contents;
    contents.Identity = IdentityFrom(info);
    bool tooLarge = false;
    if (!ReadToEnd(file.Get(), contents.Data, size, limit, tooLarge)) {
        reason = tooLarge ? TooLarge(limit) : std::strerror(errno);
        return std::nullopt;
    }
    return contents;
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityFrom(info);
}

std::optional<TFileIdentity> EntryIdentityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityFrom(info);
}

}  // namespace tarvic
