// The row loop of one conversion item: reader to writer, counted, with rejected rows kept.
#pragma once

#include "engine/UBadFileCreator.h"
#include "engine/UConvertStatus.h"
#include "engine/UWriteStrategies.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvantis {

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TDataReader;
class TDataWriter;
class TDestOptions;
class TPartRowDataReader;
class TSourceOptions;
class TTableStreams;

// The objects of one conversion item.
class TConvertItem {
public:
    TConvertItem();
    ~TConvertItem();
    TConvertItem(const TConvertItem&) = delete;
    TConvertItem& operator=(const TConvertItem&) = delete;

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

// What the streams of one table share: the item's rejected-row file, the error count its limit
// is checked against, and the requests to stop.
struct TStreamShare {
    std::mutex lock;                         // guards badFile
    TBadFileCreator* badFile = nullptr;      // the item's (non-owning)
    std::atomic<std::int64_t> errors{0};
    std::atomic<bool> limitTold{false};      // one stream said the limit was exceeded
    std::atomic<bool> abort{false};          // a stream failed: the others end too
    const std::atomic<bool>* leaderStop = nullptr;   // the first stream's stop request (non-owning)
};

// The row loop of one item. With [DBImport] StreamsPerTable above 1, a table item whose key allows
// it is copied in key ranges by several streams at once (TTableStreams); this loop is the first.
class TGridDataConverter : public TWriteListener {
public:
    TGridDataConverter();
    ~TGridDataConverter() override;

    void SetItem(TConvertItem* item) { m_item = item; }   // non-owning
    TConvertStatus& Status() { return m_status; }
    const TConvertStatus& Status() const { return m_status; }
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
    // Streams per table item (1 = one); 0, the default, takes [DBImport] StreamsPerTable.
    void SetStreamsPerTable(int count) { m_streamsPerTable = count; }
    // Makes this loop one stream of several (set by TTableStreams).
    void SetStreamShare(TStreamShare* share) { m_share = share; }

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
    void AfterBadFileWrite(TBadFileCreator& badFile);
    // The reader's current row (failure null) or a row the writer reported, to the rejected-row file.
    void WriteRejected(const TRowFailure* failure);
    bool BadFileFailed();
    void CountError();
    void PlanStreams();
    void StartStreams();
    // Waits for the other streams of the item and adds their counts and lines to this item's.
    void JoinStreams(bool rethrow);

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
    int m_streamsPerTable = 0;
    TStreamShare* m_share = nullptr;          // non-owning: set on every stream of a split item
    std::unique_ptr<TTableStreams> m_streams;  // the other streams, while this loop leads a split item
};

}  // namespace corvantis
