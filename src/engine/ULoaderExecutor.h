// The "loader" write strategy.
#pragma once

#include "engine/UDBWriteExecutor.h"
#include "engine/USendThread.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TUniLoader;

inline constexpr int kLoaderBatchSize = 2000;

// The data-access bulk loader, 2000 rows per load. On MySQL a load is sent from a thread of its
// own while the rows of the next one are gathered (two groups alternate); failed or warned loads
// are sent again row by row on the caller's thread before the next load starts, so rows arrive
// in order and every report reaches the listener on the caller's thread. A load whose connection
// was lost (while loading, committing or rolling back) is loaded again once after a reconnect.
class TLoaderExecutor : public TDBWriteExecutor {
public:
    TLoaderExecutor();
    ~TLoaderExecutor() override;
    std::string ClassName() const override { return "TLoaderExecutor"; }
    void SetDataSet(TUniQuery* query) override;
    void Prepare() override;
    void Finish() override;
    void Flush() override;
    void Post(std::int64_t row) override;
    void SetValue(std::int64_t row, int column, std::string_view value) override;
    void SetNull(std::int64_t row, int column) override;
    void BeginRow(std::int64_t row) override;

protected:
    void ReportHeldRows(const std::string& reason) override;

private:
    struct TGroup {
        std::unique_ptr<TUniLoader> loader;
        TBufferedRows raw;     // the rows as received, to send again
        bool replay = false;   // set by Send: the load failed or warned and was undone
        bool failed = false;   // set by Send: the load, or the transaction around it, failed
        std::exception_ptr error;   // set by Send: why it failed
        std::string log;       // set by Send: what to log about it
    };
    // Where a column's load text is: most values are their own normal form, so only the place of
    // that text within the value as received (kept in the group's raw row) is noted; the others
    // are made in m_values.
    struct TNormalPlace {
        bool inRaw = false;
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    TGroup& Current() { return m_groups[m_current]; }
    void Normalize(int column, std::string_view value);
    void BeginLoad(TGroup& group);
    void PlaceTexts(const TBufferedRows& raw, int row);
    void AppendNormalRow(TGroup& group);
    void Refill(TGroup& group);
    void Load();
    void Send(TGroup& group);
    void Collect();
    void Settle(TGroup& group);

    TGroup m_groups[2];
    int m_current = 0;
    TGroup* m_sent = nullptr;   // the group whose load runs (or ran) on the send thread
    std::vector<TFieldType> m_fieldTypes;
    std::vector<std::string> m_values;       // the current row's texts made by conversion
    std::vector<TNormalPlace> m_places;      // the current row's texts, per column
    std::vector<bool> m_nulls;
    std::vector<std::string_view> m_texts;   // the row being appended to the load
    bool m_useTransaction = false;
    bool m_async = false;
    bool m_rowStarted = false;
    TSendThread m_sender;       // last: joined before the groups go
};

}  // namespace corvantis
