// Proves an item's copy: the destination's row count and per-column fingerprints against the source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvantis {

class TConvertItem;
class TGridDataConverter;
class TUniConnection;

// What the comparison of one item found.
struct TVerifyOutcome {
    std::string line;      // the run-log line; "" when the item moves no data
    bool differs = false;  // the destination does not hold what the item read
};

// After an item, compares what it read with what its destination now holds:
// - the row count: rows read − rows rejected − duplicates skipped = rows the item added (Replace
//   and tables the run created: the destination's count);
// - where the destination holds exactly this item's rows (Replace, a created table, a table empty
//   before): fingerprints computed on both servers from each value's canonical text (a hash a row;
//   column by column where a range differs, to name the columns), in ranges of the source key on big tables ([DBImport] VerifyChunkRows rows each).
class TLoadVerifier {
public:
    // Before the item writes: the destination's row count, where the check needs it.
    void BeforeItem(const TConvertItem& item, bool tableCreated);
    TVerifyOutcome AfterItem(const TConvertItem& item, const TGridDataConverter& converter, bool tableCreated);

private:
    TVerifyOutcome Compare(const TConvertItem& item, const TGridDataConverter& converter, bool tableCreated);
    std::string FingerprintLine(const TConvertItem& item, const TGridDataConverter& converter, TUniConnection& source,
                                TUniConnection& dest, bool& differs);

    std::int64_t m_before = -1;   // the destination's rows before the item; -1 when not counted
};

}  // namespace corvantis
