#include "common/removal.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tarvic::common {
namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Deeper trees than this are not ours: their deeper levels stay.
constexpr int MaxDepth = 64;

class TFd {
public:
    explicit TFd(int fd = -1) : Fd(fd) {}
    ~TFd() {
        if (Fd >= 0) ::close(Fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Fd;
};

bool SplitRelative(const std::string& relative, std::vector<std::string>& parts) {
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        parts.push_back(part);
        start = end + 1;
    }
    return !parts.empty();
}

// The folder holding the last part, every level opened without following a link; -1 when
// one is missing, is a link or is no folder. last receives the last name.
int OpenParent(const std::string& base, const std::string& relative, std::string& last) {
    std::vector<std::string> parts;
    if (!SplitRelative(relative, parts)) return -1;
    int folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
        int next = ::openat(folder, parts[i].c_str(), FolderFlags);
        ::close(folder);
        folder = next;
    }
    last = parts.back();
    return folder;
}

// Everything inside the open folder, depth levels down at most; true when it is empty after.
bool EmptyFolder(int folder, int depth) {
    TFd copy(::dup(folder));
    if (copy.Fd < 0) return false;
    DIR* listing = ::fdopendir(copy.Fd);
    if (!listing) return false;
    copy.Fd = -1;  // the listing owns it now
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    bool empty = true;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            TFd inner(depth < MaxDepth ? ::openat(folder, name.c_str(), FolderFlags) : -1);
            // A folder swapped for a link since fstatat fails to open and stays.
            if (inner.Fd < 0 || !EmptyFolder(inner.Fd, depth + 1) ||
                ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                empty = false;
        } else if (::unlinkat(folder, name.c_str(), 0) != 0) {
            empty = false;
        }
    }
    return empty;
}

}  // namespace

bool RemoveFileBelow(const std::string& base, const std::string& relative) {
    std::string last;
    TFd parent(OpenParent(base, relative, last));
    return parent.Fd >= 0 && ::unlinkat(parent.Fd, last.c_str(), 0) == 0;
}

bool RemoveEmptyFolderBelow(const std::string& base, const std::string& relative) {
    std::string last;
    TFd parent(OpenParent(base, relative, last));
    return parent.Fd >= 0 && ::unlinkat(parent.Fd, last.c_str(), AT_REMOVEDIR) == 0;
}

bool RemoveTreeBelow(const std::string& base, const std::string& relative) {
    std::string last;
    TFd parent(OpenParent(base, relative, last));
    if (parent.Fd < 0) return false;
    struct stat st {};
    if (::fstatat(parent.Fd, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(parent.Fd, last.c_str(), 0) == 0;
    TFd folder(::openat(parent.Fd, last.c_str(), FolderFlags));
    return folder.Fd >= 0 && EmptyFolder(folder.Fd, 1) && ::unlinkat(parent.Fd, last.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace tarvic::common
