/*
 * Turns the reports that a run makes on its worker thread into lines for the output pane and
 * figures for the progress monitor. Each handler reads the status where it is called, copies what
 * it needs into a lambda and posts that lambda to the run's event queue, so the controls are
 * touched only when the queue runs it on the window thread. HandleStart fixes the update step that
 * HandleProgress later uses to thin out its posts. HandleEnd builds the closing line and message,
 * and sends the line out like any other.
 */
#include "wizard/UProgressConvertOutputer.h"

#include "dialect/UDBHelper.h"
#include "wizard/URunEventQueue.h"

#include <QPlainTextEdit>

namespace corvantis {

void TProgressConvertOutputer::BindControls(QProgressBar* bar, QLabel* status, QPlainTextEdit* output, QLabel* percent,
                                            QLabel* message)
{
    m_output = output;
    m_monitor.Bind(bar, status, percent, message);
}

void TProgressConvertOutputer::Clear()
{
    if (m_output)
        m_output->clear();
    m_monitor.Reset();
}

void TProgressConvertOutputer::OutputLine(const std::string& text)
{
    // The text is turned into a QString now and captured by value, because the caller's string is
    // only borrowed and the lambda runs later; m_output is a QPointer, so a pane deleted in the
    // meantime is skipped.
    m_queue.Post([this, line = QString::fromStdString(text)] {
        if (m_output)
            m_output->appendPlainText(line);
    });
    TConvertOutputer::OutputLine(text);
}

void TProgressConvertOutputer::HandleError() { OutputLine(Status()->ErrorText); }

void TProgressConvertOutputer::HandleNotice() { OutputLine(Status()->NoticeText); }

void TProgressConvertOutputer::HandleStart()
{
    const std::int64_t total = Status()->Total;
    // The step is stored in the atomic here, not in the lambda, so that HandleProgress on the
    // worker thread can test against it without waiting for the queue to drain.
    const std::int64_t step = TProgressMonitor::UpdateStepFor(total);
    m_updateStep = step;
    const double start = TConvertStatus::TickCount();
    m_queue.Post([this, total, step, start] {
        m_monitor.SetStartTime(start);
        m_monitor.SetTotal(total);
        m_monitor.SetUpdateStep(step);
        m_monitor.Progress(0);
    });
}

void TProgressConvertOutputer::HandleProgress()
{
    const std::int64_t converted = Status()->Converted;
    // Only every step-th record is posted: with a step of 100, the counts 100, 200 and 300 are
    // shown. The ekProgress key lets a newer position replace one that is still waiting.
    if (converted % m_updateStep != 0)
        return;
    m_queue.Post([this, converted] { m_monitor.Progress(converted); }, TRunEventQueue::ekProgress);
}

std::string TProgressConvertOutputer::EndLine(const TConvertStatus& status)
{
    // With 1200 converted, 3 errors and 2 skipped, the line reads "1200 records,    Elapsed:
    // <time>.    3 rows can not convert.    2 duplicate rows skipped."; the gap before the skipped
    // part appears only after an error part.
    std::string line = std::to_string(status.Converted) + " records" + ",    Elapsed: " + ElapsedTimeText(status.Elapsed());
    if (!status.SourceText.empty() && !status.TargetText.empty())
        line += ".    " + status.SourceText + ",    " + status.TargetText;
    line += ".    ";
    if (status.ErrorCount > 0)
        line += std::to_string(status.ErrorCount) + " rows can not convert.";
    if (status.Skipped > 0)
        line += (status.ErrorCount > 0 ? "    " : "") + std::to_string(status.Skipped) + " duplicate rows skipped.";
    return line;
}

std::string TProgressConvertOutputer::EndMessage(const TConvertStatus& status)
{
    return (status.ErrorText.empty() ? std::string() : "Error, please see log.    ") + status.Message;
}

void TProgressConvertOutputer::HandleEnd()
{
    const TConvertStatus& status = *Status();
    const std::int64_t total = status.Total;
    const std::int64_t converted = status.Converted;
    const std::string line = EndLine(status);
    const std::string message = EndMessage(status);
    // The lambda captures plain copies, so it needs nothing from status when it runs.
    m_queue.Post([this, total, converted, line, message] {
        m_monitor.SetTotal(total);
        m_monitor.Finish(converted);
        m_monitor.SetStatus(line);
        if (!message.empty())
            m_monitor.SetMessage(message);
    });
    OutputLine(line);
}

}  // namespace corvantis
