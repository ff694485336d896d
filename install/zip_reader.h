// Reads a zip archive from a seekable input: the end record found from the back, the
// central directory walked record by record, and one entry decoded at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "install/zip_result.h"
#include "install/zip_stream.h"

namespace tarvic {

// What the central directory says of an entry (Zip64 sizes and offset already resolved).
struct ZipEntry {
    std::string name;             // UTF-8, "/" and "\" as the archive wrote them
    std::uint64_t localHeaderOffset = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint16_t madeBy = 0;
    std::uint32_t externalAttributes = 0;
    bool folder = false;          // a trailing separator or a folder attribute
};

// The state while an archive is read.
struct ZipState {
    ZipInput* input = nullptr;
    std::uint64_t recordCount = 0;      // central directory records the end record announces
    std::uint64_t nextRecord = 0;       // position of the next central directory record
    std::uint64_t recordsRead = 0;
    ZipEntry entry;                     // the current file entry
    // Called for each folder entry NextZipEntry passes over; a nonzero result stops it.
    std::function<int(const ZipEntry&)> onFolder;
};

// Finds the end record (through the archive comment if need be) and makes the first file
// entry current.
int OpenZip(ZipState& state, ZipInput& input);
// Makes the next file entry current, passing over folder entries.
int NextZipEntry(ZipState& state);
// Decodes the entry whose local header is at headerOffset into output, checking its
// CRC-32. central gives the sizes of an entry whose local header defers them (flag bit 3);
// without it such an entry gives ZipSizesUnknown.
int ExtractZipEntry(ZipInput& input, std::uint64_t headerOffset, ZipOutput& output,
                    const ZipEntry* central = nullptr);

// The end of the entry whose local header is at headerOffset: its data's last byte + 1 (the
// header itself starts the span). Gives the header's failures as ExtractZipEntry does.
int LocalEntrySpan(ZipInput& input, std::uint64_t headerOffset, const ZipEntry* central, std::uint64_t& end);

// The method's name as tvunzip prints it.
const char* ZipMethodName(std::uint16_t method);

}  // namespace tarvic
