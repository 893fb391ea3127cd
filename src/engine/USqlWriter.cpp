#include "engine/USqlWriter.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "dialect/UDBHelper.h"
#include "engine/UTableStruct.h"

namespace corvantis {

void TSqlWriter::SetTableStruct(TTableStruct* tableStruct)
{
    m_struct = tableStruct;
    m_creator.SetTableStruct(tableStruct);
    SetColumns(tableStruct->SelectedColumnNames, tableStruct->SelectedColumnNames);
}

void TSqlWriter::InitBySourceTableStruct(const TTableStruct& source)
{
    SetTableName(source.TableName);
    SetFieldTypes(source.FieldTypes);
    // Destination column i receives source column i: it is numeric when its source column is.
    std::vector<std::string> numeric;
    const std::vector<std::string> destination = FieldNames();
    for (std::size_t i = 0; i < source.SelectedColumnNames.size() && i < destination.size(); ++i)
        if (IsNumberFieldType(source.FieldTypeOf(source.SelectedColumnNames[i])))
            numeric.push_back(destination[i]);
    m_creator.SetPresetNumericColumns(std::move(numeric));
}

void TSqlWriter::ReadSourceSample(const TSampleRows& rows)
{
    // The columns that receive a date format become the builder's date columns when it
    // classifies them (a structure without field types takes its date columns from the formats).
    if (m_struct)
        m_struct->ReadSourceSampleForToFile(rows);
}

void TSqlWriter::BeforeWork()
{
    if (!m_struct)
        throw EConvertError("TSqlWriter Error: no table structure set");
    OpenFile();
    m_creator.PrepareStatement();
    if (m_creator.IsKeyedMode())
        m_creator.CheckKeyField();
    if (LowerCase(m_struct->ImportMode) == "replace")
        WriteText(m_creator.BuildDelete() + ";" + std::string(kCrLf));
    m_statement = TSqlStatementFill(m_creator.ModeTemplate(), ColumnCount());
}

void TSqlWriter::BeginRecord() { m_statement.Reset(); }

void TSqlWriter::SetValue(int index, std::string_view value)
{
    try {
        m_creator.FillValue(m_statement, index, value);
    } catch (const std::exception& error) {
        throw EConvertError(ClassName() + ".SetValue " + FieldNames()[static_cast<std::size_t>(index)] +
                            std::string(kCrLf) + error.what());
    }
}

void TSqlWriter::SetNull(int index) { m_creator.FillValue(m_statement, index, std::string_view(), true); }

void TSqlWriter::Write()
{
    if (m_statement.Template().Empty())
        return;   // an update with nothing besides the key
    m_text.clear();
    m_statement.AppendTo(m_text);
    m_text += ";";
    m_text += kCrLf;
    WriteText(m_text);
}

}  // namespace corvantis
