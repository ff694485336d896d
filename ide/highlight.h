// The keywords the editor shows in bold: the compiler's own keyword table, less the words a
// text declares as names of its own (a constant "Case", a function "Copy"), which the
// compiler then reads as those names wherever it expects no keyword.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace tarvic::ide {

// The words of the keyword table that text declares: a name before ":" (not ":="), the names
// of a list before it, a name first on its line or after "const"/"type" before "=", a name
// after "procedure", "function" or "constructor". Comments and strings are skipped. Upper case.
QSet<QString> KeywordsDeclaredAsNames(const QString& text);

// The keyword table without the declared words, in lower case, separated by spaces, as the
// highlighter takes its list.
QByteArray HighlightedKeywords(const QSet<QString>& declared);

}  // namespace tarvic::ide
