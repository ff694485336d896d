#include "ide/source_file.h"

namespace tarvic::ide {

int TOpenFiles::IndexOf(const QString& path) const {
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].first.compare(path, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void TOpenFiles::Add(const QString& path, std::unique_ptr<TSourceFile> file) {
    Entries.emplace_back(path, std::move(file));
}

void TOpenFiles::Delete(int index) {
    Entries.erase(Entries.begin() + index);
}

void TOpenFiles::Move(int from, int to) {
    auto entry = std::move(Entries[static_cast<std::size_t>(from)]);
    Entries.erase(Entries.begin() + from);
    Entries.insert(Entries.begin() + to, std::move(entry));
}

}  // namespace tarvic::ide
