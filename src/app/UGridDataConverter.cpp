/*
 * Copies one conversion item's rows from a data reader to a data writer and keeps the item's
 * counts. TConvertItem prepares the reader, a row window over it, and the writer, which later
 * items may share while it stays open. TGridDataConverter::Run drives Init, StartConvert,
 * StartStreams, ConvertRows and EndConvert, then Finalize on every path. Rows that fail to read,
 * set or write are counted, reported and written to the rejected-row file. The writer also calls
 * back through the listener (RowFailed, RowsSkipped, WriteNotice) for rows that fail after they
 * left the loop. When a table is split into streams, they share an error counter, stop flags and
 * one rejected-row file guarded by a mutex.
 */
#include "app/UGridDataConverter.h"

#include "app/UTableStreams.h"
#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h"
#include "engine/UUniDBWriter.h"
#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UDestOptions.h"
#include "options/USourceOptions.h"
#include "options/UTableDestOptions.h"

#include <algorithm>
#include <cstdio>

namespace corvantis {

namespace {

// CountRowError and RowFailed log the message only while ErrorCount is at most 5.
constexpr std::int64_t kLoggedRowErrors = 5;
// The first 19 write errors get a detailed debug line, the 20th gets one summary line, and later
// ones get none.
constexpr std::int64_t kLoggedWriteErrors = 20;

TLogger& CmdLine() { return TLog::GetLogger("cmdline"); }

std::string Describe(const TDataConvertModel& model) { return model.GetDescription(); }

// Passing nullptr detaches the listener from both places.
void AttachListener(TDataWriter& writer, TWriteListener* listener)
{
    writer.SetWriteListener(listener);
    if (auto* database = dynamic_cast<TUniDBWriter*>(&writer))
        database->SetListener(listener);
}

}  // namespace

// ---- TConvertItem ----

TConvertItem::TConvertItem() = default;
TConvertItem::~TConvertItem() = default;

bool TConvertItem::SharedWriter() const { return DestOptions && DestOptions->MultiItem; }
// Without destination options, or without MultiItem, each item is both first and last.
bool TConvertItem::IsFirstItem() const { return !DestOptions || !DestOptions->MultiItem || DestOptions->FirstItem; }
bool TConvertItem::IsLastItem() const { return !DestOptions || !DestOptions->MultiItem || DestOptions->LastItem; }

// writerOpen says whether a shared writer is still open from an earlier item. In that case the
// existing Writer is kept and the destination options are not prepared again.
void TConvertItem::Prepare(bool writerOpen)
{
    if (!SourceOptions) {
        // A reader and a writer given directly, without options behind them, are used as they are.
        if (!Reader || !Writer)
            throw EConvertError("TConvertItem.Prepare: no source options");
        return;
    }
    LogDebug("TGridDataConverter.Init ConvertItem.Prepare");
    LogDebug("SourceOptions.PrepareConvert");
    CmdLine().LogInfo("SourceOptions.PrepareConvert");
    SourceOptions->PrepareConvert();
    LogDebug("SourceOptions.DataReader");
    Reader = &SourceOptions->GetDataReader();
    if (!SharedWriter() || !writerOpen || !Writer) {
        LogDebug("DestOptions.PrepareConvert");
        DestOptions->PrepareConvert();
        LogDebug("DestOptions.DataWriter");
        Writer = &DestOptions->DataWriter();
    }
    LogDebug("ConfigDataReaderWithConvertRowsSelectOptions");
    // m_sourceReader keeps the unwrapped reader, so CheckSkipRows reads the whole source's count,
    // not the window's.
    m_rowWindow.reset();
    m_sourceReader = Reader;
    if (RowsSelect && RowsSelect->IsPartRows()) {
        // The window starts one past the skipped rows. For example, SkipRows 10 starts at row 11
        // and takes LoadRows rows from there.
        m_rowWindow = std::make_unique<TPartRowDataReader>(*Reader, RowsSelect->SkipRows() + 1, RowsSelect->LoadRows());
        Reader = m_rowWindow.get();
    }
    // The writer learns the source table's structure before it reads a sample, so the sample can
    // be matched against it.
    if (Writer->NeedInitBySourceTableStruct()) {
        LogDebug("FDataWriter.InitBySourceTableStruct");
        Writer->InitBySourceTableStruct(SourceOptions->TableStruct());
    }
    // Destination field k receives the k-th selected source column: detect its date format there.
    if (auto* table = dynamic_cast<TTableDestOptions*>(DestOptions))
        table->TableStruct().SourceIndexes = SourceOptions->SelectedColumns;
    if (Writer->NeedSourceSample()) {
        LogDebug("FDataWriter.ReadSourceSample");
        Writer->ReadSourceSample(SourceOptions->SampleRows);
    }
    LogDebug(Describe(*SourceOptions));
    LogDebug(Describe(*DestOptions));
    LogDebug(Reader->Describe());
    LogDebug(Writer->Describe());
}

// The source's row count is known once the reader is open (the sample read before closed it again).
void TConvertItem::CheckSkipRows() const
{
    if (!RowsSelect || !RowsSelect->IsPartRows() || !m_sourceReader)
        return;
    const long long count = m_sourceReader->RecordCount();
    // A count of 0 or less is treated as unknown and passes. For example, skip 100 with 100 source
    // rows raises the error, while skip 99 does not.
    if (count > 0 && count <= RowsSelect->SkipRows())
        throw EConvertError("Error: Skip rows (" + std::to_string(RowsSelect->SkipRows()) + ") >= Total rows (" +
                            std::to_string(count) + ")");
}

void TConvertItem::DoAfterDataReaderOpen()
{
    BadFile.SetReader(*Reader);
    const int readCount = Reader->FieldCount();
    const int writeCount = Writer->WriteColumnCount();
    // A writer with more columns than the reader is allowed. For example, 5 read columns and 4
    // write columns raise the error.
    if (writeCount < readCount) {
        // snprintf cuts the message at 255 characters.
        char text[256];
        std::snprintf(text, sizeof text,
                      "ReadColumnCount: %d > WriteColumnCount: %d, SourceOptions.SelectedColumnCount: %d, "
                      "SourceOptions.OriginColumnCount: %d. ",
                      readCount, writeCount, SourceOptions ? SourceOptions->SelectedColumnCount() : readCount,
                      SourceOptions ? SourceOptions->OriginColumnCount() : readCount);
        throw EConvertError(text);
    }
}

// ---- TGridDataConverter ----

TGridDataConverter::TGridDataConverter() = default;
TGridDataConverter::~TGridDataConverter() = default;

void TGridDataConverter::Run()
{
    m_destinationLost = false;
    m_unsentRows = 0;
    // An item that fails before its first row counts nothing, whatever the item before counted.
    m_rowsRead = 0;
    m_status.Converted = 0;
    m_status.ErrorCount = 0;
    m_status.Skipped = 0;
    // Rows an open shared writer stored for earlier items are excluded from this item's Converted
    // count. A negative RowsStored is treated as 0.
    m_storedAtStart = m_writerOpen && m_item->Writer ? std::max<std::int64_t>(0, m_item->Writer->RowsStored()) : 0;
    try {
        Init();
        StartConvert();
        StartStreams();
        ConvertRows();
        EndConvert();
        // A rejected-row file that failed fails the item even when all rows went through.
        if (m_item->BadFile.Failed())
            throw EInOutError(m_item->BadFile.FailureText() + "; " + std::to_string(m_item->BadFile.RowsLost()) +
                              " rejected rows are not in it (they are counted as not converted).");
    } catch (const EDestinationLost&) {
        // This flag makes FinishWriterAfterFailure close the writer even when it is shared, since
        // the destination is gone.
        m_destinationLost = true;
        if (m_unsentRows > 0) {
            m_status.RaiseNotice(std::to_string(m_unsentRows) + " rows that were not committed are in the rejected-row file " +
                                 m_item->BadFile.FilePath() + ".");
        }
        FinishWriterAfterFailure();
        // false lets a stream's own error give way to the error already in flight.
        JoinStreams(false);
        Finalize();
        throw;
    } catch (...) {
        FinishWriterAfterFailure();
        JoinStreams(false);
        Finalize();
        throw;
    }
    Finalize();
}

// A run that failed part-way (a source statement failing mid-read) still sends the rows its writer
// has gathered and waits for those on their way, so that the counts say what reached the table and
// nothing is left using the connection behind the next item's back. A writer that later items
// share stays open for them, its rows sent.
void TGridDataConverter::FinishWriterAfterFailure() noexcept
{
    if (!m_writerOpen)
        return;
    try {
        // The writer closes when the destination is lost, when it is not shared, or on the last
        // item. Otherwise it is only flushed and stays open for the next item.
        EndWriter(m_destinationLost || !m_item->SharedWriter() || m_item->IsLastItem());
    } catch (const std::exception& e) {
        LogError(std::string("TGridDataConverter: the writer could not finish after the failure: ") + e.what());
        // A loss found while finishing is recorded, so later code treats the writer as gone.
        if (dynamic_cast<const EDestinationLost*>(&e))
            m_destinationLost = true;
    }
    SettleConverted();
}

void TGridDataConverter::EndWriter(bool close)
{
    if (!close) {
        m_item->Writer->Flush();
        return;
    }
    // The flag drops before AfterWork, so a throwing AfterWork still leaves the writer marked
    // closed.
    m_writerOpen = false;
    m_item->Writer->AfterWork();
}

void TGridDataConverter::CloseSharedWriter()
{
    if (!m_writerOpen || !m_item->Writer)
        return;
    m_writerOpen = false;
    try {
        // The listener stays attached during AfterWork so that rows failing in that last send are
        // still counted, then it is detached. Errors are logged, not raised.
        AttachListener(*m_item->Writer, this);
        m_item->Writer->AfterWork();
    } catch (const std::exception& e) {
        LogError(std::string("TGridDataConverter: the shared writer could not finish: ") + e.what());
    }
    AttachListener(*m_item->Writer, nullptr);
}

void TGridDataConverter::SettleConverted()
{
    UpdateConverted();
    if (!m_item || !m_item->Writer)
        return;
    // A negative stored count means the writer does not know it, and the count from rows read
    // stands.
    const std::int64_t stored = m_item->Writer->RowsStored();
    if (stored < 0)
        return;
    // For example, start 1000, stored 1450 and counted 460: the mismatch is logged and Converted
    // becomes 450.
    const std::int64_t converted = stored - m_storedAtStart;
    if (converted != m_status.Converted)
        LogError("TGridDataConverter: " + std::to_string(m_status.Converted) + " rows were counted as converted, " +
                 std::to_string(converted) + " reached the destination; the count says the latter.");
    m_status.Converted = converted;
}

void TGridDataConverter::Init()
{
    m_item->Prepare(m_writerOpen);
    // A limit of 0 means no limit. ShouldStop only tests it when it is above 0.
    m_errorLimit = m_item->Misc ? m_item->Misc->ErrorsToAllow() : 0;
    if (auto* database = dynamic_cast<TUniDBWriter*>(m_item->Writer))
        database->SetErrorLimited(m_errorLimit > 0);
    m_status.SourceText = m_item->Reader->SourceText();
    m_status.TargetText = m_item->Writer->TargetText();
    AttachListener(*m_item->Writer, this);
    // Streams are planned before the reader opens, and the listener is attached first so stream
    // writers report through it.
    PlanStreams();
    LogDebug("TGridDataConverter.Init DataReader.Open");
    m_item->Reader->Open();
    // Must follow Open, since the row count is only known once the reader is open.
    m_item->CheckSkipRows();
    m_item->DoAfterDataReaderOpen();
    LogDebug("TGridDataConverter.Init BadFileCreator.StartCreate");
    m_item->BadFile.StartCreate();
    m_columnCount = m_item->Reader->FieldCount();
}

void TGridDataConverter::StartConvert()
{
    m_loggedErrors = 0;
    m_writeErrors = 0;
    m_lateFailures = 0;
    try {
        // Total may be -1 when the reader cannot tell its row count.
        m_status.Total = m_item->Reader->RecordCount();
        LogDebug("CalcTotalRows: " + std::to_string(m_status.Total));
        m_status.Start();
        // A shared writer already open from an earlier item gets no second BeforeWork.
        if (!m_writerOpen) {
            LogDebug("TGridDataConverter.StartConvert DataWriter.BeforeWork");
            m_item->Writer->BeforeWork();
        }
        m_writerOpen = true;
        // The baseline is taken again after BeforeWork, which may have changed what the writer has
        // stored.
        m_storedAtStart = std::max<std::int64_t>(0, m_item->Writer->RowsStored());
        LogDebug("TGridDataConverter.StartConvert DataReader.GotoIndex");
        // An unknown count (-1) still positions, so that a row window skips its first rows.
        if (!m_item->Reader->IsCountUnknown() && m_status.Total != 0)
            m_item->Reader->GotoIndex(1);
        LogDebug("TGridDataConverter.StartConvert Done");
    } catch (const std::exception& e) {
        ReportException(e.what());
        throw;
    }
}

void TGridDataConverter::ConvertRows()
{
    m_loopCount = 0;
    m_rowsRead = 0;
    m_stepName = "HasNext";
    TDataReader& reader = *m_item->Reader;
    // ShouldStop is checked before each row, so a stop or the error limit ends the loop without
    // reading the next row.
    while (reader.HasNext() && !ShouldStop()) {
        m_stepName = "ConvertOneRecord";
        ConvertOneRecord();
        m_stepName = "DoAfterConvertOneRecord";
        ++m_loopCount;
        UpdateConverted();
        m_status.RaiseProgress();
        // An optional callback run once per row.
        if (m_processMessages)
            m_processMessages();
        m_stepName = "Next";
        reader.Next();
        m_stepName = "HasNext";
    }
}

void TGridDataConverter::UpdateConverted()
{
    // For example, 100 rows read with 3 errors and 2 skipped gives 95. Errors reported later for
    // rows already counted can push the sum below 0, hence the clamp.
    m_status.Converted = std::max<std::int64_t>(0, m_rowsRead - m_status.ErrorCount - m_status.Skipped);
}

bool TGridDataConverter::ShouldStop()
{
    if (m_stopped || BadFileFailed())
        return true;
    // Streams of one table stop together when any of them aborts or when the leader's stop flag is
    // set.
    if (m_share && (m_share->abort.load() || (m_share->leaderStop && m_share->leaderStop->load())))
        return true;
    // The streams of one table share the limit: it counts the errors of all of them.
    const std::int64_t errors = m_share ? m_share->errors.load() : m_status.ErrorCount;
    // The test is strictly above: a limit of 10 stops at the 11th error. The exchange on limitTold
    // makes only one stream raise the message.
    if (m_errorLimit > 0 && errors > m_errorLimit) {
        if (!m_share || !m_share->limitTold.exchange(true)) {
            m_status.Message = "Maxinum error count (" + std::to_string(m_errorLimit) + ") exceeded. ";
            LogInfo(m_status.Message);
            m_status.RaiseMessage();
        }
        return true;
    }
    // Stops once the record index passes a known total.
    return !m_item->Reader->IsCountUnknown() && m_status.Total != -1 && m_item->Reader->RecordIndex() > m_status.Total;
}

void TGridDataConverter::ConvertOneRecord()
{
    ++m_rowsRead;
    TDataReader& reader = *m_item->Reader;
    TDataWriter& writer = *m_item->Writer;
    writer.BeginRecord();
    // One scratch buffer per column, reused across rows, backs the view FilteredView may return.
    if (m_scratch.size() < static_cast<std::size_t>(m_columnCount))
        m_scratch.resize(static_cast<std::size_t>(m_columnCount));
    for (int i = 0; i < m_columnCount; ++i) {
        std::string_view value;
        bool isNull = false;
        try {
            isNull = reader.FieldIsNull(i);
            if (!isNull)
                value = reader.FilteredView(i, m_scratch[static_cast<std::size_t>(i)]);
        } catch (const std::exception& e) {
            LogDebug("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(" + std::to_string(i) + ")");
            // A read error is counted but not written to the rejected-row file, because the row's
            // values could not be read. The rest of the row is dropped.
            CountRowError("Read Data Error, at: " + reader.PositionText(), e.what(), false);
            return;
        }
        try {
            if (isNull)
                writer.SetNull(i);
            else
                writer.SetValue(i, value);
        } catch (const std::exception& e) {
            LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(" + std::to_string(i) + ")");
            CountRowError("Set Value Error, at " + reader.PositionText() + ", Col: " + std::to_string(i) + " [" +
                              reader.FieldName(i) + "]" + ", Value: " + LogExcerpt(value),
                          LogExcerpt(e.what(), kLogStatementLimit), true);
            return;
        }
    }
    try {
        writer.Write();
    } catch (const EDestinationLost&) {
        throw;   // the row and the others not committed were reported by the writer
    } catch (const std::exception& e) {
        ++m_writeErrors;
        if (m_writeErrors < kLoggedWriteErrors)
            LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.Write " + reader.PositionText() + ": " + e.what());
        else if (m_writeErrors == kLoggedWriteErrors)
            LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
        std::string text = "Write Data Error, at: " + reader.PositionText() + std::string(kCrLf);
        // Every column of the failed row is listed, trimmed, with its length.
        for (int j = 0; j < m_columnCount; ++j) {
            const std::string columnValue = Trim(reader.FieldValue(j));
            text += "Col: " + std::to_string(j) + "  Value: " + LogExcerpt(columnValue) + "  Length: " +
                    std::to_string(columnValue.size()) + std::string(kCrLf);
        }
        CountRowError(text, LogExcerpt(e.what(), kLogStatementLimit), true);
    }
}

void TGridDataConverter::CountError()
{
    ++m_status.ErrorCount;
    // The shared counter is what the error limit tests when streams run.
    if (m_share)
        ++m_share->errors;
}

bool TGridDataConverter::BadFileFailed()
{
    if (!m_share)
        return m_item->BadFile.Failed();
    // The rejected-row file of streams is shared, so its state is read under the lock.
    const std::lock_guard<std::mutex> lock(m_share->lock);
    return m_share->badFile->Failed();
}

void TGridDataConverter::WriteRejected(const TRowFailure* failure)
{
    if (!m_share) {
        // A late failure carries its own captured values, since the reader has moved on. Without
        // one, the current reader row is written.
        if (failure)
            m_item->BadFile.WriteValues(failure->values, failure->nulls);
        else
            m_item->BadFile.WriteRow();
        AfterBadFileWrite(m_item->BadFile);
        return;
    }
    // Another stream's file: the row's values are taken here, where this stream's reader is.
    std::vector<std::string> values;
    std::vector<bool> nulls;
    // Values are copied from this stream's reader before the lock is taken, so the lock covers
    // only the write.
    if (!failure) {
        const TDataReader& reader = *m_item->Reader;
        for (int i = 0; i < reader.FieldCount(); ++i) {
            nulls.push_back(reader.FieldIsNull(i));
            values.push_back(nulls.back() ? std::string() : reader.FieldValue(i));
        }
    }
    const std::lock_guard<std::mutex> lock(m_share->lock);
    m_share->badFile->WriteValues(failure ? failure->values : values, failure ? failure->nulls : nulls);
    AfterBadFileWrite(*m_share->badFile);
}

void TGridDataConverter::CountRowError(const std::string& text, const std::string& message, bool toBadFile)
{
    CountError();
    if (toBadFile)
        WriteRejected(nullptr);
    m_status.ErrorText = text + std::string(kCrLf) + message;
    m_status.RaiseError();
    if (m_status.ErrorCount <= kLoggedRowErrors)
        LogError(message);
}

void TGridDataConverter::RowFailed(const TRowFailure& failure)
{
    CountError();
    ++m_lateFailures;
    WriteRejected(&failure);
    // Unsent rows are counted and rejected one by one but reported in one notice when Run catches
    // EDestinationLost.
    if (failure.unsent) {
        // Rows that never left for want of a connection are told together when the item ends.
        ++m_unsentRows;
        UpdateConverted();
        return;
    }
    // rowIndex starts at 0, so the report shows row 1 for index 0.
    std::string text = "Write Data Error, at:  Row " + std::to_string(failure.rowIndex + 1) + std::string(kCrLf);
    for (std::size_t j = 0; j < failure.values.size(); ++j) {
        // A nulls list shorter than the values marks the remaining columns as not null.
        const bool isNull = j < failure.nulls.size() && failure.nulls[j];
        const std::string value = isNull ? std::string() : Trim(failure.values[j]);
        text += "Col: " + std::to_string(j) + "  Value: " + (isNull ? std::string("NULL") : LogExcerpt(value)) +
                "  Length: " + std::to_string(value.size()) + std::string(kCrLf);
    }
    const std::string message = LogExcerpt(failure.message, kLogStatementLimit);
    m_status.ErrorText = text + std::string(kCrLf) + message;
    m_status.RaiseError();
    if (m_status.ErrorCount <= kLoggedRowErrors)
        LogError(message);
    UpdateConverted();
}

void TGridDataConverter::WriteNotice(const std::string& text) { m_status.RaiseNotice(text); }

// Says once where the rejected rows go; a file that cannot be written stops the item (ShouldStop)
// and fails it (Run).
void TGridDataConverter::AfterBadFileWrite(TBadFileCreator& badFile)
{
    if (badFile.TakeOpened())
        m_status.RaiseNotice("Rejected rows are written to " + badFile.FilePath());
}

void TGridDataConverter::RowsSkipped(std::int64_t count)
{
    // Skipped rows come from the writer and lower Converted at once.
    m_status.Skipped += count;
    UpdateConverted();
}

void TGridDataConverter::ReportException(const std::string& message)
{
    // With no reader the index is reported as 0.
    m_status.ErrorText = "On record index " + std::to_string(m_item->Reader ? m_item->Reader->RecordIndex() : 0) +
                         ", " + message;
    m_status.RaiseError();
    LogError(message);
}

void TGridDataConverter::EndConvert()
{
    // A shared writer is ended by the last item, or by the item that was stopped; the items before
    // send their rows, so that each item's counts are its own.
    const bool close = !m_item->SharedWriter() || m_item->IsLastItem() || m_stopped;
    LogDebug(close ? "TGridDataConverter.EndConvert DataWriter.AfterWork" : "TGridDataConverter.EndConvert DataWriter.Flush");
    try {
        EndWriter(close);
    } catch (const EDestinationLost&) {
        throw;
    } catch (const std::exception& e) {
        ReportException(e.what());
        SettleConverted();
        throw;
    }
    // Counts are settled before JoinStreams, which may raise a stream's error.
    SettleConverted();   // rows of the last group may have failed or been skipped in AfterWork
    JoinStreams(true);
    LogDebug("TGridDataConverter.EndConvert Done");
    // Any rejected row makes the item end with an error that points to the file.
    if (m_item->BadFile.RowsWritten())
        ReportException("Please see the Bad File: " + m_item->BadFile.FilePath() + ".");
    // A stopped item keeps the counts it had when it stopped.
    if (!m_stopped)
        m_status.Update();
    m_status.End();
}

void TGridDataConverter::Finalize()
{
    m_item->BadFile.Finish();
    if (m_item->Writer)
        AttachListener(*m_item->Writer, nullptr);
    // Closing errors are only logged, so Finalize never replaces the error that is already
    // propagating.
    if (m_item->Reader) {
        try {
            m_item->Reader->Close();
        } catch (const std::exception& e) {
            LogDebug(e.what());
        }
    }
    if (m_streams) {
        m_streams->EndSnapshot();
        m_streams.reset();
        // m_share points into m_streams and is cleared with it. A share handed in from another
        // loop, set without streams, is kept.
        m_share = nullptr;
    }
}

// Splits a table item into key ranges when it may be (the reason it is not is told once).
void TGridDataConverter::PlanStreams()
{
    m_streams.reset();
    if (m_share)
        return;   // a stream of another loop
    // A per-converter value above 0 overrides the application setting. A value below 2 keeps one
    // stream.
    const int count = m_streamsPerTable > 0 ? m_streamsPerTable : AppConfig().streamsPerTable;
    if (count < 2)
        return;
    auto streams = std::make_unique<TTableStreams>(*m_item, m_stopped);
    // A non-empty text is the reason the table cannot be split, told once as a notice.
    const std::string refusal = streams->Plan(count);
    if (!refusal.empty()) {
        m_status.RaiseNotice("The table is copied in one stream: " + refusal);
        return;
    }
    m_status.RaiseNotice(streams->Description());
    m_streams = std::move(streams);
    m_share = &m_streams->Share();
}

void TGridDataConverter::StartStreams()
{
    if (m_streams)
        m_streams->Start();
}

void TGridDataConverter::JoinStreams(bool rethrow)
{
    if (m_streams)
        m_streams->Join(m_status, m_rowsRead, rethrow);
}

}  // namespace corvantis
