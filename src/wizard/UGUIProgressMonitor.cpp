/*
 * Shows a run's progress in a bar and three labels, leaving the update throttling, percentage and
 * status wording to the TProgressMonitor held in m_arithmetic. Bind stores the controls and clears
 * them; SetTotal and SetStartTime feed the figures that Progress and Finish later turn into bar
 * range, percent and status text. Every call checks its control first, so any control may be null
 * or already destroyed.
 */
#include "wizard/UGUIProgressMonitor.h"

#include "engine/UConvertStatus.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace corvantis {

namespace {

void ShowText(QLabel* label, const std::string& text)
{
    if (!label)
        return;
    label->setText(QString::fromStdString(text));
    // The hint repeats the text so that a label too narrow for it still shows it in full on hover.
    label->setToolTip(label->text());
}

}  // namespace

void TGUIProgressMonitor::Bind(QProgressBar* bar, QLabel* status, QLabel* percent, QLabel* message)
{
    m_bar = bar;
    m_status = status;
    m_percent = percent;
    m_message = message;
    if (message)
        message->setStyleSheet("color: blue;");
    m_unit = "records";
    Reset();
}

void TGUIProgressMonitor::SetBar(std::int64_t position, std::int64_t maximum)
{
    if (!m_bar)
        return;
    // The bar counts in int: very large runs are shown in proportion.
    const std::int64_t divisor = maximum > INT_MAX ? maximum / INT_MAX + 1 : 1;
    // Example: maximum 5,000,000,000 with INT_MAX 2,147,483,647 gives divisor 3 and range
    // 0..1,666,666,666. The position is clamped to 0..maximum first, so a position past the total
    // just fills the bar.
    m_bar->setRange(0, static_cast<int>(maximum / divisor));
    m_bar->setValue(static_cast<int>(std::clamp<std::int64_t>(position, 0, maximum) / divisor));
}

void TGUIProgressMonitor::SetTotal(std::int64_t total)
{
    // Every negative total collapses to -1, the unknown marker.
    m_arithmetic.SetTotal(total < 0 ? -1 : total);
    if (m_bar)
        SetBar(m_bar->value(), total < 0 ? 0 : total);
}

void TGUIProgressMonitor::ShowPercent(std::int64_t position)
{
    // With an unknown or zero total the percent label keeps its old text, so no division by zero
    // is attempted.
    if (m_percent && m_arithmetic.Total() > 0)
        m_percent->setText(QString::fromStdString(m_arithmetic.PercentText(position)));
}

void TGUIProgressMonitor::Progress(std::int64_t position)
{
    if (!m_arithmetic.IsUpdateDue(position))
        return;
    const std::int64_t total = m_arithmetic.Total();
    // Unknown total: the range runs one past the position, e.g. position 500 gives 0..501, so the
    // bar stays just short of full.
    SetBar(position, total < 0 ? position + 1 : total);
    ShowPercent(position);
    const auto elapsed = static_cast<std::int64_t>(TConvertStatus::TickCount() - m_startTime);
    SetStatus(m_arithmetic.StatusText(position, elapsed, m_unit));
}

void TGUIProgressMonitor::Finish(std::int64_t position)
{
    const std::int64_t total = m_arithmetic.Total();
    // At the end an unknown total fills the bar exactly; a known total smaller than the final
    // position is raised to it so the clamp does not cut the bar short.
    SetBar(position, total < 0 ? position : std::max(total, position));
    ShowPercent(position);
}

void TGUIProgressMonitor::Reset()
{
    if (m_bar)
        m_bar->setValue(0);
    ShowText(m_status, {});
    ShowText(m_percent, {});
    ShowText(m_message, {});
}

void TGUIProgressMonitor::SetMessage(const std::string& text) { ShowText(m_message, text); }

void TGUIProgressMonitor::SetStatus(const std::string& text) { ShowText(m_status, text); }

void TGUIProgressMonitor::AppendStatus(const std::string& text)
{
    const std::string current = m_status ? m_status->text().toStdString() : std::string();
    // An empty status line takes the text without the leading gap.
    SetStatus(current.empty() ? text : current + "    " + text);
}

}  // namespace corvantis
