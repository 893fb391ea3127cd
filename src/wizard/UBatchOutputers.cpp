/*
 * Implements two batch outputers that the run drives from its worker thread. Each keeps its
 * run-side values on the calling thread and posts lambdas to the run's event queue, and those
 * lambdas change the progress monitor or the grid on the window thread. The grid outputer finds
 * the current item's row by its source cell and writes the result, rows and target into it.
 */
#include "wizard/UBatchOutputers.h"

#include "engine/UConvertStatus.h"
#include "periphery/UGridChoiceDelegate.h"
#include "wizard/URunEventQueue.h"

#include <QBrush>
#include <QTableWidget>

namespace corvantis {

namespace {

// Any word other than the three named ones is olive.
QColor ResultColour(const QString& word)
{
    if (word == "Failed")
        return Qt::red;
    if (word == "Partly")
        return QColor(128, 0, 128);   // purple
    if (word == "Success")
        return QColor(0, 128, 0);     // green
    return QColor(128, 128, 0);       // olive
}

}  // namespace

void TProgressBatchOutputer::BindControls(QProgressBar* bar, QLabel* status, QLabel* percent, QLabel* message,
                                          const std::string& unit)
{
    m_monitor.Bind(bar, status, percent, message);
    m_monitor.SetUnit(unit);
}

void TProgressBatchOutputer::Start()
{
    m_itemName.clear();
    m_target.clear();
    m_itemsDone = 0;
    m_converted = 0;
    m_itemCount = 0;
    // The start time is taken now, on the calling thread, and passed in, so a delay in the queue
    // does not shift it.
    const double start = TConvertStatus::TickCount();
    m_queue.Post([this, start] {
        m_monitor.Reset();
        m_monitor.SetStartTime(start);
        m_monitor.SetUpdateStep(1);
    });
}

void TProgressBatchOutputer::SetItemCount(int count)
{
    m_itemCount = count;
    m_queue.Post([this, count] { m_monitor.SetTotal(count); });
}

void TProgressBatchOutputer::SetItemName(const std::string& name)
{
    m_itemName = name;
    m_target.clear();
    m_converted = 0;
}

void TProgressBatchOutputer::SetResult(const std::string& word)
{
    // Failed items are not counted: 3 items with one failure end with the monitor at 2.
    if (word != "Failed")
        ++m_itemsDone;
    ShowProgress();
}

void TProgressBatchOutputer::SetConverted(std::int64_t count)
{
    m_converted = count;
    ShowProgress();
}

void TProgressBatchOutputer::SetTarget(const std::string& text)
{
    m_target = text;
    ShowProgress();
}

void TProgressBatchOutputer::ShowProgress()
{
    // Nothing is posted until the current item has both a name and a target; SetItemName clears
    // the target.
    if (m_itemName.empty() || m_target.empty())
        return;
    const int done = m_itemsDone;
    m_queue.Post([this, done] { m_monitor.Progress(done); }, TRunEventQueue::ekBatchProgress);
}

void TProgressBatchOutputer::SetTotal(std::int64_t rows)
{
    m_queue.Post([this, rows] { m_monitor.AppendStatus("Total Records: " + std::to_string(rows)); });
}

void TProgressBatchOutputer::ShowMessage(const std::string& text)
{
    m_queue.Post([this, text] { m_monitor.SetMessage(text); });
}

void TGridBatchOutputer::BindGrid(QTableWidget* grid, const TItemMapColumnConfig& columns)
{
    m_grid = grid;
    m_columns = columns;
}

namespace {

// The table name of an item's caption ("DB: d, Table: schema.name" gives "name"); other names as they are.
QString ItemTableName(const QString& name)
{
    // For "DB: d, Table: public.album", mid(table + 9) skips the nine-character separator to
    // "public.album", and the first dot leaves "album".
    const qsizetype table = name.lastIndexOf(", Table: ");
    if (table < 0)
        return name;
    const QString qualified = name.mid(table + 9);
    const qsizetype dot = qualified.indexOf('.');
    return dot < 0 ? qualified : qualified.mid(dot + 1);
}

}  // namespace

void TGridBatchOutputer::SetItemName(const std::string& name)
{
    m_queue.Post([this, name = QString::fromStdString(name)] {
        // Reset before searching, so an item with no matching row leaves later writes with no
        // target row.
        m_currentRow = -1;
        if (!m_grid)
            return;
        // Tries the full name, then the bare table name, each first case-sensitively and then not;
        // the first row matched in that order wins.
        for (const QString& wanted : {name, ItemTableName(name)}) {
            for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                for (int row = 0; row < m_grid->rowCount(); ++row) {
                    const QTableWidgetItem* item = m_grid->item(row, m_columns.source);
                    if (item && item->text().compare(wanted, sensitivity) == 0) {
                        m_currentRow = row;
                        return;
                    }
                }
            }
        }
    });
}

void TGridBatchOutputer::WriteCell(int column, const QString& text)
{
    // Writes nothing when the grid is gone, the column is negative, no row matched, or the row no
    // longer exists.
    if (!m_grid || column < 0 || m_currentRow < 0 || m_currentRow >= m_grid->rowCount())
        return;
    QTableWidgetItem* item = m_grid->item(m_currentRow, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_grid->setItem(m_currentRow, column, item);
    }
    item->setText(text);
}

void TGridBatchOutputer::SetResult(const std::string& word)
{
    m_queue.Post([this, word = QString::fromStdString(word)] {
        WriteCell(m_columns.result, word);
        if (m_grid && m_currentRow >= 0)
            if (QTableWidgetItem* item = m_grid->item(m_currentRow, m_columns.result))
                item->setForeground(QBrush(ResultColour(word)));
    });
}

void TGridBatchOutputer::SetConverted(std::int64_t count)
{
    m_queue.Post([this, count] { WriteCell(m_columns.rows, QString::number(count)); });
}

void TGridBatchOutputer::SetTarget(const std::string& text)
{
    m_queue.Post([this, target = QString::fromStdString(text)] {
        if (!m_grid || m_columns.dest < 0)
            return;
        // A destination column edited through a choice drop-down gets the target added to its
        // choices, so the written value can be picked later.
        if (auto* choices = qobject_cast<TGridChoiceDelegate*>(m_grid->itemDelegateForColumn(m_columns.dest)))
            choices->AddChoice(target);
        WriteCell(m_columns.dest, target);
    });
}

void TGridBatchOutputer::Start()
{
    m_queue.Post([this] {
        if (!m_grid)
            return;
        for (int row = 0; row < m_grid->rowCount(); ++row) {
            // Clears only result and rows in every row; the target column keeps its text.
            for (int column : {m_columns.result, m_columns.rows})
                if (QTableWidgetItem* item = m_grid->item(row, column))
                    item->setText({});
        }
    });
}

}  // namespace corvantis
