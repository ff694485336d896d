// The VIDEO, SHAPE, LINK and EXPORT switches in whole programs: the tags they leave among
// the movie's definitions, the ids they take, the names they export, and their errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/compile_helpers.h"
#include "tests/support/error_case.h"
#include "tests/support/folder_test.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;
using test::CompileText;
using test::Hex;
using test::MovieBody;
using test::TOutcome;
using test::ToHex;

struct TTag {
    int Code;
    Bytes Record;  // header included
};

std::vector<TTag> Tags(const Bytes& image) {
    const Bytes body = MovieBody(image);
    auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(body[at])); };
    const std::size_t rectBits = 5 + 4 * ((byte(0) >> 3) & 31);
    std::size_t at = (rectBits + 7) / 8 + 4;
    std::vector<TTag> tags;
    while (at < body.size()) {
        const std::size_t head = byte(at) | byte(at + 1) << 8;
        std::size_t header = 2;
        std::size_t length = head & 63;
        if (length == 63) {
            length = byte(at + 2) | byte(at + 3) << 8 | byte(at + 4) << 16 | byte(at + 5) << 24;
            header = 6;
        }
        tags.push_back({static_cast<int>(head >> 6), body.substr(at, header + length)});
        at += header + length;
    }
    return tags;
}

// The media definitions: every tag between SetBackgroundColor and the export or DoAction tag.
std::vector<TTag> Definitions(const Bytes& image) {
    std::vector<TTag> found;
    for (TTag& t : Tags(image))
        if (t.Code != 69 && t.Code != 9 && t.Code != 56 && t.Code != 12 && t.Code != 1 && t.Code != 0)
            found.push_back(std::move(t));
    return found;
}

std::string DefinitionsHex(const Bytes& image) {
    Bytes all;
    for (const TTag& t : Definitions(image)) all += t.Record;
    return ToHex(all);
}

// The ExportAssets payload, or "" without that tag.
std::string ExportsHex(const Bytes& image) {
    for (const TTag& t : Tags(image))
        if (t.Code == 56) return ToHex(t.Record.substr(6));
    return "";
}

// The id of a definition tag: the 16 bits after its header.
int IdOf(const TTag& t) {
    const std::size_t at = (static_cast<unsigned char>(t.Record[0]) & 63) == 63 ? 6 : 2;
    return static_cast<unsigned char>(t.Record[at]) | static_cast<unsigned char>(t.Record[at + 1]) << 8;
}

std::string Program(const std::string& switches) { return "program P;\n" + switches + "\nbegin end."; }

// A folder holding the program and its media files; names in switches are relative to it.
struct TagSwitchTest : test::TFolderTest {
    TagSwitchTest() : TFolderTest("media_", "Test.tvr") {
        Write("p.jpg", Hex("ff d8 ff d9"));
        // An 8-bit bitmap of one pixel with a one-colour palette.
        Bytes bmp = "BM" + Hex("3e 00 00 00 00 00 00 00 3a 00 00 00 28 00 00 00 01 00 00 00 01 00 00 00 01 00 08 00");
        bmp += Bytes(46 - bmp.size(), '\0') + Hex("01 00 00 00 00 00 00 00");
        bmp += Hex("00 00 ff 00") + Hex("00 00 00 00");
        Write("x.bmp", bmp);
    }
    Bytes Movie(const std::string& switches) const {
        const TOutcome out = Compile(Program(switches));
        EXPECT_TRUE(out.Ok) << out.Code << " " << out.Message << " at " << out.Line << ":" << out.Column;
        return out.Image;
    }
};

TEST_F(TagSwitchTest, BothVideoFormsGiveTheSameTags) {
    const std::string expected =
        "0a 0f 01 00 00 00 40 01 b4 00 00 00 "                                // DefineVideoStream
        "92 06 26 02 00 01 00 16 00 19 00 6d 79 5f 76 69 64 65 6f 00";         // PlaceObject2
    const char* const forms[] = {
        "{$VIDEO my_video 2 0 40 320 180}",
        "{$VIDEO name=\"my_video\" depth=\"2\" left=\"0\" top=\"40\" width=\"320\" height=\"180\"}",
        "{$video Name='my_video' DEPTH='$2' left=\"+0\" top=\"$28\" width='320' height='180' }",
        "{$VIDEO 'my_video' $2 0 $28 $140 $B4}",
    };
    for (const char* form : forms) {
        const Bytes image = Movie(form);
        EXPECT_EQ(DefinitionsHex(image), expected) << form;
        EXPECT_EQ(ExportsHex(image), "") << form;  // a placed video is not exported
    }
}

TEST_F(TagSwitchTest, NamedVideoAcceptsNegativePositions) {
    const Bytes image = Movie("{$VIDEO name=\"t\" depth=\"3\" left=\"-5\" top=\"16\" width=\"64\" height=\"48\"}");
    EXPECT_EQ(DefinitionsHex(image),
              "0a 0f 01 00 00 00 40 00 30 00 00 00 8b 06 26 03 00 01 00 15 ce 28 00 74 00");
}

TEST_F(TagSwitchTest, ShapeIdGoesAfterTheRecordHeader) {
    struct {
        const char* Name;
        const char* File;
        const char* Embedded;  // with shape id 2
    } const cases[] = {
        {"long header", "bf 00 04 00 00 00 ee ee 01 02", "bf 00 04 00 00 00 02 00 01 02"},
        {"short header", "84 00 ee ee 01 02", "84 00 02 00 01 02"},
    };
    for (const auto& c : cases) {
        Write("box.tag", Hex(c.File));
        // The bitmap takes id 1; the shape takes 2 and its sprite 3, exported as 3.
        const Bytes image = Movie("{$BITMAP pic 'x.bmp'}{$SHAPE box 'box.tag'}{$JPEG j 'p.jpg'}");
        const std::vector<TTag> defs = Definitions(image);
        ASSERT_EQ(defs.size(), 4u) << c.Name;
        EXPECT_EQ(IdOf(defs[0]), 1) << c.Name;
        EXPECT_EQ(ToHex(defs[1].Record), c.Embedded) << c.Name;
        EXPECT_EQ(ToHex(defs[2].Record), "ff 09 10 00 00 00 03 00 01 00 86 06 06 01 00 02 00 00 40 00 00 00")
            << c.Name;
        EXPECT_EQ(IdOf(defs[3]), 4) << c.Name;
        EXPECT_EQ(ExportsHex(image), "03 00 01 00 70 69 63 00 03 00 62 6f 78 00 04 00 6a 00") << c.Name;
    }
}

TEST_F(TagSwitchTest, LinkWithoutNameCopiesTheFileAndTakesNoId) {
    const Bytes file = Hex("84 00 f4 01 01 02 c0 00");  // a record with id 500, then an empty one
    Write("a.tag", file);
    const Bytes image = Movie("{$LINK 'a.tag'}{$JPEG j 'p.jpg'}");
    EXPECT_EQ(DefinitionsHex(image).substr(0, 3 * file.size() - 1), ToHex(file));
    EXPECT_EQ(ExportsHex(image), "01 00 01 00 6a 00");  // the JPEG got id 1
}

TEST_F(TagSwitchTest, LinkWithNamePatchesTheFirstRecordAndExportsIt) {
    Write("a.tag", Hex("3f 09 02 00 00 00 ee ee 82 00 f4 01"));  // the second record keeps its id
    for (const char* sw : {"LINK", "L", "link"}) {
        const Bytes image = Movie("{$JPEG j 'p.jpg'}{$" + std::string(sw) + " 'a.tag' 'clip'}");
        const std::vector<TTag> defs = Definitions(image);
        ASSERT_EQ(defs.size(), 3u) << sw;
        EXPECT_EQ(ToHex(defs[1].Record + defs[2].Record), "3f 09 02 00 00 00 02 00 82 00 f4 01") << sw;
        EXPECT_EQ(ExportsHex(image), "02 00 01 00 6a 00 02 00 63 6c 69 70 00") << sw;
    }
}

TEST_F(TagSwitchTest, ExportNamesAGivenIdAndAdvancesTheCounter) {
    const Bytes image = Movie("{$EXPORT 7 'seven'}{$JPEG j 'p.jpg'}{$EXPORT $10 'sixteen'}{$JPEG k 'p.jpg'}");
    const std::vector<TTag> defs = Definitions(image);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(IdOf(defs[0]), 2);
    EXPECT_EQ(IdOf(defs[1]), 4);
    EXPECT_EQ(ExportsHex(image),
              "04 00 07 00 73 65 76 65 6e 00 02 00 6a 00 10 00 73 69 78 74 65 65 6e 00 04 00 6b 00");
}

TEST_F(TagSwitchTest, VideoTakesTheNextId) {
    const std::vector<TTag> defs = Definitions(Movie("{$JPEG j 'p.jpg'}{$EXPORT 9 'n'}{$VIDEO v 1 0 0 8 8}"));
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(IdOf(defs[1]), 3);                             // DefineVideoStream
    EXPECT_EQ(ToHex(defs[2].Record.substr(5, 2)), "03 00");  // placed by that id
}

// Each case's text is the second line of the program, where the error is.
using test::TErrorCase;

struct TagSwitchErrorTest : TagSwitchTest, testing::WithParamInterface<TErrorCase> {};

const TErrorCase ErrorCases[] = {
    // VIDEO, named form.
    {"C918_UnquotedValue", "{$VIDEO name=\"v\" depth=2 left=\"0\" top=\"0\" width=\"1\" height=\"1\"}", "C918",
     "name=\"value\" expected for DEPTH", 2, 24},
    {"C0911_NamedNotANumber", "{$VIDEO name=\"v\" depth=\"2\" left=\"x\" top=\"0\" width=\"1\" height=\"1\"}",
     "C0911", "Integer expected for LEFT", 2, 33},
    {"P0675_WrongKeyword", "{$VIDEO name=\"v\" deep=\"2\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"}", "P0675",
     "DEPTH expected", 2, 18},
    {"P0675_KeywordsOutOfOrder", "{$VIDEO name=\"v\" left=\"0\" depth=\"2\" top=\"0\" width=\"1\" height=\"1\"}",
     "P0675", "DEPTH expected", 2, 18},
    {"P0702_NoEqualSign", "{$VIDEO name=\"v\" depth \"2\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"}", "P0702",
     "Unexpected token drop", 2, 24},
    {"P0675_MissingArgument", "{$VIDEO name=\"v\" depth=\"2\" left=\"0\" top=\"0\" width=\"1\"}", "P0675",
     "HEIGHT expected", 2, 54},
    // VIDEO, positional form.
    {"C0911_BlankBeforeEqualIsPositional", "{$VIDEO name = \"v\" depth=\"2\"}", "C0911",
     "Integer expected for DEPTH", 2, 14},
    {"C0911_NegativeNumberIsTwoTokens", "{$VIDEO v 2 0 -5 320 180}", "C0911", "Integer expected for TOP", 2, 15},
    {"C0911_QuotedNumber", "{$VIDEO v '2' 0 0 1 1}", "C0911", "Integer expected for DEPTH", 2, 11},
    {"C0911_TooFewArguments", "{$VIDEO v 2 0 40 320}", "C0911", "Integer expected for HEIGHT", 2, 21},
    {"P0702_NoArguments", "{$VIDEO }", "P0702", "Unexpected token drop", 2, 9},
    {"P0702_TooManyArguments", "{$VIDEO v 2 0 40 320 180 7}", "P0702", "Unexpected token drop", 2, 26},
    {"C7805_DepthAbove16Bits", "{$VIDEO v 65536 0 0 1 1}", "C7805", "Value out of range for DEPTH", 2, 11},
    {"C7805_NegativeWidth", "{$VIDEO name=\"v\" depth=\"1\" left=\"0\" top=\"0\" width=\"-1\" height=\"1\"}",
     "C7805", "Value out of range for WIDTH", 2, 51},
    {"C7805_PositionBeyondTheMatrix", "{$VIDEO v 1 53687092 0 1 1}", "C7805", "Value out of range for LEFT", 2, 13},
    // SHAPE.
    {"P0702_ShapeNameNotAnIdentifier", "{$SHAPE 'box' 'box.tag'}", "P0702", "Unexpected token drop", 2, 9},
    {"P0702_ShapeWithoutFile", "{$SHAPE box}", "P0702", "Unexpected token drop", 2, 12},
    {"C0792_ShapeFileMissing", "{$SHAPE box 'none.tag'}", "C0792", "File not found \"none.tag\"", 2, 13},
    {"C7801_ShapeFileTooShort", "{$SHAPE box 'one.tag'}", "C7801", "Incomplete tag record header at byte 0 in one.tag", 2, 13},
    {"C7803_ShapeRecordWithoutId", "{$SHAPE box 'empty.tag'}", "C7803",
     "No character id in the tag record of empty.tag", 2, 13},
    // LINK: file errors point at the file name, even after the export name was read.
    {"C1000_LinkWithoutFile", "{$LINK clip}", "C1000", "File name expected", 2, 8},
    {"C1000_LWithoutFile", "{$L}", "C1000", "File name expected", 2, 4},
    {"C0792_LinkFileMissing", "{$L 'none.tag' 'clip'}", "C0792", "File not found \"none.tag\"", 2, 5},
    {"C7802_LinkRecordPastTheEnd", "{$LINK 'long.tag' 'clip'}", "C7802",
     "Tag record at byte 0 in long.tag runs past the end of the file", 2, 8},
    {"C7802_UnnamedLinkIsCheckedToo", "{$LINK 'long.tag'}", "C7802",
     "Tag record at byte 0 in long.tag runs past the end of the file", 2, 8},
    {"C7803_LinkNamedWithoutId", "{$LINK 'empty.tag' 'clip'}", "C7803",
     "No character id in the tag record of empty.tag", 2, 8},
    {"P0702_LinkNameNotAString", "{$LINK 'empty.tag' clip}", "P0702", "Unexpected token drop", 2, 20},
    // EXPORT.
    {"C1018_ExportWithoutId", "{$EXPORT 'a' 'b'}", "C1018", "ID expected", 2, 10},
    {"C1022_ExportWithoutName", "{$EXPORT 7 seven}", "C1022", "Export name expected", 2, 12},
    {"C7804_ExportIdAbove16Bits", "{$EXPORT 65536 'big'}", "C7804", "Character id above 65535", 2, 10},
};

TEST_P(TagSwitchErrorTest, StopsAtTheOffendingToken) {
    Write("one.tag", Hex("02"));
    Write("empty.tag", Hex("40 00"));
    Write("long.tag", Hex("3f 00 09 00 00 00 01 00"));
    EXPECT_TRUE(test::StopsAt(Compile(Program(GetParam().Text)), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(TagSwitches, TagSwitchErrorTest, ::testing::ValuesIn(ErrorCases), test::CaseName);

}  // namespace
}  // namespace tarvic
