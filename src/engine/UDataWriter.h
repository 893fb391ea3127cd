// Writers receive the converted rows of one item value by value and store them.
#pragma once

#include "base/URttiUtil.h"
#include "engine/USampleRows.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TTableStruct;
class TWriteListener;

class TDataWriter : public TObject {
public:

    virtual std::vector<std::string> FieldNames() const = 0;
    virtual void BeforeWork() {}
    virtual void AfterWork() {}
    virtual void BeginRecord() {}
    virtual void SetValue(int /*index*/, std::string_view /*value*/) {}
    // A database NULL for the column; writers that cannot store NULL write the empty text.
    virtual void SetNull(int index) { SetValue(index, std::string()); }
    virtual void Write() {}
    // Sends what the writer gathered and settles it, without ending the work: a writer that several
    // items share is flushed at the end of each item so that its rows are counted there.
    virtual void Flush() {}
    // Rows of the current or last run that reached the destination; -1 when the writer cannot tell
    // (the conversion loop then counts the rows it handed over, less the failures it was told).
    virtual std::int64_t RowsStored() const { return -1; }
    virtual std::string TargetText() const { return {}; }
    virtual bool NeedInitBySourceTableStruct() const { return true; }
    virtual void InitBySourceTableStruct(const TTableStruct& /*source*/) {}
    virtual bool NeedSourceSample() const { return false; }
    virtual void ReadSourceSample(const TSampleRows& /*rows*/) {}
    virtual std::string ClassName() const = 0;
    // Writers that send rows in groups tell the listener (non-owning) about rows that failed or were
    // skipped after their Write had returned; other writers raise every failure from the row's own call.
    virtual void SetWriteListener(TWriteListener* /*listener*/) {}

    int WriteColumnCount() const { return static_cast<int>(FieldNames().size()); }
    std::string Describe() const;
};

}  // namespace corvantis
