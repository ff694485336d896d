// The red error bar's text: where the error is and, when it is at a token, that token.
#pragma once

#include <QString>

#include "compiler/compile.h"

class QsciScintilla;

namespace tarvic::ide {

// The token that begins at column (from 0) of line: a name, a number, a string, a comment's
// opening or a symbol (":=", "<=", ">=", "<>", ".." whole); empty at a blank or past the end.
// A token longer than 40 characters is cut there and ends with "…".
QString TokenAt(const QString& line, int column);

// "12:5  Unexpected token. \"begin\"": the place, two spaces, the message as the compiler
// gives it, and the token in double quotes when there is one. fileName goes before the place
// when the error is in another file than the one shown; no place for an error without one.
QString ErrorBarText(const TDiagnostic& error, const QString& token, const QString& fileName = {});

// The bar's text for error while editor shows shownFile: the token is read from the editor's
// line when the error is in that file; another file's name goes before the place.
QString ErrorBarText(QsciScintilla* editor, const QString& shownFile, const TDiagnostic& error);

}  // namespace tarvic::ide
