#include "ide/preview_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "ide/ini_file.h"
#include "ide/main_form.h"

namespace tarvic::ide {

namespace {

constexpr int Gap = 4;  // between the two windows

// The corner moved so that the rectangle lies on the screen, as far as it can.
QPoint Clamped(const QRect& screen, QPoint at, const QSize& size) {
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
    return at;
}

qint64 Covered(const QRect& main, const QPoint& at, const QSize& size) {
    const QRect overlap = main.intersected(QRect(at, size));
    return overlap.isEmpty() ? 0 : qint64{overlap.width()} * overlap.height();
}

}  // namespace

TPreviewPlacement PreviewPlace(const QRect& screen, const QRect& main, const QSize& preview) {
    const QPoint sides[] = {
        {main.right() + 1 + Gap, main.top()},                // right
        {main.left(), main.bottom() + 1 + Gap},              // below
        {main.left() - Gap - preview.width(), main.top()},   // left
        {main.left(), main.top() - Gap - preview.height()},  // above
    };
    for (const QPoint& side : sides) {
        const QPoint at = Clamped(screen, side, preview);
        if (Covered(main, at, preview) == 0) return {at, main.topLeft()};
    }
    // Room for both: the main window makes way.
    if (main.width() + Gap + preview.width() <= screen.width()) {
        const QPoint moved(screen.right() + 1 - preview.width() - Gap - main.width(), main.top());
        return {Clamped(screen, {moved.x() + main.width() + Gap, main.top()}, preview), moved};
    }
    if (main.height() + Gap + preview.height() <= screen.height()) {
        const QPoint moved(main.left(), screen.bottom() + 1 - preview.height() - Gap - main.height());
        return {Clamped(screen, {main.left(), moved.y() + main.height() + Gap}, preview), moved};
    }
    QPoint best;
    qint64 bestCovered = -1;
    for (const QPoint& corner : {sides[0], sides[1], sides[2], sides[3], screen.topLeft(), screen.topRight(),
                                 screen.bottomLeft(), screen.bottomRight()}) {
        const QPoint at = Clamped(screen, corner, preview);
        const qint64 covered = Covered(main, at, preview);
        if (bestCovered < 0 || covered < bestCovered) {
            best = at;
            bestCovered = covered;
        }
    }
    return {best, main.topLeft()};
}

void TMainForm::PlacePreview() {
    QWidget* window = Preview.Window;
    PreviewPlaced = true;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Before its first showing the preview has no frame yet: take the main window's margins.
    const QSize margins = frameGeometry().size() - geometry().size();
    const QSize frame = window->size() + margins;
    const QPoint saved(IniFile->ReadInteger("Preview", "Left", INT_MIN), IniFile->ReadInteger("Preview", "Top", INT_MIN));
    if (saved.x() != INT_MIN && saved.y() != INT_MIN) {
        // The remembered place, when the preview's caption is still on a screen.
        for (const QScreen* any : QGuiApplication::screens())
            if (any->availableGeometry().contains(saved + QPoint(std::min(frame.width(), 40) / 2, 4))) {
                window->move(saved);
                return;
            }
    }
    const TPreviewPlacement place = PreviewPlace(screen->availableGeometry(), frameGeometry(), frame);
    if (place.Main != frameGeometry().topLeft()) move(place.Main);
    window->move(place.Preview);
}

void TMainForm::RememberPreviewPlace() {
    if (!PreviewPlaced || !Preview.Window || !IniFile) return;
    IniFile->WriteInteger("Preview", "Left", Preview.Window->x());
    IniFile->WriteInteger("Preview", "Top", Preview.Window->y());
}

}  // namespace tarvic::ide
