#include "compiler/codegen/push.h"

#include <cstring>

#include "compiler/codegen/action_codes.h"
#include "compiler/movie/swf_encoding.h"

namespace tarvic {

namespace {

enum : char { ItemString = 0, ItemNull = 2, ItemUndefined = 3, ItemRegister = 4,
              ItemBoolean = 5, ItemDouble = 6, ItemInteger = 7, ItemPoolIndex = 8 };

Bytes PushItem(char type, const Bytes& value) {
    Bytes item(1, type);
    item += value;
    return ActionRecord(act::Push, item);
}

std::uint32_t ReadLong(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

bool StartsWith(const Bytes& f, const char (&head)[5]) { return f.compare(0, 4, head, 4) == 0; }

}  // namespace

Bytes ActionRecord(std::uint8_t code, const Bytes& payload) {
    Bytes r(1, static_cast<char>(code));
    if (act::HasPayload(code)) {
        r += SwfWord(static_cast<std::int64_t>(payload.size()));
        r += payload;
    }
    return r;
}

Bytes PushInteger(std::int32_t value) { return PushItem(ItemInteger, SwfLong(value)); }

Bytes PushDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return PushItem(ItemDouble, SwfLong(static_cast<std::uint32_t>(bits >> 32)) +
                                    SwfLong(static_cast<std::uint32_t>(bits)));
}

Bytes PushBoolean(bool value) { return PushItem(ItemBoolean, Bytes(1, value ? 1 : 0)); }
Bytes PushRegister(std::uint8_t reg) { return PushItem(ItemRegister, Bytes(1, static_cast<char>(reg))); }
Bytes PushPoolIndex(std::uint8_t index) { return PushItem(ItemPoolIndex, Bytes(1, static_cast<char>(index))); }
Bytes PushInlineString(const Bytes& s) { return PushItem(ItemString, s + '\0'); }
Bytes PushNull() { return PushItem(ItemNull, {}); }
Bytes PushUndefined() { return PushItem(ItemUndefined, {}); }

Bytes StoreRegister(std::uint8_t reg) {
    return ActionRecord(act::StoreRegister, Bytes(1, static_cast<char>(reg)));
}

Bytes JumpRecord(int offset) { return ActionRecord(act::Jump, SwfWord(offset)); }
Bytes IfRecord(int offset) { return ActionRecord(act::If, SwfWord(offset)); }

std::optional<std::int32_t> IsIntegerPush(const Bytes& f) {
    if (f.size() != 8 || !StartsWith(f, "\x96\x05\x00\x07")) return std::nullopt;
    return static_cast<std::int32_t>(ReadLong(f, 4));
}

std::optional<double> IsNumberPush(const Bytes& f) {
    if (auto i = IsIntegerPush(f)) return static_cast<double>(*i);
    if (f.size() != 12 || !StartsWith(f, "\x96\x09\x00\x06")) return std::nullopt;
    const std::uint64_t bits = (static_cast<std::uint64_t>(ReadLong(f, 4)) << 32) | ReadLong(f, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Bytes SubtractCode(const Bytes& a, const Bytes& b) {
    const auto x = IsIntegerPush(a);
    const auto y = IsIntegerPush(b);
    if (x && y)
        return PushInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(*x) -
                                                     static_cast<std::uint32_t>(*y)));
    return a + b + static_cast<char>(act::Subtract);
}

}  // namespace tarvic
