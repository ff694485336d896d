#include "tests/fuzz/movie_check.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tarvic::fuzz {

namespace {

using Text = std::string;

unsigned U8(const Text& b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
unsigned U16(const Text& b, std::size_t at) { return U8(b, at) | U8(b, at + 1) << 8; }
std::uint32_t U32(const Text& b, std::size_t at) {
    return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

// Inflates a whole zlib stream that must give exactly `expected` bytes and nothing after.
bool InflatesTo(const Text& data, std::size_t expected, Text* out = nullptr) {
    Text buffer(expected + 1, '\0');
    uLongf produced = static_cast<uLongf>(buffer.size());
    uLong consumed = static_cast<uLong>(data.size());
    const int rc = uncompress2(reinterpret_cast<Bytef*>(buffer.data()), &produced,
                               reinterpret_cast<const Bytef*>(data.data()), &consumed);
    if (rc != Z_OK || produced != expected || consumed != data.size()) return false;
    buffer.resize(expected);
    if (out) *out = std::move(buffer);
    return true;
}

// Reads a bit field of a RECT, most significant bit first.
std::int64_t Bits(const Text& b, std::size_t& bit, int n, bool isSigned) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = v << 1 | ((U8(b, bit / 8) >> (7 - bit % 8)) & 1);
    if (isSigned && n > 0 && (v >> (n - 1)) & 1) return static_cast<std::int64_t>(v) - (std::int64_t{1} << n);
    return static_cast<std::int64_t>(v);
}

// Advances past a zero-terminated string inside [at, end); false when there is no zero.
bool SkipString(const Text& b, std::size_t& at, std::size_t end) {
    while (at < end && b[at] != '\0') ++at;
    if (at >= end) return false;
    ++at;
    return true;
}

Text CheckBitmapPayload(const Text& payload, int code) {
    if (payload.size() < 7) return "bitmap tag too short";
    const unsigned format = U8(payload, 2);
    const std::size_t width = U16(payload, 3), height = U16(payload, 5);
    if (width == 0 || height == 0) return "bitmap of no pixels";
    if (code == 20) {
        if (format != 3 || payload.size() < 8) return "DefineBitsLossless not in 8-bit format";
        const std::size_t colours = U8(payload, 7) + 1u;
        if (!InflatesTo(payload.substr(8), colours * 3 + (width + 3) / 4 * 4 * height))
            return "DefineBitsLossless data does not inflate to palette and rows";
    } else {
        if (format != 5) return "DefineBitsLossless2 not in 32-bit format";
        if (!InflatesTo(payload.substr(7), width * height * 4))
            return "DefineBitsLossless2 data does not inflate to its pixels";
    }
    return {};
}

// Tags from `at` to `end`, closed by one End tag at the very end.
Text CheckTags(const Text& b, std::size_t at, std::size_t end, bool top, int& doActions) {
    for (;;) {
        if (end - at < 2) return "tag header cut short at byte " + std::to_string(at);
        const unsigned head = U16(b, at);
        at += 2;
        const int code = static_cast<int>(head >> 6);
        std::size_t length = head & 63;
        if (length == 63) {
            if (end - at < 4) return "long tag header cut short";
            length = U32(b, at);
            at += 4;
        }
        if (length > end - at) return "tag " + std::to_string(code) + " runs past its container";
        const Text payload = b.substr(at, length);
        at += length;
        if (code == 0) {
            if (length != 0) return "End tag with a payload";
            return at == end ? Text{} : "End tag before the end of its container";
        }
        Text problem;
        if (code == 12) {
            ++doActions;
            if (!top) return "DoAction inside a sprite";
            problem = CheckActions(payload);
        } else if (code == 20 || code == 36) {
            problem = CheckBitmapPayload(payload, code);
        } else if (code == 39) {
            if (payload.size() < 4) return "DefineSprite too short";
            int inner = 0;
            problem = CheckTags(payload, 4, payload.size(), false, inner);
        } else if (code == 56) {
            if (payload.size() < 2) return "ExportAssets too short";
            std::size_t p = 2;
            for (unsigned i = U16(payload, 0); i > 0 && problem.empty(); --i) {
                p += 2;
                if (p > payload.size() || !SkipString(payload, p, payload.size()))
                    problem = "ExportAssets entry runs past the tag";
            }
            if (problem.empty() && p != payload.size()) problem = "ExportAssets has bytes after its entries";
        }
        if (!problem.empty()) return "tag " + std::to_string(code) + ": " + problem;
    }
}

struct TBlock {
    std::size_t Start, End;
    bool Function;
};

struct TBranch {
    std::size_t Target;
    std::size_t Start, End;  // the function body (or the whole code) it belongs to
};

}  // namespace

Text CheckActions(const Text& a) {
    const std::size_t n = a.size();
    if (n == 0 || a[n - 1] != '\0') return "actions do not end with End";
    std::vector<bool> boundary(n + 1, false);
    std::vector<TBlock> blocks{{0, n, true}};
    std::vector<TBranch> branches;
    std::size_t poolCount = 0;
    bool poolSeen = false;
    std::size_t at = 0;
    while (at < n) {
        while (blocks.size() > 1 && at == blocks.back().End) blocks.pop_back();
        boundary[at] = true;
        const std::size_t start = at;
        const unsigned code = U8(a, at++);
        if (code < 0x80) {
            if (code == 0 && at != n && blocks.size() == 1) return "End before the end of the actions";
            continue;
        }
        if (n - at < 2) return "action header cut short at " + std::to_string(start);
        const std::size_t length = U16(a, at);
        at += 2;
        if (length > n - at) return "action at " + std::to_string(start) + " runs past the end";
        const std::size_t end = at + length;
        if (end > blocks.back().End) return "action at " + std::to_string(start) + " runs out of its body";
        std::size_t p = at;
        switch (code) {
        case 0x96:  // Push
            if (length == 0) return "empty Push at " + std::to_string(start);
            while (p < end) {
                const unsigned type = U8(a, p++);
                static const int sizes[] = {-1, 4, 0, 0, 1, 1, 8, 4, 1, 2};
                if (type > 9) return "unknown push item type at " + std::to_string(start);
                if (type == 0) {
                    if (!SkipString(a, p, end)) return "push string without end at " + std::to_string(start);
                    continue;
                }
                const auto size = static_cast<std::size_t>(sizes[type]);
                if (size > end - p) return "push item cut short at " + std::to_string(start);
                if (type == 8 || type == 9) {
                    const std::size_t index = type == 8 ? U8(a, p) : U16(a, p);
                    if (!poolSeen || index >= poolCount)
                        return "pool index " + std::to_string(index) + " outside the pool at " + std::to_string(start);
                }
                p += size;
            }
            break;
        case 0x88:  // ConstantPool
            if (length < 2) return "ConstantPool too short";
            poolSeen = true;
            poolCount = U16(a, p);
            p += 2;
            for (std::size_t i = 0; i < poolCount; ++i)
                if (!SkipString(a, p, end)) return "ConstantPool entry runs past the record";
            if (p != end) return "ConstantPool has bytes after its entries";
            break;
        case 0x8E: {  // DefineFunction2
            if (!SkipString(a, p, end) || end - p < 5) return "DefineFunction2 header cut short at " + std::to_string(start);
            const unsigned params = U16(a, p);
            p += 5;
            for (unsigned i = 0; i < params; ++i) {
                ++p;
                if (p > end || !SkipString(a, p, end)) return "DefineFunction2 parameter cut short at " + std::to_string(start);
            }
            if (end - p != 2) return "DefineFunction2 code size misplaced at " + std::to_string(start);
            const std::size_t size = U16(a, p);
            if (size > blocks.back().End - end) return "function body runs out of its container at " + std::to_string(start);
            blocks.push_back({end, end + size, true});
            break;
        }
        case 0x94:  // With
            if (length != 2) return "With of a bad length";
            if (U16(a, p) > blocks.back().End - end) return "with body runs out of its container at " + std::to_string(start);
            blocks.push_back({end, end + U16(a, p), false});
            break;
        case 0x99:
        case 0x9D: {  // Jump, If
            if (length != 2) return "branch of a bad length";
            const auto offset = static_cast<std::int16_t>(U16(a, p));
            const auto target = static_cast<std::int64_t>(end) + offset;
            std::size_t f = blocks.size() - 1;
            while (!blocks[f].Function) --f;
            if (target < static_cast<std::int64_t>(blocks[f].Start) || target > static_cast<std::int64_t>(blocks[f].End))
                return "branch at " + std::to_string(start) + " leaves its function";
            branches.push_back({static_cast<std::size_t>(target), blocks[f].Start, blocks[f].End});
            break;
        }
        default: break;
        }
        at = end;
    }
    while (blocks.size() > 1 && at == blocks.back().End) blocks.pop_back();
    if (blocks.size() != 1) return "a function or with body is still open at the end";
    boundary[n] = true;
    for (const TBranch& b : branches)
        if (!boundary[b.Target]) return "branch into the middle of a record at " + std::to_string(b.Target);
    return {};
}

Text CheckMovie(const Text& image) {
    if (image.size() < 8 || image.compare(0, 3, "CWS") != 0) return "no CWS header";
    const std::uint32_t length = U32(image, 4);
    if (length < 8 + 5) return "length field too small";
    Text body;
    if (!InflatesTo(image.substr(8), length - 8, &body)) return "body does not inflate to the length field";
    const int rectBits = 5 + 4 * static_cast<int>(U8(body, 0) >> 3);
    const std::size_t header = static_cast<std::size_t>(rectBits + 7) / 8 + 4;
    if (body.size() < header) return "header cut short";
    std::size_t bit = 5;
    const int n = static_cast<int>(U8(body, 0) >> 3);
    const std::int64_t xMin = Bits(body, bit, n, true), xMax = Bits(body, bit, n, true);
    const std::int64_t yMin = Bits(body, bit, n, true), yMax = Bits(body, bit, n, true);
    if (xMin != 0 || yMin != 0 || xMax < 0 || yMax < 0) return "frame RECT not from the origin";
    if (U16(body, header - 2) != 1) return "not one frame";
    int doActions = 0;
    Text problem = CheckTags(body, header, body.size(), true, doActions);
    if (problem.empty() && doActions != 1) problem = "not exactly one DoAction tag";
    return problem;
}

Text CheckBitmapTag(const Text& tag, std::uint16_t id, long width, long height) {
    if (tag.size() < 6 || (U16(tag, 0) & 63) != 63) return "bitmap tag without a long header";
    const int code = static_cast<int>(U16(tag, 0) >> 6);
    if (code != 20 && code != 36) return "not a lossless bitmap tag";
    if (U32(tag, 2) != tag.size() - 6) return "tag length does not match";
    const Text payload = tag.substr(6);
    if (payload.size() < 7 || U16(payload, 0) != id) return "wrong character id";
    if (static_cast<long>(U16(payload, 3)) != width || static_cast<long>(U16(payload, 5)) != height)
        return "wrong bitmap size";
    return CheckBitmapPayload(payload, code);
}

void Require(const std::string& message, const char* what) {
    if (message.empty()) return;
    std::fprintf(stderr, "%s: %s\n", what, message.c_str());
    std::abort();
}

}  // namespace tarvic::fuzz
