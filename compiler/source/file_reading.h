// Reading a whole file of the compile: only a regular file, and never waiting on a device
// or a pipe that has no end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "compiler/internal.h"

namespace tarvic {

// Which file a path names, whatever the spelling of the path.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};

struct TFileContents {
    std::string Data;
    TFileIdentity Identity;
};

// The whole file at path, or nothing with reason set: "is a folder", "not a regular file",
// "larger than N MB" (a file of more than limit bytes, never read past the limit) or the
// system's reason.
std::optional<TFileContents> ReadRegularFile(const std::string& path, std::string& reason,
                                             std::size_t limit = SIZE_MAX);

// The file path names (following links), or nothing when it does not exist.
std::optional<TFileIdentity> IdentityOf(const std::string& path);
// The directory entry path itself, a link not followed.
std::optional<TFileIdentity> EntryIdentityOf(const std::string& path);

}  // namespace tarvic
