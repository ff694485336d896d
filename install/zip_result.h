// Result codes of the zip reader: 0 is success, every other value a failure.
#pragma once

namespace tarvic {

enum ZipResult : int {
    ZipOk = 0,
    ZipBadCrc = -1,              // CRC-32 of the written data differs from the expected one
    ZipWriteRefused = -2,        // the destination refused a write
    ZipTruncated = -3,           // the archive stream ended early
    ZipBadData = -4,             // bad local header signature, or corrupt compressed data
    ZipUnsupportedMethod = -6,   // compression method not supported
    ZipEncrypted = -7,           // encrypted entry
    ZipBadCentralRecord = -9,    // bad central directory record
    ZipNoMoreEntries = -10,      // no more entries
    ZipNoEndRecord = -11,        // archive shorter than 22 bytes, or no end record found
    ZipUnsafeName = -12,         // absolute name, drive letter or ".." leaving the destination
    ZipSpanned = -13,            // the archive spans several disks
    ZipLinkInPath = -14,         // a symbolic link among the folders of the target
    ZipSizeMismatch = -15,       // the data decodes to more or fewer bytes than declared
    ZipSizesUnknown = -16,       // sizes follow the data and no central record gives them
    ZipOverlap = -17,            // the entry's header or data lie in another entry's span
};

}  // namespace tarvic
