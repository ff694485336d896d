#include "ide/error_bar.h"

#include <QStringList>

namespace tarvic::ide {

namespace {

bool NameChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

}  // namespace

QString TokenAt(const QString& line, int column) {
    if (column < 0 || column >= line.size()) return {};
    const QChar c = line[column];
    qsizetype end = column + 1;
    if (c.isSpace()) return {};
    if (NameChar(c) || c == '$' || c == '#') {
        while (end < line.size() && (NameChar(line[end]) || (c.isDigit() && line[end] == '.' &&
                                                              end + 1 < line.size() && line[end + 1].isDigit())))
            ++end;
    } else if (c == '\'') {
        const qsizetype close = line.indexOf('\'', column + 1);
        end = close < 0 ? line.size() : close + 1;
    } else {
        static const QStringList pairs = {":=", "<=", ">=", "<>", "..", "(*", "*)", "//", "{$"};
        if (pairs.contains(line.mid(column, 2))) end = column + 2;
    }
    QString token = line.mid(column, end - column);
    if (token.size() > 40) token = token.left(40) + QChar(0x2026);
    return token;
}

QString ErrorBarText(const TDiagnostic& error, const QString& token, const QString& fileName) {
    const QString message = QString::fromStdString(error.Message);
    if (!error.HasPosition) return message;
    QString text = QString("%1:%2  %3").arg(error.Line).arg(error.Column).arg(message);
    if (!fileName.isEmpty()) text = fileName + " " + text;
    if (!token.isEmpty()) text += " \"" + token + "\"";
    return text;
}

}  // namespace tarvic::ide
