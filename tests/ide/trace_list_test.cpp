#include "ide/trace_list.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tarvic::ide {
namespace {

QStringList Rows(const TTraceList& list) {
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row) rows << list.data(list.index(row), Qt::DisplayRole).toString();
    return rows;
}

// Lines "1".."n" from first on.
void AddNumbers(TTraceList& list, int first, int n) {
    for (int i = first; i < first + n; ++i) list.Add(QString::number(i));
}

TEST(TraceListTest, KeepsTheLastLinesAndSaysHowManyWentBefore) {
    TTraceList list(nullptr, {.MaxLines = 4});
    AddNumbers(list, 1, 3);
    list.Flush();
    EXPECT_EQ(Rows(list), QStringList({"1", "2", "3"}));
    EXPECT_EQ(list.Dropped(), 0);
    // Dropped from the rows shown and from the batch itself.
    AddNumbers(list, 4, 2);
    list.Flush();
    EXPECT_EQ(Rows(list).mid(1), QStringList({"2", "3", "4", "5"}));
    AddNumbers(list, 6, 10);
    list.Flush();
    EXPECT_EQ(Rows(list).mid(1), QStringList({"12", "13", "14", "15"}));
    EXPECT_EQ(list.Dropped(), 11);
    EXPECT_TRUE(Rows(list)[0].contains("11")) << Rows(list)[0].toStdString();
    list.Clear();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.Dropped(), 0);
    AddNumbers(list, 1, 1);
    list.Flush();
    EXPECT_EQ(Rows(list), QStringList({"1"}));
}

TEST(TraceListTest, KeepsABoundedAmountOfTextAndCutsALineLongerThanAll) {
    TTraceList list(nullptr, {.MaxChars = 100});
    for (int i = 0; i < 5; ++i) list.Add(QString(40, QChar('a' + i)));
    list.Flush();
    EXPECT_EQ(list.Dropped(), 3);
    EXPECT_EQ(list.FullText(1), QString(40, 'd'));
    EXPECT_EQ(list.FullText(2), QString(40, 'e'));
    list.Add(QString(250, 'z'));
    list.Flush();
    EXPECT_EQ(list.Dropped(), 5);
    EXPECT_EQ(list.FullText(1), QString(100, 'z'));
    EXPECT_LE(list.Chars(), 100);
}

// However long and fast a movie traces, the list holds no more than its bounds.
TEST(TraceListTest, EndlessTracesStayWithinTheBounds) {
    TTraceList list;
    const QString line = QString("tick %1 ").repeated(8);
    for (int i = 0; i < 300000; ++i) {
        list.Add(line.arg(i));
        if (i % 5000 == 0) list.Flush();
        EXPECT_LE(list.Chars(), 2 * TTraceLimits().MaxChars);
    }
    list.Flush();
    EXPECT_EQ(list.rowCount(), TTraceLimits().MaxLines + 1);
    EXPECT_EQ(list.Dropped(), 300000 - TTraceLimits().MaxLines);
    EXPECT_EQ(list.FullText(list.rowCount() - 1), line.arg(299999));
}

// Lines arriving together become rows in one insertion, at the end of the batch's time.
TEST(TraceListTest, LinesArriveInBatches) {
    TTraceList list(nullptr, {.BatchMs = 20});
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    AddNumbers(list, 1, 5000);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.rowCount() == 5000; }, 2000));
    EXPECT_EQ(inserted.count(), 1);
}

// A 4 MB line is drawn from its beginning; copying gives all of it.
TEST(TraceListTest, ALongLineIsShownCutAndCopiedWhole) {
    TTraceView view;
    const QString longLine = QString("0123456789").repeated(400 * 1024);
    view.Add("short");
    view.Add(longLine);
    view.Lines()->Flush();
    const QString shown = view.model()->index(1, 0).data().toString();
    EXPECT_EQ(shown.size(), TTraceLimits().ShownChars + 1);
    EXPECT_TRUE(longLine.startsWith(shown.chopped(1)));

    view.selectionModel()->select(view.model()->index(1, 0), QItemSelectionModel::Select);
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().size(), longLine.size());
    view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::Select);
    EXPECT_EQ(view.SelectedText(), "short\n" + longLine);
}

// The view follows the last line batch after batch, rows dropped at the top included, until
// the user scrolls up; back at the bottom, it follows again.
TEST(TraceListTest, TheViewFollowsTheLastLineUnlessScrolledUp) {
    TTraceView view(nullptr, {.MaxLines = 5000});
    const auto lastInSight = [&] {
        const QModelIndex last = view.model()->index(view.model()->rowCount() - 1, 0);
        return view.viewport()->rect().intersects(view.visualRect(last));
    };
    const auto batch = [&](int first) {
        AddNumbers(*view.Lines(), first, 3000);
        view.Lines()->Flush();
        QCoreApplication::processEvents();
    };
    // The first lines come while the list is hidden, as they do below the editor.
    batch(1);
    view.resize(300, 120);
    view.show();
    QCoreApplication::processEvents();
    for (int first = 3001; first < 30000; first += 3000) {
        batch(first);
        EXPECT_TRUE(lastInSight()) << first;
    }
    // Scrolled up a little: the lines in sight stay while rows go at the top and come below.
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() - 3);
    const QString top = view.indexAt(QPoint(5, 5)).data().toString();
    batch(30001);
    EXPECT_FALSE(lastInSight());
    EXPECT_EQ(view.indexAt(QPoint(5, 5)).data().toString(), top);
    // Those lines are dropped in turn: the view stays at the earliest kept.
    batch(33001);
    EXPECT_EQ(view.indexAt(QPoint(5, 5)).data().toString(), "31001");
    view.scrollToBottom();
    batch(36001);
    EXPECT_TRUE(lastInSight());
}

}  // namespace
}  // namespace tarvic::ide
