// The peephole that joins adjacent Push records, and the places where it must not.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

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

// The one Push record that carries the items of the given Push records.
Bytes Joined(std::initializer_list<Bytes> pushes) {
    Bytes payload;
    for (const Bytes& p : pushes) payload += p.substr(3);
    return "\x96" + SwfWord(static_cast<std::int64_t>(payload.size())) + payload;
}

// An anonymous DefineFunction2 header without parameters whose body is codeSize bytes.
Bytes FunctionHeader(int codeSize) {
    return Hex("8e 09 00 66 00 00 00 01 2a 00") + SwfWord(codeSize);
}

const Bytes Add2 = Hex("47");
const Bytes Trace = Hex("26");
const Bytes Pop = Hex("17");

struct TCase {
    std::string Name;
    Bytes Fragment;
    Bytes Expected;
};

void Check(const std::vector<TCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(ToHex(MergePushes(c.Fragment)), ToHex(c.Expected)) << c.Name;
}

TEST(MergePushes, JoinsRunsOfAdjacentPushes) {
    Check({
        {"two integers", P(1) + P(2), Hex("96 0a 00 07 01 00 00 00 07 02 00 00 00")},
        {"action between", P(1) + Add2 + P(2), P(1) + Add2 + P(2)},
        {"run of three", P(1) + P(2) + P(3), Joined({P(1), P(2), P(3)})},
        {"other records copied", Trace + P(1) + PushNull() + Pop + PushInlineString("a") + P(2),
         Trace + Joined({P(1), PushNull()}) + Pop + Joined({PushInlineString("a"), P(2)})},
        {"single push", P(1), P(1)},
        {"empty", Bytes(), Bytes()},
    });
}

TEST(MergePushes, JoinedPayloadStaysBelow65535) {
    const Bytes big = PushOfPayload(65000);
    Check({
        {"65534 joins", big + PushOfPayload(534), Joined({big, PushOfPayload(534)})},
        {"65535 stays apart", big + PushOfPayload(535), big + PushOfPayload(535)},
        {"next pair still joins", big + PushOfPayload(535) + P(1),
         big + Joined({PushOfPayload(535), P(1)})},
        {"run stops at the limit", P(1) + PushOfPayload(65529) + P(2),
         Joined({P(1), PushOfPayload(65529)}) + P(2)},
    });
}

TEST(MergePushes, NoJoinWhereABranchLandsOrJumpsOver) {
    // Offsets count from the end of the 5-byte branch record; an integer push is 8 bytes.
    const Bytes condition = Hex("96 02 00 08 00 1c");
    Check({
        {"forward target", JumpRecord(8) + P(1) + P(2) + P(3),
         JumpRecord(8) + P(1) + Joined({P(2), P(3)})},
        {"forward span", IfRecord(16) + P(1) + P(2) + P(3), IfRecord(16) + P(1) + P(2) + P(3)},
        {"pushes before the branch", P(1) + P(2) + JumpRecord(8) + P(3) + P(4),
         Joined({P(1), P(2)}) + JumpRecord(8) + P(3) + P(4)},
        {"target beyond the fragment", P(1) + IfRecord(100) + P(2) + P(3),
         P(1) + IfRecord(100) + P(2) + P(3)},
        {"backward to the first", P(1) + P(2) + P(3) + JumpRecord(-29),
         P(1) + P(2) + P(3) + JumpRecord(-29)},
        {"backward to the third", P(1) + P(2) + P(3) + JumpRecord(-13),
         Joined({P(1), P(2)}) + P(3) + JumpRecord(-13)},
        {"after a backward branch", P(1) + IfRecord(-13) + P(2) + P(3),
         P(1) + IfRecord(-13) + Joined({P(2), P(3)})},
        // A Boolean turned into an integer: the Jump skips the last push of the construct.
        {"boolean to integer", condition + IfRecord(13) + P(0) + JumpRecord(8) + P(1) + P(7),
         condition + IfRecord(13) + P(0) + JumpRecord(8) + P(1) + P(7)},
    });
}

TEST(MergePushes, NoJoinInsideAStatedBodySize) {
    const Bytes with = Hex("94 02 00") + SwfWord(16);
    Check({
        {"function body", FunctionHeader(16) + P(1) + P(2) + P(3) + P(4),
         FunctionHeader(16) + P(1) + P(2) + Joined({P(3), P(4)})},
        {"with body", with + P(1) + P(2) + P(3) + P(4), with + P(1) + P(2) + Joined({P(3), P(4)})},
        {"pushes before the body", P(1) + P(2) + FunctionHeader(8) + P(3),
         Joined({P(1), P(2)}) + FunctionHeader(8) + P(3)},
    });
}

TEST(MergePushes, MalformedFragmentIsReturnedUnchanged) {
    for (const Bytes& f : {Hex("96 05 00 07 01"), P(1) + Hex("96"), P(1) + P(2) + Hex("99 02"),
                           P(1) + P(2) + Hex("96 09 00 06")})
        EXPECT_EQ(ToHex(MergePushes(f)), ToHex(f));
}

}  // namespace
}  // namespace tarvic
