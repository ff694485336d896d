#include "compiler/movie/media_tags.h"

#include "compiler/movie/swf_encoding.h"

namespace tarvic {

namespace {

constexpr std::size_t ShortHeader = 2;
constexpr std::size_t LongHeader = 6;
constexpr std::int64_t TwipsPerPixel = 20;
// The widest translation a MATRIX can hold: its bit count is a 5-bit field, so at most 31
// signed bits, of which BitLength takes all but the sign.
constexpr std::int64_t MatrixLimit = std::int64_t{1} << 30;

unsigned Byte(const Bytes& b, std::size_t at) { return static_cast<unsigned char>(b[at]); }

std::string At(std::size_t offset) { return " at byte " + std::to_string(offset) + " in "; }

}  // namespace

Bytes MakeVideoStreamTag(std::uint16_t id, std::int64_t width, std::int64_t height) {
    const Bytes payload = SwfWord(id) + SwfWord(0) + SwfWord(width) + SwfWord(height) + '\0' + '\0';
    return MakeTag(tag::DefineVideoStream, payload);
}

bool FitsMatrix(std::int64_t pixels) {
    const std::int64_t twips = pixels * TwipsPerPixel;
    return twips > -MatrixLimit && twips < MatrixLimit;
}

Bytes MakeVideoPlaceTag(std::int64_t depth, std::uint16_t id, std::int64_t left, std::int64_t top,
                        const std::string& name) {
    constexpr char flags = 0x26;  // has name, has matrix, has character
    const Bytes payload = flags + SwfWord(depth) + SwfWord(id) +
                          MakeMatrix(static_cast<int>(left * TwipsPerPixel), static_cast<int>(top * TwipsPerPixel)) +
                          name + '\0';
    return MakeTag(tag::PlaceObject2, payload);
}

Bytes MakeShapeSpriteTag(std::uint16_t shapeId) {
    Bytes place = ShortTagHeader(tag::PlaceObject2, 6);
    place += '\x06';  // has matrix, has character
    place += SwfWord(1) + SwfWord(shapeId);
    place += '\0';  // the identity matrix
    const Bytes payload = SwfWord(shapeId + 1) + SwfWord(1) + place + ShortTagHeader(tag::ShowFrame, 0) +
                          ShortTagHeader(tag::End, 0);
    return LongTag(tag::DefineSprite, payload);
}

std::size_t RecordHeaderSize(const Bytes& records, std::size_t at) {
    return (Byte(records, at) & 63) == 63 ? LongHeader : ShortHeader;
}

void PatchCharacterId(Bytes& record, std::uint16_t id) {
    record.replace(RecordHeaderSize(record), 2, SwfWord(id));
}

void CheckTagFile(const Bytes& file, const std::string& fileName, bool needsId, const TMediaErrors& errors) {
    std::size_t at = 0;
    do {
        const std::size_t left = file.size() - at;
        const std::size_t header = left == 0 ? ShortHeader : RecordHeaderSize(file, at);
        if (left < header) errors.Fail("C7801", "Incomplete tag record header" + At(at) + fileName);
        std::uint64_t length = Byte(file, at) & 63;
        if (header == LongHeader)
            length = Byte(file, at + 2) | Byte(file, at + 3) << 8 | Byte(file, at + 4) << 16 |
                     static_cast<std::uint64_t>(Byte(file, at + 5)) << 24;
        if (length > left - header)
            errors.Fail("C7802", "Tag record" + At(at) + fileName + " runs past the end of the file");
        if (at == 0 && needsId && length < 2)
            errors.Fail("C7803", "No character id in the tag record of " + fileName);
        at += header + static_cast<std::size_t>(length);
    } while (at < file.size());
}

}  // namespace tarvic
