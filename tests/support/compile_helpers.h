// Compiling program texts in tests and looking into the movies they give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "compiler/source/errors.h"

namespace tarvic::test {

struct TOutcome {
    bool Ok = false;
    Bytes Image;             // the file image when Ok
    std::string Code;        // the error's code, or "" for a failure without position
    std::string Message;
    std::string FileName;
    int Line = 0;
    int Column = 0;
    TWarnings Warnings;
};

struct TCompileFlags {
    bool Debug = false;
    bool Obfuscate = false;
    bool NoOptimize = false;
    TCodePage CodePage = TCodePage::Utf8;
    std::string UnitsFolder;
};

// The compile of the environment's five arguments: fileName and its editor lines, Run,
// Debug and Obfuscate, with the options and the warnings list (emptied by the caller) beside
// them. Returns the outcome; a failure leaves as CompilerException (with a position, C4400
// for a checked unit) or CompileFailure (without).
TCompileOutcome CompileSource(const std::string& fileName, const std::vector<std::string>& lines,
                              bool run, bool debug, bool obfuscate, const TCompileOptions& options,
                              TWarnings& warnings);

// Puts a compile error's code, message and place into out.
void RecordError(const CompilerException& e, TOutcome& out);

// Compiles text as the editor's lines of fileName without writing anything.
TOutcome CompileText(const std::string& text, const TCompileFlags& flags = {},
                     const std::string& fileName = "/tmp/tarvic-test/Test.tvr");

// An error as tests compare it: code, message and place; "no error" for a success.
std::string Describe(const std::string& code, const std::string& message, int line, int column);
std::string Describe(const TOutcome& out);

// The uncompressed body of a CWS file image (everything after the 8-byte header).
Bytes MovieBody(const Bytes& image);

// The action bytes of the movie's DoAction tag (its whole payload).
Bytes DoActionPayload(const Bytes& image);

// Bytes from a text of hexadecimal pairs, spaces ignored: "96 02 00".
Bytes Hex(const std::string& pairs);
// Hexadecimal pairs separated by spaces, for readable failures.
std::string ToHex(const Bytes& bytes);
// Bytes from a text of '0' and '1', most significant bit first, the last byte padded with
// zero bits: the way a record's bit fields read in a test.
Bytes PackBits(const std::string& bits);
// A Push record of one inline string whose payload is exactly n bytes (n at least 2).
Bytes PushOfPayload(std::size_t n);
// The strings of the constant pool record that opens a DoAction payload, in their order;
// none when the payload has no pool.
std::vector<std::string> PoolOf(const Bytes& payload);

}  // namespace tarvic::test
