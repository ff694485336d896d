// The balloon: a small window that slides up from the bottom right corner of the screen's
// available area, stays for a while and slides down again, without ever taking the focus.
#pragma once

#include <QString>
#include <QWidget>

#include "common/addresses.h"

#include <functional>

class QLabel;
class QTimer;

namespace tarvic::ide {

class TInfoBulle : public QWidget {
    Q_OBJECT
public:
    using TClickHandler = std::function<void(TInfoBulle*)>;
    enum TPhase { Growing = 0, Shown = 1, Shrinking = 2 };

    // Starts just below the available area, its right edge on the area's right edge.
    explicit TInfoBulle(QWidget* owner = nullptr);

    // displayTime in milliseconds; negative: until clicked. The text is shown as plain text.
    void ShowBalloon(const QString& title, const QString& text, int displayTime, TClickHandler handler = {});
    // Opened by a left click when there is no handler, or when the handler fails.
    void SetWebSite(const QString& address) { WebSite = address; }

    // One step of the animation, run by Timer every 10 ms while sliding.
    void TimerTick();
    TPhase Phase() const { return FPhase; }

    QLabel* Label1;  // title
    QLabel* Label2;  // message
    QTimer* Timer;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect WorkArea() const;
    void PlaceAtHeight(int height);
    void StartShrinking();

    int DisplayTime = 0;
    TClickHandler Handler;
    TPhase FPhase = Growing;
    QString WebSite = common::WebSiteAddress;
};

}  // namespace tarvic::ide
