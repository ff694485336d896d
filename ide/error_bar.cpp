#include "ide/error_bar.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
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

QString ErrorBarText(QsciScintilla* editor, const QString& shownFile, const TDiagnostic& error) {
    if (!error.HasPosition) return ErrorBarText(error, {});
    const QFileInfo file(QString::fromStdString(error.FileName));
    if (file.absoluteFilePath().compare(QFileInfo(shownFile).absoluteFilePath(), Qt::CaseInsensitive) != 0)
        return ErrorBarText(error, {}, file.fileName());
    QString text = editor->text(error.Line - 1);
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    return ErrorBarText(error, TokenAt(text, error.Column - 1));
}

}  // namespace tarvic::ide
