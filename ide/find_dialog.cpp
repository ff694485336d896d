#include "ide/find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarvic::ide {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    edFind = new QLineEdit(this);
    cbMatchCase = new QCheckBox("Respecter la casse", this);
    cbWholeWord = new QCheckBox("Mot entier", this);
    auto* direction = new QGroupBox("Direction", this);
    rbUp = new QRadioButton("Vers le haut", direction);
    rbDown = new QRadioButton("Vers le bas", direction);
    rbDown->setChecked(true);
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(rbUp);
    directionLayout->addWidget(rbDown);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton("Suivant", QDialogButtonBox::AcceptRole);
    next->setDefault(true);
    buttons->addButton("Annuler", QDialogButtonBox::RejectRole);
    btReplace = buttons->addButton("Remplacer", QDialogButtonBox::ActionRole);
    btReplaceAll = buttons->addButton("Remplacer tout", QDialogButtonBox::ActionRole);
    connect(next, &QPushButton::clicked, this, &TFindDialog::Find);
    connect(btReplace, &QPushButton::clicked, this, &TFindDialog::Replace);
    connect(btReplaceAll, &QPushButton::clicked, this, &TFindDialog::ReplaceAll);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Rechercher :", this), 0, 0);
    layout->addWidget(edFind, 0, 1, 1, 2);
    edReplace = new QLineEdit(this);
    lbReplace = new QLabel("Remplacer par :", this);
    layout->addWidget(lbReplace, 1, 0);
    layout->addWidget(edReplace, 1, 1, 1, 2);
    layout->addWidget(cbMatchCase, 2, 0, 1, 2);
    layout->addWidget(cbWholeWord, 3, 0, 1, 2);
    layout->addWidget(direction, 2, 2, 2, 1);
    layout->addWidget(buttons, 4, 0, 1, 3);
    SetReplacing(false);
}

QString TFindDialog::ReplaceText() const { return edReplace->text(); }
bool TFindDialog::Replacing() const { return !edReplace->isHidden(); }

void TFindDialog::SetReplacing(bool replacing) {
    for (QWidget* part : std::initializer_list<QWidget*>{lbReplace, edReplace, btReplace, btReplaceAll})
        part->setVisible(replacing);
    setWindowTitle(replacing ? "Remplacer" : "Rechercher");
}

QString TFindDialog::FindText() const { return edFind->text(); }
void TFindDialog::SetFindText(const QString& text) { edFind->setText(text); }
bool TFindDialog::MatchCase() const { return cbMatchCase->isChecked(); }
bool TFindDialog::WholeWord() const { return cbWholeWord->isChecked(); }
bool TFindDialog::Down() const { return rbDown->isChecked(); }
void TFindDialog::SetDown(bool down) { (down ? rbDown : rbUp)->setChecked(true); }

}  // namespace tarvic::ide
