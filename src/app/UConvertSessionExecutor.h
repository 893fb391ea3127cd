// Runs a conversion session: every item's rows from reader to writer, counted, with rejected rows kept.
#pragma once

#include "base/URttiUtil.h"
#include "engine/UBadFileCreator.h"
#include "engine/UConvertStatus.h"
#include "engine/UWriteStrategies.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TBatchOutputer;
class TConvertMiscOptions;
class TConvertOutputer;
class TConvertRowsSelectOptions;
class TConvertSession;
class TDataReader;
class TDataWriter;
class TDestOptions;
class TOutputer;
class TPartRowDataReader;
class TSourceOptions;

// The objects of one conversion item.
class TConvertItem {
public:
    TSourceOptions* SourceOptions = nullptr;            // non-owning
    TDestOptions* DestOptions = nullptr;                // non-owning
    TConvertRowsSelectOptions* RowsSelect = nullptr;    // non-owning
    TConvertMiscOptions* Misc = nullptr;                // non-owning
    TDataReader* Reader = nullptr;                      // non-owning (may be the row window below)
    TDataWriter* Writer = nullptr;                      // non-owning
    TBadFileCreator BadFile;
    bool MultiItem = false;

    // Reader and writer ready for the run, in the fixed order of its log lines. A writer that the
    // items share is prepared by the first item that gets this far (writerOpen false), not
    // necessarily item 0, and kept by the others.
    void Prepare(bool writerOpen = false);
    void DoAfterDataReaderOpen();
    // After the reader has opened: a row window that starts beyond the source's last row is refused.
    void CheckSkipRows() const;
    bool SharedWriter() const;
    bool IsFirstItem() const;
    bool IsLastItem() const;

private:
    std::unique_ptr<TPartRowDataReader> m_rowWindow;
    TDataReader* m_sourceReader = nullptr;   // non-owning: the reader under the row window
};

// The row loop of one item.
class TGridDataConverter : public TWriteListener {
public:
    TGridDataConverter();
    ~TGridDataConverter() override;

    void SetItem(TConvertItem* item) { m_item = item; }   // non-owning
    TConvertStatus& Status() { return m_status; }
    // Any thread may ask the loop to stop; it stops after the row in hand. The request holds until
    // ResetStop, so a stop that comes while an item is being set up is not lost.
    void Stop() { m_stopped.store(true); }
    bool Stopped() const { return m_stopped.load(); }
    void ResetStop() { m_stopped.store(false); }
    const std::string& StepName() const { return m_stepName; }
    std::int64_t LoopCount() const { return m_loopCount; }
    // Rows of the current item the loop took from the reader.
    std::int64_t RowsRead() const { return m_rowsRead; }
    // Called after every row so that a window can process pending events (none when headless).
    void SetProcessMessages(std::function<void()> hook) { m_processMessages = std::move(hook); }

    // Prepare, open, loop over the rows, finish; Finalize runs even when an error escapes.
    void Run();

    void RowFailed(const TRowFailure& failure) override;
    void RowsSkipped(std::int64_t count) override;
    void WriteNotice(const std::string& text) override;

    // The destination connection was lost for good during the last item: nothing more can be written.
    bool DestinationLost() const { return m_destinationLost; }
    // Ends a writer that the items share and that is still open (the last item did not get to it).
    void CloseSharedWriter();

private:
    void Init();
    void StartConvert();
    void ConvertRows();
    void ConvertOneRecord();
    void EndConvert();
    void Finalize();
    bool ShouldStop();
    void CountRowError(const std::string& text, const std::string& message, bool toBadFile);
    void ReportException(const std::string& message);
    void UpdateConverted();
    // The item's count from the rows the writer says reached the destination, where it can tell.
    void SettleConverted();
    // Ends the writer (or, for a shared writer that later items still use, sends its rows).
    void EndWriter(bool close);
    void FinishWriterAfterFailure() noexcept;
    void AfterBadFileWrite();

    TConvertItem* m_item = nullptr;
    TConvertStatus m_status;
    std::atomic<bool> m_stopped{false};
    std::int64_t m_errorLimit = 0;
    std::int64_t m_loggedErrors = 0;
    std::int64_t m_loopCount = 0;
    std::int64_t m_rowsRead = 0;
    std::int64_t m_writeErrors = 0;
    std::vector<std::string> m_scratch;   // per column: the text of a value the reader had to build
    bool m_writerOpen = false;            // BeforeWork ran (here or for an earlier item), AfterWork not yet
    bool m_destinationLost = false;
    std::int64_t m_unsentRows = 0;
    std::int64_t m_storedAtStart = 0;     // the writer's stored rows when this item started
    std::int64_t m_lateFailures = 0;
    std::string m_stepName;
    int m_columnCount = 0;
    std::function<void()> m_processMessages;
};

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

    TConvertSession* m_session = nullptr;
    TOutputer* m_outputer = nullptr;
    TBatchOutputer* m_batchOutputer = nullptr;
    std::unique_ptr<TGridDataConverter> m_converter;
    TConvertItem m_item;
    std::atomic<bool> m_stopped{false};
    bool m_dumpRecent = false;
    int m_itemCount = 0;
    int m_attempted = 0;
    int m_notRun = 0;
    std::int64_t m_totalConverted = 0;
    std::vector<std::string> m_failedItems;
    std::string m_firstFailure;
};

}  // namespace corvantis
