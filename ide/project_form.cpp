#include "ide/project_form.h"

#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ide/numbers.h"
#include "ide/show_message.h"
#include "ide/translation.h"

namespace tarvic::ide {

const QString TProjectForm::DimensionMessage =
    QString::fromUtf8("Les dimensions de l'animation doivent être comprises entre 1 et 2880 pixels.");
const QString TProjectForm::ColourMessage = QString::fromUtf8(
    "Veuillez indiquer une couleur RGB en hexadécimal ou cliquer sur le rectangle coloré pour en choisir une.");
const QString TProjectForm::FrameRateMessage =
    QString::fromUtf8("La cadence doit être comprise entre 1 et 120 images par seconde.");

unsigned ExchangeRedBlue(unsigned colour) {
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

namespace {

bool InRange(const QLineEdit* field, int low, int high) {
    // The fields take decimal and "$" hexadecimal numbers, not "0x".
    if (field->text().contains('x', Qt::CaseInsensitive)) return false;
    const std::optional<int> value = ParseInteger(field->text());
    return value && *value >= low && *value <= high;
}

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

TProjectForm::TProjectForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Nouveau projet");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(NamedLabel("Label1", QString::fromUtf8("Dimensions de l'animation en pixels :"), this), 0, 0, 1, 3);
    grid->addWidget(NamedLabel("Label2", "Largeur", this), 1, 0);
    grid->addWidget(edWidth = NamedEdit("edWidth", "550", this), 1, 1);
    grid->addWidget(NamedLabel("Label3", "Hauteur", this), 2, 0);
    grid->addWidget(edHeight = NamedEdit("edHeight", "400", this), 2, 1);
    grid->addWidget(NamedLabel("Label4", QString::fromUtf8("Couleur d'arrière plan"), this), 3, 0);
    grid->addWidget(edColor = NamedEdit("edColor", "FFFFFF", this), 3, 1);
    edColor->setMaxLength(6);
    shColor = new QLabel(this);
    shColor->setObjectName("shColor");
    shColor->setFixedSize(40, 20);
    shColor->setCursor(Qt::PointingHandCursor);
    shColor->setFrameShape(QFrame::Box);
    shColor->setAutoFillBackground(true);
    shColor->installEventFilter(this);
    grid->addWidget(shColor, 3, 2);
    grid->addWidget(NamedLabel("Label5", "Cadence en images par seconde", this), 4, 0);
    grid->addWidget(edFrameRate = NamedEdit("edFrameRate", "12", this), 4, 1);
    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("Annuler", this);
    Button2->setObjectName("Button2");
    grid->addWidget(Button1, 5, 1);
    grid->addWidget(Button2, 5, 2);
    SetSwatchColor(0xFFFFFF);
    connect(edColor, &QLineEdit::textChanged, this, &TProjectForm::edColorChange);
    connect(Button1, &QPushButton::clicked, this, &TProjectForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    TranslateWindow(this);
}

void TProjectForm::SetSwatchColor(unsigned colour) {
    Swatch = colour;
    QPalette palette = shColor->palette();
    palette.setColor(QPalette::Window, QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    shColor->setPalette(palette);
}

void TProjectForm::edColorChange() {
    if (const std::optional<int> value = ParseInteger('$' + edColor->text()))
        SetSwatchColor(ExchangeRedBlue(static_cast<unsigned>(*value)));
}

void TProjectForm::shColorMouseDown() {
    const QColor preset(int(Swatch & 0xFF), int((Swatch >> 8) & 0xFF), int((Swatch >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(preset, this);
    if (!chosen.isValid()) return;
    const auto colour = static_cast<unsigned>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    SetSwatchColor(colour);
    edColor->setText(QString("%1").arg(ExchangeRedBlue(colour), 6, 16, QChar('0')).toUpper());
}

bool TProjectForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shColor && event->type() == QEvent::MouseButtonPress) {
        shColorMouseDown();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<TProjectForm::TProblem> TProjectForm::Check() const {
    if (!InRange(edWidth, 1, 2880)) return TProblem{DimensionMessage, edWidth};
    if (!InRange(edHeight, 1, 2880)) return TProblem{DimensionMessage, edHeight};
    const std::optional<int> colour = ParseInteger('$' + edColor->text());
    if (!colour || ExchangeRedBlue(static_cast<unsigned>(*colour)) != Swatch) return TProblem{ColourMessage, edColor};
    if (!InRange(edFrameRate, 1, 120)) return TProblem{FrameRateMessage, edFrameRate};
    return std::nullopt;
}

void TProjectForm::Button1Click() {
    if (const std::optional<TProblem> problem = Check()) {
        ShowMessage(this, problem->Message);
        problem->Field->setFocus();
        return;
    }
    accept();
}

}  // namespace tarvic::ide
