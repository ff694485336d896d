#include "compiler/movie/movie_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/unix_guards.h"

namespace tarvic {

namespace {

[[noreturn]] void CannotWrite(const std::string& path, int error) {
    throw CompileFailure("Fatal: Cannot write file " + path + ": " + std::strerror(error));
}

// Returns 0, or the errno of the failure.
int WriteAll(int fd, const Bytes& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A short name of its own in the movie's folder: whatever name the movie has, it fits.
std::string TemporaryPattern(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".tvrc-XXXXXX";
}

}  // namespace

void WriteMovieFile(const std::string& path, const Bytes& image) {
    const TSignalsHeld held;
    const std::string pattern = TemporaryPattern(path);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) CannotWrite(path, errno);
    const std::string temp(name.data());
    // mkstemp makes the file private; a movie is an ordinary document.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    int error = WriteAll(fd, image);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        std::remove(temp.c_str());
        CannotWrite(path, error);
    }
}

}  // namespace tarvic
