// The SQL-file writer: saves the statements a database destination would run into a script file.
#pragma once

#include "engine/UFileWriter.h"
#include "engine/USqlCreator.h"

#include <string>

namespace corvantis {

class TTableStruct;

class TSqlWriter : public TFlatFileWriter {
public:
    std::string ClassName() const override { return "TSqlWriter"; }
    // Gives the structure (not owned) to the builder and takes its selected columns.
    void SetTableStruct(TTableStruct* tableStruct);
    TSqlCreator& SqlCreator() { return m_creator; }

    bool NeedInitBySourceTableStruct() const override { return true; }
    void InitBySourceTableStruct(const TTableStruct& source) override;
    bool NeedSourceSample() const override { return true; }
    void ReadSourceSample(const TSampleRows& rows) override;

    void BeforeWork() override;
    void BeginRecord() override;
    void SetValue(int index, std::string_view value) override;
    void SetNull(int index) override;
    void Write() override;

private:
    TTableStruct* m_struct = nullptr;   // non-owning
    TSqlCreator m_creator;
    TSqlStatementFill m_statement;
    std::string m_text;
};

}  // namespace corvantis
