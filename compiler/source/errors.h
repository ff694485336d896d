// Error types shared by the whole compiler.
#pragma once

#include <stdexcept>
#include <string>

#include "compiler/compile.h"  // Bytes
#include "compiler/internal.h"

namespace tarvic {

// A compile error: the first problem ends the compile, at a source position.
class CompilerException : public std::runtime_error {
public:
    CompilerException(std::string code, const std::string& message, std::string fileName,
                      int column, int line)
        : std::runtime_error(message), Code(std::move(code)), Line(line), Column(column),
          FileName(std::move(fileName)) {}

    std::string Code;
    int Line;
    int Column;
    std::string FileName;
};

// The editor text ended before the program did; carries no position.
class EndOfFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text the compile's code cannot hold, found below the scanner (a string the movie cannot
// push): the compiler reading the text raises it as a compile error at its current token.
class TokenError : public std::runtime_error {
public:
    TokenError(std::string code, const std::string& message)
        : std::runtime_error(message), Code(std::move(code)) {}

    std::string Code;
};

// A failure without a source position: an unreadable source, an unwritable movie, a font.
class CompileFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvic
