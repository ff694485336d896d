// The settings file: an ini file kept by the rules Windows programs follow, so that files
// written by either side read the same.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tarvic::ide {

// Sections and keys are found without regard to case; a line is key=value, the value being
// the rest of the line as written; only a line that begins with ';' is a comment. A missing,
// unreadable or damaged file reads as empty. Every write saves the whole file at once through
// a temporary file renamed over it, so a failed write leaves the old file whole. A value, key
// or section name that a line could not hold (a line break or a zero character; a key with
// '=', a section with ']') is refused: nothing is stored and the write returns false.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return Name; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The value as an integer written as ParseInteger reads it, else defaultValue.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // "0" is false, any other integer true; a value that is no integer gives defaultValue.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // Each returns false, and leaves file and memory as they were, when the file cannot be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool DeleteKey(const QString& section, const QString& key);
    // Deletes several keys of a section at once.
    bool DeleteKeys(const QString& section, const QStringList& keys);
    bool EraseSection(const QString& section);
    // The keys of a section with their values, in file order, read in one pass.
    std::vector<std::pair<QString, QString>> ReadSectionValues(const QString& section) const;

    // Between BeginUpdate and EndUpdate the writes change only the memory; EndUpdate saves
    // the file once when something changed, and returns false when that save fails.
    void BeginUpdate() { ++Updating; }
    bool EndUpdate();
    // True when the text fits on one line of the file as the value of a key.
    static bool StorableValue(const QString& value);

private:
    struct TLine {
        QString Text;  // as written, without its line end
        QString Key;   // empty unless a key=value line
        QString Value;
    };
    struct TSection {
        QString Header;  // the "[name]" line as written; empty for the lines before any section
        QString Name;
        std::vector<TLine> Lines;
    };

    void Load();
    bool Save(const std::vector<TSection>& sections);
    // Applies change to a copy of the sections and keeps it once saved (at once in an update).
    template <typename Change>
    bool Apply(Change change);
    const TSection* FindSection(const QString& section) const;
    static int FindKey(const TSection& section, const QString& key);
    static TLine KeyLine(const QString& key, const QString& value);

    QString Name;
    bool Bom = false;          // a UTF-8 byte-order mark began the file and begins it again
    bool Windows1252 = false;  // the file was read as Windows-1252 and is written back so
    QString LineEnd = "\n";
    std::vector<TSection> Sections;
    int Updating = 0;
    bool Unsaved = false;  // changed during an update
};

}  // namespace tarvic::ide
