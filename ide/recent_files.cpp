#include "ide/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMenu>

#include "ide/folders.h"
#include "ide/ini_file.h"

namespace tarvic::ide {
namespace {

constexpr int ProjectLimit = 5;
constexpr int OtherLimit = 10;
const QString ProjectSection = "Projects";
const QString OtherSection = "Recent";

bool IsProject(const QString& path) { return path.toUpper().endsWith(".TVR"); }

QString WithoutAmpersands(QString text) { return text.remove('&'); }

// The first character from "a" upward that the MRU string does not hold.
QChar FreeKey(const QString& mru) {
    QChar key = 'a';
    while (mru.contains(key)) key = QChar(key.unicode() + 1);
    return key;
}

QAction* Separator(QObject* parent) {
    auto* separator = new QAction(parent);
    separator->setSeparator(true);
    return separator;
}

}  // namespace

QString MenuTextOfPath(const QString& path) {
    QString text = path;
    return text.replace('&', "&&");
}

TRecentFiles::TRecentFiles(QMenu* menu, TIniFile& settings, QObject* parent)
    : QObject(parent), Menu(menu), Settings(settings) {}

QAction* TRecentFiles::NewItem(const QString& path) {
    auto* item = new QAction(MenuTextOfPath(path), Menu);
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, item] { emit OpenRequested(item->data().toString()); });
    return item;
}

void TRecentFiles::InsertAt(int position, QAction* action) {
    const QList<QAction*> items = Menu->actions();
    Menu->insertAction(position < items.size() ? items[position] : nullptr, action);
}

int TRecentFiles::FindItem(const QString& path) const {
    const QList<QAction*> items = Menu->actions();
    for (int i = 0; i < items.size(); ++i)
        if (!items[i]->isSeparator() &&
            WithoutAmpersands(items[i]->data().toString()).compare(WithoutAmpersands(path), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TRecentFiles::Load() {
    // However many entries are dropped, the settings file is written once.
    Settings.BeginUpdate();
    LoadProjects();
    LoadOthers();
    Settings.EndUpdate();
    Menu->setEnabled(!Menu->actions().isEmpty());
}

namespace {

// The entries of a section by key, read in one pass; a key's first line is its value.
QHash<QString, QString> EntriesOf(const TIniFile& settings, const QString& section) {
    QHash<QString, QString> entries;
    for (const auto& [key, value] : settings.ReadSectionValues(section)) {
        const QString folded = key.toCaseFolded();
        if (!entries.contains(folded)) entries.insert(folded, value);
    }
    return entries;
}

}  // namespace

void TRecentFiles::LoadProjects() {
    const QString mru = Settings.ReadString(ProjectSection, "MRU", {});
    const QHash<QString, QString> entries = EntriesOf(Settings, ProjectSection);
    QString kept;
    QStringList dropped;
    for (QChar key : mru) {
        const QString path = entries.value(QString(key).toCaseFolded());
        if (!path.isEmpty() && kept.size() < ProjectLimit && QFileInfo::exists(path)) {
            Menu->addAction(NewItem(path));
            kept += key;
            ++Projects;
        } else {
            dropped << key;
        }
    }
    Settings.DeleteKeys(ProjectSection, dropped);
    if (kept != mru) Settings.WriteString(ProjectSection, "MRU", kept);
}

void TRecentFiles::LoadOthers() {
    const QString mru = Settings.ReadString(OtherSection, "MRU", {});
    const QHash<QString, QString> entries = EntriesOf(Settings, OtherSection);
    QString kept;
    QStringList dropped;
    for (QChar key : mru) {
        const QString path = entries.value(QString(key).toCaseFolded());
        if (path.isEmpty() || kept.size() >= OtherLimit || !QFileInfo::exists(path)) {
            dropped << key;
        } else if (IsProject(path)) {
            AddToRecent(path);
            dropped << key;
        } else {
            // Other files follow the projects' separator, which a project moved over may have made.
            const QAction* afterProjects = Menu->actions().value(Projects);
            if (Others == 0 && Projects > 0 && !(afterProjects && afterProjects->isSeparator()))
                InsertAt(Projects, Separator(Menu));
            Menu->addAction(NewItem(path));
            kept += key;
            ++Others;
        }
    }
    Settings.DeleteKeys(OtherSection, dropped);
    if (kept != mru) Settings.WriteString(OtherSection, "MRU", kept);
}

void TRecentFiles::AddToRecent(const QString& path) {
    // A path that no line of the settings file can hold is not remembered.
    if (!TIniFile::StorableValue(path)) return;
    Menu->setEnabled(true);
    const bool project = IsProject(path);
    const QString section = project ? ProjectSection : OtherSection;
    const int limit = project ? ProjectLimit : OtherLimit;
    int base = 0;
    if (!project) {
        base = Projects;
        if (base > 0) {
            if (Others == 0) Menu->addAction(Separator(Menu));
            ++base;
        }
    }
    QString mru = Settings.ReadString(section, "MRU", {});
    int index = FindItem(path);
    if (index < 0 && mru.size() == limit) {
        index = base + limit - 1;
        QAction* oldest = Menu->actions().value(index);
        if (oldest) {
            oldest->setText(MenuTextOfPath(path));
            oldest->setData(path);
        } else {
            index = -1;  // the menu and the list disagree: treat it as a new entry
        }
    }
    QChar key;
    if (index >= 0) {
        if (index == base) return;  // already first: nothing to write
        QAction* item = Menu->actions()[index];
        Menu->removeAction(item);
        InsertAt(base, item);
        const int position = index - base;
        if (position < 0 || position >= mru.size()) return;
        key = mru[position];
        mru.remove(position, 1);
    } else {
        key = FreeKey(mru);
        InsertAt(base, NewItem(path));
        if (project) {
            if (Projects == 0) InsertAt(1, Separator(Menu));
            ++Projects;
        } else {
            ++Others;
        }
    }
    Settings.WriteString(section, key, path);
    Settings.WriteString(section, "MRU", key + mru);
}

QString SamplesFolder(const QString& dataFolder) {
    const QString found = FindBesideOrUp(dataFolder, "Exemples");
    return found.isEmpty() ? dataFolder : found;
}

void AddSampleItems(const QString& folder, QMenu* menu, TRecentFiles* opener) {
    const QStringList files = QDir(folder).entryList({"*.tvr"}, QDir::Files | QDir::Hidden | QDir::System,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        auto* item = menu->addAction(MenuTextOfPath(file));
        const QString path = QDir(folder).filePath(file);
        item->setData(path);
        if (opener) QObject::connect(item, &QAction::triggered, opener, [opener, path] { emit opener->OpenRequested(path); });
    }
    menu->menuAction()->setVisible(!menu->actions().isEmpty());
}

void BuildSamplesMenu(QMenu* samples, const QString& dataFolder, TRecentFiles* opener) {
    const QString folder = SamplesFolder(dataFolder);
    const QStringList subfolders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        if (name.startsWith('.') || name.contains('.')) continue;
        QMenu* submenu = samples->addMenu(MenuTextOfPath(name));
        AddSampleItems(QDir(folder).filePath(name), submenu, opener);
    }
    AddSampleItems(folder, samples, opener);
}

}  // namespace tarvic::ide
