// The progress display of a run in the window: a bar, the percentage, a status line with counts,
// elapsed and remaining time, and a message line in blue.
#pragma once

#include "engine/UConvertOutputer.h"

#include <QPointer>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;

namespace corvantis {

// Works on the window thread only; the outputers hand it what the run reports.
class TGUIProgressMonitor {
public:
    // Any control may be null. The message line turns blue, both lines show their text as a hint
    // too, the unit word becomes "records", and the display is reset.
    void Bind(QProgressBar* bar, QLabel* status, QLabel* percent, QLabel* message);
    void SetUnit(const std::string& unit) { m_unit = unit; }

    void SetStartTime(double tickMs) { m_startTime = tickMs; }
    // -1: unknown (the bar then grows with the position).
    void SetTotal(std::int64_t total);
    void SetUpdateStep(std::int64_t step) { m_arithmetic.SetUpdateStep(step); }
    std::int64_t UpdateStep() const { return m_arithmetic.UpdateStep(); }
    // Ignored unless position is a multiple of the update step.
    void Progress(std::int64_t position);
    void Finish(std::int64_t position);
    void Reset();
    void SetMessage(const std::string& text);
    void SetStatus(const std::string& text);
    // Adds "    " and the text to the status line.
    void AppendStatus(const std::string& text);

private:
    void SetBar(std::int64_t position, std::int64_t maximum);
    void ShowPercent(std::int64_t position);

    TProgressMonitor m_arithmetic;
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_status;
    QPointer<QLabel> m_percent;
    QPointer<QLabel> m_message;
    std::string m_unit = "records";
    double m_startTime = 0;
};

}  // namespace corvantis
