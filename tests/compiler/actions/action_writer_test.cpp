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
    // Only the branches since `from` count: those of the statements inside, checked before.
    {
        TActionWriter w;
        const auto skip = w.NewLabel();
        w.If(skip, 1);
        const auto from = w.NextBranch();
        w.Append(far);
        const auto near = w.NewLabel();
        w.Jump(near, 2);
        w.Bind(near);
        w.Bind(skip);
        EXPECT_EQ(w.TooFar(from), std::nullopt);
        EXPECT_EQ(w.TooFar(), 1u);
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
    const std::size_t with = w.OpenWith();
    w.Append(Trace + Trace);
    ASSERT_TRUE(w.CloseWith(with));
    EXPECT_EQ(ToHex(w.Take()), ToHex(P(1) + ActionRecord(act::With, SwfWord(2)) + Trace + Trace));
}

// A routine's statements are written one after another into one writer: each one a fragment
// of its own, a with record sized when its body ends, the code before a with written again
// once its body shows that the object is kept, a jump over an else without code taken back.
TEST(ActionWriter, StatementsWrittenInOnePass) {
    struct TCase {
        const char* name;
        std::function<void(TActionWriter&)> write;
        Bytes expected;
    };
    const Bytes with2 = ActionRecord(act::With, SwfWord(2));
    const TCase cases[] = {
        {"a run ends between statements", [](TActionWriter& w) { w.Join(P(1)); w.EndRun(); w.Join(P(2)); }, P(1) + P(2)},
        {"a with sized at its body's end",
         [](TActionWriter& w) {
             w.Join(P(1));
             const std::size_t with = w.OpenWith();
             w.Join(P(2));
             w.Op(act::Trace);
             ASSERT_TRUE(w.CloseWith(with));
         },
         P(1) + ActionRecord(act::With, SwfWord(9)) + P(2) + Trace},
        {"nothing joins into or out of a with's body",
         [](TActionWriter& w) {
             w.Join(P(1));
             const std::size_t with = w.OpenWith();
             w.Join(P(2));
             ASSERT_TRUE(w.CloseWith(with));
             w.Join(P(3));
         },
         P(1) + ActionRecord(act::With, SwfWord(8)) + P(2) + P(3)},
        {"withs inside withs",
         [](TActionWriter& w) {
             const std::size_t outer = w.OpenWith();
             const std::size_t inner = w.OpenWith();
             w.Append(Trace + Trace);
             ASSERT_TRUE(w.CloseWith(inner));
             ASSERT_TRUE(w.CloseWith(outer));
         },
         ActionRecord(act::With, SwfWord(7)) + with2 + Trace + Trace},
        {"the code before a with written again, its body's labels moved",
         [](TActionWriter& w) {
             w.Append(Trace);
             const TActionWriter::TMark mark = w.Mark();
             w.Join(P(1));
             const std::size_t with = w.OpenWith();
             const auto top = w.Here();
             w.Op(act::Trace);
             w.Jump(top);
             ASSERT_TRUE(w.CloseWith(with));
             w.Rewrite(mark, with, P(7) + P(8));
             w.Jump(top);  // lands where the body starts now
         },
         Trace + P(7) + P(8) + ActionRecord(act::With, SwfWord(6)) + Trace + JumpRecord(-6) + JumpRecord(-11)},
        {"a jump over an empty else taken back",
         [](TActionWriter& w) {
             const auto next = w.NewLabel();
             const auto done = w.NewLabel();
             w.If(next);
             w.Op(act::Trace);
             const auto jump = w.Jump(done);
             w.Bind(next);
             w.TakeBack(jump);
             w.Bind(next);
             w.Bind(done);
             w.Op(act::Pop);
         },
         IfRecord(1) + Trace + Hex("17")},
    };
    for (const TCase& c : cases) {
        TActionWriter w;
        c.write(w);
        EXPECT_EQ(ToHex(w.Take()), ToHex(c.expected)) << c.name;
        // Taken, the writer starts again from nothing.
        const auto label = w.Here();
        EXPECT_EQ(label, 0u) << c.name;
        EXPECT_EQ(w.NextBranch(), 0u) << c.name;
    }
}

TEST(ActionWriter, AWithBodyPastItsSizeFieldIsRefused) {
    for (const std::size_t size : {TActionWriter::MaxWithBody, TActionWriter::MaxWithBody + 1}) {
        TActionWriter w;
        const std::size_t with = w.OpenWith();
        w.Append(Bytes(size, static_cast<char>(act::Pop)));
        const bool fits = size <= TActionWriter::MaxWithBody;
        EXPECT_EQ(w.CloseWith(with), fits) << size;
        EXPECT_EQ(ToHex(w.Take().substr(0, 5)), ToHex(ActionRecord(act::With, SwfWord(fits ? 65535 : 0)))) << size;
    }
}

// The jumps of an `else if` chain: each that does not reach the end jumps to the farthest
// later jump it reaches, or to the next one where it reaches none (which TooFar then names).
TEST(ActionWriter, ChainJumpsOutOfReachRelayThroughLaterOnes) {
    constexpr int End = -1;
    struct TCase {
        const char* name;
        std::vector<std::size_t> arms;  // the size of each arm's code before its jump
        std::vector<int> lands;         // the jump each jump lands on, or End
        std::optional<std::uint32_t> tooFar;
    };
    const TCase cases[] = {
        {"all reach the end", {10, 20, 30}, {End, End, End}, std::nullopt},
        {"the first relays through the next", {100, 20000, 20000, 100}, {1, End, End, End}, std::nullopt},
        {"the farthest within reach", {10, 10000, 10000, 10000, 10000}, {3, End, End, End, End}, std::nullopt},
        {"relays one after another", {10, 20000, 20000, 20000, 10}, {1, 2, End, End, End}, std::nullopt},
        {"none within reach", {10, 40000, 10}, {1, End, End}, 0u},
    };
    for (const TCase& c : cases) {
        TActionWriter w;
        TActionWriter::TJumpChain chain(w);
        std::vector<std::size_t> jumpAt;
        for (std::size_t i = 0; i < c.arms.size(); ++i) {
            w.Append(Bytes(c.arms[i], static_cast<char>(act::Pop)));
            jumpAt.push_back(w.Size());
            w.ChainJump(chain, static_cast<std::uint32_t>(i));
        }
        const std::size_t end = w.Size();
        w.BindChain(chain);
        EXPECT_EQ(w.TooFar(), c.tooFar) << c.name;
        const Bytes code = w.Take();
        for (std::size_t i = 0; i < jumpAt.size(); ++i) {
            const std::size_t after = jumpAt[i] + TActionWriter::BranchSize;
            const auto offset = static_cast<std::int16_t>(static_cast<std::uint8_t>(code[after - 2]) |
                                                          static_cast<std::uint8_t>(code[after - 1]) << 8);
            const auto target = static_cast<std::size_t>(static_cast<std::int64_t>(after) + offset);
            const std::size_t expected = c.lands[i] == End ? end : jumpAt[static_cast<std::size_t>(c.lands[i])];
            if (!c.tooFar) {
                EXPECT_EQ(target, expected) << c.name << ", jump " << i;
            }
        }
    }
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
