// Runs a conversion session: every item's rows from reader to writer, counted, with rejected rows kept.
#pragma once

#include "app/UGridDataConverter.h"
#include "base/URttiUtil.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvantis {

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TLoadVerifier;
class TOutputer;

// Runs every item of a session and reports to the outputer.
class TConvertSessionExecutor : public TObject {
public:
    TConvertSessionExecutor();
    ~TConvertSessionExecutor() override;

    void SetSession(TConvertSession& session) { m_session = &session; }   // non-owning
    void SetOutputer(TOutputer& outputer);                                // non-owning
    void SetBatchOutputer(TBatchOutputer* outputer) { m_batchOutputer = outputer; }
    // Whether the session is dumped to "recent." first (interactive runs only).
    void SetDumpRecent(bool value) { m_dumpRecent = value; }
    TGridDataConverter& Converter() { return *m_converter; }
    // Whether each item's destination is compared with its source after the item: given here (the
    // command line's verify=), else the session's VerifyAfterLoad or config.ini's [DBImport] VerifyAfterLoad.
    void SetVerifyAfterLoad(std::optional<bool> forced) { m_verifyForced = forced; }
    bool VerifiesItems() const;

    // True when no error escaped. Per-item results are in the counters below.
    bool Execute();
    // Callable from any thread while Execute runs: the item in hand stops after its current row
    // (its rows so far are written), no further item starts, and the log says "Stopped".
    void Stop();

    int ItemCount() const { return m_itemCount; }
    int ItemsAttempted() const { return m_attempted; }
    int ItemsFailed() const { return static_cast<int>(m_failedItems.size()); }
    // Items that did not run at all (preparation or opening failed), a subset of the failed ones.
    int ItemsNotRun() const { return m_notRun; }
    std::int64_t TotalConverted() const { return m_totalConverted; }
    const std::vector<std::string>& FailedItems() const { return m_failedItems; }
    // The message of the first item that failed ("" when none did), for a run's summary.
    const std::string& FirstFailure() const { return m_firstFailure; }

private:
    void RunItems();
    void Output(const std::string& line);
    void ReportFailure(const std::string& place, const std::string& message);
    std::string ItemsWord() const;
    bool TableCreatedNow() const;
    // After an item that ran: its verification line; true when the destination differs.
    bool VerifyItem();

    TConvertSession* m_session = nullptr;
    TOutputer* m_outputer = nullptr;
    TBatchOutputer* m_batchOutputer = nullptr;
    std::unique_ptr<TGridDataConverter> m_converter;
    std::unique_ptr<TLoadVerifier> m_verifier;   // only while items are verified
    TConvertItem m_item;
    std::atomic<bool> m_stopped{false};
    bool m_dumpRecent = false;
    std::optional<bool> m_verifyForced;
    int m_itemCount = 0;
    int m_attempted = 0;
    int m_notRun = 0;
    std::int64_t m_totalConverted = 0;
    std::vector<std::string> m_failedItems;
    std::string m_firstFailure;
};

}  // namespace corvantis
