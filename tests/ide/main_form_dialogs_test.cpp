#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ide/ini_file.h"
#include "ide/main_form.h"
#include "ide/options_form.h"

namespace tarvic::ide {
namespace {

// A main window whose options dialog is answered by the test.
class TAnsweredMainForm : public TMainForm {
public:
    using TMainForm::TMainForm;
    std::function<void(TOptionsForm&)> Answer;

protected:
    bool ExecOptions(TOptionsForm& form) override {
        Answer(form);
        form.btOKClick();
        return form.result() == QDialog::Accepted;
    }
};

TEST(MainFormOptions, TheDefaultsChangeTheNextCompileAndTheFileButNotTheMenuTicks) {
    QTemporaryDir folder;
    const TFolders folders{folder.path() + "/", folder.path() + "/", folder.path() + "/", false};
    TAnsweredMainForm form(folders);
    form.OptionsAssociation = [] { return TAssociation{}; };
    form.FormCreate({});
    ASSERT_FALSE(form.Options.NoOptimize);
    form.Answer = [](TOptionsForm& dialog) {
        dialog.cbNoOptimize->setChecked(true);
        dialog.cbAutoRefresh->setChecked(true);
        dialog.cbUserPlayer->setChecked(true);
    };
    form.mnuOptionsClick();
    EXPECT_TRUE(form.Options.NoOptimize);
    EXPECT_FALSE(form.mnuAutoRefresh->isChecked());
    EXPECT_FALSE(form.mnuUsePlayer->isChecked());
    TIniFile saved(folder.filePath("Tarvic2.ini"));
    EXPECT_EQ(saved.ReadInteger("Tarvic2", "NoOptimize", -1), 1);
    EXPECT_EQ(saved.ReadInteger("Player", "Refresh", -1), 1);
    EXPECT_EQ(saved.ReadInteger("Player", "Extern", -1), 1);
    EXPECT_EQ(saved.ReadString("Player", "Path", "none"), "");

    form.Answer = [](TOptionsForm& dialog) {
        EXPECT_TRUE(dialog.cbNoOptimize->isChecked());
        EXPECT_TRUE(dialog.cbAutoRefresh->isChecked());
        dialog.cbNoOptimize->setChecked(false);
    };
    form.mnuOptionsClick();
    EXPECT_FALSE(form.Options.NoOptimize);
    EXPECT_EQ(TIniFile(folder.filePath("Tarvic2.ini")).ReadInteger("Tarvic2", "NoOptimize", -1), 0);
}

}  // namespace
}  // namespace tarvic::ide

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QPushButton>
#include <QToolBar>

#include "ide/about_box.h"
#include "ide/html_form.h"
#include "ide/project_form.h"
#include "ide/translation.h"

namespace tarvic::ide {
namespace {

QStringList MenuTitles(QMainWindow& window) {
    QStringList titles;
    for (QAction* menu : window.menuBar()->actions()) titles << menu->text();
    return titles;
}

// The windows in the language of the shipped English file, and in French without a file.
TEST(MainFormLanguage, EveryWindowTranslatesFromTheLanguageFile) {
    QTemporaryDir folder;
    const TFolders folders{folder.path() + "/", folder.path() + "/", folder.path() + "/", false};
    OpenLanguageFile(TARVIC_BINARY_DIR "/bin/Tarvic2.en_US");
    {
        TMainForm form(folders);
        // The mnemonics come from the file, whose keys are the texts without them.
        EXPECT_EQ(MenuTitles(form), (QStringList{"&File", "&Edit", "F&lash", "&?"}));
        EXPECT_EQ(form.mnuRedo->toolTip(), "Undo");
        EXPECT_EQ(form.mnuQuit->text(), "&Quit");
        EXPECT_EQ(form.btNew->toolTip(), "New");  // its French hint "Nouveau", translated
        EXPECT_EQ(TOptionsForm(&form, {}, "", false).windowTitle(), "Default options");
        EXPECT_EQ(TProjectForm(&form).windowTitle(), "New project");
        EXPECT_EQ(THTMLForm(&form).bntClose->text(), "Close");
        EXPECT_EQ(THTMLForm(&form).cbRuffle->text(), "Include the Ruffle player");
        EXPECT_EQ(form.mnuPublish->text(), "Pu&blish for the web...");
        EXPECT_EQ(TAboutBox(&form, "Tarvic 2").windowTitle(), "About");
        EXPECT_EQ(TAboutBox(&form, "Tarvic 2").Label1->text(),
                  QString::fromUtf8("Tarvic 2 is a development environment for Flash movies in Pascal.\r\n© Brenholt Works"));
    }
    OpenLanguageFile(folder.filePath("Tarvic2.fr_FR"));
    {
        TMainForm form(folders);
        EXPECT_EQ(MenuTitles(form), (QStringList{"&Fichier", "&Edition", "F&lash", "&?"}));
        EXPECT_EQ(form.mnuRedo->toolTip(), QString::fromUtf8("Rétablier"));
        EXPECT_EQ(THTMLForm(&form).cbRuffle->text(), "Inclure le lecteur Ruffle");
        EXPECT_EQ(TOptionsForm(&form, {}, "", false).cbNoOptimize->text(),
                  QString::fromUtf8("Désactiver l'optimisation de code"));
    }
}

// Every menu and item can be reached by Alt and a letter, in French and in the shipped English:
// no two items of one menu share their letter.
TEST(MainFormLanguage, EveryMenuItemHasAMnemonicOfItsOwn) {
    QTemporaryDir folder;
    const TFolders folders{folder.path() + "/", folder.path() + "/", folder.path() + "/", false};
    for (const QString& language : {folder.filePath("Tarvic2.fr_FR"), QString(TARVIC_BINARY_DIR "/bin/Tarvic2.en_US")}) {
        OpenLanguageFile(language);
        TMainForm form(folders);
        std::vector<QList<QAction*>> menus{form.menuBar()->actions()};
        for (QAction* menu : form.menuBar()->actions()) menus.push_back(menu->menu()->actions());
        for (const QList<QAction*>& items : menus) {
            QSet<QChar> letters;
            for (QAction* item : items) {
                if (item->isSeparator()) continue;
                const qsizetype amp = item->text().indexOf('&');
                ASSERT_TRUE(amp >= 0 && amp + 1 < item->text().size()) << item->text().toStdString();
                const QChar letter = item->text()[amp + 1].toLower();
                EXPECT_FALSE(letters.contains(letter)) << item->text().toStdString() << " in " << language.toStdString();
                letters.insert(letter);
            }
        }
        EXPECT_EQ(form.mnuSearch->shortcut(), QKeySequence("Ctrl+F"));
    }
    OpenLanguageFile(folder.filePath("Tarvic2.fr_FR"));
}

TEST(MainFormLanguage, TheAboutBoxShowsTheProgramsIcon) {
    QTemporaryDir folder;
    const TFolders folders{folder.path() + "/", folder.path() + "/", folder.path() + "/", false};
    TMainForm form(folders);
    const QImage logo = TAboutBox(&form, "Tarvic 2").Logo->pixmap().toImage();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(128, 128));
    EXPECT_GT(qAlpha(logo.pixel(64, 64)), 0);
}

}  // namespace
}  // namespace tarvic::ide
