// Running an SQL window's text: defined values and macros, then a query into the grid or a script
// with its totals, off the window thread, with Stop asking the server to end the statement.
#include "mainui/USqlForm.h"

#include "db/UUniCancel.h"
#include "db/UUniConnection.h"
#include "db/UUniScript.h"
#include "dialect/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UPanDBGrid.h"
#include "mainui/UUniQueryModel.h"
#include "periphery/UBackgroundCall.h"
#include "periphery/UUiErrorHandler.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>

#include <algorithm>

namespace corvantis {

namespace {

// A progress line is added whenever the running total crosses a multiple of 1000. For example, 950
// rising to 1200 adds "Executing... 1200 Affected", while 1200 rising to 1900 adds nothing.
constexpr std::int64_t kProgressStep = 1000;

// This is a plain prefix test, and the caller must pass text that is already lower-cased.
bool StartsWithWord(const QString& lowerText, const char* word) { return lowerText.startsWith(QLatin1String(word)); }

}  // namespace

// What a script run brings back from the worker.
struct TSqlForm::TScriptRun {
    std::int64_t affected = 0;
    QString error;
    std::string lastQuery;   // a closing statement that returns rows, opened into the grid afterwards
};

QString TSqlForm::StatementText() const
{
    // The editor's "has a selection" flag follows the selection only once the editor has painted: a
    // selection typed over just now still counts as one, with no text.
    const QString selected = m_edtSql->selectedText();
    return selected.isEmpty() ? m_edtSql->text() : selected;
}

void TSqlForm::Run()
{
    // A second Run while one is still going does nothing.
    if (IsRunning())
        return;
    if (!m_factory)
        throw EConvertError("TSqlForm is not bound to a database.");
    m_statusPanel->clear();
    m_gridNote->hide();
    m_memInfo->clear();
    // "Executing..." is always the first line, and RemoveFirstInfoLine takes it away on every path
    // that ends a run.
    AddInfo("Executing...");
    QString text = StatementText();
    ShowInfoPanel();

    // Defined values are read from the full text, including its define lines. Those lines are then
    // dropped, and the values are substituted into what remains.
    m_definedValues.Parse(text.split('\n'));
    text = m_definedValues.Substitute(TDefinedValuesParser::WithoutDefineLines(text));
    // AskMacros always returns true, so in practice only text that is blank after substitution
    // ends the run here.
    if (!AskMacros(text) || text.trimmed().isEmpty()) {
        // Nothing to run: the run ends at once.
        RemoveFirstInfoLine();
        emit finished();
        return;
    }
    // m_runText keeps the final text for the connect callback and for QueryOpened's retry without
    // a count.
    m_runText = text;
    m_clock.start();
    SetRunning(true);
    if (m_connection) {
        RunText(text);
        return;
    }
    // The window's own session: a long statement here never holds the connection of the trees.
    auto connection = std::make_shared<std::shared_ptr<TUniConnection>>();
    TUniConnection* shared = &m_factory->GetConnection();
    m_worker = RunInBackground(
        this, [connection, shared] { *connection = std::make_shared<TUniConnection>(ConnectSibling(*shared)); },
        [this, connection](const QString& error) {
            // On a failed connect m_connection stays empty, so the next Run tries to connect
            // again.
            m_worker = nullptr;
            if (!error.isEmpty()) {
                AddInfo(error, true);
                RemoveFirstInfoLine();
                Finish();
                return;
            }
            m_connection = *connection;
            RunText(m_runText);
        });
}

bool TSqlForm::AskMacros(QString& text)
{
    // Each macro is asked for in turn. Cancelling a prompt sets that macro to an empty value
    // rather than stopping the run.
    for (const QString& name : TDefinedValuesParser::Macros(text)) {
        bool ok = false;
        const QString value =
            QInputDialog::getText(this, "Set Value", "Enter value for \"" + name + "\"", QLineEdit::Normal, {}, &ok);
        text = TDefinedValuesParser::SetMacro(text, name, ok ? value : QString());
    }
    return true;
}

void TSqlForm::RunText(const QString& text)
{
    const QString lower = text.trimmed().toLower();
    m_canceller->Forget();
    // The canceller is reset and pointed at this run's session before any statement starts, so
    // Stop reaches the right session.
    m_canceller->Watch(*m_connection);
    if (!StartsWithWord(lower, "select") && !StartsWithWord(lower, "pragma")) {
        RunAsScript(text);
        return;
    }
    const TDBDictionary* dictionary = m_factory->GetDictionary();
    const bool counting = (!dictionary || dictionary->CanUseRecordCount(text.toStdString())) &&
                          !StartsWithWord(lower, "pragma") && !lower.contains(" pivot");
    RunAsQuery(text, counting);
}

void TSqlForm::RunAsQuery(const QString& text, bool countRecords)
{
    m_counting = countRecords;
    m_model->Open(m_connection.get(), text.toStdString(), {countRecords, true, m_canceller.get()});
}

void TSqlForm::QueryOpened(const QString& error)
{
    if (!IsRunning())
        return;
    // The retry runs with counting off, so a second failure reaches the error branch and cannot
    // loop. A cancelled run is not retried.
    if (!error.isEmpty() && m_counting && !m_canceller->Cancelled()) {
        // The count is what failed more often than not: read once more without it.
        RunAsQuery(m_runText, false);
        return;
    }
    // A failed query shows its error alone: no statement ran to have affected anything.
    if (!error.isEmpty())
        AddInfo(error, true);
    RemoveFirstInfoLine();
    if (error.isEmpty() && m_model->HasRows()) {
        ShowGridPanel();
        m_grid->FitColumns(200);
        QString status;
        // A RecordCount below zero means the count is unknown, and only the time is shown.
        // Otherwise the status reads, for example, "42 record(s)  1.234 second(s)".
        if (m_counting && m_model->RecordCount() >= 0)
            status = QString::number(m_model->RecordCount()) + " record(s)  ";
        m_statusPanel->setText(status + ElapsedSeconds() + " second(s)");
        m_gridNote->setText(m_model->ReadOnlyNote());
        m_gridNote->setVisible(!m_model->ReadOnlyNote().isEmpty());
    } else if (error.isEmpty()) {
        ShowInfoPanel();
        AddInfo("0 Affected");
        AddInfo(ElapsedSeconds() + " seconds. ");
    }
    Finish();
}

void TSqlForm::RunAsScript(const QString& text)
{
    auto run = std::make_shared<TScriptRun>();
    // The worker holds its own copies of the session and the canceller, and it reaches the form
    // only through the QPointer, so it never touches a deleted form.
    std::shared_ptr<TUniConnection> connection = m_connection;
    std::shared_ptr<TUniCanceller> canceller = m_canceller;
    const std::string sql = text.toStdString();
    QPointer<TSqlForm> self(this);
    m_worker = RunInBackground(
        this,
        [run, connection, canceller, sql, self] {
            const auto statements = SplitScript(sql, connection->Provider());
            // Stop takes effect between statements; the statement that is running is the one the
            // canceller asks the server to end.
            for (std::size_t i = 0; i < statements.size() && !canceller->Cancelled(); ++i) {
                const std::string& statement = statements[i].text;
                // A final statement that returns rows is not executed here. ScriptDone opens it
                // into the grid instead.
                if (i + 1 == statements.size() && IsRowReturningStatement(statement)) {
                    run->lastQuery = statement;
                    break;
                }
                try {
                    const std::int64_t before = run->affected;
                    // Negative counts from ExecSQL add nothing to the total.
                    run->affected += std::max<std::int64_t>(0, connection->ExecSQL(statement));
                    if (run->affected / kProgressStep > before / kProgressStep) {
                        const std::int64_t total = run->affected;
                        // The progress line is queued to the window thread and dropped if the form
                        // is gone by the time it arrives.
                        QMetaObject::invokeMethod(self.data(), [self, total] {
                            if (self)
                                self->AddInfo("Executing... " + QString::number(total) + " Affected");
                        }, Qt::QueuedConnection);
                    }
                } catch (const std::exception& e) {
                    run->error = QString::fromStdString(e.what());
                    // A failed statement may leave the session in an aborted transaction: start afresh.
                    connection->Disconnect();
                    connection->Connect();
                    break;
                }
            }
            if (canceller->Cancelled() && run->error.isEmpty())
                run->error = "Execution stopped.";
        },
        [this, run](const QString& error) {
            m_worker = nullptr;
            // An error from outside the statement loop, such as one thrown while splitting the
            // script, is used only when no statement error has been recorded.
            if (!error.isEmpty() && run->error.isEmpty())
                run->error = error;
            ScriptDone(*run, run->error);
        });
}

void TSqlForm::ScriptDone(const TScriptRun& run, const QString& error)
{
    if (!error.isEmpty()) {
        AddInfo(error, true);
        // An empty red line separates the error from the totals written below it.
        AddInfo("", true);
    } else if (!run.lastQuery.empty()) {
        // The closing query goes through RunText, and its QueryOpened ends the run, so Finish is
        // not called here.
        m_runText = QString::fromStdString(run.lastQuery);
        RunText(m_runText);
        return;
    }
    RemoveFirstInfoLine();
    AddInfo(QString::number(run.affected) + " Affected");
    AddInfo(ElapsedSeconds() + " seconds. ");
    Finish();
}

void TSqlForm::Finish()
{
    // The canceller is released from the session before the Run action is enabled again.
    m_canceller->Forget();
    SetRunning(false);
    emit finished();
}

void TSqlForm::Stop()
{
    if (!IsRunning())
        return;
    // The Stop action is disabled at once so a second click cannot queue another cancel. The
    // cancel request runs in the background, and SetRunning enables the action again on the next
    // run.
    Action("actPause")->setEnabled(false);
    std::shared_ptr<TUniCanceller> canceller = m_canceller;
    RunInBackground(this, [canceller] { canceller->Cancel(); }, [this](const QString& error) {
        if (!error.isEmpty())
            AddInfo(error, true);
    });
}

// Save and word wrap stay usable during a run; only Run, Stop, Load and Clear follow the running
// state.
void TSqlForm::SetRunning(bool running)
{
    m_running = running;
    Action("actRunSql")->setEnabled(!running);
    Action("actPause")->setEnabled(running);
    Action("tbLoad")->setEnabled(!running);
    Action("actClear")->setEnabled(!running);
}

// Milliseconds become seconds with three decimals, so 1234 ms reads "1.234".
QString TSqlForm::ElapsedSeconds() const { return QString::number(static_cast<double>(m_clock.elapsed()) / 1000.0, 'f', 3); }

void TSqlForm::AddInfo(const QString& line, bool error)
{
    QTextCursor cursor(m_memInfo->document());
    cursor.movePosition(QTextCursor::End);
    // A new block is started only after existing text, so the first line has no empty line before
    // it.
    if (!m_memInfo->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(error ? QColor(Qt::red) : QColor(Qt::black));
    cursor.insertText(line, format);
}

void TSqlForm::RemoveFirstInfoLine()
{
    QTextCursor cursor(m_memInfo->document());
    cursor.movePosition(QTextCursor::Start);
    // The selection runs from the start of the document through the first line break. If there is
    // only one line, it runs to the end instead. For example, "Executing..." followed by an error
    // line on the next line leaves just the error line.
    if (!cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

}  // namespace corvantis
