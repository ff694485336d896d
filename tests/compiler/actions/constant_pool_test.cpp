// The movie-wide string pool: indexes, limits, the pool record and pushes of names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/actions/constant_pool.h"
#include "compiler/actions/push.h"
#include "tests/support/compile_helpers.h"

namespace tarvic {
namespace {

using test::ToHex;

struct ConstantPoolTest : testing::Test {
    ConstantPool Pool;
};

std::string Numbered(int i) { return "s" + std::to_string(i); }

TEST_F(ConstantPoolTest, IndexesFollowFirstAdditionAndRepeatsReuseThem) {
    EXPECT_EQ(ToHex(Pool.PushString("first")), "96 02 00 08 00");
    EXPECT_EQ(ToHex(Pool.PushString("second")), "96 02 00 08 01");
    EXPECT_EQ(ToHex(Pool.PushString("first")), "96 02 00 08 00");
    EXPECT_EQ(Pool.Index("First"), 2);  // case-sensitive
    EXPECT_EQ(Pool.Index(""), 3);       // the empty string is an entry too
    EXPECT_EQ(Pool.Count(), 4u);
    EXPECT_EQ(Pool.Total(), 6u + 7u + 6u + 1u);
}

TEST_F(ConstantPoolTest, NameCodesPushThenAct) {
    struct TCase {
        Bytes Actual;
        std::string Expected;
    };
    const std::vector<TCase> cases = {
        {Pool.GetVariableCode("x"), "96 02 00 08 00 1c"},
        {Pool.GetMemberCode("x"), "96 02 00 08 00 4e"},
        {Pool.CallMethodCode("y"), "96 02 00 08 01 52"},
        {Pool.CallFunctionCode("x"), "96 02 00 08 00 3d"},
        {Pool.NewObjectCode("z"), "96 02 00 08 02 40"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToHex(c.Actual), c.Expected);
}

TEST_F(ConstantPoolTest, The257thStringAndLaterNewOnesAreInline) {
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Pool.Index(Numbered(i)), i);
    EXPECT_EQ(ToHex(Pool.PushString("new")), "96 05 00 00 6e 65 77 00");
    EXPECT_EQ(ToHex(Pool.PushString("other")), "96 07 00 00 6f 74 68 65 72 00");
    EXPECT_EQ(ToHex(Pool.PushString(Numbered(255))), "96 02 00 08 ff");
    EXPECT_EQ(ToHex(Pool.PushString(Numbered(0))), "96 02 00 08 00");
    EXPECT_EQ(Pool.Count(), 256u);
}

TEST_F(ConstantPoolTest, RecordLengthStaysWithinSixteenBits) {
    // 2 + total may reach 65535 and no more.
    EXPECT_EQ(Pool.Index(std::string(65000, 'a')), 0);
    EXPECT_EQ(Pool.Index(std::string(532, 'b')), -1);
    EXPECT_EQ(Pool.Index(std::string(531, 'c')), 1);
    EXPECT_EQ(Pool.Total(), 65533u);
    EXPECT_EQ(Pool.Index(""), -1);
    // A string that did not fit stays out even when asked again; old ones are still found.
    EXPECT_EQ(Pool.Index(std::string(532, 'b')), -1);
    EXPECT_EQ(Pool.Index(std::string(531, 'c')), 1);
    const Bytes record = Pool.Record();
    EXPECT_EQ(record.size(), 3u + 65535u);
    EXPECT_EQ(ToHex(record.substr(0, 5)), "88 ff ff 02 00");
}

TEST_F(ConstantPoolTest, LongStringsGoInlineUpToTheRecordLimit) {
    EXPECT_EQ(Pool.Index(std::string(65532, 'a')), 0);  // the longest entry an empty pool takes
    Pool.Clear();

    const Bytes inlined = Pool.PushString(std::string(65533, 'b'));
    EXPECT_EQ(inlined.size(), 3u + 65535u);
    EXPECT_EQ(ToHex(inlined.substr(0, 5)), "96 ff ff 00 62");
    EXPECT_EQ(Pool.Count(), 0u);

    try {
        Pool.PushString(std::string(65534, 'c'));
        ADD_FAILURE() << "no error";
    } catch (const TokenError& e) {
        EXPECT_EQ(e.Code, "C7001");
    }
}

TEST_F(ConstantPoolTest, RecordListsEntriesInIndexOrderAndEmptiesThePool) {
    EXPECT_EQ(Pool.Record(), Bytes());  // no record for an empty pool
    Pool.Index("a");
    Pool.Index("");
    Pool.Index("bc");
    EXPECT_EQ(ToHex(Pool.Record()), "88 08 00 03 00 61 00 00 62 63 00");
    EXPECT_EQ(Pool.Count(), 0u);
    EXPECT_EQ(Pool.Total(), 0u);
    EXPECT_EQ(Pool.Record(), Bytes());
    EXPECT_EQ(Pool.Index("bc"), 0);
}

}  // namespace
}  // namespace tarvic
