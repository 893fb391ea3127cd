// The database writer base: stores the rows of one conversion item in one destination table.
#pragma once

#include "base/URttiUtil.h"
#include "engine/UDataWriter.h"
#include "engine/USqlCreator.h"

#include <string>
#include <vector>

namespace corvantis {

class TTableStruct;

// Holds the destination table structure (not owned; the destination options own it) and the
// statement builder (owned). Created by name through the class registry.
class TDBWriter : public TDataWriter {
public:
    TDBWriter();
    ~TDBWriter() override;

    std::string ClassName() const override { return "TDBWriter"; }
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* TableStruct() const { return m_struct; }
    TSqlCreator& SqlCreator() { return m_creator; }
    const TSqlCreator& SqlCreator() const { return m_creator; }
    std::string ImportMode() const;

    std::vector<std::string> FieldNames() const override;
    // The source's structure tells where the values come from (a database source's typed columns).
    bool NeedInitBySourceTableStruct() const override { return true; }
    void InitBySourceTableStruct(const TTableStruct& source) override;
    // True when a destination column's date format is "auto detect".
    bool NeedSourceSample() const override;
    void ReadSourceSample(const TSampleRows& rows) override;

private:
    TTableStruct* m_struct = nullptr;   // non-owning
    TSqlCreator m_creator;
};

}  // namespace corvantis
