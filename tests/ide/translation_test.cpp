#include "ide/translation.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace tarvic::ide {
namespace {

class TranslationTest : public testing::Test {
protected:
    QTemporaryDir Folder;
    void UseLanguageFile(const QByteArray& text) {
        const QString path = Folder.filePath("Tarvic2.en_US");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        OpenLanguageFile(path);
    }
    void TearDown() override { OpenLanguageFile(Folder.filePath("Tarvic2.fr_FR")); }
};

TEST(TranslationEscapes, KeysAndValues) {
    struct Case { const char* Text; const char* Key; };
    const Case keys[] = {{"a=b", "a#eb"}, {"50 # ", "50 #d "}, {"two\r\nlines", "two#nlines"},
                         {"#e", "#de"}, {"lf\nonly", "lfonly"}};
    for (const Case& c : keys) EXPECT_EQ(EscapeKey(c.Text).toStdString(), c.Key) << c.Text;
    EXPECT_EQ(UnescapeValue("a#eb#nc#dd"), "a=b\r\nc#d");
    EXPECT_EQ(UnescapeValue("#de"), "#e");  // "#d" unescaped last
}

TEST_F(TranslationTest, LooksUpEscapedFrenchTextsInTheirSection) {
    UseLanguageFile("[Menu]\r\nFichier=File\r\nR\xE9\x63up\xE9rer=Undo\r\n[Buttons]\r\nOK=\r\nR\xE9tablier=Undo\r\n"
                    "[Labels]\r\nLargeur #e x=Width#nin pixels\r\n");
    EXPECT_TRUE(InterfaceTranslated());
    EXPECT_EQ(TranslateText("Fichier", "Menu"), "File");
    EXPECT_EQ(TranslateText("fichier", "Menu"), "File");
    EXPECT_EQ(TranslateText("Fichier", "Labels"), "Fichier");
    EXPECT_EQ(TranslateText(QString::fromUtf8("Rétablier"), "Buttons"), "Undo");  // a Windows-1252 file
    EXPECT_EQ(TranslateText("OK", "Buttons"), "OK");
    EXPECT_EQ(TranslateText("Largeur = x", "Labels"), "Width\r\nin pixels");
}

TEST_F(TranslationTest, AWindowTranslatesItsOwnTextsOnce) {
    UseLanguageFile("[Menu]\nFichier=File\nQuitter=Quit\n-=never\nlbError=x\n"
                    "[Buttons]\nAnnuler=Cancel\nOK=\n[Labels]\nFen\xC3\xAAtre=Window\nActualiser=Refresh\nlbError=Error\n");
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("Fenêtre"));
    QMenu* file = window.menuBar()->addMenu("&Fichier");
    QAction* quit = file->addAction("&Quitter");
    QAction* separator = file->addSeparator();
    QToolBar* bar = window.addToolBar("bar");
    QAction* undo = new QAction(QString::fromUtf8("Récupérer"), &window);
    undo->setToolTip("Annuler");
    bar->addAction(undo);
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* error = new QLabel("lbError", central);
    error->setObjectName("lbError");
    auto* check = new QCheckBox("Actualiser", central);
    auto* ok = new QPushButton("OK", central);
    auto* cancel = new QPushButton("Annuler", central);
    auto* dialog = new QWidget(&window, Qt::Dialog);
    auto* inDialog = new QLabel("Actualiser", dialog);

    TranslateWindow(&window);
    EXPECT_EQ(window.windowTitle(), "Window");
    EXPECT_EQ(file->title(), "File");  // looked up without "&"; the translation replaces it all
    EXPECT_EQ(quit->text(), "Quit");
    EXPECT_TRUE(separator->text().isEmpty());
    EXPECT_EQ(undo->toolTip(), "Cancel");
    EXPECT_EQ(error->text(), "lbError");  // a label showing its own name is left alone
    EXPECT_EQ(check->text(), "Refresh");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(inDialog->text(), "Actualiser");  // another window translates itself

    QAction* added = file->addAction("Quitter");  // items made while running stay as made
    TranslateWindow(&window);
    EXPECT_EQ(added->text(), "Quitter");
    EXPECT_EQ(quit->text(), "Quit");
}

TEST_F(TranslationTest, WithoutAFileEverythingStaysFrenchAndQtSpeaksFrench) {
    OpenLanguageFile(Folder.filePath("Tarvic2.de_DE"));
    EXPECT_FALSE(InterfaceTranslated());
    EXPECT_EQ(TranslateText("Fichier", "Menu"), "Fichier");
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Oui");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Annuler");

    UseLanguageFile("[Menu]\nFichier=File\n");
    QMessageBox english(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(english.button(QMessageBox::Yes)->text().remove('&'), "Yes");
}

TEST_F(TranslationTest, FileDialogFiltersWorkHere) {
    OpenLanguageFile(Folder.filePath("none"));
    EXPECT_EQ(FileDialogFilters("Programme (*.exe)|*.*|Tous les fichiers (*.*)|*.*"),
              (QStringList{"Programme (*.exe) (*)", "Tous les fichiers (*.*) (*)"}));
    EXPECT_EQ(FileDialogFilters("HTML Files (*.htm)|*.HTM|All files (*.*)|*.*"),
              (QStringList{"HTML Files (*.htm) (*.htm *.HTM)", "All files (*.*) (*)"}));
    EXPECT_EQ(FileDialogFilters("Sources|*.tvr;*.pas"), (QStringList{"Sources (*.tvr *.TVR *.pas *.PAS)"}));
    UseLanguageFile("[Filters]\nProgramme (*.exe)|*.*=Program (*.exe)|*.*\n");
    EXPECT_EQ(FileDialogFilters("Programme (*.exe)|*.*"), (QStringList{"Program (*.exe) (*)"}));
}

}  // namespace
}  // namespace tarvic::ide

namespace tarvic::ide {
namespace {

// The shipped English file, as the build lays it beside the program.
TEST(EnglishLanguageFile, TranslatesTheDocumentedTexts) {
    OpenLanguageFile(TARVIC_BINARY_DIR "/bin/Tarvic2.en_US");
    EXPECT_EQ(TranslateText("Fichier", "Menu"), "&File");  // the key without its mnemonic, the value with one
    EXPECT_EQ(TranslateText(QString::fromUtf8("Rétablier"), "Buttons"), "Undo");
    EXPECT_EQ(TranslateText("OK", "Buttons"), "OK");
    EXPECT_EQ(TranslateText(QString::fromUtf8("Désactiver l'optimisation de code"), "Labels"), "Disable code optimisation");
    OpenLanguageFile(TARVIC_BINARY_DIR "/bin/Tarvic2.xx_XX");
}

}  // namespace
}  // namespace tarvic::ide
