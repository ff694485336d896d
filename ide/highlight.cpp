#include "ide/highlight.h"

#include <QStringList>
#include <vector>

#include "compiler/compile.h"

namespace tarvic::ide {
namespace {

const QSet<QString>& KeywordSet() {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (std::string_view word : KeywordTable()) set.insert(QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())));
        return set;
    }();
    return words;
}

struct TToken {
    QString Text;  // a word in upper case, or one character of punctuation (":=" kept whole)
    bool Word = false;
    bool FirstOnLine = false;
};

bool WordStart(QChar c) { return c.isLetter() || c == '_'; }
bool WordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

std::vector<TToken> Tokens(const QString& text) {
    std::vector<TToken> tokens;
    bool lineStart = true;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == '\n' || c == '\r') {
            lineStart = true;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == '{') {
            const qsizetype end = text.indexOf('}', i + 1);
            i = end < 0 ? n : end + 1;
        } else if (c == '(' && i + 1 < n && text[i + 1] == '*') {
            const qsizetype end = text.indexOf("*)", i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (c == '\'') {
            ++i;
            while (i < n && text[i] != '\'' && text[i] != '\n' && text[i] != '\r') ++i;
            if (i < n && text[i] == '\'') ++i;
            tokens.push_back({"'", false, std::exchange(lineStart, false)});
        } else if (WordStart(c)) {
            const qsizetype start = i;
            while (i < n && WordChar(text[i])) ++i;
            tokens.push_back({text.mid(start, i - start).toUpper(), true, std::exchange(lineStart, false)});
        } else if (c == ':' && i + 1 < n && text[i + 1] == '=') {
            tokens.push_back({":=", false, std::exchange(lineStart, false)});
            i += 2;
        } else {
            tokens.push_back({QString(c), false, std::exchange(lineStart, false)});
            ++i;
        }
    }
    return tokens;
}

}  // namespace

QSet<QString> KeywordsDeclaredAsNames(const QString& text) {
    const std::vector<TToken> tokens = Tokens(text);
    const QSet<QString>& keywords = KeywordSet();
    QSet<QString> declared;
    auto declare = [&](const TToken& token) {
        if (token.Word && keywords.contains(token.Text)) declared.insert(token.Text);
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        if (!token.Word) continue;
        const TToken* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
        const TToken* before = i > 0 ? &tokens[i - 1] : nullptr;
        if (before && before->Word &&
            (before->Text == "PROCEDURE" || before->Text == "FUNCTION" || before->Text == "CONSTRUCTOR"))
            declare(token);
        if (!next) continue;
        if (next->Text == "=" && (token.FirstOnLine || (before && (before->Text == "CONST" || before->Text == "TYPE"))))
            declare(token);
        // A list of names before ":": "a, Case, b: Integer".
        std::size_t end = i + 1;
        while (end + 1 < tokens.size() && tokens[end].Text == "," && tokens[end + 1].Word) end += 2;
        if (end < tokens.size() && tokens[end].Text == ":")
            for (std::size_t k = i; k < end; k += 2) declare(tokens[k]);
    }
    return declared;
}

QByteArray HighlightedKeywords(const QSet<QString>& declared) {
    QStringList words;
    for (std::string_view word : KeywordTable()) {
        const QString name = QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
        if (!declared.contains(name)) words << name.toLower();
    }
    return words.join(' ').toLatin1();
}

}  // namespace tarvic::ide
