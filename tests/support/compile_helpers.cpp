#include "tests/support/compile_helpers.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

#include "compiler/actions/push.h"

namespace tarvic::test {

TCompileOutcome CompileSource(const std::string& fileName, const std::vector<std::string>& lines,
                              bool run, bool debug, bool obfuscate, const TCompileOptions& options,
                              TWarnings& warnings) {
    TCompileRequest request;
    request.FileName = fileName;
    request.Lines = lines;
    request.UseLines = true;
    request.Run = run;
    request.Debug = debug;
    request.Obfuscate = obfuscate;
    request.Options = options;
    TCompileOutcome out = Compile(request);
    warnings.insert(warnings.end(), out.Warnings.begin(), out.Warnings.end());
    const TDiagnostic& e = out.Error;
    if (out.Status == TCompileStatus::UnitChecked || (out.Status == TCompileStatus::Failed && e.HasPosition))
        throw CompilerException(e.Code, e.Message, e.FileName, e.Column, e.Line);
    if (out.Status == TCompileStatus::Failed) throw CompileFailure(e.Message);
    return out;
}

void RecordError(const CompilerException& e, TOutcome& out) {
    out.Code = e.Code;
    out.Message = e.what();
    out.FileName = e.FileName;
    out.Line = e.Line;
    out.Column = e.Column;
}

TOutcome CompileText(const std::string& text, const TCompileFlags& flags,
                     const std::string& fileName) {
    TCompileOptions options;
    options.NoOptimize = flags.NoOptimize;
    options.CodePage = flags.CodePage;
    options.UnitsFolder = flags.UnitsFolder;
    TOutcome out;
    try {
        auto result = CompileSource(fileName, SplitLines(text), false, flags.Debug,
                                    flags.Obfuscate, options, out.Warnings);
        out.Ok = true;
        out.Image = std::move(result.Image);
    } catch (const CompilerException& e) {
        RecordError(e, out);
    } catch (const std::exception& e) {
        out.Message = e.what();
    }
    return out;
}

std::string Describe(const std::string& code, const std::string& message, int line, int column) {
    return code + " \"" + message + "\" at " + std::to_string(line) + ":" + std::to_string(column);
}

std::string Describe(const TOutcome& out) {
    if (out.Ok) return "no error";
    return Describe(out.Code, out.Message, out.Line, out.Column);
}

Bytes MovieBody(const Bytes& image) {
    if (image.size() < 8) throw std::runtime_error("not a movie");
    const auto length = static_cast<unsigned char>(image[4]) | static_cast<unsigned char>(image[5]) << 8 |
                        static_cast<unsigned char>(image[6]) << 16 | static_cast<unsigned long>(static_cast<unsigned char>(image[7])) << 24;
    Bytes body(length - 8, '\0');
    uLongf size = static_cast<uLongf>(body.size());
    if (uncompress(reinterpret_cast<Bytef*>(body.data()), &size,
                   reinterpret_cast<const Bytef*>(image.data() + 8),
                   static_cast<uLong>(image.size() - 8)) != Z_OK || size != body.size())
        throw std::runtime_error("bad zlib body");
    return body;
}

Bytes DoActionPayload(const Bytes& image) {
    const Bytes body = MovieBody(image);
    const int rectBits = 5 + 4 * ((static_cast<unsigned char>(body[0]) >> 3) & 31);
    std::size_t at = static_cast<std::size_t>((rectBits + 7) / 8) + 4;
    while (at + 2 <= body.size()) {
        const unsigned head = static_cast<unsigned char>(body[at]) | static_cast<unsigned char>(body[at + 1]) << 8;
        at += 2;
        std::size_t length = head & 63;
        if (length == 63) {
            length = static_cast<unsigned char>(body[at]) | static_cast<unsigned char>(body[at + 1]) << 8 |
                     static_cast<unsigned char>(body[at + 2]) << 16 | static_cast<std::size_t>(static_cast<unsigned char>(body[at + 3])) << 24;
            at += 4;
        }
        if ((head >> 6) == 12) return body.substr(at, length);
        at += length;
    }
    throw std::runtime_error("no DoAction tag");
}

Bytes Hex(const std::string& pairs) {
    Bytes out;
    std::string digits;
    for (char c : pairs) {
        if (c == ' ') continue;
        digits += c;
        if (digits.size() == 2) {
            out += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return out;
}

Bytes PackBits(const std::string& bits) {
    Bytes out((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
    return out;
}

std::string ToHex(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", b);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

Bytes PushOfPayload(std::size_t n) { return PushInlineString(std::string(n - 2, 'x')); }

std::vector<std::string> PoolOf(const Bytes& payload) {
    std::vector<std::string> pool;
    if (payload.size() < 5 || static_cast<unsigned char>(payload[0]) != 0x88) return pool;
    const unsigned count = static_cast<unsigned char>(payload[3]) | static_cast<unsigned char>(payload[4]) << 8;
    for (std::size_t at = 5; pool.size() < count && at < payload.size();) {
        const std::size_t end = payload.find('\0', at);
        if (end == Bytes::npos) break;
        pool.push_back(payload.substr(at, end - at));
        at = end + 1;
    }
    return pool;
}

}  // namespace tarvic::test
