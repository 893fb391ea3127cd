// The per-item results of a run of several items in the window: a progress display counting items,
// or a grid with one row per item. The run calls them on its worker thread; the controls change on
// the window thread, through the run's event queue.
#pragma once

#include "engine/UConvertOutputer.h"
#include "wizard/UGUIProgressMonitor.h"
#include "wizard/UItemMapColumnConfig.h"

#include <QPointer>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QTableWidget;

namespace corvantis {

class TRunEventQueue;

class TProgressBatchOutputer : public TBatchOutputer {
public:
    explicit TProgressBatchOutputer(TRunEventQueue& queue) : m_queue(queue) {}

    // Window thread; unit: the plural word of the items ("tables").
    void BindControls(QProgressBar* bar, QLabel* status, QLabel* percent, QLabel* message, const std::string& unit);
    TGUIProgressMonitor& Monitor() { return m_monitor; }

    void SetItemName(const std::string& name) override;
    void SetResult(const std::string& word) override;
    void SetConverted(std::int64_t count) override;
    void SetTarget(const std::string& text) override;
    void Start() override;
    void SetItemCount(int count) override;
    void SetTotal(std::int64_t rows) override;
    void ShowMessage(const std::string& text) override;

private:
    void ShowProgress();

    TRunEventQueue& m_queue;
    TGUIProgressMonitor m_monitor;
    // The run's side: touched on the worker thread only.
    std::string m_itemName;
    std::string m_target;
    int m_itemsDone = 0;
    std::int64_t m_converted = 0;
    int m_itemCount = 0;
};

class TGridBatchOutputer : public TBatchOutputer {
public:
    explicit TGridBatchOutputer(TRunEventQueue& queue) : m_queue(queue) {}

    // Window thread: the grid with one row per item; the item name is in the source column, the
    // result, the converted rows and the target go to their columns.
    void BindGrid(QTableWidget* grid, const TItemMapColumnConfig& columns);

    void SetItemName(const std::string& name) override;
    void SetResult(const std::string& word) override;
    void SetConverted(std::int64_t count) override;
    void SetTarget(const std::string& text) override;
    void Start() override;

private:
    // Window thread.
    void WriteCell(int column, const QString& text);

    TRunEventQueue& m_queue;
    QPointer<QTableWidget> m_grid;
    TItemMapColumnConfig m_columns;
    int m_currentRow = -1;   // window thread
};

}  // namespace corvantis
