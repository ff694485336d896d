// The definition tags of the VIDEO and SHAPE switches, and the tag records read from files:
// where the character id goes, and which files are refused.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "compiler/movie/media_tags.h"
#include "tests/support/compile_helpers.h"

namespace tarvic {
namespace {

using test::Hex;
using test::ToHex;

struct TFailure {
    std::string Code;
    std::string Message;
};

class TThrowing final : public TMediaErrors {
public:
    [[noreturn]] void Fail(std::string_view code, const std::string& message) const override {
        throw TFailure{std::string(code), message};
    }
};

// The code and message CheckTagFile refuses the file with, or "" when it accepts it.
std::string Refusal(const Bytes& file, bool needsId) {
    try {
        CheckTagFile(file, "clip.tag", needsId, TThrowing());
        return "";
    } catch (const TFailure& f) {
        return f.Code + " " + f.Message;
    }
}

TEST(VideoTags, StreamAndPlacement) {
    // 10-byte DefineVideoStream under a short header: id, no frames, 320 x 180, no codec.
    EXPECT_EQ(ToHex(MakeVideoStreamTag(1, 320, 180)), "0a 0f 01 00 00 00 40 01 b4 00 00 00");
    // PlaceObject2 with name, matrix and character: depth 2, id 1, (0, 800) twips, "v".
    EXPECT_EQ(ToHex(MakeVideoPlaceTag(2, 1, 0, 40, "v")), "8b 06 26 02 00 01 00 16 00 19 00 76 00");
    // A negative position is a signed translation: (-5, 16) pixels = (-100, 320) twips.
    EXPECT_EQ(ToHex(MakeVideoPlaceTag(3, 2, -5, 16, "t")), "8b 06 26 03 00 02 00 15 ce 28 00 74 00");
}

TEST(VideoTags, LongNamesGetALongHeader) {
    const std::string name(60, 'n');
    const Bytes place = MakeVideoPlaceTag(1, 1, 0, 0, name);
    EXPECT_EQ(ToHex(place.substr(0, 6)), "bf 06 44 00 00 00");  // 68 payload bytes
    EXPECT_EQ(place.size(), 6u + 68u);
}

TEST(VideoTags, PositionsMustFitTheMatrix) {
    // 31 signed bits at most: |twips| < 2^30, that is 53687091 pixels.
    EXPECT_TRUE(FitsMatrix(53687091));
    EXPECT_TRUE(FitsMatrix(-53687091));
    EXPECT_FALSE(FitsMatrix(53687092));
    EXPECT_FALSE(FitsMatrix(-53687092));
    // At the limit the bit count field reads 31 (11111), then two 31-bit fields.
    const Bytes place = MakeVideoPlaceTag(1, 1, 53687091, 0, "");
    EXPECT_EQ(ToHex(place.substr(7, 1)), "3e");  // 0 0 11111 0
    EXPECT_EQ(place.size(), 2u + 5u + 9u + 1u);
}

TEST(ShapeTags, SpriteShowsTheShapeAndTakesTheNextId) {
    EXPECT_EQ(ToHex(MakeShapeSpriteTag(2)),
              "ff 09 10 00 00 00 03 00 01 00 86 06 06 01 00 02 00 00 40 00 00 00");
}

TEST(TagRecords, CharacterIdGoesRightAfterTheHeader) {
    struct {
        const char* Name;
        const char* Record;
        const char* Patched;
    } const cases[] = {
        {"short header", "05 00 aa bb cc", "05 00 34 12 cc"},
        {"long header", "bf 00 03 00 00 00 aa bb cc", "bf 00 03 00 00 00 34 12 cc"},
        // Only the low 6 bits of the first byte choose the form: code 2 with length 62 is short.
        {"short, length 62", "be 00 aa bb", "be 00 34 12"},
        {"long, other code", "ff 09 02 00 00 00 aa bb", "ff 09 02 00 00 00 34 12"},
    };
    for (const auto& c : cases) {
        Bytes record = Hex(c.Record);
        PatchCharacterId(record, 0x1234);
        EXPECT_EQ(ToHex(record), c.Patched) << c.Name;
    }
}

TEST(TagRecords, WellFormedFilesAreAccepted) {
    struct {
        const char* Name;
        const char* File;
        bool NeedsId;
    } const cases[] = {
        {"one short record with an id", "02 00 07 00", true},
        {"one long record with an id", "3f 00 02 00 00 00 07 00", true},
        {"several records", "02 00 07 00 40 00 bf 00 03 00 00 00 01 02 03", true},
        {"an empty record, no id wanted", "40 00", false},
        {"an empty record after the first", "02 00 07 00 40 00", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Refusal(Hex(c.File), c.NeedsId), "") << c.Name;
}

TEST(TagRecords, MalformedFilesAreRefusedWithTheFileAndTheRecord) {
    struct {
        const char* Name;
        const char* File;
        bool NeedsId;
        const char* Refusal;
    } const cases[] = {
        {"empty file", "", false, "C7801 Incomplete tag record header at byte 0 in clip.tag"},
        {"one byte", "02", false, "C7801 Incomplete tag record header at byte 0 in clip.tag"},
        {"long header cut short", "3f 00 02 00 00", false, "C7801 Incomplete tag record header at byte 0 in clip.tag"},
        {"second header cut short", "02 00 07 00 40", false,
         "C7801 Incomplete tag record header at byte 4 in clip.tag"},
        {"short length past the end", "05 00 07 00", false,
         "C7802 Tag record at byte 0 in clip.tag runs past the end of the file"},
        {"long length past the end", "3f 00 03 00 00 00 07 00", false,
         "C7802 Tag record at byte 0 in clip.tag runs past the end of the file"},
        // A length above 2^31 must not wrap into a small one.
        {"huge long length", "3f 00 ff ff ff ff 07 00", false,
         "C7802 Tag record at byte 0 in clip.tag runs past the end of the file"},
        {"second record past the end", "02 00 07 00 02 00 01", false,
         "C7802 Tag record at byte 4 in clip.tag runs past the end of the file"},
        {"no room for an id", "01 00 07", true, "C7803 No character id in the tag record of clip.tag"},
        {"empty long record needing an id", "3f 00 00 00 00 00", true,
         "C7803 No character id in the tag record of clip.tag"},
    };
    for (const auto& c : cases) EXPECT_EQ(Refusal(Hex(c.File), c.NeedsId), c.Refusal) << c.Name;
}

}  // namespace
}  // namespace tarvic
