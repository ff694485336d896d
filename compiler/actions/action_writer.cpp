#include "compiler/actions/action_writer.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/merge_pushes.h"

namespace tarvic {

namespace {

using act::RecordLength;
using act::Word;

void PutWord(char* at, std::uint32_t v) {
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>((v >> 8) & 0xFF);
}

bool IsBranch(std::uint8_t code, std::size_t length) {
    return (code == act::Jump || code == act::If) && length == 5;
}

// How far past its end a record's span reaches, for the records that state one.
std::optional<std::int64_t> SpanAfter(std::string_view record) {
    const auto code = static_cast<std::uint8_t>(record[0]);
    const char* const data = record.data();
    if (IsBranch(code, record.size())) return static_cast<std::int16_t>(Word(data + 3));
    if (code == act::With && record.size() == 5) return Word(data + 3);
    if (code == act::DefineFunction2 && record.size() >= 5) return Word(data + record.size() - 2);
    return std::nullopt;
}

}  // namespace

TActionWriter::TLabel TActionWriter::NewLabel() {
    Labels.push_back(TLabelPlace{-1, NoBranch});
    return static_cast<TLabel>(Labels.size() - 1);
}

void TActionWriter::Bind(TLabel label) {
    EndRun();
    TLabelPlace& place = Labels[label];
    place.At = static_cast<std::int64_t>(Out.size());
    for (TBranchId b = place.Landing; b != NoBranch;) {
        TBranchRecord& branch = Branches[b];
        if (branch.Target == label) {
            branch.Offset = place.At - static_cast<std::int64_t>(branch.End);
            Patch(branch);
        }
        b = branch.NextLanding;
    }
}

TActionWriter::TBranchId TActionWriter::Branch(TBranchKind kind, TLabel target, std::uint32_t site) {
    EndRun();
    const char record[5] = {static_cast<char>(kind == Jump_ ? act::Jump : act::If), 2, 0, 0, 0};
    Out.append(record, sizeof record);
    const auto id = static_cast<TBranchId>(Branches.size());
    TLabelPlace& place = Labels[target];
    Branches.push_back(TBranchRecord{Out.size(), 0, target, site, place.Landing});
    place.Landing = id;
    if (place.At >= 0) {
        TBranchRecord& branch = Branches.back();
        branch.Offset = place.At - static_cast<std::int64_t>(branch.End);
        Patch(branch);
    }
    return id;
}

void TActionWriter::TakeBack(TBranchId id) {
    EndRun();
    const TBranchRecord& branch = Branches[id];
    assert(id + 1 == Branches.size() && branch.End == Out.size());
    TLabelPlace& place = Labels[branch.Target];
    assert(place.Landing == id);
    place.Landing = branch.NextLanding;
    Out.resize(branch.End - BranchSize);
    Branches.pop_back();
}

void TActionWriter::ChainJump(TJumpChain& chain, std::uint32_t site) {
    chain.At.push_back(Here());
    chain.Jumps.push_back(Jump(chain.End, site));
}

void TActionWriter::BindChain(TJumpChain& chain) {
    Bind(chain.End);
    const std::size_t n = chain.Jumps.size();
    for (std::size_t i = 0, far = 0; i < n; ++i) {
        const TBranchId jump = chain.Jumps[i];
        if (OffsetTo(jump, chain.End) <= MaxBranchReach || i + 1 == n) continue;
        far = std::max(far, i + 1);
        while (far + 1 < n && OffsetTo(jump, chain.At[far + 1]) <= MaxBranchReach) ++far;
        Retarget(jump, chain.At[far]);
    }
}

// The offset modulo 65536: one that does not fit is reported by TooFar.
void TActionWriter::Patch(TBranchRecord& branch) {
    PutWord(Out.data() + branch.End - 2, static_cast<std::uint32_t>(branch.Offset));
}

void TActionWriter::Retarget(TBranchId id, TLabel target) {
    TBranchRecord& branch = Branches[id];
    assert(Labels[target].At >= 0 && Labels[branch.Target].At >= 0);
    branch.Target = target;
    branch.Offset = OffsetTo(id, target);
    Patch(branch);
}

std::int64_t TActionWriter::OffsetTo(TBranchId id, TLabel target) const {
    return Labels[target].At - static_cast<std::int64_t>(Branches[id].End);
}

std::optional<std::uint32_t> TActionWriter::TooFar(TBranchId from) const {
    for (std::size_t i = Branches.size(); i-- > from;)
        if (Branches[i].Offset < -MaxBranchReach - 1 || Branches[i].Offset > MaxBranchReach) return Branches[i].Site;
    return std::nullopt;
}

void TActionWriter::Op(std::uint8_t code) {
    EndRun();
    Out += static_cast<char>(code);
}

void TActionWriter::Append(std::string_view fragment) {
    EndRun();
    Out.append(fragment);
}

std::size_t TActionWriter::OpenWith() {
    EndRun();
    const char record[5] = {static_cast<char>(act::With), 2, 0, 0, 0};
    Out.append(record, sizeof record);
    return Out.size() - sizeof record;
}

bool TActionWriter::CloseWith(std::size_t with) {
    EndRun();
    const std::size_t body = Out.size() - (with + 5);
    if (body > MaxWithBody) return false;
    PutWord(Out.data() + with + 3, static_cast<std::uint32_t>(body));
    return true;
}

void TActionWriter::Rewrite(const TMark& from, std::size_t to, std::string_view code) {
    EndRun();
    const auto delta = static_cast<std::int64_t>(code.size()) - static_cast<std::int64_t>(to - from.At);
    Out.replace(from.At, to - from.At, code);
    for (std::size_t i = from.Labels; i < Labels.size(); ++i)
        if (Labels[i].At >= static_cast<std::int64_t>(to)) Labels[i].At += delta;
    for (std::size_t i = from.Branches; i < Branches.size(); ++i)
        Branches[i].End = static_cast<std::size_t>(static_cast<std::int64_t>(Branches[i].End) + delta);
}

Bytes TActionWriter::Take() {
    EndRun();
#ifndef NDEBUG
    for (const TBranchRecord& branch : Branches) assert(Labels[branch.Target].At >= 0);
#endif
    Bytes code = std::move(Out);
    Out.clear();
    Labels.clear();
    Branches.clear();
    return code;
}

void TActionWriter::EndRun() {
#ifdef TARVIC_CHECK_JOINS
    if (InRun && MergePushes(RunInput) != std::string_view(Out).substr(RunStart)) {
        std::fprintf(stderr, "TActionWriter: the joined run differs from MergePushes\n");
        std::abort();
    }
    RunInput.clear();
#endif
    InRun = false;
    OpenPush = None;
    GuardEnd = -1;
}

void TActionWriter::Join(std::string_view fragment) {
    if (!InRun) {
        InRun = true;
#ifdef TARVIC_CHECK_JOINS
        RunStart = Out.size();
#endif
    }
#ifdef TARVIC_CHECK_JOINS
    RunInput.append(fragment);
#endif
    if (fragment.size() == 1 && !act::HasPayload(static_cast<std::uint8_t>(fragment[0]))) {  // an operator, most often
        Out += fragment[0];
        OpenPush = None;
        return;
    }
    JoinRecords(fragment, nullptr);
}

// One pass over the fragment's records: the bytes between joins are copied in pieces, a
// span reaching forward guards the boundaries up to its end, and the body of a function or
// a with, which is all guarded, is passed over whole. A branch back guards the boundaries
// it jumps over, already passed: in the rare fragment where a join was made among them,
// the fragment is written again with guards, every span of it found first (JoinGuards).
void TActionWriter::JoinRecords(std::string_view fragment, const std::vector<bool>* guards) {
    const char* const f = fragment.data();
    const std::size_t size = fragment.size();
    const std::size_t startSize = Out.size();
    const std::size_t startOpen = OpenPush;
    const std::int64_t startGuard = GuardEnd;
    const std::size_t startPayload = OpenPush == None ? 0 : Word(Out.data() + OpenPush + 1);
    // Positions are where the bytes will be once copied: the copied part is in Out, and
    // the rest keeps its distance to the copied part's end.
    std::size_t copied = 0;
    std::size_t open = OpenPush;
    std::size_t openPayload = startPayload;
    std::size_t lastJoin = None;  // the fragment's offset of the last Push joined
    for (std::size_t at = 0; at < size;) {
        const auto code = static_cast<std::uint8_t>(f[at]);
        if (!act::HasPayload(code)) {
            open = None;
            ++at;
            continue;
        }
        const std::size_t length = RecordLength(fragment, at);
        if (length == 0) break;  // not whole records: the rest is kept as it is
        const std::size_t place = Out.size() + (at - copied);
        const std::size_t payload = length - 3;
        if (code == act::Push) {
            const bool guarded = static_cast<std::int64_t>(place) <= GuardEnd || (guards && (*guards)[at]);
            if (open != None && !guarded && openPayload + payload < 65535) {
                if (at > copied) Out.append(f + copied, at - copied);
                Out.append(f + at + 3, payload);
                openPayload += payload;
                PutWord(Out.data() + open + 1, static_cast<std::uint32_t>(openPayload));
                copied = at + length;
                lastJoin = at;
            } else {
                open = place;
                openPayload = payload;
            }
        } else {
            open = None;
            if (const auto span = SpanAfter(fragment.substr(at, length))) {
                if (*span >= 0) {
                    GuardEnd = std::max(GuardEnd, static_cast<std::int64_t>(place + length) + *span);
                    // A function's or with's body is all guarded: it is copied as it is.
                    if (code == act::With || code == act::DefineFunction2)
                        at += std::min(static_cast<std::size_t>(*span), size - (at + length));
                } else if (!guards && lastJoin != None &&
                           static_cast<std::int64_t>(lastJoin) >= static_cast<std::int64_t>(at + length) + *span) {
                    Out.resize(startSize);
                    if (startOpen != None) PutWord(Out.data() + startOpen + 1, static_cast<std::uint32_t>(startPayload));
                    OpenPush = startOpen;
                    GuardEnd = startGuard;
                    const std::vector<bool> all = JoinGuards(fragment);
                    return JoinRecords(fragment, &all);
                }
            }
        }
        at += length;
    }
    if (size > copied) Out.append(f + copied, size - copied);
    OpenPush = open;
}

Bytes Joined(std::initializer_list<std::string_view> pieces) {
    TActionWriter w;
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    w.Reserve(size);
    for (std::string_view piece : pieces) w.Join(piece);
    return w.Take();
}

}  // namespace tarvic
