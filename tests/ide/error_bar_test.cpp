// The error bar's text: the place, the compiler's message, the token at the place.
#include <gtest/gtest.h>

#include "ide/error_bar.h"

namespace tarvic::ide {
namespace {

TEST(ErrorBar, TheTokenAtTheErrorsColumn) {
    const struct {
        const char* Line;
        int Column;
        const char* Token;
    } cases[] = {
        {"  if x then begin", 12, "begin"}, {"  x := 12.5;", 7, "12.5"}, {"  x := $FF;", 7, "$FF"},
        {"  s := 'two words' + t;", 7, "'two words'"}, {"  s := 'open", 7, "'open"},
        {"  x := y;", 4, ":="}, {"  a[1..2]", 5, ".."}, {"  x + ;", 4, "+"}, {"  x ;", 3, ""},
        {"end", 3, ""}, {"", 0, ""}, {"  Name_2 := 1", 2, "Name_2"},
    };
    for (const auto& c : cases) EXPECT_EQ(TokenAt(c.Line, c.Column), c.Token) << c.Line << " @" << c.Column;
    EXPECT_EQ(TokenAt(QString(60, 'a'), 0), QString(40, 'a') + QChar(0x2026));
}

TEST(ErrorBar, PlaceMessageAndToken) {
    TDiagnostic error{"P0702", "Unexpected token drop", "/p/P.tvr", 12, 5, true};
    EXPECT_EQ(ErrorBarText(error, "begin"), "12:5  Unexpected token drop \"begin\"");
    EXPECT_EQ(ErrorBarText(error, ""), "12:5  Unexpected token drop");
    EXPECT_EQ(ErrorBarText(error, "", "U.pas"), "U.pas 12:5  Unexpected token drop");
    error.HasPosition = false;
    EXPECT_EQ(ErrorBarText(error, "begin"), "Unexpected token drop");
}

}  // namespace
}  // namespace tarvic::ide
