#include "ide/trace_list.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>

#include "ide/translation.h"

namespace tarvic::ide {

TTraceList::TTraceList(QObject* parent, TTraceLimits limits) : QAbstractListModel(parent), Limits(limits) {
    Batch.setSingleShot(true);
    Batch.setInterval(Limits.BatchMs);
    connect(&Batch, &QTimer::timeout, this, &TTraceList::Flush);
}

void TTraceList::Add(const QString& line) {
    Pending.push_back(line.size() > Limits.MaxChars ? line.left(Limits.MaxChars) : line);
    PendingChars += Pending.back().size();
    // Lines that would be dropped at the next batch go at once: the batch never holds more
    // than the list keeps.
    while (Pending.size() > 1 &&
           (static_cast<qsizetype>(Pending.size()) > Limits.MaxLines || PendingChars > Limits.MaxChars)) {
        PendingChars -= Pending.front().size();
        Pending.pop_front();
        ++DroppedPending;
    }
    if (!Batch.isActive()) Batch.start();
}

void TTraceList::Flush() {
    Batch.stop();
    if (Pending.empty()) return;
    emit LinesComing();
    // The earliest rows make room for the new lines.
    qsizetype remove = 0;
    qsizetype chars = KeptChars + PendingChars;
    const qsizetype lines = static_cast<qsizetype>(Lines.size() + Pending.size());
    while (remove < static_cast<qsizetype>(Lines.size()) && (lines - remove > Limits.MaxLines || chars > Limits.MaxChars))
        chars -= Lines[static_cast<std::size_t>(remove++)].size();
    if (remove > 0) {
        beginRemoveRows({}, NoteRows(), NoteRows() + static_cast<int>(remove) - 1);
        Lines.erase(Lines.begin(), Lines.begin() + remove);
        KeptChars = chars - PendingChars;
        endRemoveRows();
    }
    if (const qint64 dropped = remove + std::exchange(DroppedPending, 0); dropped > 0) {
        if (NoteRows() == 0) {
            beginInsertRows({}, 0, 0);
            DroppedLines = dropped;
            endInsertRows();
        } else {
            DroppedLines += dropped;
            emit dataChanged(index(0), index(0));
        }
    }
    const int first = NoteRows() + static_cast<int>(Lines.size());
    beginInsertRows({}, first, first + static_cast<int>(Pending.size()) - 1);
    std::move(Pending.begin(), Pending.end(), std::back_inserter(Lines));
    KeptChars += std::exchange(PendingChars, 0);
    Pending.clear();
    endInsertRows();
    emit LinesShown();
}

void TTraceList::Clear() {
    Batch.stop();
    beginResetModel();
    Lines.clear();
    Pending.clear();
    KeptChars = PendingChars = 0;
    DroppedLines = DroppedPending = 0;
    endResetModel();
}

QString TTraceList::FullText(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    if (row < NoteRows()) return TranslateText("%1 lignes plus anciennes effacées", "Labels").arg(DroppedLines);
    return Lines[static_cast<std::size_t>(row - NoteRows())];
}

int TTraceList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NoteRows() + static_cast<int>(Lines.size());
}

QVariant TTraceList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const bool note = index.row() < NoteRows();
    if (role == Qt::DisplayRole) {
        const QString text = FullText(index.row());
        // Drawing a line lays out all of its text: only its beginning is shown.
        return text.size() > Limits.ShownChars ? text.left(Limits.ShownChars) + QChar(0x2026) : text;
    }
    if (role == Qt::ForegroundRole && note) return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    return {};
}

TTraceView::TTraceView(QWidget* parent, TTraceLimits limits) : QListView(parent), Model(new TTraceList(this, limits)) {
    setModel(Model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view follows the last line from the start, stops when the user scrolls up and follows
    // again once back at the bottom, whatever the batches and the window's sizes do meanwhile.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (Follow && !InBatch) verticalScrollBar()->setValue(maximum);
    });
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!InBatch) Follow = value >= verticalScrollBar()->maximum();
    });
    connect(Model, &QAbstractItemModel::modelReset, this, [this] { Follow = true; });
    connect(Model, &TTraceList::LinesComing, this, [this] {
        InBatch = true;
        TopRow = Follow ? -1 : indexAt(QPoint(1, 1)).row();
        Shift = 0;
    });
    // Rows dropped at the top, less the note when it appears, move the lines up.
    connect(Model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        Shift += last - first + 1;
    });
    connect(Model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        if (first == 0 && Model->Dropped() > 0) --Shift;
    });
    connect(Model, &TTraceList::LinesShown, this, [this] {
        if (Follow) {
            scrollToBottom();
        } else if (TopRow >= 0) {
            // The lines the user scrolled to stay in place while new ones come below.
            const int note = Model->Dropped() > 0 ? 1 : 0;
            scrollTo(Model->index(std::max(TopRow - Shift, note)), QAbstractItemView::PositionAtTop);
        }
        InBatch = false;
        emit LinesShown();
    });
}

QString TTraceView::SelectedText() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& row : rows) lines << Model->FullText(row.row());
    return lines.join('\n');
}

void TTraceView::CopySelection() const {
    if (selectionModel()->hasSelection()) QApplication::clipboard()->setText(SelectedText());
}

void TTraceView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TTraceView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(TranslateText("Copier", "Menu"));
    copy->setEnabled(selectionModel()->hasSelection());
    if (menu.exec(event->globalPos()) == copy) CopySelection();
}

}  // namespace tarvic::ide
