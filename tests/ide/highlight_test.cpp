// The editor's keywords are the scanner's, less the words the text declares as its own names.
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include "compiler/compile.h"
#include "compiler/source/tokens.h"
#include "ide/editor.h"
#include "ide/highlight.h"

namespace tarvic::ide {
namespace {

TEST(Highlight, TheKeywordTableIsTheScanners) {
    const std::vector<std::string_view> table = KeywordTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(KeywordCount));
    for (std::size_t k = 0; k < table.size(); ++k) EXPECT_EQ(FindKeyword(table[k]), k) << table[k];
    const QByteArray words = HighlightedKeywords({"CASE"});
    EXPECT_TRUE(words.startsWith("program uses in unit "));
    EXPECT_TRUE(words.contains(" trace"));
    EXPECT_FALSE(words.split(' ').contains("case"));
}

TEST(Highlight, WordsDeclaredAsNames) {
    const struct {
        const char* Text;
        QSet<QString> Declared;
    } cases[] = {
        {"const\n  Case = 4;  { a square's side }\n", {"CASE"}},
        {"const Default = 1; type Set = Integer;", {"DEFAULT", "SET"}},
        {"var a, Length, b: Integer;", {"LENGTH"}},
        {"function Copy(Sort: Integer): string;", {"COPY", "SORT"}},
        {"procedure Trace;", {"TRACE"}},
        // Keywords where keywords are expected, and words in comments and strings.
        {"begin\n  case x of\n    1: y := Length(s);\n  end;\n  if Self = nil then Exit\nend.", {}},
        {"{ Case: no }\n(* Copy: no *)\n// Sort: no\ns := 'Pos: no';", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeywordsDeclaredAsNames(c.Text), c.Declared) << c.Text;
}

TEST(Highlight, AConstantNamedCaseIsNotBoldButTheStatementsWordsAre) {
    QsciScintilla editor;
    ConfigureEditor(&editor);
    SetEditorText(&editor, "program P;\nconst\n  Case = 4;\nbegin\n  for i := 0 to Case do\nend.\n", "\n");
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    auto style = [&](int line, const char* word) {
        const int at = static_cast<int>(editor.positionFromLineIndex(line, editor.text(line).indexOf(word)));
        return editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at));
    };
    EXPECT_EQ(style(4, "for"), QsciLexerPascal::Keyword);
    EXPECT_EQ(style(4, "do"), QsciLexerPascal::Keyword);
    EXPECT_NE(style(4, "Case"), QsciLexerPascal::Keyword);
    EXPECT_NE(style(2, "Case"), QsciLexerPascal::Keyword);
}

}  // namespace
}  // namespace tarvic::ide
