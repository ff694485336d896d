// Where the preview window goes the first time it shows: beside the main window, not over it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarvic::ide {

struct TPreviewPlacement {
    QPoint Preview;  // the preview frame's top-left corner
    QPoint Main;     // the main window frame's, moved only to make room
    bool operator==(const TPreviewPlacement&) const = default;
};

// Places the preview's frame of size preview on the screen's available area, for the main
// window's frame main: right of it when the screen has room, else below it, else left of it,
// else above it. When no side has room but the two windows fit side by side (or one above
// the other) on the screen, the main window moves just enough for the preview to go right of
// it (or below it). Otherwise the preview goes where it covers the least of the main window,
// inside the screen (a preview larger than the screen keeps its top-left corner on it).
TPreviewPlacement PreviewPlace(const QRect& screen, const QRect& main, const QSize& preview);

}  // namespace tarvic::ide
