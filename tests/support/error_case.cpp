#include "tests/support/error_case.h"

namespace tarvic::test {
namespace {

std::string DescribeIn(const std::string& code, const std::string& message, const std::string& file, int line,
                       int column) {
    return Describe(code, message, line, column) + (file.empty() ? "" : " in " + file);
}

}  // namespace

testing::AssertionResult StopsAt(const TOutcome& out, const TErrorCase& c) {
    const std::string expected = DescribeIn(c.Code, c.Message, c.File, c.Line, c.Column);
    const std::string actual =
        out.Ok ? "no error" : DescribeIn(out.Code, out.Message, c.File.empty() ? "" : out.FileName, out.Line, out.Column);
    if (actual == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << c.Name << ": expected " << expected << "\n  but got " << actual
                                       << "\n  for the text:\n" << c.Text;
}

testing::AssertionResult StopsAt(const CompilerException& e, const TErrorCase& c) {
    TOutcome out;
    RecordError(e, out);
    return StopsAt(out, c);
}

}  // namespace tarvic::test
