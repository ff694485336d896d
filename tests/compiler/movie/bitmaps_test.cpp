// Bitmap and JPEG definition tags: the exact bytes for well-formed files, errors for files
// whose header does not fit them, and the BITMAP and JPEG switches in a compiled movie.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "compiler/movie/bitmaps.h"
#include "tests/support/compile_helpers.h"
#include "tests/support/folder_test.h"

namespace tarvic {
namespace {

namespace fs = std::filesystem;
using test::CompileText;
using test::Hex;
using test::MovieBody;
using test::TOutcome;
using test::ToHex;

Bytes Le(std::uint64_t value, int size) {
    Bytes out;
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A Windows bitmap file: file header, 40-byte information header, palette, pixel rows as
// given (in file order, padding included).
struct TBmp {
    std::int32_t Width = 1;
    std::int32_t Height = 1;
    unsigned Bits = 8;
    std::uint32_t ColoursUsed = 0;
    std::vector<std::uint32_t> Palette;  // 0x00RRGGBB, written blue, green, red, 0
    Bytes Rows;

    Bytes File() const {
        const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(Palette.size());
        Bytes f = "BM" + Le(offset + Rows.size(), 4) + Le(0, 4) + Le(offset, 4);
        f += Le(40, 4) + Le(static_cast<std::uint32_t>(Width), 4) + Le(static_cast<std::uint32_t>(Height), 4);
        f += Le(1, 2) + Le(Bits, 2) + Le(0, 4) + Le(Rows.size(), 4) + Le(2835, 4) + Le(2835, 4);
        f += Le(ColoursUsed, 4) + Le(0, 4);
        for (std::uint32_t c : Palette) f += Le(c & 0xFF, 1) + Le((c >> 8) & 0xFF, 1) + Le(c >> 16, 1) + Le(0, 1);
        return f + Rows;
    }
};

std::vector<std::uint32_t> Greys(int n) {
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < n; ++i) palette.push_back(0x010101u * static_cast<std::uint32_t>(i));
    return palette;
}

// The zlib stream that the movie writer makes: deflate at level 9.
Bytes Deflate9(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

Bytes LongTagOf(int code, const Bytes& payload) { return Le(code << 6 | 63, 2) + Le(payload.size(), 4) + payload; }

struct TMediaFailure {
    std::string Code;
    std::string Message;
};

class TThrowing final : public TMediaErrors {
public:
    [[noreturn]] void Fail(std::string_view code, const std::string& message) const override {
        throw TMediaFailure{std::string(code), message};
    }
};

// The tag in hexadecimal, or the error it raised.
std::string TagOf(const Bytes& file, std::uint16_t id = 1) {
    try {
        return ToHex(MakeBitmapTag(id, file, "pic.bmp", TThrowing()));
    } catch (const TMediaFailure& f) {
        return f.Code + " " + f.Message;
    }
}

TEST(BitmapTag, EightBitsGivesDefineBitsLossless) {
    TBmp bmp;
    bmp.Width = 3;
    bmp.Height = 2;
    bmp.ColoursUsed = 2;
    bmp.Palette = {0x1e140a, 0x3c3228};
    // Bottom row first; each row padded to 4 bytes, the padding copied as it stands.
    bmp.Rows = Hex("01 00 01 ab  00 01 00 cd");
    const Bytes data = Hex("1e 14 0a 3c 32 28  00 01 00 cd  01 00 01 ab");
    EXPECT_EQ(TagOf(bmp.File(), 7), ToHex(LongTagOf(20, Hex("07 00 03 03 00 02 00 01") + Deflate9(data))));
}

TEST(BitmapTag, ColoursUsedSetsThePaletteSize) {
    struct TCase {
        std::uint32_t ColoursUsed;
        int Entries;
        const char* TableSize;
    } cases[] = {{0, 256, "ff"}, {16, 16, "0f"}, {1, 1, "00"}, {256, 256, "ff"}};
    for (const auto& c : cases) {
        TBmp bmp;
        bmp.Width = 2;
        bmp.Height = 1;
        bmp.ColoursUsed = c.ColoursUsed;
        bmp.Palette = Greys(c.Entries);
        bmp.Rows = Hex("00 00 00 00");
        Bytes data;
        for (int i = 0; i < c.Entries; ++i) data += Bytes(3, static_cast<char>(i));
        data += Hex("00 00 00 00");
        EXPECT_EQ(TagOf(bmp.File()), ToHex(LongTagOf(20, Hex("01 00 03 02 00 01 00") + Hex(c.TableSize) + Deflate9(data))))
            << "colours used " << c.ColoursUsed;
    }
}

TEST(BitmapTag, EightBitRowsKeepTheirStride) {
    struct TCase {
        std::int32_t Width;
        std::size_t Stride;
    } cases[] = {{1, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 12}};
    for (const auto& c : cases) {
        TBmp bmp;
        bmp.Width = c.Width;
        bmp.Height = 2;
        bmp.ColoursUsed = 4;
        bmp.Palette = Greys(4);
        Bytes bottom, top;
        for (std::size_t i = 0; i < c.Stride; ++i) {
            bottom += static_cast<char>(i % 4);
            top += static_cast<char>(0x80 + i);
        }
        bmp.Rows = bottom + top;
        const Bytes data = Hex("00 00 00 01 01 01 02 02 02 03 03 03") + top + bottom;
        EXPECT_EQ(TagOf(bmp.File()), ToHex(LongTagOf(20, Hex("01 00 03") + Le(c.Width, 2) + Hex("02 00 03") + Deflate9(data))))
            << "width " << c.Width;
    }
}

TEST(BitmapTag, ThirtyTwoBitsGivesDefineBitsLossless2) {
    TBmp bmp;
    bmp.Bits = 32;
    bmp.Width = 2;
    bmp.Height = 2;
    // Bottom row, then top row; each pixel blue, green, red, alpha.
    bmp.Rows = Hex("0a 14 1e ff  0a 14 1e 00   01 02 03 80  ff ff ff 01");
    // Top row first, each pixel alpha, red, green, blue; alpha 0 clears the whole pixel.
    const Bytes pixels = Hex("80 03 02 01  01 ff ff ff   ff 1e 14 0a  00 00 00 00");
    EXPECT_EQ(TagOf(bmp.File(), 0x1234), ToHex(LongTagOf(36, Hex("34 12 05 02 00 02 00") + Deflate9(pixels))));
}

TEST(BitmapTag, RowsStoredTopFirstStayInOrder) {
    TBmp eight;
    eight.Width = 1;
    eight.Height = -3;
    eight.ColoursUsed = 1;
    eight.Palette = {0x112233};
    eight.Rows = Hex("00 aa aa aa  00 bb bb bb  00 cc cc cc");
    EXPECT_EQ(TagOf(eight.File()),
              ToHex(LongTagOf(20, Hex("01 00 03 01 00 03 00 00") + Deflate9(Hex("11 22 33") + eight.Rows))));

    TBmp wide;
    wide.Bits = 32;
    wide.Width = 1;
    wide.Height = -2;
    wide.Rows = Hex("01 02 03 04  05 06 07 08");
    EXPECT_EQ(TagOf(wide.File()),
              ToHex(LongTagOf(36, Hex("01 00 05 01 00 02 00") + Deflate9(Hex("04 03 02 01  08 07 06 05")))));
}

TEST(BitmapTag, PixelsAreReadAtTheirOffset) {
    TBmp bmp;
    bmp.Bits = 32;
    bmp.Rows = Hex("01 02 03 04");
    Bytes file = bmp.File();
    // Move the pixel data 6 bytes further, behind filler bytes.
    file.insert(54, Hex("ee ee ee ee ee ee"));
    file.replace(10, 4, Le(60, 4));
    EXPECT_EQ(TagOf(file), ToHex(LongTagOf(36, Hex("01 00 05 01 00 01 00") + Deflate9(Hex("04 03 02 01")))));
}

TEST(JpegTag, HoldsTheFileUnchangedWithALongHeader) {
    Bytes file;
    for (int i = 0; i < 10000; ++i) file += static_cast<char>(i * 7);
    const Bytes tag = MakeJpegTag(3, file);
    EXPECT_EQ(ToHex(tag.substr(0, 8)), "7f 05 12 27 00 00 03 00");  // length 10002
    EXPECT_EQ(tag.size(), 10008u);
    EXPECT_EQ(tag.substr(8), file);
    EXPECT_EQ(ToHex(MakeJpegTag(2, Hex("ff d8"))), "7f 05 04 00 00 00 02 00 ff d8");
}

// A valid 8-bit and a valid 32-bit file that the malformed cases start from.
Bytes EightBitFile() {
    TBmp bmp;
    bmp.Width = 3;
    bmp.Height = 2;
    bmp.ColoursUsed = 2;
    bmp.Palette = {0xff0000, 0x00ff00};
    bmp.Rows = Hex("01 00 01 00  00 01 00 00");
    return bmp.File();
}

Bytes ThirtyTwoBitFile() {
    TBmp bmp;
    bmp.Bits = 32;
    bmp.Width = 2;
    bmp.Height = 2;
    bmp.Rows = Bytes(16, '\x40');
    return bmp.File();
}

Bytes With(Bytes file, std::size_t at, std::uint64_t value, int size) {
    file.replace(at, static_cast<std::size_t>(size), Le(value, size));
    return file;
}

TEST(BitmapTag, MalformedFilesAreRefused) {
    const Bytes eight = EightBitFile();
    const Bytes wide = ThirtyTwoBitFile();
    ASSERT_EQ(TagOf(eight).substr(0, 5), "3f 05");
    ASSERT_EQ(TagOf(wide).substr(0, 5), "3f 09");
    struct TCase {
        const char* Name;
        Bytes File;
        const char* Error;
    } cases[] = {
        {"empty", "", "C0769 Not a valid bitmap file pic.bmp"},
        {"no signature", "BA" + eight.substr(2), "C0769 Not a valid bitmap file pic.bmp"},
        {"a JPEG", Hex("ff d8 ff e0") + Bytes(60, '\0'), "C0769 Not a valid bitmap file pic.bmp"},
        {"signature only", "BM", "C7030 Bitmap header is incomplete in pic.bmp"},
        {"header cut short", eight.substr(0, 53), "C7030 Bitmap header is incomplete in pic.bmp"},
        {"24 bits", With(eight, 28, 24, 2), "C0803 Not a 8 or 32 bits bitmap pic.bmp"},
        {"1 bit", With(eight, 28, 1, 2), "C0803 Not a 8 or 32 bits bitmap pic.bmp"},
        {"0 bits", With(wide, 28, 0, 2), "C0803 Not a 8 or 32 bits bitmap pic.bmp"},
        {"zero width", With(eight, 18, 0, 4), "C7030 Bitmap size 0 x 2 is not valid in pic.bmp"},
        {"negative width", With(wide, 18, 0xFFFFFFFE, 4), "C7030 Bitmap size -2 x 2 is not valid in pic.bmp"},
        {"zero height", With(eight, 22, 0, 4), "C7030 Bitmap size 3 x 0 is not valid in pic.bmp"},
        {"width above 16 bits", With(eight, 18, 65536, 4), "C7030 Bitmap size 65536 x 2 is not valid in pic.bmp"},
        {"height above 16 bits", With(wide, 22, 0xFFFEFFFF, 4), "C7030 Bitmap size 2 x -65537 is not valid in pic.bmp"},
        {"most negative height", With(wide, 22, 0x80000000, 4), "C7030 Bitmap size 2 x -2147483648 is not valid in pic.bmp"},
        {"8-bit rows cut short", eight.substr(0, eight.size() - 1), "C7031 Bitmap pixel data ends early in pic.bmp"},
        {"32-bit rows cut short", wide.substr(0, wide.size() - 1), "C7031 Bitmap pixel data ends early in pic.bmp"},
        {"8-bit size lies", With(With(eight, 18, 60000, 4), 22, 60000, 4), "C7031 Bitmap pixel data ends early in pic.bmp"},
        {"32-bit size lies", With(With(wide, 18, 65535, 4), 22, 0xFFFF0001, 4), "C7031 Bitmap pixel data ends early in pic.bmp"},
        {"pixel offset past the end", With(wide, 10, 0xFFFFFFF0, 4), "C7031 Bitmap pixel data ends early in pic.bmp"},
        {"pixel offset at the end", With(eight, 10, eight.size(), 4), "C7031 Bitmap pixel data ends early in pic.bmp"},
        {"palette past the end", With(eight, 46, 200, 4), "C7032 Bitmap palette runs past the end of pic.bmp"},
        {"full palette missing", With(eight, 46, 0, 4), "C7032 Bitmap palette runs past the end of pic.bmp"},
        {"palette above 256 colours", With(eight, 46, 257, 4), "C7032 Bitmap palette of 257 colours in pic.bmp"},
        {"huge palette", With(eight, 46, 0xFFFFFFFF, 4), "C7032 Bitmap palette of 4294967295 colours in pic.bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(TagOf(c.File), c.Error) << c.Name;
}

// Damaged copies of valid files: every one gives a well-formed tag or a media error.
TEST(BitmapTag, DamagedFilesNeverBreakTheReader) {
    std::mt19937 random(20240613);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::uint32_t fieldValues[] = {0, 1, 2, 3, 4, 8, 24, 32, 54, 255, 256, 257, 65535, 65536,
                                         0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFF0000};
    const std::size_t fields[] = {2, 10, 18, 22, 28, 46};
    const std::set<std::string> errorCodes = {"C0769", "C0803", "C7030", "C7031", "C7032"};
    int tags = 0;
    int errors = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes file = round % 2 ? EightBitFile() : ThirtyTwoBitFile();
        if (round % 5 == 0) {  // larger pictures: 8 rows of 9 pixels
            TBmp bmp;
            bmp.Bits = round % 2 ? 8 : 32;
            bmp.Width = 9;
            bmp.Height = round % 3 ? 8 : -8;
            if (bmp.Bits == 8) bmp.Palette = Greys(256);
            bmp.Rows = Bytes((bmp.Bits == 8 ? 12 : 36) * 8, '\x55');
            file = bmp.File();
        }
        const std::size_t changes = 1 + below(4);
        for (std::size_t i = 0; i < changes && !file.empty(); ++i) {
            switch (below(4)) {
            case 0: file[below(file.size())] ^= static_cast<char>(1 + below(255)); break;
            case 1: file.resize(below(file.size() + 1)); break;
            case 2: {
                const std::size_t at = fields[below(std::size(fields))];
                if (at + 4 <= file.size()) file.replace(at, 4, Le(fieldValues[below(std::size(fieldValues))], 4));
                break;
            }
            default: {
                const std::size_t at = below(file.size());
                const std::size_t size = std::min<std::size_t>(1 + below(4), file.size() - at);
                file.replace(at, size, Le(random(), static_cast<int>(size)));
            }
            }
        }
        try {
            const Bytes tag = MakeBitmapTag(5, file, "pic.bmp", TThrowing());
            ASSERT_GE(tag.size(), 13u);
            const unsigned code = (static_cast<unsigned char>(tag[0]) | static_cast<unsigned char>(tag[1]) << 8) >> 6;
            ASSERT_TRUE(code == 20 || code == 36) << code;
            std::uint32_t length = 0;
            for (int b = 0; b < 4; ++b) length |= static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2 + b])) << (8 * b);
            ASSERT_EQ(length + 6, tag.size());
            ++tags;
        } catch (const TMediaFailure& f) {
            ASSERT_TRUE(errorCodes.count(f.Code)) << f.Code << " " << f.Message;
            ++errors;
        }
    }
    // Both outcomes occur, so the damage reaches past the signature.
    EXPECT_GT(tags, 100);
    EXPECT_GT(errors, 100);
}

// A fresh folder for a program and its media files, removed afterwards.
struct MediaSwitchTest : test::TFolderTest {
    MediaSwitchTest() : TFolderTest("bitmaps_") {}
};

struct TTag {
    int Code;
    Bytes Payload;
};

std::vector<TTag> TagsOf(const Bytes& image) {
    const Bytes body = MovieBody(image);
    std::size_t at = static_cast<std::size_t>((5 + 4 * (static_cast<unsigned char>(body[0]) >> 3) + 7) / 8) + 4;
    std::vector<TTag> tags;
    while (at + 2 <= body.size()) {
        const unsigned head = static_cast<unsigned char>(body[at]) | static_cast<unsigned char>(body[at + 1]) << 8;
        at += 2;
        std::size_t length = head & 63;
        if (length == 63) {
            length = 0;
            for (int b = 0; b < 4; ++b) length |= static_cast<std::size_t>(static_cast<unsigned char>(body[at + b])) << (8 * b);
            at += 4;
        }
        tags.push_back({static_cast<int>(head >> 6), body.substr(at, length)});
        at += length;
    }
    return tags;
}

TEST_F(MediaSwitchTest, PicturesGetConsecutiveIdsAndExportsInOrder) {
    Write("one.bmp", EightBitFile());
    Write("two.bmp", ThirtyTwoBitFile());
    Write("three.jpg", Hex("ff d8 ff d9"));
    const TOutcome out = Compile(
        "program Main;\n{$BITMAP Sky 'one.bmp'}\n{$bitmap hero 'two.bmp'}\n{$JPEG Photo_1 'three.jpg'}\nbegin end.");
    ASSERT_TRUE(out.Ok) << out.Code << " " << out.Message;
    std::vector<int> codes;
    std::vector<TTag> tags = TagsOf(out.Image);
    for (const auto& t : tags) codes.push_back(t.Code);
    ASSERT_EQ(codes, (std::vector<int>{69, 9, 20, 36, 21, 56, 12, 1, 0}));
    EXPECT_EQ(ToHex(tags[2].Payload.substr(0, 3)), "01 00 03");
    EXPECT_EQ(ToHex(tags[3].Payload.substr(0, 3)), "02 00 05");
    EXPECT_EQ(ToHex(tags[4].Payload), "03 00 ff d8 ff d9");
    EXPECT_EQ(tags[5].Payload, Hex("03 00  01 00") + "Sky" + Hex("00 02 00") + "hero" + Hex("00 03 00") + "Photo_1" + Hex("00"));
    // The tags are the builders' own.
    EXPECT_EQ(LongTagOf(20, tags[2].Payload), MakeBitmapTag(1, EightBitFile(), "one.bmp", TThrowing()));
    EXPECT_EQ(LongTagOf(36, tags[3].Payload), MakeBitmapTag(2, ThirtyTwoBitFile(), "two.bmp", TThrowing()));
}

TEST_F(MediaSwitchTest, FilesAreFoundAsWrittenOrBesideTheProgram) {
    fs::create_directories(Folder / "art");
    Write("art/pic.bmp", EightBitFile());
    const std::string absolute = (Folder / "art" / "pic.bmp").string();
    for (const std::string& name : {std::string("art/pic.bmp"), absolute}) {
        const TOutcome out = Compile("program Main; {$BITMAP pic '" + name + "'} begin end.");
        ASSERT_TRUE(out.Ok) << name << ": " << out.Code << " " << out.Message;
        EXPECT_EQ(TagsOf(out.Image)[2].Code, 20) << name;
    }
}

TEST_F(MediaSwitchTest, MediaErrorsStandAtTheSwitch) {
    Write("flat.bmp", With(EightBitFile(), 28, 24, 2));
    Write("text.bmp", "hello");
    fs::create_directories(Folder / "folder.jpg");
    struct TCase {
        const char* Text;
        const char* Code;
        const char* Message;
        int Line;
        int Column;
    } cases[] = {
        {"program Main;\n{$BITMAP pic 'missing.bmp'}\nbegin end.", "C0792", "File not found \"missing.bmp\"", 2, 14},
        {"program Main;\n{$JPEG pic 'missing.jpg'}\nbegin end.", "C0792", "File not found \"missing.jpg\"", 2, 12},
        {"program Main;\n{$JPEG pic 'folder.jpg'}\nbegin end.", "C0798", "Access denied to \"folder.jpg\"", 2, 12},
        {"program Main;\n{$BITMAP pic 'flat.bmp'}\nbegin end.", "C0803", "Not a 8 or 32 bits bitmap flat.bmp", 2, 14},
        {"program Main;\n{$BITMAP pic 'text.bmp'}\nbegin end.", "C0769", "Not a valid bitmap file text.bmp", 2, 14},
        {"program Main;\n{$BITMAP 'flat.bmp'}\nbegin end.", "P0702", "Unexpected token drop", 2, 10},
        {"program Main;\n{$JPEG pic}\nbegin end.", "P0702", "Unexpected token drop", 2, 11},
        {"program Main;\n{$JPEG pic 'text.bmp' 'x'}\nbegin end.", "P0702", "Unexpected token drop", 2, 23},
    };
    for (const auto& c : cases) {
        const TOutcome out = Compile(c.Text);
        EXPECT_EQ(out.Code + " " + out.Message, std::string(c.Code) + " " + c.Message) << c.Text;
        EXPECT_EQ(out.Line, c.Line) << c.Text;
        EXPECT_EQ(out.Column, c.Column) << c.Text;
        EXPECT_EQ(out.FileName, (Folder / "Main.tvr").string()) << c.Text;
    }
}

}  // namespace
}  // namespace tarvic
