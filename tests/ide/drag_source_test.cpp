// A drag source for the end-to-end drop test: run with TARVIC_DRAG_FILES (paths separated by
// ':') on a display, it shows a window whose press starts a drag of those files, as a file
// manager's does, and ends once the drag is over.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace tarvic::ide {
namespace {

class TDragSource : public QWidget {
public:
    bool Dropped = false;

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* files = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : qEnvironmentVariable("TARVIC_DRAG_FILES").split(':', Qt::SkipEmptyParts))
            urls << QUrl::fromLocalFile(path);
        files->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(files);
        Dropped = drag->exec(Qt::CopyAction) == Qt::CopyAction;
        // The target reads the files' addresses from the source after the drop: stay a while.
        QTimer::singleShot(3000, this, &QWidget::close);
    }
};

TEST(DragOnDisplay, DragSource) {
    if (qEnvironmentVariableIsEmpty("TARVIC_DRAG_FILES")) GTEST_SKIP() << "only for the drop test";
    TDragSource source;
    source.setWindowTitle("Drag source");
    source.resize(160, 120);
    source.show();
    QTimer::singleShot(30000, &source, &QWidget::close);
    while (source.isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(source.Dropped);
}

}  // namespace
}  // namespace tarvic::ide
