/*
 * The execution part of the convert pages. The controller owns a runner that does the work on a
 * worker thread, a progress outputer fed through the runner's event queue, and an executor that
 * writes to that outputer. Execute snapshots the session's source and destination options,
 * reconnects both logons on the worker and runs the executor. The runner's finished signal reaches
 * Finished, which reports any error and calls the stored done callback once. The N-item controller
 * also creates batch outputers, into an item grid or batch progress bar and optionally into a
 * result grid; its column config and result grid must be set before CreateView.
 */
#include "wizard/UExecuteParts.h"

#include "app/UConvertSession.h"
#include "app/UConvertSessionExecutor.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "options/UConvertTypeOptions.h"
#include "options/UConvertMiscOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UProcessObjects.h"
#include "options/USourceSetOptions.h"
#include "periphery/UUiErrorHandler.h"
#include "wizard/UBatchOutputers.h"
#include "wizard/UConvertRunner.h"
#include "wizard/UProgressConvertOutputer.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QTableWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertExecuteUIPackage, TConvertExecuteUIPackage);
CORVANTIS_REGISTER_CLASS(UNItemConvertExecuteUIPackage, TNItemConvertExecuteUIPackage);
CORVANTIS_REGISTER_CLASS(UConvertSessionExecuteController, TConvertSessionExecuteController);
CORVANTIS_REGISTER_CLASS(UNItemConvertSessionExecuteController, TNItemConvertSessionExecuteController);

TConvertExecuteUIPackage::TConvertExecuteUIPackage()
{
    Mandatory(btnStop, "btnStop");
    Mandatory(btnView, "btnView");
    Mandatory(lblNotify, "lblNotify");
    Mandatory(pbConvert, "pbConvert");
    Mandatory(lblPercent, "lblPercent");
    Mandatory(lblMessage, "lblMessage");
    Mandatory(memOutput, "memOutput");
}

TNItemConvertExecuteUIPackage::TNItemConvertExecuteUIPackage()
{
    Optional(pbBatch, "pbBatch");
    Optional(lblBatchPercent, "lblBatchPercent");
    Optional(lblBatchMessage, "lblBatchMessage");
    Optional(lblBatchNotify, "lblBatchNotify");
    Optional(grdTables, "grdTables");
}

// m_outputer is built from m_runner's queue, so m_runner must be declared, and therefore
// constructed, before it, as it is.
TConvertSessionExecuteController::TConvertSessionExecuteController()
    : m_runner(std::make_unique<TConvertRunner>()),
      m_outputer(std::make_unique<TProgressConvertOutputer>(m_runner->Queue())),
      m_executor(std::make_unique<TConvertSessionExecutor>())
{
    m_executor->SetOutputer(*m_outputer);
    m_executor->SetDumpRecent(true);
    // The runner is the context object, so the connection ends when the runner is destroyed.
    QObject::connect(m_runner.get(), &TConvertRunner::finished, m_runner.get(),
                     [this](bool succeeded, const QString& error) { Finished(succeeded, error); });
}

TConvertSessionExecuteController::~TConvertSessionExecuteController()
{
    // A wizard closed while its run goes: the run stops at its next row before its objects go.
    m_runner->Stop();
    // Waiting for the worker before the body returns matters because the members are then
    // destroyed in reverse order (executor, outputer, runner), and the worker uses the executor.
    m_runner->Wait();
}

TRunEventQueue& TConvertSessionExecuteController::Queue() { return m_runner->Queue(); }

bool TConvertSessionExecuteController::IsRunning() const { return m_runner->IsRunning(); }

// Binds the run's progress controls to the outputer. The page gets no editing view, so nullptr is
// returned.
std::unique_ptr<TDataConvertView> TConvertSessionExecuteController::CreateView()
{
    auto& package = PackageAs<TConvertExecuteUIPackage>("TConvertExecuteUIPackage");
    m_outputer->BindControls(package.pbConvert, package.lblMessage, package.memOutput, package.lblPercent,
                             package.lblNotify);
    return nullptr;
}

void TConvertSessionExecuteController::SetModel(TObject* model)
{
    TExecuteController::SetModel(model);
    // A model that is not a TConvertSession leaves the executor's session as it was.
    if (auto* session = dynamic_cast<TConvertSession*>(model))
        m_executor->SetSession(*session);
}

void TConvertSessionExecuteController::Execute(std::function<void(bool succeeded)> done)
{
    auto& session = ModelAs<TConvertSession>();
    // Preparing a run selects every column and fills default fields where the user left them
    // empty, and a run of several items leaves the last one current; the session keeps what the
    // user configured, so that a run alone never makes it "changed".
    m_done = [sides = TSidesSnapshot(session.SourceSet().SourceOptions(), session.DestSet().DestOptions()),
              done = std::move(done)](bool succeeded) {
        sides.Restore();
        if (done)
            done(succeeded);
    };
    // Each run starts with the session's log file and a cleared output, then the opening line.
    m_outputer->SetLogFile(session.Misc().LogFile());
    m_outputer->Clear();
    m_outputer->OutputLine("Converting...");
    // A raw pointer is captured for the worker thread. This holds because the controller owns the
    // executor and its destructor waits for the run to end.
    TConvertSessionExecutor* executor = m_executor.get();
    m_runner->Start(
        [executor] {
            // A connection the server dropped is opened again before the run; one that cannot be
            // is the run's error.
            for (TDBObjectFactory* factory : {&SourceDBObjectFactory(), &TargetDBObjectFactory()}) {
                // Source is checked first, then target. The first logon that cannot reconnect
                // throws, and that exception becomes the run's error.
                if (!factory->GetLogon().EnsureConnected())
                    throw EConvertError("Cannot connect to " + factory->GetLogon().GetConnectionName() + ".");
            }
            return executor->Execute();
        },
        [executor] { executor->Stop(); });
}

void TConvertSessionExecuteController::Finished(bool succeeded, const QString& error)
{
    if (!error.isEmpty()) {
        m_outputer->OutputLine(error.toStdString());
        HandleUiError(Page(), error);
    }
    // std::exchange empties m_done before calling it, so done runs at most once per Execute. A
    // done that starts a new Execute also keeps its new callback.
    if (auto done = std::exchange(m_done, {}))
        done(succeeded);
}

void TConvertSessionExecuteController::Stop()
{
    // A Stop with no run in progress does nothing. Otherwise the runner is asked to stop, and the
    // application title shows kStoppedTitle.
    if (!m_runner->IsRunning())
        return;
    // The executor tells "Stopped" once the run has ended.
    m_runner->Stop();
    QGuiApplication::setApplicationDisplayName(kStoppedTitle);
}

std::unique_ptr<TDataConvertView> TNItemConvertSessionExecuteController::CreateView()
{
    auto& package = PackageAs<TNItemConvertExecuteUIPackage>("TNItemConvertExecuteUIPackage");
    // A page with an item grid gets a grid outputer using the configured columns. Otherwise a
    // progress outputer is used, whose unit word comes from the session's source type, or from
    // "TableSet" when the model is not a session.
    if (package.grdTables) {
        auto grid = std::make_unique<TGridBatchOutputer>(Queue());
        grid->BindGrid(package.grdTables, m_columns);
        m_batchOutputer = std::move(grid);
    } else {
        auto progress = std::make_unique<TProgressBatchOutputer>(Queue());
        const auto* session = dynamic_cast<TConvertSession*>(Model());
        const std::string unit = ItemsWord(session ? session->ConvertTypeOptions().SourceType() : "TableSet");
        progress->BindControls(package.pbBatch, package.lblBatchMessage, package.lblBatchPercent, package.lblBatchNotify,
                               unit);
        m_batchOutputer = std::move(progress);
    }
    if (m_resultGrid) {
        auto results = std::make_unique<TGridBatchOutputer>(Queue());
        // The result grid uses a copy of the columns with dest set to -1, so this outputer is
        // given no destination column.
        TItemMapColumnConfig columns = m_columns;
        columns.dest = -1;
        results->BindGrid(m_resultGrid, columns);
        m_resultOutputer = std::move(results);
        // The pair forwards to both outputers, and the executor holds only a pointer. All three
        // objects stay owned by this controller.
        m_pair = std::make_unique<TBatchOutputerPair>(m_batchOutputer.get(), m_resultOutputer.get());
        Executor().SetBatchOutputer(m_pair.get());
    } else {
        Executor().SetBatchOutputer(m_batchOutputer.get());
    }
    // The base binds the single-run controls, which both kinds of page have.
    return TConvertSessionExecuteController::CreateView();
}

}  // namespace corvantis
