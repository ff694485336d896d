// Tables of errors: each case names a text and the error its compile (or scan) must stop at.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "compiler/source/errors.h"
#include "tests/support/compile_helpers.h"

namespace tarvic::test {

struct TErrorCase {
    std::string Name;  // what a failure names (in a parameterised table: letters, digits, "_")
    std::string Text;  // the text compiled or scanned
    std::string Code;
    std::string Message;
    int Line = 0;
    int Column = 0;
    std::string File = {};  // when not empty, the file the error must name
};

inline void PrintTo(const TErrorCase& c, std::ostream* os) { *os << c.Name; }
inline std::string CaseName(const testing::TestParamInfo<TErrorCase>& info) { return info.param.Name; }

// Passes when the outcome or the exception is c's error: code, message, place and, when c
// names one, file. A failure shows both errors and the text.
testing::AssertionResult StopsAt(const TOutcome& out, const TErrorCase& c);
testing::AssertionResult StopsAt(const CompilerException& e, const TErrorCase& c);

}  // namespace tarvic::test
