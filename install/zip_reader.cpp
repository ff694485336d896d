#include "install/zip_reader.h"

#include <array>
#include <vector>

#include "install/zip_blocks.h"
#include "install/zip_decoders.h"
#include "install/zip_names.h"

namespace tarvic {

namespace {

constexpr std::uint32_t EndSignature = 0x06054B50;
constexpr std::uint32_t CentralSignature = 0x02014B50;
constexpr std::uint32_t LocalSignature = 0x04034B50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t Zip64EndSignature = 0x06064B50;
constexpr std::size_t EndSize = 22, CentralSize = 46, LocalSize = 30;
constexpr std::size_t Zip64LocatorSize = 20, Zip64EndSize = 56;
constexpr std::uint16_t Zip64ExtraTag = 0x0001;
constexpr std::uint32_t Unknown32 = 0xFFFFFFFF;
constexpr std::uint16_t Unknown16 = 0xFFFF;
constexpr std::uint16_t FlagEncrypted = 1, FlagDataDescriptor = 8, FlagUtf8 = 0x800;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(U16(p)) | static_cast<std::uint32_t>(U16(p + 2)) << 16;
}
std::uint64_t U64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(U32(p)) | static_cast<std::uint64_t>(U32(p + 4)) << 32;
}

bool ReadExact(ZipInput& input, std::uint64_t pos, void* buffer, std::size_t n) {
    return input.ReadAt(pos, buffer, n) == n;
}

// The end record's position: the last 22 bytes, else the last signature met going back.
int FindEndRecord(ZipInput& input, std::uint64_t& at) {
    const std::uint64_t size = input.Size();
    if (size < EndSize) return ZipNoEndRecord;
    std::array<std::uint8_t, EndSize> window{};
    std::uint64_t p = size - EndSize;
    if (!ReadExact(input, p, window.data(), EndSize)) return ZipNoEndRecord;
    if (U32(window.data()) == EndSignature) {
        at = p;
        return ZipOk;
    }
    // Windows of 22 bytes stepping back by 18 overlap by 4, so no signature is cut.
    while (p > 0) {
        p = p > 18 ? p - 18 : 0;
        if (!ReadExact(input, p, window.data(), EndSize)) return ZipNoEndRecord;
        for (std::size_t i = EndSize - 4 + 1; i-- > 0;) {
            if (U32(window.data() + i) == EndSignature) {
                at = p + i;
                return ZipOk;
            }
        }
    }
    return ZipNoEndRecord;
}

// Takes the record count and directory offset from the Zip64 end record when the end
// record is preceded by its locator.
int ReadZip64End(ZipInput& input, std::uint64_t endAt, ZipState& state) {
    if (endAt < Zip64LocatorSize) return ZipOk;
    std::array<std::uint8_t, Zip64EndSize> b{};
    if (!ReadExact(input, endAt - Zip64LocatorSize, b.data(), Zip64LocatorSize) ||
        U32(b.data()) != Zip64LocatorSignature)
        return ZipOk;
    if (U32(b.data() + 4) != 0 || U32(b.data() + 16) > 1) return ZipSpanned;
    const std::uint64_t recordAt = U64(b.data() + 8);
    if (!ReadExact(input, recordAt, b.data(), Zip64EndSize) || U32(b.data()) != Zip64EndSignature)
        return ZipNoEndRecord;
    if (U32(b.data() + 16) != 0 || U32(b.data() + 20) != 0) return ZipSpanned;
    state.recordCount = U64(b.data() + 32);
    state.nextRecord = U64(b.data() + 48);
    return ZipOk;
}

// Replaces the 32-bit fields marked unknown with those of the Zip64 extra field, in its
// order; false when the field lacks one of them.
bool ApplyZip64Extra(const std::vector<std::uint8_t>& extra, std::uint64_t* fields[],
                     std::size_t count) {
    std::size_t wanted = 0;
    for (std::size_t i = 0; i < count; ++i) wanted += *fields[i] == Unknown32 ? 1 : 0;
    if (wanted == 0) return true;
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint16_t tag = U16(&extra[at]);
        const std::size_t length = U16(&extra[at + 2]);
        const std::size_t body = at + 4;
        if (body + length > extra.size()) break;
        if (tag == Zip64ExtraTag) {
            std::size_t read = body;
            for (std::size_t i = 0; i < count; ++i) {
                if (*fields[i] != Unknown32) continue;
                if (read + 8 > body + length) return false;
                *fields[i] = U64(&extra[read]);
                read += 8;
            }
            return true;
        }
        at = body + length;
    }
    return false;
}

bool HasFolderAttribute(const ZipEntry& e) {
    constexpr std::uint32_t MsDosFolder = 0x10;
    constexpr unsigned UnixHost = 3;
    constexpr std::uint32_t UnixTypeMask = 0170000, UnixFolder = 0040000;
    if ((e.externalAttributes & MsDosFolder) != 0) return true;
    return (e.madeBy >> 8) == UnixHost && ((e.externalAttributes >> 16) & UnixTypeMask) == UnixFolder;
}

// Reads the central record at state.nextRecord into state.entry and moves past it.
int ReadCentralRecord(ZipState& state) {
    ZipInput& input = *state.input;
    std::array<std::uint8_t, CentralSize> h{};
    if (!ReadExact(input, state.nextRecord, h.data(), CentralSize)) return ZipTruncated;
    if (U32(h.data()) != CentralSignature) return ZipBadCentralRecord;
    const std::size_t nameLength = U16(&h[28]), extraLength = U16(&h[30]);
    const std::size_t commentLength = U16(&h[32]);
    std::string rawName(nameLength, '\0');
    std::vector<std::uint8_t> extra(extraLength);
    const std::uint64_t namesAt = state.nextRecord + CentralSize;
    if (!ReadExact(input, namesAt, rawName.data(), nameLength) ||
        !ReadExact(input, namesAt + nameLength, extra.data(), extraLength))
        return ZipTruncated;
    state.nextRecord = namesAt + nameLength + extraLength + commentLength;

    ZipEntry& e = state.entry;
    e.madeBy = U16(&h[4]);
    e.flags = U16(&h[8]);
    e.method = U16(&h[10]);
    e.crc32 = U32(&h[16]);
    e.compressedSize = U32(&h[20]);
    e.uncompressedSize = U32(&h[24]);
    e.externalAttributes = U32(&h[38]);
    e.localHeaderOffset = U32(&h[42]);
    std::uint64_t* wide[] = {&e.uncompressedSize, &e.compressedSize, &e.localHeaderOffset};
    if (!ApplyZip64Extra(extra, wide, 3)) return ZipBadCentralRecord;
    e.name = DecodeEntryName(rawName, (e.flags & FlagUtf8) != 0);
    e.folder = IsFolderName(e.name) || HasFolderAttribute(e);
    return ZipOk;
}

int Decode(std::uint16_t method, std::uint16_t flags, InputBlocks& in, OutputWindow& out) {
    switch (method) {
        case 0: return DecodeStored(in, out);
        case 1: return DecodeShrunk(in, out);
        case 6: return DecodeImploded(in, out, (flags & 2) != 0, (flags & 4) != 0);
        default: return DecodeDeflated(in, out);
    }
}

bool Supported(std::uint16_t method) { return method == 0 || method == 1 || method == 6 || method == 8; }

// What a local header says of its entry's data, with the central record's sizes and CRC
// when the header defers them (flag bit 3).
struct LocalEntry {
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t dataAt = 0;
};

int ReadLocalHeader(ZipInput& input, std::uint64_t headerOffset, const ZipEntry* central, LocalEntry& local) {
    std::array<std::uint8_t, LocalSize> h{};
    if (!ReadExact(input, headerOffset, h.data(), LocalSize)) return ZipTruncated;
    if (U32(h.data()) != LocalSignature) return ZipBadData;
    local.flags = U16(&h[6]);
    local.method = U16(&h[8]);
    local.crc = U32(&h[14]);
    local.compressedSize = U32(&h[18]);
    local.uncompressedSize = U32(&h[22]);
    const std::size_t nameLength = U16(&h[26]), extraLength = U16(&h[28]);
    // An encrypted entry is refused whatever its method, strong encryption (99) included.
    if ((local.flags & FlagEncrypted) != 0) return ZipEncrypted;
    if (!Supported(local.method)) return ZipUnsupportedMethod;
    local.dataAt = headerOffset + LocalSize + nameLength + extraLength;
    if ((local.flags & FlagDataDescriptor) != 0) {
        // The sizes and CRC follow the data; the central directory holds them too.
        if (central == nullptr) return ZipSizesUnknown;
        local.crc = central->crc32;
        local.compressedSize = central->compressedSize;
        local.uncompressedSize = central->uncompressedSize;
    } else if (local.compressedSize == Unknown32 || local.uncompressedSize == Unknown32) {
        std::vector<std::uint8_t> extra(extraLength);
        if (!ReadExact(input, headerOffset + LocalSize + nameLength, extra.data(), extraLength))
            return ZipTruncated;
        std::uint64_t* wide[] = {&local.uncompressedSize, &local.compressedSize};
        if (!ApplyZip64Extra(extra, wide, 2)) return ZipBadData;
    }
    return ZipOk;
}

}  // namespace

int OpenZip(ZipState& state, ZipInput& input) {
    state = ZipState{nullptr, 0, 0, 0, {}, std::move(state.onFolder)};
    state.input = &input;
    std::uint64_t endAt = 0;
    if (const int r = FindEndRecord(input, endAt); r != ZipOk) return r;
    std::array<std::uint8_t, EndSize> end{};
    if (!ReadExact(input, endAt, end.data(), EndSize)) return ZipNoEndRecord;
    const std::uint16_t disk = U16(&end[4]), directoryDisk = U16(&end[6]);
    state.recordCount = U16(&end[10]);
    state.nextRecord = U32(&end[16]);
    // The comment (length at offset 20) follows the record and says nothing we use.
    if ((disk != 0 && disk != Unknown16) || (directoryDisk != 0 && directoryDisk != Unknown16))
        return ZipSpanned;
    if (const int r = ReadZip64End(input, endAt, state); r != ZipOk) return r;
    state.recordsRead = 0;
    return NextZipEntry(state);
}

int NextZipEntry(ZipState& state) {
    for (;;) {
        if (state.recordsRead >= state.recordCount) return ZipNoMoreEntries;
        ++state.recordsRead;
        if (const int r = ReadCentralRecord(state); r != ZipOk) return r;
        if (!state.entry.folder) return ZipOk;
        if (state.onFolder) {
            if (const int r = state.onFolder(state.entry); r != ZipOk) return r;
        }
    }
}

int LocalEntrySpan(ZipInput& input, std::uint64_t headerOffset, const ZipEntry* central, std::uint64_t& end) {
    LocalEntry local;
    if (const int r = ReadLocalHeader(input, headerOffset, central, local); r != ZipOk) return r;
    // Sizes read from the archive may be anything: a span past the end of numbers is refused.
    if (local.compressedSize > ~std::uint64_t{0} - local.dataAt) return ZipBadData;
    end = local.dataAt + local.compressedSize;
    return ZipOk;
}

int ExtractZipEntry(ZipInput& input, std::uint64_t headerOffset, ZipOutput& output,
                    const ZipEntry* central) {
    LocalEntry local;
    if (const int r = ReadLocalHeader(input, headerOffset, central, local); r != ZipOk) return r;
    const auto [method, flags, crc, compressedSize, uncompressedSize, dataAt] = local;
    InputBlocks in(input, dataAt, compressedSize);
    OutputWindow out(output, uncompressedSize);
    int r = Decode(method, flags, in, out);
    if (!out.Flush() && r == ZipOk) r = ZipWriteRefused;
    if (r == ZipOk && out.Total() != uncompressedSize) r = ZipSizeMismatch;
    if (r == ZipOk && out.Crc() != crc) r = ZipBadCrc;
    return r;
}

const char* ZipMethodName(std::uint16_t method) {
    switch (method) {
        case 0: return "stored";
        case 1: return "shrunk";
        case 6: return "imploded";
        case 8: return "deflated";
        default: return "unsupported";
    }
}

}  // namespace tarvic
