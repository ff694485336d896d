#include "ide/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <limits>

#include "compiler/compile.h"
#include "ide/numbers.h"
#include "ide/windows1252.h"

namespace tarvic::ide {
namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A file holding zero bytes is no text file: it reads as empty, and the next write replaces it.
bool Damaged(const QByteArray& bytes) { return bytes.contains('\0'); }

QString LineEndOf(const QByteArray& bytes) {
    int lf = bytes.indexOf('\n');
    if (lf > 0 && bytes[lf - 1] == '\r') return "\r\n";
    if (lf < 0 && bytes.contains('\r')) return "\r";
    return "\n";
}

QStringList SplitLines(const QString& text) {
    QString unified = text;
    unified.replace("\r\n", "\n").replace('\r', '\n');
    QStringList lines = unified.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

}  // namespace

TIniFile::TIniFile(QString fileName) : Name(std::move(fileName)) { Load(); }

void TIniFile::Load() {
    Sections.assign(1, TSection{});
    // Missing, a folder, a device, a pipe (never waited on) or far larger than settings are:
    // nothing to read.
    std::string data, reason;
    if (!ReadSourceFile(QFile::encodeName(Name).toStdString(), data, reason, std::size_t{64} << 20)) return;
    QByteArray bytes = QByteArray::fromStdString(data);
    if (Damaged(bytes)) return;
    Bom = bytes.startsWith("\xEF\xBB\xBF");
    if (Bom) bytes.remove(0, 3);
    Windows1252 = !IsUtf8(bytes);
    LineEnd = LineEndOf(bytes);
    const QString text = Windows1252 ? FromWindows1252(bytes) : QString::fromUtf8(bytes);
    for (const QString& line : SplitLines(text)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.contains(']')) {
            Sections.push_back(TSection{line, trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed(), {}});
            continue;
        }
        TLine entry{line, {}, {}};
        const qsizetype equals = line.indexOf('=');
        if (!trimmed.startsWith(';') && equals > 0 && !line.left(equals).trimmed().isEmpty()) {
            entry.Key = line.left(equals).trimmed();
            entry.Value = line.mid(equals + 1);
        }
        Sections.back().Lines.push_back(std::move(entry));
    }
}

const TIniFile::TSection* TIniFile::FindSection(const QString& section) const {
    for (std::size_t i = 1; i < Sections.size(); ++i)
        if (SameName(Sections[i].Name, section)) return &Sections[i];
    return nullptr;
}

int TIniFile::FindKey(const TSection& section, const QString& key) {
    for (std::size_t i = 0; i < section.Lines.size(); ++i)
        if (!section.Lines[i].Key.isEmpty() && SameName(section.Lines[i].Key, key)) return static_cast<int>(i);
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const TSection* found = FindSection(section);
    if (!found) return defaultValue;
    const int index = FindKey(*found, key);
    return index < 0 ? defaultValue : found->Lines[index].Value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return ParseInteger(ReadString(section, key, {})).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const std::optional<int> value = ParseInteger(ReadString(section, key, {}));
    return value ? *value != 0 : defaultValue;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const TSection* found = FindSection(section))
        for (const TLine& line : found->Lines)
            if (!line.Key.isEmpty()) keys << line.Key;
    return keys;
}

bool TIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const TSection* found = FindSection(section);
    return found && FindKey(*found, key) >= 0;
}

TIniFile::TLine TIniFile::KeyLine(const QString& key, const QString& value) {
    return TLine{key + '=' + value, key, value};
}

bool TIniFile::StorableValue(const QString& value) {
    return !value.contains('\r') && !value.contains('\n') && !value.contains(QChar(0));
}

namespace {

// A key reads back as written when its line is neither a comment nor a section header.
bool StorableKey(const QString& key) {
    return TIniFile::StorableValue(key) && !key.isEmpty() && key == key.trimmed() && !key.contains('=') &&
           !key.startsWith(';') && !key.startsWith('[');
}

bool StorableSection(const QString& section) {
    return TIniFile::StorableValue(section) && !section.isEmpty() && section == section.trimmed() &&
           !section.contains(']');
}

}  // namespace

template <typename Change>
bool TIniFile::Apply(Change change) {
    if (Updating > 0) {
        if (change(Sections)) Unsaved = true;
        return true;
    }
    std::vector<TSection> changed = Sections;
    if (!change(changed)) return true;  // nothing to write
    if (!Save(changed)) return false;
    Sections = std::move(changed);
    return true;
}

bool TIniFile::EndUpdate() {
    if (Updating == 0 || --Updating > 0 || !Unsaved) return true;
    Unsaved = false;
    return Save(Sections);
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (!StorableSection(section) || !StorableKey(key) || !StorableValue(value)) return false;
    return Apply([&](std::vector<TSection>& sections) {
        auto target = std::find_if(sections.begin() + 1, sections.end(),
                                   [&](const TSection& s) { return SameName(s.Name, section); });
        if (target == sections.end()) {
            sections.push_back(TSection{'[' + section + ']', section, {}});
            target = sections.end() - 1;
        }
        const int index = FindKey(*target, key);
        if (index >= 0) {
            if (target->Lines[index].Value == value) return false;
            target->Lines[index] = KeyLine(target->Lines[index].Key, value);
        } else {
            // After the section's last key, so that blank lines and comments below it stay below.
            auto last = target->Lines.end();
            while (last != target->Lines.begin() && (last - 1)->Key.isEmpty()) --last;
            target->Lines.insert(last, KeyLine(key, value));
        }
        return true;
    });
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteInteger(section, key, value ? 1 : 0);
}

bool TIniFile::DeleteKey(const QString& section, const QString& key) {
    return DeleteKeys(section, {key});
}

bool TIniFile::DeleteKeys(const QString& section, const QStringList& keys) {
    QSet<QString> folded;
    for (const QString& key : keys) folded.insert(key.toCaseFolded());
    return Apply([&](std::vector<TSection>& sections) {
        bool changed = false;
        for (std::size_t i = 1; i < sections.size(); ++i) {
            if (!SameName(sections[i].Name, section)) continue;
            // Only the first line of each key is the key's: a later duplicate stays hidden.
            QSet<QString> seen;
            auto& lines = sections[i].Lines;
            const auto kept = std::remove_if(lines.begin(), lines.end(), [&](const TLine& line) {
                if (line.Key.isEmpty()) return false;
                const QString name = line.Key.toCaseFolded();
                if (seen.contains(name)) return false;
                seen.insert(name);
                return folded.contains(name);
            });
            changed = kept != lines.end();
            lines.erase(kept, lines.end());
            break;
        }
        return changed;
    });
}

bool TIniFile::EraseSection(const QString& section) {
    return Apply([&](std::vector<TSection>& sections) {
        auto removed = std::remove_if(sections.begin() + 1, sections.end(),
                                      [&](const TSection& s) { return SameName(s.Name, section); });
        if (removed == sections.end()) return false;
        sections.erase(removed, sections.end());
        return true;
    });
}

std::vector<std::pair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const {
    std::vector<std::pair<QString, QString>> values;
    if (const TSection* found = FindSection(section))
        for (const TLine& line : found->Lines)
            if (!line.Key.isEmpty()) values.emplace_back(line.Key, line.Value);
    return values;
}

bool TIniFile::Save(const std::vector<TSection>& sections) {
    QString text;
    for (const TSection& section : sections) {
        if (!section.Header.isEmpty()) text += section.Header + LineEnd;
        for (const TLine& line : section.Lines) text += line.Text + LineEnd;
    }
    QSaveFile file(Name);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A file read as Windows-1252 becomes UTF-8 once it holds a character the code page lacks.
    bool windows1252 = Windows1252;
    QByteArray bytes;
    if (windows1252) {
        bytes = ToWindows1252(text);
        windows1252 = FromWindows1252(bytes) == text;
    }
    if (!windows1252) bytes = (Bom ? "\xEF\xBB\xBF" : "") + text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    Windows1252 = windows1252;
    return true;
}

}  // namespace tarvic::ide
