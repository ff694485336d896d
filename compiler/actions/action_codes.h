// AVM1 action codes that the compiler emits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/internal.h"

namespace tarvic::act {

enum : std::uint8_t {
    End = 0x00, Subtract = 0x0B, Multiply = 0x0C, Divide = 0x0D, And = 0x10, Or = 0x11,
    Not = 0x12, Pop = 0x17, ToInteger = 0x18, GetVariable = 0x1C, SetVariable = 0x1D,
    StringAdd = 0x21, Trace = 0x26, MBStringLength = 0x31, MBStringExtract = 0x35,
    MBCharToAscii = 0x36, MBAsciiToChar = 0x37, Delete = 0x3A, DefineLocal = 0x3C,
    CallFunction = 0x3D, Return = 0x3E, Modulo = 0x3F, NewObject = 0x40, DefineLocal2 = 0x41,
    InitArray = 0x42, InitObject = 0x43, Add2 = 0x47, Less2 = 0x48, Equals2 = 0x49,
    ToString = 0x4B, PushDuplicate = 0x4C, StackSwap = 0x4D, GetMember = 0x4E, SetMember = 0x4F,
    Increment = 0x50, Decrement = 0x51, CallMethod = 0x52, NewMethod = 0x53, BitAnd = 0x60, BitOr = 0x61,
    BitXor = 0x62, BitLShift = 0x63, BitRShift = 0x64, BitURShift = 0x65, Greater = 0x67,
    Extends = 0x69, StoreRegister = 0x87, ConstantPool = 0x88, DefineFunction2 = 0x8E,
    With = 0x94, Push = 0x96, Jump = 0x99, If = 0x9D,
};

// Records with a code of $80 and above carry a 16-bit payload length.
inline constexpr bool HasPayload(std::uint8_t code) { return code >= 0x80; }

// The little-endian 16-bit word at `at`.
inline unsigned Word(const char* at) {
    return static_cast<unsigned char>(at[0]) | (static_cast<unsigned>(static_cast<unsigned char>(at[1])) << 8);
}

// The length of the record at `at` of a fragment, or 0 when the fragment ends inside it.
inline std::size_t RecordLength(std::string_view f, std::size_t at) {
    if (!HasPayload(static_cast<std::uint8_t>(f[at]))) return 1;
    if (at + 3 > f.size()) return 0;
    const std::size_t length = 3 + Word(f.data() + at + 1);
    return at + length > f.size() ? 0 : length;
}

// DefineFunction2 flag words.
inline constexpr std::uint16_t FlagsPreloadThisSuper = 0x0019;
inline constexpr std::uint16_t FlagsSuppressAll = 0x002A;

}  // namespace tarvic::act
