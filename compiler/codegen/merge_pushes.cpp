#include "compiler/codegen/merge_pushes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "compiler/codegen/action_codes.h"

namespace tarvic {

namespace {

struct TRecordSpan {
    std::size_t Start;
    std::size_t PayloadLength;  // 0 for records below $80
    std::uint8_t Code;
    std::size_t End() const { return Start + 1 + (act::HasPayload(Code) ? 2 + PayloadLength : 0); }
};

unsigned Word(const Bytes& f, std::size_t at) {
    return static_cast<unsigned char>(f[at]) | (static_cast<unsigned char>(f[at + 1]) << 8);
}

// Cuts the fragment into records; false when it is not a sequence of whole records.
bool SplitRecords(const Bytes& f, std::vector<TRecordSpan>& records) {
    std::size_t at = 0;
    while (at < f.size()) {
        TRecordSpan r{at, 0, static_cast<std::uint8_t>(f[at])};
        if (act::HasPayload(r.Code)) {
            if (at + 3 > f.size()) return false;
            r.PayloadLength = Word(f, at + 1);
        }
        if (r.End() > f.size()) return false;
        records.push_back(r);
        at = r.End();
    }
    return true;
}

// Marks, for every byte offset, whether a join there would move a branch target or change
// a stated body size.
std::vector<bool> ProtectedOffsets(const Bytes& f, const std::vector<TRecordSpan>& records) {
    std::vector<int> delta(f.size() + 2, 0);
    auto protect = [&](long from, long to) {
        const long lo = std::max(0L, std::min(from, to));
        const long hi = std::min(static_cast<long>(f.size()), std::max(from, to));
        if (lo > hi) return;
        ++delta[static_cast<std::size_t>(lo)];
        --delta[static_cast<std::size_t>(hi) + 1];
    };
    for (const TRecordSpan& r : records) {
        const long end = static_cast<long>(r.End());
        if ((r.Code == act::Jump || r.Code == act::If) && r.PayloadLength == 2) {
            const auto offset = static_cast<std::int16_t>(Word(f, r.Start + 3));
            protect(end, end + offset);
        } else if (r.Code == act::With && r.PayloadLength == 2) {
            protect(end, end + static_cast<long>(Word(f, r.Start + 3)));
        } else if (r.Code == act::DefineFunction2 && r.PayloadLength >= 2) {
            protect(end, end + static_cast<long>(Word(f, r.End() - 2)));
        }
    }
    std::vector<bool> result(f.size() + 1, false);
    int open = 0;
    for (std::size_t i = 0; i <= f.size(); ++i) {
        open += delta[i];
        result[i] = open > 0;
    }
    return result;
}

// Most fragments have no two Push records in a row: one pass over the records finds out,
// and whether any record states a span that joins must not shift.
bool NeedsJoin(const Bytes& f, bool& spans) {
    bool previousPush = false;
    bool adjacent = false;
    spans = false;
    for (std::size_t at = 0; at < f.size();) {
        const auto code = static_cast<std::uint8_t>(f[at]);
        std::size_t length = 1;
        if (act::HasPayload(code)) {
            if (at + 3 > f.size()) return false;
            length = 3 + Word(f, at + 1);
        }
        if (at + length > f.size()) return false;
        const bool push = code == act::Push;
        adjacent = adjacent || (push && previousPush);
        spans = spans || code == act::Jump || code == act::If || code == act::With || code == act::DefineFunction2;
        previousPush = push;
        at += length;
    }
    return adjacent;
}

}  // namespace

Bytes MergePushes(const Bytes& fragment) {
    bool spans = false;
    if (!NeedsJoin(fragment, spans)) return fragment;
    std::vector<TRecordSpan> records;
    SplitRecords(fragment, records);
    const std::vector<bool> guarded = spans ? ProtectedOffsets(fragment, records) : std::vector<bool>();

    Bytes out;
    out.reserve(fragment.size());
    std::size_t i = 0;
    while (i < records.size()) {
        const TRecordSpan& r = records[i];
        if (r.Code != act::Push) {
            out.append(fragment, r.Start, r.End() - r.Start);
            ++i;
            continue;
        }
        Bytes payload = fragment.substr(r.Start + 3, r.PayloadLength);
        ++i;
        while (i < records.size() && records[i].Code == act::Push && !(spans && guarded[records[i].Start]) &&
               payload.size() + records[i].PayloadLength < 65535) {
            payload.append(fragment, records[i].Start + 3, records[i].PayloadLength);
            ++i;
        }
        out += static_cast<char>(act::Push);
        out += static_cast<char>(payload.size() & 0xFF);
        out += static_cast<char>(payload.size() >> 8);
        out += payload;
    }
    return out;
}

}  // namespace tarvic
