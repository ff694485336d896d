#include "compiler/source/tokens.h"

namespace tarvic {

const std::array<std::string_view, KeywordCount> Keywords = {
    "PROGRAM", "USES", "IN", "UNIT", "INTERFACE", "IMPLEMENTATION", "VAR", "TYPE", "CONST",
    "BEGIN", "END", "PROCEDURE", "FUNCTION", "EXTERNAL", "CLASS", "CONSTRUCTOR", "AS",
    "PRIVATE", "PROTECTED", "PUBLIC", "PROPERTY", "READONLY", "WRITEONLY", "READ", "WRITE",
    "DEFAULT", "DEPRECATED", "NIL", "DIV", "MOD", "TRUE", "FALSE", "IF", "THEN", "FOR", "TO",
    "DOWNTO", "DO", "WITH", "ARRAY", "OF", "RECORD", "SET", "OBJECT", "INHERITED", "VIRTUAL",
    "OVERRIDE", "ABSTRACT", "SELF", "CASE", "ELSE", "REPEAT", "UNTIL", "WHILE", "OR", "AND",
    "XOR", "NOT", "SHL", "SHRI", "SHR", "EXIT", "FLOOR", "SQRT", "INTTOSTR", "FLOATTOSTR",
    "TRUNC", "SORT", "POS", "COPY", "LENGTH", "ORD", "CHR", "INC", "DEC", "BOOLTOSTR", "HIGH",
    "LOW", "ABS", "INCLUDE", "EXCLUDE", "TRACE",
};

}  // namespace tarvic
