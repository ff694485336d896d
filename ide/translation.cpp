#include "ide/translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QTranslator>
#include <QWidget>
#include <memory>

#include "ide/ini_file.h"

namespace tarvic::ide {
namespace {

struct TLanguage {
    std::unique_ptr<TIniFile> File;
    bool Found = false;
    QString Locale;  // the language the windows are translated to
};

TLanguage& Language() {
    static TLanguage language;
    return language;
}

constexpr const char* TranslatedProperty = "tarvicTranslatedTo";

bool OnToolBar(const QAction* action) {
    for (QObject* object : action->associatedObjects())
        if (qobject_cast<QToolBar*>(object)) return true;
    return false;
}

void TranslateAction(QAction* action) {
    if (action->isSeparator()) return;
    // The hint is read before the text changes, since a hint not set apart follows the text.
    const QString hint = OnToolBar(action) ? action->toolTip() : QString();
    // Looked up without its mnemonic; a translation brings its own ("&File"), and an item
    // with none keeps the French text's.
    const QString menuText = action->text().remove('&');
    if (!menuText.isEmpty() && menuText != "-") {
        const QString translated = TranslateText(menuText, "Menu");
        if (translated != menuText) action->setText(translated);
    }
    if (!hint.isEmpty()) action->setToolTip(TranslateText(hint, "Buttons"));
}

void TranslateControl(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (!label->text().isEmpty() && label->text() != label->objectName())
            label->setText(TranslateText(label->text(), "Labels"));
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        if (!check->text().isEmpty()) check->setText(TranslateText(check->text(), "Labels"));
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        if (!button->text().isEmpty()) button->setText(TranslateText(button->text(), "Buttons"));
    }
}

// Walks the window's objects, leaving out windows of their own (the preview, the balloon, the
// dialogs), which translate themselves or stay untranslated.
void TranslateObjects(QObject* object) {
    for (QObject* child : object->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (widget->isWindow() && !qobject_cast<QMenu*>(widget)) continue;
            TranslateControl(widget);
        } else if (auto* action = qobject_cast<QAction*>(child)) {
            TranslateAction(action);
        }
        TranslateObjects(child);
    }
}

void LoadQtTranslations(const QString& language) {
    static QTranslator qt;
    QCoreApplication::removeTranslator(&qt);
    if (qt.load("qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
}

}  // namespace

QString LocaleName() { return QLocale::system().name(); }

QString LanguageFileName(const QString& programFilePath) {
    const QFileInfo program(programFilePath);
    return program.absolutePath() + '/' + program.completeBaseName() + '.' + LocaleName();
}

void OpenLanguageFile(const QString& fileName) {
    TLanguage& language = Language();
    language.Found = QFileInfo(fileName).isFile();
    language.File = std::make_unique<TIniFile>(fileName);
    language.Locale = fileName.mid(fileName.lastIndexOf('.') + 1);
    // Qt's own buttons speak the interface's language: French unless the file translated it.
    LoadQtTranslations(language.Found ? language.Locale.section('_', 0, 0) : QString("fr"));
}

bool InterfaceTranslated() { return Language().Found; }

QString EscapeKey(const QString& text) {
    QString key = text;
    key.remove('\n');
    key.replace('#', "#d");
    key.replace('=', "#e");
    key.replace('\r', "#n");
    return key;
}

QString UnescapeValue(const QString& value) {
    QString text = value;
    text.replace("#e", "=");
    text.replace("#n", "\r\n");
    text.replace("#d", "#");
    return text;
}

QString TranslateText(const QString& text, const QString& section) {
    const TLanguage& language = Language();
    if (!language.File) return text;
    const QString value = language.File->ReadString(section, EscapeKey(text), {});
    return value.isEmpty() ? text : UnescapeValue(value);
}

void TranslateWindow(QWidget* window) {
    const QString locale = Language().Locale;
    if (window->property(TranslatedProperty).toString() == locale && !locale.isEmpty()) return;
    window->setProperty(TranslatedProperty, locale);
    if (!window->windowTitle().isEmpty()) window->setWindowTitle(TranslateText(window->windowTitle(), "Labels"));
    TranslateObjects(window);
}

QStringList FileDialogFilters(const QString& filter) {
    const QStringList parts = TranslateText(filter, "Filters").split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            if (pattern == "*.*") {
                patterns << "*";
            } else {
                patterns << pattern.toLower();
                if (pattern.toUpper() != pattern.toLower()) patterns << pattern.toUpper();
            }
        }
        patterns.removeDuplicates();
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

}  // namespace tarvic::ide
