// One table copied by several streams at once: ranges of the pages of one consistent snapshot, each
// read and written on connections of its own, with one rejected-row file and one error limit. The
// table's key keeps the streams' rows apart in the destination.
#pragma once

#include "app/UGridDataConverter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TConvertItem;
class TConvertStatus;
class TUniConnection;

// The first stream is the item's own loop, on the item's connections: its source transaction
// exports the snapshot (pg_export_snapshot) that the other streams' transactions take up (SET
// TRANSACTION SNAPSHOT), so that all of them read the table as it was at one moment, as a
// single stream would. The other streams run on threads of their own.
class TTableStreams {
public:
    // leaderStop: the first stream's stop request, which ends the others too (non-owning).
    TTableStreams(TConvertItem& item, const std::atomic<bool>& leaderStop);
    ~TTableStreams();
    TTableStreams(const TTableStreams&) = delete;
    TTableStreams& operator=(const TTableStreams&) = delete;

    // Before the item's reader opens: answers why the item cannot be split ("" when it is). When it
    // is, the item's source connection holds the snapshot's transaction and the item's reader reads
    // the first of `count` page ranges (fewer when the table has fewer pages).
    std::string Plan(int count);
    // What Plan decided, for the run's log.
    const std::string& Description() const { return m_description; }
    TStreamShare& Share() { return m_share; }
    // After the first stream's writer started (a Replace has emptied the table): the others start.
    void Start();
    // Waits for the other streams, adds their counts to `status` and `rowsRead` and tells their
    // lines through `status`, stream by stream. With `rethrow`, raises the first failure of another
    // stream; without, stops them first. Once only.
    void Join(TConvertStatus& status, std::int64_t& rowsRead, bool rethrow);
    // Ends the snapshot's transaction on the item's source connection and gives the item's reader
    // its whole statement back.
    void EndSnapshot() noexcept;

private:
    struct TStream;
    std::string CheckItem(std::vector<std::string>& sourceKey, std::vector<std::string>& destKey) const;
    std::string Boundaries(int count);
    std::string RangeCondition(int index) const;

    TConvertItem& m_item;
    TUniConnection* m_source = nullptr;   // the item's source connection (non-owning)
    TStreamShare m_share;
    std::vector<long long> m_bounds;   // the first page of each range after the first
    std::string m_snapshot;
    std::string m_description;
    std::string m_baseStatement;
    bool m_snapshotOpen = false;
    bool m_joined = false;
    std::vector<std::unique_ptr<TStream>> m_streams;   // the second stream onwards
};

}  // namespace corvantis
