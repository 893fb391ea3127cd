/*
 * Turns the events of a conversion status into log-file lines and, when a terminal progress
 * display is set, into progress updates. Bind attaches one handler per status event, and each
 * handler reads the status's fields at the moment the event is raised. A registration makes the
 * log outputer creatable by its class name.
 */
#include "engine/UConvertOutputer.h"

#include "base/UClassCreators.h"
#include "base/ULog.h"
#include "dialect/UDBHelper.h"

#include <cstdio>

namespace corvantis {

void TOutputer::OutputLine(const std::string& text)
{
    // With no log file set, lines are dropped silently.
    if (m_logFile.empty())
        return;
    try {
        AppendLine(m_logFile, text);
    } catch (const std::exception& e) {
        // A write failure is reported to standard error only once per outputer, so a broken log
        // does not flood it.
        if (!m_failureReported)
            std::fprintf(stderr, "corvantis: cannot write the log file: %s\n", e.what());
        m_failureReported = true;
    }
}

void TConvertOutputer::Bind(TConvertStatus& status)
{
    m_status = &status;
    // The handlers capture this, so the outputer must outlive any raising of these status events.
    status.OnError = [this] { HandleError(); };
    status.OnMessage = [this] { HandleMessage(); };
    status.OnStart = [this] { HandleStart(); };
    status.OnEnd = [this] { HandleEnd(); };
    status.OnProgress = [this] { HandleProgress(); };
    status.OnNotice = [this] { HandleNotice(); };
}

void TLogConvertOutputer::HandleError() { OutputLine(Status()->ErrorText); }

void TLogConvertOutputer::HandleMessage() { OutputLine(Status()->Message); }

void TLogConvertOutputer::HandleNotice() { OutputLine(Status()->NoticeText); }

namespace {

constexpr std::size_t kProgressItemLength = 40;

// The item as the progress line names it: the source without its "From Table: " prefix.
std::string ProgressItem(const std::string& sourceText)
{
    std::string item = sourceText;
    // Both prefixes are stripped only at the start: "From Table: orders" becomes "orders".
    for (const char* prefix : {"From Table: ", "From Query: "})
        if (item.rfind(prefix, 0) == 0)
            item.erase(0, std::string(prefix).size());
    // A longer item keeps its first 37 characters plus "...", 40 characters in all.
    if (item.size() > kProgressItemLength)
        item = item.substr(0, kProgressItemLength - 3) + "...";
    return item;
}

}  // namespace

void TLogConvertOutputer::HandleStart()
{
    if (m_progress)
        m_progress->Start(ProgressItem(Status()->SourceText), Status()->Total, TConvertStatus::TickCount());
}

void TLogConvertOutputer::HandleProgress()
{
    if (m_progress)
        m_progress->Progress(Status()->Converted, TConvertStatus::TickCount());
}

void TLogConvertOutputer::HandleEnd()
{
    const TConvertStatus& status = *Status();
    if (m_progress)
        m_progress->End(status.Converted, TConvertStatus::TickCount());
    // The summary reads "1500 records    Elapsed: ...", and error and skip counts are added only
    // when nonzero.
    std::string line = std::to_string(status.Converted) + " records" + "    Elapsed: " + ElapsedTimeText(status.Elapsed());
    if (status.ErrorCount > 0)
        line += ".  " + std::to_string(status.ErrorCount) + " rows can not convert.";
    if (status.Skipped > 0)
        line += ".  " + std::to_string(status.Skipped) + " duplicate rows skipped.";
    // The source and target lines are written only when both are known, and always before the
    // summary.
    if (!status.SourceText.empty() && !status.TargetText.empty()) {
        OutputLine(status.SourceText);
        OutputLine(status.TargetText);
    }
    OutputLine(line);
}

std::int64_t TProgressMonitor::UpdateStepFor(std::int64_t total)
{
    if (total < 100)
        return 1;
    // 250 rows give (250 + 99) / 100 = 3, so about a hundred updates per item; an unknown total of
    // -1 gives 1.
    if (total <= 10000)
        return (total + 99) / 100;
    return 100;
}

std::string TProgressMonitor::PercentText(std::int64_t position) const
{
    if (m_total <= 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.0f %%", static_cast<double>(position) * 100.0 / static_cast<double>(m_total));
    return text;
}

std::string TProgressMonitor::TotalText(std::int64_t position) const
{
    // A total of 0 or less counts as unknown, so the text becomes "> position".
    return m_total > 0 ? std::to_string(m_total) : "> " + std::to_string(position);
}

std::string TProgressMonitor::StatusText(std::int64_t position, std::int64_t elapsedMs, const std::string& unit) const
{
    return std::to_string(position) + " " + unit + " / " + TotalText(position) + " " + unit +
           "    Elapsed: " + ElapsedTimeText(elapsedMs) +
           "    Remaining: " + ElapsedTimeText(EstimateRemaining(position, m_total, elapsedMs));
}

namespace {
// The session file name is ignored; only the log file name reaches the outputer.
const TClassCreatorRegistration kLogOutputerCreator(
    "ULogConvertOutputer.TLogConvertOutputer",
    TOutputerCreator([](const std::string& /*sessionFileName*/, const std::string& logFileName) {
        return std::unique_ptr<TObject>(std::make_unique<TLogConvertOutputer>(logFileName));
    }));
}  // namespace

}  // namespace corvantis
