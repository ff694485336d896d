#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "ide/html_form.h"
#include "ide/options_form.h"
#include "ide/project_form.h"

namespace tarvic::ide {
namespace {

// Answers the next modal message box; its text is kept in the result.
std::shared_ptr<QString> AnswerNextBox() {
    auto said = std::make_shared<QString>();
    QTimer::singleShot(0, [said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *said = box->text();
            box->accept();
        }
    });
    return said;
}

TEST(ProjectForm, ChecksEachFieldInOrder) {
    struct Case { const char* Width; const char* Height; const char* Colour; const char* Rate; const char* Field; };
    const Case cases[] = {
        {"550", "400", "FFFFFF", "12", ""},
        {"2880", "1", "FFFFFF", "120", ""},
        {"$100", "400", "FFFFFF", "1", ""},
        {"2881", "400", "FFFFFF", "12", "edWidth"},
        {"0", "400", "FFFFFF", "12", "edWidth"},
        {" 12x", "400", "FFFFFF", "12", "edWidth"},
        {"0x100", "400", "FFFFFF", "12", "edWidth"},  // decimal and "$" only
        {"550", "$0C8", "FFFFFF", "$C", ""},
        {"550", "2881", "FFFFFF", "12", "edHeight"},
        {"550", "", "FFFFFF", "12", "edHeight"},
        {"550", "400", "GG0000", "12", "edColor"},
        {"550", "400", "FFFFFF", "121", "edFrameRate"},
        {"550", "400", "FFFFFF", "0", "edFrameRate"},
        {"2881", "0", "GG", "0", "edWidth"},
    };
    for (const Case& c : cases) {
        TProjectForm form(nullptr);
        form.edWidth->setText(c.Width);
        form.edHeight->setText(c.Height);
        form.edColor->setText(c.Colour);
        form.edFrameRate->setText(c.Rate);
        const auto problem = form.Check();
        EXPECT_EQ(problem ? problem->Field->objectName().toStdString() : std::string(), c.Field)
            << c.Width << " " << c.Height << " " << c.Colour << " " << c.Rate;
    }
}

TEST(ProjectForm, TheSwatchAndTheTextExchangeRedAndBlue) {
    EXPECT_EQ(ExchangeRedBlue(0xFF0000u), 0x0000FFu);
    EXPECT_EQ(ExchangeRedBlue(0x12345678u), 0x12785634u);
    TProjectForm form(nullptr);
    EXPECT_EQ(form.SwatchColor(), 0xFFFFFFu);
    form.edColor->setText("FF0000");
    EXPECT_EQ(form.SwatchColor(), 0x0000FFu);  // red, in the platform's order
    EXPECT_EQ(form.shColor->palette().color(QPalette::Window), QColor(255, 0, 0));
    form.edColor->setText("12");
    EXPECT_FALSE(form.Check());
    form.edColor->setText("zz");  // an invalid text leaves the swatch as it was
    EXPECT_EQ(form.SwatchColor(), 0x000012u << 16);
    form.SetSwatchColor(0x0000FF);
    form.edColor->setText("zz");
    ASSERT_TRUE(form.Check());
    EXPECT_EQ(form.Check()->Message, TProjectForm::ColourMessage);
}

TEST(ProjectForm, OkStaysOpenOnAProblemAndSaysWhy) {
    TProjectForm form(nullptr);
    form.edFrameRate->setText("121");
    const auto said = AnswerNextBox();
    form.Button1->click();
    EXPECT_EQ(*said, TProjectForm::FrameRateMessage);
    EXPECT_EQ(form.result(), 0);
    form.edFrameRate->setText("120");
    form.Button1->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The documented page, and the same with the one line that loads the player.
TEST(HtmlCode, WithAndWithoutThePageAndThePlayer) {
    const QString element =
        "<embed type=\"application/x-shockwave-flash\" src=\"a b.swf\" width=\"320\" height=\"240\"/>";
    const QStringList page{"<!DOCTYPE html>", "<html>", "  <head>", "   <title>Tarvic</title>", "  </head>",
                           "  <body bgcolor=\"#8B8B8B\">", "  <center>", "    " + element, "  </center>", "  </body>",
                           "</html>"};
    EXPECT_EQ(HtmlCode("a b.swf", 320, 240, false), element);
    EXPECT_EQ(HtmlCode("a b.swf", 320, 240, true), page.join("\r\n"));
    EXPECT_EQ(HtmlCode("a b.swf", 320, 240, false, true), "<script src=\"ruffle/ruffle.js\"></script>\r\n" + element);
    QStringList withPlayer = page;
    withPlayer.insert(4, "   <script src=\"ruffle/ruffle.js\"></script>");
    EXPECT_EQ(HtmlCode("a b.swf", 320, 240, true, true), withPlayer.join("\r\n"));
}

TEST(HtmlForm, TheTicksRebuildAndSavingWritesLines) {
    THTMLForm form(nullptr);
    EXPECT_TRUE(form.cbHTMLHeader->isChecked());
    EXPECT_TRUE(form.cbRuffle->isChecked());
    form.BuildText();
    EXPECT_TRUE(form.mmHTML->toPlainText().contains("   <script src=\"ruffle/ruffle.js\"></script>\n  </head>"));
    form.cbRuffle->click();
    EXPECT_FALSE(form.mmHTML->toPlainText().contains("ruffle"));
    form.cbHTMLHeader->click();
    EXPECT_TRUE(form.mmHTML->toPlainText().startsWith("<embed"));
    form.cbRuffle->click();
    EXPECT_TRUE(form.mmHTML->toPlainText().startsWith("<script src=\"ruffle/ruffle.js\"></script>\n<embed"));
    QTemporaryDir folder;
    ASSERT_TRUE(form.SaveTo(folder.filePath("page.htm")));
    QFile saved(folder.filePath("page.htm"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().endsWith("</script>\r\n<embed type=\"application/x-shockwave-flash\" src=\"\" width=\"0\" height=\"0\"/>\r\n"));
    EXPECT_FALSE(form.SaveTo(folder.filePath("missing/page.htm")));
}

TEST(OptionsForm, APlayerThatIsNoFileKeepsTheDialogOpen) {
    QTemporaryDir folder;
    TOptionsForm form(nullptr, {}, "/opt/x/bin/Tarvic2", false);
    form.edPlayer->setText(folder.filePath("absent player"));
    const auto said = AnswerNextBox();
    form.btOK->click();
    EXPECT_EQ(*said, "Fichier " + folder.filePath("absent player") + " introuvable");
    EXPECT_EQ(form.result(), 0);
    form.edPlayer->clear();  // an empty path clears the player
    form.btOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(OptionsForm, TheAssociationTickCallsOnlyOnChange) {
    QStringList calls;
    bool associated = false;
    TAssociation association{
        [&](const QString& ext, const QString& program) { calls << "is " + ext + " " + program; return associated; },
        [&](const QString& ext, const QString& type, const QString&) { calls << "associate " + ext + " " + type; },
        [&](const QString& ext, const QString&) { calls << "unassociate " + ext; }};
    {
        TOptionsForm form(nullptr, association, "/p/Tarvic2", true);
        EXPECT_FALSE(form.cbLinkTVR->isChecked());
        EXPECT_TRUE(form.cbNoOptimize->isChecked());
        form.btOK->click();  // nothing changed
        form.cbLinkTVR->setChecked(true);
        form.btOK->click();
    }
    associated = true;
    {
        TOptionsForm form(nullptr, association, "/p/Tarvic2", false);
        EXPECT_TRUE(form.cbLinkTVR->isChecked());
        form.cbLinkTVR->setChecked(false);
        form.btOK->click();
    }
    EXPECT_EQ(calls, (QStringList{"is TVR /p/Tarvic2", "associate TVR Tarvic Project", "is TVR /p/Tarvic2", "unassociate TVR"}));
}

}  // namespace
}  // namespace tarvic::ide
