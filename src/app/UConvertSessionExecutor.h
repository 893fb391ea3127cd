// Runs a conversion session: every item's rows from reader to writer, counted, with rejected rows kept.
#pragma once

#include "app/UGridDataConverter.h"
#include "base/URttiUtil.h"
#include "options/UProcessObjects.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvantis {

class TBatchOutputer;
class TBlockBatch;
class TBufferedOutputer;
class TConvertOutputer;
class TConvertSession;
class TLoadVerifier;
class TOutputer;

// What became of one item of a run.
struct TItemOutcome {
    std::string name;
    bool attempted = false;
    bool listed = false;            // counted among the failed (partly) items
    bool notRun = false;            // preparation or opening failed
    bool destinationLost = false;   // no further item can be written
    std::int64_t converted = 0;
    std::string failure;            // the item's first failure message
};

// The objects one item runs with, and where its lines and results go.
struct TItemContext {
    TConvertSession* session = nullptr;          // non-owning
    TConvertItem* item = nullptr;                // non-owning
    TGridDataConverter* converter = nullptr;     // non-owning
    TBatchOutputer* batch = nullptr;             // non-owning, may be null
    TLoadVerifier* verifier = nullptr;           // non-owning, null when items are not verified
    std::function<void(const std::string&)> output;
};

// Runs every item of a session and reports to the outputer. Items run one after another, or, with
// [DBImport] ParallelItems above 1, several at once, each on connections of its own (RunLanes).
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
    // Items run at once (1 = one after another); 0, the default, takes [DBImport] ParallelItems.
    void SetParallelItems(int count) { m_parallelItems = count; }
    // Streams per table item (1 = one); 0, the default, takes [DBImport] StreamsPerTable.
    void SetStreamsPerTable(int count);

private:
    void RunItems();
    void RunItem(TItemContext& context, int index, TItemOutcome& outcome);
    // Why the items cannot run at once ("" when they can).
    std::string ParallelRefusal() const;
    struct TLaneShared;
    // A lane's converter, reached by Stop while it lives.
    class TLaneConverter {
    public:
        TLaneConverter(TConvertSessionExecutor& executor, TGridDataConverter& converter);
        ~TLaneConverter();
        TLaneConverter(const TLaneConverter&) = delete;
        TLaneConverter& operator=(const TLaneConverter&) = delete;

    private:
        TConvertSessionExecutor& m_executor;
        TGridDataConverter& m_converter;
    };
    void RunItemsInParallel(std::vector<TItemOutcome>& outcomes, int parallel);
    void RunLane(TLaneShared& shared, const TProcessObjects& objects, const std::string& copyFile);
    // Runs the items not yet taken, one after another, until none is left or the run stops; `tell`
    // runs under the lock of the run's log after each item.
    void TakeItems(TLaneShared& shared, TItemContext& context, const std::function<void()>& tell);
    void TellBlock(TBufferedOutputer& block, TBlockBatch& batch);
    void Output(const std::string& line);
    void ReportFailure(TItemContext& context, TItemOutcome& outcome, const std::string& place,
                       const std::string& message);
    void TellOutcomes(const std::vector<TItemOutcome>& outcomes);
    std::string ItemsWord() const;
    static bool TableCreatedNow(TConvertSession& session);
    // After an item that ran: its verification line; true when the destination differs.
    bool VerifyItem(TItemContext& context);

    TConvertSession* m_session = nullptr;
    TOutputer* m_outputer = nullptr;
    TBatchOutputer* m_batchOutputer = nullptr;
    std::unique_ptr<TGridDataConverter> m_converter;
    std::unique_ptr<TLoadVerifier> m_verifier;   // only while items are verified
    TConvertItem m_item;
    std::atomic<bool> m_stopped{false};
    std::mutex m_lanesLock;                          // guards m_laneConverters
    std::vector<TGridDataConverter*> m_laneConverters;   // non-owning: those of the lanes running now
    int m_parallelItems = 0;
    int m_streamsPerTable = 0;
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
