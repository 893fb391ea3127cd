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
    // result, the converted rows and the target go to their columns (no target with a negative
    // destination column). An item named by its caption ("..., Table: schema.name") finds the row
    // of its table name.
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

// Tells every call to two outputers (either may be null).
class TBatchOutputerPair : public TBatchOutputer {
public:
    TBatchOutputerPair(TBatchOutputer* first, TBatchOutputer* second) : m_first(first), m_second(second) {}

    void SetItemName(const std::string& name) override { Both([&](TBatchOutputer& to) { to.SetItemName(name); }); }
    void SetResult(const std::string& word) override { Both([&](TBatchOutputer& to) { to.SetResult(word); }); }
    void SetConverted(std::int64_t count) override { Both([&](TBatchOutputer& to) { to.SetConverted(count); }); }
    void SetTarget(const std::string& text) override { Both([&](TBatchOutputer& to) { to.SetTarget(text); }); }
    void Start() override { Both([](TBatchOutputer& to) { to.Start(); }); }
    void SetItemCount(int count) override { Both([&](TBatchOutputer& to) { to.SetItemCount(count); }); }
    void SetTotal(std::int64_t rows) override { Both([&](TBatchOutputer& to) { to.SetTotal(rows); }); }
    void ShowMessage(const std::string& text) override { Both([&](TBatchOutputer& to) { to.ShowMessage(text); }); }

private:
    template <class TCall>
    void Both(TCall call)
    {
        for (TBatchOutputer* to : {m_first, m_second}) {
            if (to)
                call(*to);
        }
    }

    TBatchOutputer* m_first;
    TBatchOutputer* m_second;
};

}  // namespace corvantis
