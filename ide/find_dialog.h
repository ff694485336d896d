// The modeless find dialog: the text, match case, whole word and the direction; as the
// replace dialog, also the replacement with Replace and Replace all.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarvic::ide {

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    bool MatchCase() const;
    bool WholeWord() const;
    bool Down() const;
    void SetDown(bool down);
    QString ReplaceText() const;
    // Shows or hides the replacement's row and buttons, with the title to match.
    void SetReplacing(bool replacing);
    bool Replacing() const;

    QLineEdit* edFind;
    QCheckBox* cbMatchCase;
    QCheckBox* cbWholeWord;
    QRadioButton* rbUp;
    QRadioButton* rbDown;
    QLineEdit* edReplace;
    QPushButton* btReplace;
    QPushButton* btReplaceAll;

signals:
    void Find();
    void Replace();
    void ReplaceAll();

private:
    QLabel* lbReplace;
};

}  // namespace tarvic::ide
