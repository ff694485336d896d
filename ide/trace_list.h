// The list of the playing movie's trace lines, below the editor. A movie may trace without end
// and trace lines of any length: the list keeps the last lines within a bounded number and a
// bounded amount of text, says how many earlier ones it dropped, shows each line cut at a
// bounded length (copying gives the whole line), and takes lines in batches, so that the
// window keeps answering however fast they come.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QTimer>
#include <deque>

namespace tarvic::ide {

struct TTraceLimits {
    qsizetype MaxLines = 10000;            // lines kept
    qsizetype MaxChars = 8 * 1024 * 1024;  // characters kept, over all lines; a longer line is cut
    qsizetype ShownChars = 1000;           // characters of a line shown in the list
    int BatchMs = 40;                      // lines arriving within this time are shown together
};

// The lines as rows: when earlier lines were dropped, row 0 says how many, and the lines follow.
class TTraceList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TTraceList(QObject* parent = nullptr, TTraceLimits limits = {});

    // Takes a line; it becomes a row at the next batch.
    void Add(const QString& line);
    // Shows the lines taken since the last batch now.
    void Flush();
    void Clear();

    // Lines no longer kept, since the last Clear.
    qint64 Dropped() const { return DroppedLines; }
    // The whole text of a row (the note's text for the note).
    QString FullText(int row) const;
    // The kept text, lines and pending ones, in characters.
    qsizetype Chars() const { return KeptChars + PendingChars; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    // A batch of lines is about to become rows.
    void LinesComing();
    // A batch of lines became rows.
    void LinesShown();

private:
    int NoteRows() const { return DroppedLines > 0 ? 1 : 0; }

    const TTraceLimits Limits;
    std::deque<QString> Lines;    // rows after the note
    std::deque<QString> Pending;  // taken, not yet rows
    qsizetype KeptChars = 0;
    qsizetype PendingChars = 0;
    qint64 DroppedLines = 0;      // shown in the note
    qint64 DroppedPending = 0;    // dropped from Pending before they became rows
    QTimer Batch;
};

// The list's view: it follows the last line while the user has not scrolled up (then the lines
// in sight stay there while others come and go), and Copy
// (Ctrl+C, or the context menu) puts the whole text of the selected lines on the clipboard.
class TTraceView : public QListView {
    Q_OBJECT
public:
    explicit TTraceView(QWidget* parent = nullptr, TTraceLimits limits = {});

    TTraceList* Lines() const { return Model; }
    void Add(const QString& line) { Model->Add(line); }
    void Clear() { Model->Clear(); }
    // The whole text of the selected rows, one a line, in order.
    QString SelectedText() const;
    void CopySelection() const;

signals:
    void LinesShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TTraceList* Model;
    bool Follow = true;    // the last line stays in sight
    bool InBatch = false;  // rows come and go: the scroll bar's moves are not the user's
    int TopRow = -1;       // when not following, the top row when the batch came
    int Shift = 0;         // and how far rows have moved up since
};

}  // namespace tarvic::ide
