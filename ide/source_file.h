// The state of one editor tab, and the list of open files in tab order.
#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "ide/editor.h"
#include "ide/text_file.h"

namespace tarvic::ide {

// Character indexes count a line break as two characters.
struct TSourceFile {
    QString Text;       // valid while another tab is active
    int SelStart = 0;
    int SelEnd = 0;
    int TopLine = 0;    // first visible line
    int LeftChar = 0;   // first visible column
    bool Modified = false;
    int TabIndex = 0;
    TTextEncoding Encoding;  // how the file is written back
    TDiskState Disk;         // the file as last read or saved, to see another program's changes
    // The tab's own editor document: its text, undo history, markers and fold levels, shown
    // in the one editor while the tab is active.
    TEditorDocument Document;
    // Lines whose fold is collapsed, kept while another tab is shown.
    std::vector<int> FoldedLines;
    bool Unsaved = false;  // a new text never saved: modified whatever its undo history
};

// Full paths with their tab's state, in tab order; lookups ignore case.
class TOpenFiles {
public:
    int Count() const { return static_cast<int>(Entries.size()); }
    int IndexOf(const QString& path) const;
    const QString& Path(int index) const { return Entries[static_cast<std::size_t>(index)].first; }
    void SetPath(int index, const QString& path) { Entries[static_cast<std::size_t>(index)].first = path; }
    TSourceFile* Object(int index) const { return Entries[static_cast<std::size_t>(index)].second.get(); }
    void Add(const QString& path, std::unique_ptr<TSourceFile> file);
    void Delete(int index);
    // Moves the entry at from to position to, the entries between shifting by one.
    void Move(int from, int to);

private:
    std::vector<std::pair<QString, std::unique_ptr<TSourceFile>>> Entries;
};

}  // namespace tarvic::ide
