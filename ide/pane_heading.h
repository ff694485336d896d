// A heading above a pane of the splitter below the editor ("Avertissements", "Traces"), so
// the user tells the warnings from the movie's traces.
#pragma once

#include <QString>

class QWidget;

namespace tarvic::ide {

// Moves pane into a box in its place holding the heading and the pane; the box is shown and
// hidden with the pane. Returns the box.
QWidget* PutUnderHeading(QWidget* pane, const QString& heading);

// The widget that takes pane's place in its splitter: its box, or the pane itself.
QWidget* PaneSlot(QWidget* pane);

}  // namespace tarvic::ide
