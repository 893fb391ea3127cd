// The session executor's items run at once: each lane (this thread with the session's own
// connections, and worker threads with connections of their own) takes the next item not yet
// taken; the lines and result record of an item are told as one block when it ends.
#include "app/UConvertSessionExecutor.h"

#include "app/UBufferedOutputer.h"
#include "app/UConvertSession.h"
#include "app/ULoadVerifier.h"
#include "app/URunLane.h"
#include "base/UAppFolders.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "engine/UConvertOutputer.h"
#include "options/UItemMapOptions.h"
#include "options/UProcessObjects.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>

namespace corvantis {

// An item's result record, kept until the item ends.
class TBlockBatch : public TBatchOutputer {
public:
    // Each setter stores a call instead of passing it on, so an item's record reaches the run's
    // batch outputer only when TellBlock replays it. The arguments are captured by value.
    void SetItemName(const std::string& name) override { Keep([name](TBatchOutputer& to) { to.SetItemName(name); }); }
    void SetResult(const std::string& word) override { Keep([word](TBatchOutputer& to) { to.SetResult(word); }); }
    void SetConverted(std::int64_t count) override { Keep([count](TBatchOutputer& to) { to.SetConverted(count); }); }
    void SetTarget(const std::string& text) override { Keep([text](TBatchOutputer& to) { to.SetTarget(text); }); }
    // The calls are replayed in the order they were made.
    void ReplayTo(TBatchOutputer* to)
    {
        if (to) {
            for (const auto& call : m_calls)
                call(*to);
        }
        // The calls are cleared even when there is no target, so the next item's record starts
        // empty.
        m_calls.clear();
    }

private:
    void Keep(std::function<void(TBatchOutputer&)> call) { m_calls.push_back(std::move(call)); }
    std::vector<std::function<void(TBatchOutputer&)>> m_calls;
};

// The lines and the result record of an item that ended, told together (the caller holds the lock).
void TConvertSessionExecutor::TellBlock(TBufferedOutputer& block, TBlockBatch& batch)
{
    // The caller holds the lane lock, so one item's lines are never mixed with another item's
    // lines.
    for (const std::string& line : block.Take()) {
        if (m_outputer)
            m_outputer->OutputLine(line);
    }
    batch.ReplayTo(m_batchOutputer);
}

namespace {

// A session file written for the lanes to read: the session as it stands now, saved or not.
class TSessionCopyFile {
public:
    // The process id and a process-wide atomic counter give each copy its own path, even when
    // several runs copy at the same time.
    explicit TSessionCopyFile(TConvertSession& session)
    {
        static std::atomic<int> counter{0};
        m_path = AppDataFolder("Corvantis") + "parallel-" + std::to_string(getpid()) + "-" +
                 std::to_string(++counter) + "." + session.Setting().defaultExt;
        // The file is first created holding only a line end, with mode 0600; the session then
        // writes its contents to that path.
        WriteFileAtomically(m_path, "\r\n", 0600);
        session.WriteToFile(m_path);
    }
    ~TSessionCopyFile()
    {
        // The error_code form of remove reports failure in `error` instead of throwing, so the
        // destructor never throws.
        std::error_code error;
        std::filesystem::remove(m_path, error);
    }
    TSessionCopyFile(const TSessionCopyFile&) = delete;
    TSessionCopyFile& operator=(const TSessionCopyFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

// What the lanes of one run share.
struct TConvertSessionExecutor::TLaneShared {
    // The index of the next item to take. fetch_add hands each index to exactly one lane and can
    // overshoot the item count.
    std::atomic<int> next{0};
    // Set when any item loses its destination; every lane stops taking items once it is set.
    std::atomic<bool> lost{false};
    std::mutex tellLock;
    // Each lane writes only the outcome at the index it took, so the vector needs no lock.
    std::vector<TItemOutcome>* outcomes = nullptr;
};

// Parallel running needs an N-to-N map, a published logon for both sides, and a different table
// for each selected item. An item whose destination is empty or kToBeCreated counts under its
// source name. Names are compared in lower case, so "Orders" and "orders" clash, and the second
// item's name is told.
std::string TConvertSessionExecutor::ParallelRefusal() const
{
    const auto* map = dynamic_cast<const TNToNItemMapOptions*>(&m_session->ItemMap());
    if (!map)
        return "they are written into one table, in their order.";
    const TProcessObjects& objects = PublishedProcessObjects();
    if (!objects.sourceDB || !objects.targetDB)
        return "there is no logon to open more connections with.";
    std::set<std::string> tables;
    for (const TItemMapItem& item : map->Items) {
        if (!item.Selected)
            continue;
        const std::string dest = Trim(item.DestItem);
        const bool created = dest.empty() || EqualsIgnoreCase(dest, kToBeCreated);
        if (!tables.insert(LowerCase(created ? item.SourceItem : dest)).second)
            return "two of them are written into the table " + (created ? item.SourceItem : dest) + ".";
    }
    return {};
}

void TConvertSessionExecutor::RunItemsInParallel(std::vector<TItemOutcome>& outcomes, int parallel)
{
    std::unique_ptr<TSessionCopyFile> copy;
    try {
        copy = std::make_unique<TSessionCopyFile>(*m_session);
    } catch (const std::exception& e) {
        LogError(std::string("The items run one after another: the session cannot be copied: ") + e.what());
    }
    TLaneShared shared;
    shared.outcomes = &outcomes;
    // A copy is kept here, and the lanes refer to it until they are joined.
    const TProcessObjects objects = PublishedProcessObjects();
    std::vector<std::thread> lanes;
    // This thread is a lane of its own, so only count minus 1 workers start: parallel 4 with 3
    // items gives 2 worker threads.
    const int count = copy ? std::min(parallel, m_itemCount) : 1;
    for (int k = 1; k < count; ++k)
        lanes.emplace_back([this, &shared, &objects, &copy] { RunLane(shared, objects, copy->Path()); });
    {
        TBufferedOutputer block;
        TBlockBatch batch;
        // This thread's lane uses the session's own converter, but its lines go into a block that
        // is told when each item ends.
        block.Bind(m_converter->Status());
        TItemContext context{m_session, &m_item, m_converter.get(), &batch, m_verifier.get(),
                             [&block](const std::string& line) {
                                 LogDebug(line);
                                 block.OutputLine(line);
                             }};
        TakeItems(shared, context, [&] { TellBlock(block, batch); });
    }
    for (std::thread& lane : lanes)
        lane.join();
    // The item lines of this thread went to a block that is gone now; the run's outputer takes the
    // status again (or nobody does).
    TConvertStatus& status = m_converter->Status();
    // All six handlers are cleared first, so none points into the destroyed block when the run's
    // outputer is not a TConvertOutputer.
    status.OnStart = status.OnEnd = status.OnError = status.OnMessage = status.OnProgress = status.OnNotice = nullptr;
    if (auto* convertOutputer = dynamic_cast<TConvertOutputer*>(m_outputer))
        convertOutputer->Bind(status);
    // next may exceed the item count after the lanes' last fetch_add: for example, 5 items and 3
    // lanes can leave it at 7, which is clamped to 5 taken.
    const int taken = std::min(shared.next.load(), m_itemCount);
    // The loss is told only when items were left untaken.
    if (shared.lost.load() && taken < m_itemCount)
        Output("The destination connection is lost: the remaining " + std::to_string(m_itemCount - taken) + " " +
               ItemsWord() + " are not run.");
}

// A worker thread's lane: connections, session and converter of its own. A lane that cannot
// start leaves its items to the others.
void TConvertSessionExecutor::RunLane(TLaneShared& shared, const TProcessObjects& objects, const std::string& copyFile)
{
    try {
        // The lane opens connections of its own from the published logon objects.
        TRunLane lane(objects);
        lane.Connect();
        TThreadProcessObjects published(lane.Objects());
        // A new empty session of the same kind reads the copy file, so the lane works on its own
        // session object.
        auto session = m_session->NewEmptyLikeThis();
        auto* convertSession = dynamic_cast<TConvertSession*>(session.get());
        if (!convertSession)
            throw EConvertError("TConvertSessionExecutor: the session cannot be copied");
        convertSession->ReadModels(copyFile);
        TConvertItem item;
        // Lanes run only when there is more than one item.
        item.MultiItem = true;
        TGridDataConverter converter;
        converter.SetItem(&item);
        converter.SetStreamsPerTable(m_streamsPerTable);
        TBufferedOutputer block;
        TBlockBatch batch;
        block.Bind(converter.Status());
        // A lane has a verifier only when the run verifies items; it is never shared between
        // lanes.
        std::unique_ptr<TLoadVerifier> verifier = m_verifier ? std::make_unique<TLoadVerifier>() : nullptr;
        TItemContext context{convertSession, &item, &converter, &batch, verifier.get(),
                             [&block](const std::string& line) {
                                 LogDebug(line);
                                 block.OutputLine(line);
                             }};
        // This is declared after the converter, so it is destroyed first and Stop never reaches a
        // converter that is already destroyed.
        TLaneConverter registered(*this, converter);
        TakeItems(shared, context, [&] { TellBlock(block, batch); });
    } catch (const std::exception& e) {
        LogError(std::string("A lane of the run could not start; the other lanes take its items: ") + e.what());
    }
}

void TConvertSessionExecutor::TakeItems(TLaneShared& shared, TItemContext& context, const std::function<void()>& tell)
{
    // Both flags are checked before each item is taken, so a stop or a lost destination ends the
    // loop after the item in hand.
    while (!m_stopped.load() && !shared.lost.load()) {
        const int i = shared.next.fetch_add(1);
        // Reaching the end also leaves next one or more past the item count.
        if (i >= m_itemCount)
            return;
        TItemOutcome& outcome = (*shared.outcomes)[static_cast<std::size_t>(i)];
        RunItem(context, i, outcome);
        if (outcome.destinationLost)
            shared.lost.store(true);
        // Items run at the same time, but the lock makes their blocks come out one whole block at
        // a time.
        const std::lock_guard<std::mutex> lock(shared.tellLock);
        tell();
    }
}

TConvertSessionExecutor::TLaneConverter::TLaneConverter(TConvertSessionExecutor& executor,
                                                        TGridDataConverter& converter)
    : m_executor(executor), m_converter(converter)
{
    // The converter is registered under the lock that Stop holds, and stopped at once if Stop came
    // first.
    const std::lock_guard<std::mutex> lock(m_executor.m_lanesLock);
    m_executor.m_laneConverters.push_back(&m_converter);
    if (m_executor.m_stopped.load())
        m_converter.Stop();
}

TConvertSessionExecutor::TLaneConverter::~TLaneConverter()
{
    // The converter is unregistered before it is destroyed, so Stop can no longer reach it.
    const std::lock_guard<std::mutex> lock(m_executor.m_lanesLock);
    auto& converters = m_executor.m_laneConverters;
    converters.erase(std::remove(converters.begin(), converters.end(), &m_converter), converters.end());
}

}  // namespace corvantis
