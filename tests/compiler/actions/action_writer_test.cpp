// The action writer: labels and the branches sized from them, and push runs joined as they
// are written, exactly as MergePushes joins the same fragments.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compiler/actions/action_codes.h"
#include "compiler/actions/action_writer.h"
#include "compiler/actions/merge_pushes.h"
#include "compiler/actions/push.h"
#include "compiler/movie/swf_encoding.h"
#include "tests/support/compile_helpers.h"

namespace tarvic {
namespace {

using test::Hex;
using test::PushOfPayload;
using test::ToHex;

Bytes P(int value) { return PushInteger(value); }
const Bytes Trace = Hex("26");

TEST(ActionWriter, BranchesLandOnTheirLabelsEitherWay) {
    TActionWriter w;
    const auto top = w.Here();
    const auto exit = w.NewLabel();
    w.Append(Trace);
    w.If(exit);      // ends at 6, lands at 19
    w.Append(P(1));  // 6 to 14
    w.Jump(top);     // 14 to 19, back to 0
    w.Bind(exit);
    EXPECT_EQ(ToHex(w.Take()), ToHex(Trace + IfRecord(13) + P(1) + JumpRecord(-19)));
}

TEST(ActionWriter, RetargetAndOffsetToMeasureFromTheRecordsEnd) {
    TActionWriter w;
    const auto end = w.NewLabel();
    const auto jump = w.Jump(end);
    const auto middle = w.Here();
    w.Append(Trace + Trace);
    w.Bind(end);
    EXPECT_EQ(w.OffsetTo(jump, end), 2);
    EXPECT_EQ(w.OffsetTo(jump, middle), 0);
    w.Retarget(jump, middle);
    EXPECT_EQ(ToHex(w.Take()), ToHex(JumpRecord(0) + Trace + Trace));
}

// TooFar names the site of the last branch that does not reach, as nested statements
// compiled inner first would meet it; branches that reach are never named.
TEST(ActionWriter, TooFarNamesTheLastBranchThatDoesNotReach) {
    const Bytes far(32768, static_cast<char>(act::Pop));
    struct TCase {
        const char* name;
        std::vector<int> farSites;  // a branch over `far` for each, a short one between
        std::optional<std::uint32_t> expected;
    };
    const TCase cases[] = {
        {"none", {}, std::nullopt},
        {"one", {7}, 7u},
        {"the last of two", {3, 5}, 5u},
    };
    for (const TCase& c : cases) {
        TActionWriter w;
        for (const int site : c.farSites) {
            const auto skip = w.NewLabel();
            w.If(skip, static_cast<std::uint32_t>(site));
            w.Append(far);
            w.Bind(skip);
            const auto near = w.NewLabel();
            w.Jump(near, 99);
            w.Bind(near);
        }
        EXPECT_EQ(w.TooFar(), c.expected) << c.name;
    }
    // The farthest reaches both ways.
    TActionWriter w;
    const auto top = w.Here();
    w.Append(Bytes(32768 - 5, static_cast<char>(act::Pop)));
    w.Jump(top);  // -32768
    const auto end = w.NewLabel();
    w.Jump(end);
    w.Append(Bytes(32767, static_cast<char>(act::Pop)));
    w.Bind(end);
    EXPECT_EQ(w.TooFar(), std::nullopt);
}

TEST(ActionWriter, RunsJoinOnlyWhatJoinWrites) {
    struct TCase {
        const char* name;
        std::function<void(TActionWriter&)> write;
        Bytes expected;
    };
    const Bytes joined = Hex("96 0a 00 07 01 00 00 00 07 02 00 00 00");
    const TCase cases[] = {
        {"two joins", [](TActionWriter& w) { w.Join(P(1)); w.Join(P(2)); }, joined},
        {"one fragment", [](TActionWriter& w) { w.Join(P(1) + P(2)); }, joined},
        {"append after join", [](TActionWriter& w) { w.Join(P(1)); w.Append(P(2)); }, P(1) + P(2)},
        {"join after append", [](TActionWriter& w) { w.Append(P(1)); w.Join(P(2)); }, P(1) + P(2)},
        {"a label between", [](TActionWriter& w) { w.Join(P(1)); w.Here(); w.Join(P(2)); }, P(1) + P(2)},
        {"an op between", [](TActionWriter& w) { w.Join(P(1)); w.Op(act::Trace); w.Join(P(2)); }, P(1) + Trace + P(2)},
        {"a joined payload of 65535 refused",
         [](TActionWriter& w) { w.Join(PushOfPayload(65530)); w.Join(P(2)); }, PushOfPayload(65530) + P(2)},
    };
    for (const TCase& c : cases) {
        TActionWriter w;
        c.write(w);
        EXPECT_EQ(ToHex(w.Take()), ToHex(c.expected)) << c.name;
    }
    // One byte less is joined.
    TActionWriter w;
    w.Join(PushOfPayload(65529));
    w.Join(P(2));
    EXPECT_EQ(w.Take().size(), 3u + 65529 + 5);
}

TEST(ActionWriter, WithStatesItsBodysSize) {
    TActionWriter w;
    w.Join(P(1));
    w.With(Trace + Trace);
    EXPECT_EQ(ToHex(w.Take()), ToHex(P(1) + ActionRecord(act::With, SwfWord(2)) + Trace + Trace));
}

// Random runs of pushes, plain records and the records that state spans (forward and back
// branches, With and DefineFunction2 with their bodies), in random fragments: Join gives what MergePushes makes
// of their concatenation, byte for byte.
TEST(ActionWriter, JoinsAsMergePushesDoes) {
    std::mt19937 random(20261230);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 1500; ++round) {
        Bytes all;
        TActionWriter w;
        for (int fragments = 1 + pick(5); fragments > 0; --fragments) {
            Bytes fragment;
            for (int records = 1 + pick(4); records > 0; --records) {
                switch (pick(8)) {
                case 0: fragment += Trace; break;
                case 1: fragment += PushOfPayload(pick(6) == 0 ? 20000 + pick(25000) : 2 + pick(9)); break;
                case 2: fragment += IfRecord(pick(30)); break;
                case 3:  // back to a place inside the fragment
                    fragment += JumpRecord(-pick(static_cast<int>(fragment.size()) + 6));
                    break;
                case 4:
                case 5: {  // a body of whole records: pushes, which must not join inside it
                    Bytes body;
                    for (int n = pick(4); n > 0; --n) body += pick(2) ? P(n) : Trace;
                    const Bytes size = SwfWord(static_cast<std::int64_t>(body.size()));
                    fragment += (pick(2) ? ActionRecord(act::With, size) : Hex("8e 09 00 66 00 00 00 01 2a 00") + size) + body;
                    break;
                }
                default: fragment += P(pick(100)); break;
                }
            }
            all += fragment;
            w.Join(fragment);
        }
        ASSERT_EQ(ToHex(w.Take()), ToHex(MergePushes(all))) << "round " << round;
    }
}

}  // namespace
}  // namespace tarvic
