// The action writer: code written record by record into one buffer. Pushes appended in one
// run join into one record as they come, and branches name labels, so that every jump is
// sized by the writer from the positions it holds.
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

    // A label not yet placed: branches may name it before it is bound.
    TLabel NewLabel();
    // Places label at the end of the code written so far. A label ends the push run: a
    // branch lands there, so nothing after it joins what is before it.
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

    // A record without payload; it ends the push run.
    void Op(std::uint8_t code);
    // A finished fragment, as it is: it neither joins the run before it nor opens one.
    void Append(std::string_view fragment);
    // A fragment whose pushes join the push run: its leading Push joins the open Push
    // before it, and adjacent pushes inside it join too, while the joined payload stays
    // below 65535 bytes and no branch of the run lands on or jumps over the place. A run
    // goes on over Join calls until any other call.
    void Join(std::string_view fragment);
    // A With record over body (at most MaxWithBody bytes), followed by body.
    void With(std::string_view body);

    // The site of a branch that does not reach its label, the last written first, as
    // statements compiled one inside another would meet them.
    std::optional<std::uint32_t> TooFar() const;
    // The code; every label that a branch names must be bound.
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
        TBranchId NextPending;  // the next branch waiting for the same label
    };
    struct TLabelPlace {
        std::int64_t At;  // -1 while unbound
        TBranchId Pending;
    };

    TBranchId Branch(TBranchKind kind, TLabel target, std::uint32_t site);
    void Patch(TBranchRecord& branch);
    void EndRun();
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
