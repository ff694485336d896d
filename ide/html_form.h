// The HTML code dialog: the page element that shows the last movie, with or without a page
// around it, to copy or to save.
#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace tarvic::ide {

// The page text for a movie file name and frame size; lines end with CR LF, the last without.
// With player, the page also loads Ruffle from ruffle/ beside it, which plays the movie.
QString HtmlCode(const QString& movieName, int frameWidth, int frameHeight, bool header, bool player = false);

class THTMLForm : public QDialog {
    Q_OBJECT
public:
    explicit THTMLForm(QWidget* owner);

    // Shows the dialog modally for the movie, with the size of the last compile.
    void ShowFor(const QString& moviePath, int frameWidth, int frameHeight);

    QPlainTextEdit* mmHTML;
    QPushButton* btnSave;
    QPushButton* btnCopy;
    QPushButton* bntClose;
    QCheckBox* cbHTMLHeader;
    QCheckBox* cbRuffle;

    // Builds the text for the current movie (also on each click of either box).
    void BuildText();
    void btnCopyClick();
    // Writes the text to path; false when it cannot be written (the old file is then kept).
    bool SaveTo(const QString& path) const;

private:
    void btnSaveClick();

    QString MovieName;
    QString MovieFolder;
    int Width = 0;
    int Height = 0;
};

}  // namespace tarvic::ide
