// The outputer of a run in the window: lines go to the log file and the output pane, the run's
// figures to the progress display. The run calls it on its worker thread; the controls change on
// the window thread, through the run's event queue.
#pragma once

#include "engine/UConvertOutputer.h"
#include "wizard/UGUIProgressMonitor.h"

#include <QPointer>

#include <atomic>
#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace corvantis {

class TRunEventQueue;

class TProgressConvertOutputer : public TConvertOutputer {
public:
    explicit TProgressConvertOutputer(TRunEventQueue& queue) : m_queue(queue) {}

    // Window thread; any control may be null.
    void BindControls(QProgressBar* bar, QLabel* status, QPlainTextEdit* output, QLabel* percent, QLabel* message);
    TGUIProgressMonitor& Monitor() { return m_monitor; }

    // Window thread: empties the output pane and resets the display.
    void Clear() override;
    void OutputLine(const std::string& text) override;
    void HandleError() override;
    void HandleStart() override;
    void HandleProgress() override;
    void HandleEnd() override;
    void HandleNotice() override;

    // The closing line of an item: "<n> records,    Elapsed: ..." with source and target, errors
    // and skipped duplicates.
    static std::string EndLine(const TConvertStatus& status);
    // The message after an item: "Error, please see log.    " when it had an error, then its message.
    static std::string EndMessage(const TConvertStatus& status);

private:
    TRunEventQueue& m_queue;
    TGUIProgressMonitor m_monitor;
    QPointer<QPlainTextEdit> m_output;
    std::atomic<std::int64_t> m_updateStep{1};   // the run's step, known on the worker thread
};

}  // namespace corvantis
