/*
 * Passes the destination table structure on to the statement builder and answers the writer's
 * questions from it; while no structure is set, every query returns empty or false and every call
 * that passes data on does nothing.
 */
#include "engine/UDBWriter.h"

#include "base/UStrUtils.h"
#include "engine/UTableStruct.h"

namespace corvantis {

TDBWriter::TDBWriter() = default;
TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* tableStruct)
{
    m_struct = tableStruct;
    m_creator.SetTableStruct(tableStruct);
}

std::string TDBWriter::ImportMode() const { return m_struct ? m_struct->ImportMode : std::string(); }

std::vector<std::string> TDBWriter::FieldNames() const
{
    return m_struct ? m_struct->SelectedColumnNames : std::vector<std::string>();
}

void TDBWriter::InitBySourceTableStruct(const TTableStruct& source)
{
    if (m_struct)
        m_struct->SetSource(source);
}

bool TDBWriter::NeedSourceSample() const
{
    if (!m_struct)
        return false;
    // Any column whose date format reads "auto detect", in any letter case, asks for a source
    // sample.
    for (const auto& entry : m_struct->DateFormats)
        if (LowerCase(entry.second) == "auto detect")
            return true;
    return false;
}

void TDBWriter::ReadSourceSample(const TSampleRows& rows)
{
    if (m_struct)
        m_struct->ReadSourceSample(rows);
}

}  // namespace corvantis
