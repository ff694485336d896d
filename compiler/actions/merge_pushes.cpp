#include "compiler/actions/merge_pushes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "compiler/actions/action_codes.h"

namespace tarvic {

namespace {

using act::RecordLength;

unsigned Word(std::string_view f, std::size_t at) { return act::Word(f.data() + at); }

}  // namespace

std::vector<bool> JoinGuards(std::string_view f) {
    std::vector<int> delta(f.size() + 2, 0);
    auto protect = [&](long from, long to) {
        const long lo = std::max(0L, std::min(from, to));
        const long hi = std::min(static_cast<long>(f.size()), std::max(from, to));
        if (lo > hi) return;
        ++delta[static_cast<std::size_t>(lo)];
        --delta[static_cast<std::size_t>(hi) + 1];
    };
    for (std::size_t at = 0; at < f.size();) {
        const auto code = static_cast<std::uint8_t>(f[at]);
        const std::size_t length = RecordLength(f, at);
        const long end = static_cast<long>(at + length);
        if ((code == act::Jump || code == act::If) && length == 5) {
            const auto offset = static_cast<std::int16_t>(Word(f, at + 3));
            protect(end, end + offset);
        } else if (code == act::With && length == 5) {
            protect(end, end + static_cast<long>(Word(f, at + 3)));
        } else if (code == act::DefineFunction2 && length >= 5) {
            protect(end, end + static_cast<long>(Word(f, at + length - 2)));
        }
        at += length;
    }
    std::vector<bool> result(f.size() + 1, false);
    int open = 0;
    for (std::size_t i = 0; i <= f.size(); ++i) {
        open += delta[i];
        result[i] = open > 0;
    }
    return result;
}

namespace {

// Most fragments have no two Push records in a row: one pass over the records finds out,
// and whether any record states a span that joins must not shift.
bool NeedsJoin(const Bytes& f, bool& spans) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(f.data());
    const std::size_t size = f.size();
    bool previousPush = false;
    bool adjacent = false;
    spans = false;
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t code = bytes[at];
        if (!act::HasPayload(code)) {
            previousPush = false;
            ++at;
            continue;
        }
        if (at + 3 > size) return false;
        const std::size_t next = at + 3 + (bytes[at + 1] | (bytes[at + 2] << 8));
        if (next > size) return false;
        if (code == act::Push) {
            adjacent = adjacent || previousPush;
            previousPush = true;
        } else {
            spans = spans || code == act::Jump || code == act::If || code == act::With || code == act::DefineFunction2;
            previousPush = false;
        }
        at = next;
    }
    return adjacent;
}

}  // namespace

// The joins are made in place: the bytes between two joins move down at once, the written
// part never overtakes the part still to be read, and the guards are looked up by the
// offsets of the fragment as it came in.
Bytes MergePushes(Bytes fragment) {
    bool spans = false;
    if (!NeedsJoin(fragment, spans)) return fragment;
    const std::vector<bool> guarded = spans ? JoinGuards(fragment) : std::vector<bool>();

    char* const f = fragment.data();
    const std::size_t size = fragment.size();
    std::size_t read = 0;
    std::size_t pending = 0;  // the bytes from here to `read` are still to be moved down
    std::size_t write = 0;    // where they go
    while (read < size) {
        const std::size_t length = RecordLength(fragment, read);
        if (static_cast<std::uint8_t>(f[read]) != act::Push) {
            read += length;
            continue;
        }
        const std::size_t head = write + (read - pending);
        const std::size_t alone = length - 3;
        std::size_t payload = alone;
        read += length;
        while (read < size && static_cast<std::uint8_t>(f[read]) == act::Push && !(spans && guarded[read]) &&
               payload + Word(fragment, read + 1) < 65535) {
            const std::size_t more = Word(fragment, read + 1);
            std::memmove(f + write, f + pending, read - pending);
            write += read - pending;
            pending = read + 3;
            read = pending + more;
            payload += more;
        }
        if (payload != alone) {
            f[head + 1] = static_cast<char>(payload & 0xFF);
            f[head + 2] = static_cast<char>(payload >> 8);
        }
    }
    std::memmove(f + write, f + pending, size - pending);
    fragment.resize(write + (size - pending));
    return fragment;
}

}  // namespace tarvic
