// The execution part of the convert page: runs the session and shows its progress and output.
#pragma once

#include "wizard/UItemMapColumnConfig.h"
#include "wizard/UPartControllers.h"
#include "wizard/UUIPackage.h"

#include <QString>

#include <memory>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;

namespace corvantis {

class TBatchOutputer;
class TConvertRunner;
class TConvertSessionExecutor;
class TProgressConvertOutputer;
class TRunEventQueue;

class TConvertExecuteUIPackage : public TPartUIPackage {
public:
    TConvertExecuteUIPackage();
    QAbstractButton* btnStop = nullptr;
    QAbstractButton* btnView = nullptr;
    QLabel* lblNotify = nullptr;
    QProgressBar* pbConvert = nullptr;
    QLabel* lblPercent = nullptr;
    QLabel* lblMessage = nullptr;
    QPlainTextEdit* memOutput = nullptr;
};

// As the one-item package, plus the batch progress of the convert-all page.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
    TNItemConvertExecuteUIPackage();
    QProgressBar* pbBatch = nullptr;
    QLabel* lblBatchPercent = nullptr;
    QLabel* lblBatchMessage = nullptr;
    QLabel* lblBatchNotify = nullptr;
    QTableWidget* grdTables = nullptr;   // the per-item results, when the page has them
};

// Runs the session on a worker thread: progress and output reach the page a few times a second,
// Stop asks the engine to end at its next row; nothing else uses the connections meanwhile (the
// wizard disables the page's buttons).
class TConvertSessionExecuteController : public TExecuteController {
public:
    TConvertSessionExecuteController();
    ~TConvertSessionExecuteController() override;

    std::unique_ptr<TDataConvertView> CreateView() override;
    void SetModel(TObject* model) override;
    void Execute(std::function<void(bool succeeded)> done) override;
    void Stop() override;
    bool IsRunning() const;

protected:
    TRunEventQueue& Queue();
    TConvertSessionExecutor& Executor() { return *m_executor; }

private:
    void Finished(bool succeeded, const QString& error);

    std::unique_ptr<TConvertRunner> m_runner;
    std::unique_ptr<TProgressConvertOutputer> m_outputer;
    std::unique_ptr<TConvertSessionExecutor> m_executor;
    std::function<void(bool)> m_done;
};

// Adds the per-item results: into the page's grid of items when it has one, else the batch progress.
class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    // The item grid's column positions (given before the UI is bound).
    void SetColumnConfig(const TItemMapColumnConfig& columns) { m_columns = columns; }
    // The item-map page's grid, which also gets each item's result and rows (given before the UI
    // is bound; the table name stays as the page shows it).
    void SetResultGrid(QTableWidget* grid) { m_resultGrid = grid; }

private:
    std::unique_ptr<TBatchOutputer> m_batchOutputer;
    std::unique_ptr<TBatchOutputer> m_resultOutputer;
    std::unique_ptr<TBatchOutputer> m_pair;
    QTableWidget* m_resultGrid = nullptr;
    TItemMapColumnConfig m_columns;
};

// The title the application shows after a run was stopped.
inline constexpr const char* kStoppedTitle = "CorvantisConvert Stop";

}  // namespace corvantis
