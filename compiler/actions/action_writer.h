// The action writer: code written record by record into one buffer. Pushes appended in one
// run join into one record as they come, and branches name labels, so that every jump is
// sized by the writer from the positions it holds. A routine's statements are written into
// one writer as they are read: each one a fragment of its own, its branches checked when it
// ends, a with record's size stated when its body ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "compiler/source/errors.h"

namespace tarvic {

// A vector whose first N elements live inside it: most writers place a few labels and
// branches and allocate nothing for them. T is trivial: nothing is set before a push_back.
template <class T, std::size_t N>
class TSmallVector {
public:
    TSmallVector() = default;
    TSmallVector(const TSmallVector&) = delete;
    TSmallVector& operator=(const TSmallVector&) = delete;

    std::size_t size() const { return Count; }
    T& operator[](std::size_t i) { return Data[i]; }
    const T& operator[](std::size_t i) const { return Data[i]; }
    T& back() { return Data[Count - 1]; }
    void pop_back() { --Count; }
    void clear() { Count = 0; }
    T* begin() { return Data; }
    T* end() { return Data + Count; }
    const T* begin() const { return Data; }
    const T* end() const { return Data + Count; }
    void push_back(const T& value) {
        if (Count == Capacity) Grow();
        Data[Count++] = value;
    }

private:
    void Grow() {
        std::vector<T> bigger(2 * Capacity);
        std::copy(Data, Data + Count, bigger.begin());
        Heap.swap(bigger);
        Data = Heap.data();
        Capacity = Heap.size();
    }

    T Inline[N];
    std::vector<T> Heap;
    T* Data = Inline;
    std::size_t Count = 0;
    std::size_t Capacity = N;
};

// The greatest distance a Jump or If record reaches either way.
inline constexpr std::int64_t MaxBranchReach = 32767;

class TActionWriter {
public:
    using TLabel = std::uint32_t;
    using TBranchId = std::uint32_t;
    // The size of a Jump or If record, for callers that reserve room for their code.
    static constexpr std::size_t BranchSize = 5;
    // The longest body a With record can state.
    static constexpr std::size_t MaxWithBody = 65535;

    TActionWriter() = default;
    TActionWriter(const TActionWriter&) = delete;
    TActionWriter& operator=(const TActionWriter&) = delete;

    // Room for size bytes of code, where the caller knows about how much it writes.
    void Reserve(std::size_t size) { Out.reserve(size); }
    std::size_t Size() const { return Out.size(); }
    // The branch the next Jump or If will be: TooFar(from) looks at those written since.
    TBranchId NextBranch() const { return static_cast<TBranchId>(Branches.size()); }

    // Where the code stands: the place and the labels and branches made so far.
    struct TMark {
        std::size_t At;
        TLabel Labels;
        TBranchId Branches;
    };
    TMark Mark() const { return {Out.size(), static_cast<TLabel>(Labels.size()), NextBranch()}; }

    // A label not yet placed: branches may name it before it is bound.
    TLabel NewLabel();
    // Places label at the end of the code written so far. A label ends the push run: a
    // branch lands there, so nothing after it joins what is before it. A label bound again
    // moves there, with the branches that land on it.
    void Bind(TLabel label);
    TLabel Here() {
        const TLabel label = NewLabel();
        Bind(label);
        return label;
    }
    // A Jump or If record to label; site says, to whoever reads TooFar, where the branch
    // was written in the source.
    TBranchId Jump(TLabel target, std::uint32_t site = 0) { return Branch(Jump_, target, site); }
    TBranchId If(TLabel target, std::uint32_t site = 0) { return Branch(If_, target, site); }
    // Lets a branch land on another label; both must be bound.
    void Retarget(TBranchId branch, TLabel target);
    // The offset the branch's record would hold if it landed on target (both placed).
    std::int64_t OffsetTo(TBranchId branch, TLabel target) const;
    // Takes back the branch last written, when nothing but labels follows it; the labels
    // bound at its end are to be bound again.
    void TakeBack(TBranchId branch);

    // Jumps from several places to one end, as the arms of an `else if` chain make them.
    // Each jump that cannot reach the end jumps to the farthest later jump of the chain
    // that it reaches, which goes on from there; the first later one where none reaches.
    struct TJumpChain {
        explicit TJumpChain(TActionWriter& w) : End(w.NewLabel()) {}
        TLabel End;
        TSmallVector<TLabel, 4> At;  // where each jump is
        TSmallVector<TBranchId, 4> Jumps;
    };
    void ChainJump(TJumpChain& chain, std::uint32_t site = 0);
    // Places the chain's end here and relays the jumps that do not reach it.
    void BindChain(TJumpChain& chain);

    // Ends the push run: what comes next does not join what is before, as between two
    // statements, each of which is a fragment of its own.
    void EndRun();
    // A record without payload; it ends the push run.
    void Op(std::uint8_t code);
    // A finished fragment, as it is: it neither joins the run before it nor opens one.
    void Append(std::string_view fragment);
    // A fragment whose pushes join the push run: its leading Push joins the open Push
    // before it, and adjacent pushes inside it join too, while the joined payload stays
    // below 65535 bytes and no branch of the run lands on or jumps over the place. A run
    // goes on over Join calls until any other call.
    void Join(std::string_view fragment);
    // A With record whose body is the code written after it, up to CloseWith, which states
    // the body's size; it returns false, stating nothing, for a body longer than MaxWithBody.
    std::size_t OpenWith();
    bool CloseWith(std::size_t with);
    // Puts code in place of what was written from `from` up to `to` (code without labels or
    // branches), and moves what follows, with the labels and branches made since `from`.
    void Rewrite(const TMark& from, std::size_t to, std::string_view code);

    // The site of a branch written since `from` that does not reach its label, the last
    // written first, as statements compiled one inside another would meet them.
    std::optional<std::uint32_t> TooFar(TBranchId from = 0) const;
    // The code, after which the writer starts again empty; every label that a branch names
    // must be bound.
    Bytes Take();

private:
    enum TBranchKind : std::uint8_t { Jump_, If_ };
    static constexpr std::size_t None = static_cast<std::size_t>(-1);
    static constexpr TBranchId NoBranch = static_cast<TBranchId>(-1);

    struct TBranchRecord {
        std::size_t End;      // where the record ends in the code
        std::int64_t Offset;  // from End to the label, once both are known
        TLabel Target;
        std::uint32_t Site;
        TBranchId NextLanding;  // the branch named the same label before this one
    };
    struct TLabelPlace {
        std::int64_t At;  // -1 while unbound
        TBranchId Landing;  // the last branch that named it (retargeted ones stay listed)
    };

    TBranchId Branch(TBranchKind kind, TLabel target, std::uint32_t site);
    void Patch(TBranchRecord& branch);
    void JoinRecords(std::string_view fragment, const std::vector<bool>* guards);

    Bytes Out;
    TSmallVector<TLabelPlace, 4> Labels;
    TSmallVector<TBranchRecord, 4> Branches;
    std::size_t OpenPush = None;  // the start of the last record when it is a Push of the run
    bool InRun = false;
    std::int64_t GuardEnd = -1;  // boundaries of the run up to here lie inside a branch's span
    // Where the build checks its joins, the run's fragments as given, compared with what
    // MergePushes makes of them when the run ends.
    Bytes RunInput;
    std::size_t RunStart = 0;
};

// The pieces as one push run.
Bytes Joined(std::initializer_list<std::string_view> pieces);

}  // namespace tarvic
