#include "ide/pane_heading.h"

#include <QEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarvic::ide {

namespace {

constexpr const char* BoxProperty = "tarvicHeadingBox";

// Shows and hides the box as its pane is shown and hidden.
class TFollowPane : public QObject {
public:
    TFollowPane(QWidget* box, QObject* parent) : QObject(parent), Box(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent) Box->show();
        else if (event->type() == QEvent::HideToParent) Box->hide();
        return false;
    }

private:
    QWidget* Box;
};

}  // namespace

QWidget* PutUnderHeading(QWidget* pane, const QString& heading) {
    auto* splitter = qobject_cast<QSplitter*>(pane->parentWidget());
    const int index = splitter ? splitter->indexOf(pane) : -1;
    auto* box = new QWidget;
    box->setObjectName(pane->objectName() + "Box");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* label = new QLabel(heading, box);
    label->setObjectName(pane->objectName() + "Heading");
    label->setStyleSheet("QLabel { font-weight: bold; padding: 1px 4px; }");
    layout->addWidget(label);
    const bool shown = !pane->isHidden();
    layout->addWidget(pane, 1);
    pane->setVisible(shown);
    if (splitter) splitter->insertWidget(index, box);
    box->setVisible(shown);
    pane->setProperty(BoxProperty, QVariant::fromValue(static_cast<QObject*>(box)));
    pane->installEventFilter(new TFollowPane(box, pane));
    return box;
}

QWidget* PaneSlot(QWidget* pane) {
    auto* box = qobject_cast<QWidget*>(pane->property(BoxProperty).value<QObject*>());
    return box ? box : pane;
}

}  // namespace tarvic::ide
