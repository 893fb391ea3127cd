// Outputers turn what the conversion loop reports into log lines and progress figures.
#pragma once

#include "base/URttiUtil.h"
#include "engine/UConvertStatus.h"
#include "engine/UTerminalProgress.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvantis {

// An outputer of a headless run, created by name: the session file and the log file it writes to.
using TOutputerCreator =
    std::function<std::unique_ptr<TObject>(const std::string& sessionFileName, const std::string& logFileName)>;

class TOutputer : public TObject {
public:
    explicit TOutputer(std::string logFile = std::string()) : m_logFile(std::move(logFile)) {}
    virtual void Bind(TConvertStatus& status) = 0;
    virtual void Clear() {}
    // Appends "[time stamp] text" to the log file when one is set. A log that cannot be written is
    // reported once on standard error and the run goes on.
    virtual void OutputLine(const std::string& text);
    const std::string& LogFile() const { return m_logFile; }
    void SetLogFile(const std::string& logFile) { m_logFile = logFile; }

private:
    std::string m_logFile;
    bool m_failureReported = false;
};

class TConvertOutputer : public TOutputer {
public:
    using TOutputer::TOutputer;
    void Bind(TConvertStatus& status) override;
    virtual void HandleError() {}
    virtual void HandleMessage() {}
    virtual void HandleStart() {}
    virtual void HandleEnd() {}
    virtual void HandleProgress() {}
    virtual void HandleNotice() {}

protected:
    TConvertStatus* Status() const { return m_status; }   // non-owning

private:
    TConvertStatus* m_status = nullptr;
};

// The outputer of runs without a window: lines go to the log file only.
class TLogConvertOutputer : public TConvertOutputer {
public:
    using TConvertOutputer::TConvertOutputer;
    void HandleError() override;
    void HandleMessage() override;
    void HandleStart() override;
    void HandleEnd() override;
    void HandleProgress() override;
    void HandleNotice() override;
    // A run on a terminal also shows each item's progress line there (not owned; null for none).
    void SetTerminalProgress(TTerminalProgress* progress) { m_progress = progress; }

private:
    TTerminalProgress* m_progress = nullptr;
};

// The result record of a multi-item run (the window's results grid implements it).
class TBatchOutputer : public TObject {
public:
    virtual void SetItemName(const std::string& /*name*/) {}
    virtual void SetResult(const std::string& /*word*/) {}
    virtual void SetConverted(std::int64_t /*count*/) {}
    virtual void SetTarget(const std::string& /*text*/) {}
    virtual void Start() {}
    virtual void SetItemCount(int /*count*/) {}
    virtual void SetTotal(std::int64_t /*rows*/) {}
    virtual void ShowMessage(const std::string& /*text*/) {}
};

// The arithmetic of a progress display; the window binds it to its bar and labels.
class TProgressMonitor {
public:
    virtual ~TProgressMonitor() = default;
    void SetTotal(std::int64_t total) { m_total = total; }
    std::int64_t Total() const { return m_total; }
    bool TotalUnknown() const { return m_total < 0; }
    // 1 below 100 rows, total/100 rounded up up to 10,000 rows, 100 above.
    static std::int64_t UpdateStepFor(std::int64_t total);
    void SetUpdateStep(std::int64_t step) { m_step = step < 1 ? 1 : step; }
    std::int64_t UpdateStep() const { return m_step; }
    bool IsUpdateDue(std::int64_t position) const { return position % m_step == 0; }
    // "%.0f %%" of position/total, or "" when the total is unknown or 0.
    std::string PercentText(std::int64_t position) const;
    // The total, or "> position" when it is unknown.
    std::string TotalText(std::int64_t position) const;
    // "<i> records / <total> records    Elapsed: hh:mm:ss    Remaining: hh:mm:ss".
    std::string StatusText(std::int64_t position, std::int64_t elapsedMs, const std::string& unit = "records") const;

private:
    std::int64_t m_total = -1;
    std::int64_t m_step = 1;
};

}  // namespace corvantis
