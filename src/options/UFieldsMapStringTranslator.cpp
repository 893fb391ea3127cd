/*
 * Converts between field-map strings and a source column selection with its destination fields,
 * and builds automatic column-to-field maps. A map string is a bar-separated list of entries, each
 * holding an include flag, source, destination, format and key flag. ToString builds one entry per
 * origin column, and FromString rebuilds both sides from such a string. ApplyAutoMap fills both
 * sides from name matches in the same way.
 */
#include "options/UFieldsMapStringTranslator.h"

#include "base/UErrors.h"
#include "base/UIniCodec.h"
#include "base/UStrUtils.h"
#include "options/UDestOptions.h"
#include "options/USourceOptions.h"

namespace corvantis {

std::vector<TFieldMapEntry> ParseFieldMapString(const std::string& text)
{
    std::vector<TFieldMapEntry> entries;
    for (const auto& item : BarListFromText(NormalizeMapValue(text))) {
        const auto parts = MapEntryFields(item);
        // An entry needs at least include, source and destination; format and key are optional, so
        // three or four fields are also accepted.
        if (parts.size() < 3)
            throw EConvertError("Invalid field map entry: \"" + item + "\"");
        TFieldMapEntry entry;
        entry.include = TextToBool(parts[0]);
        entry.source = parts[1];
        entry.dest = parts[2];
        if (parts.size() > 3)
            entry.format = parts[3];
        if (parts.size() > 4)
            entry.key = TextToBool(parts[4]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string FieldMapStringOf(const std::vector<TFieldMapEntry>& entries)
{
    std::vector<std::string> items;
    // All five fields are always written, empty ones included.
    for (const auto& e : entries)
        items.push_back(MapBoolToText(e.include) + ";" + e.source + ";" + e.dest + ";" + e.format + ";" +
                        MapBoolToText(e.key));
    return BarListToText(items);
}

std::string TFieldsMapStringTranslator::ToString() const
{
    std::vector<TFieldMapEntry> entries;
    for (int i = 0; i < m_source.OriginColumnCount(); ++i) {
        TFieldMapEntry entry;
        entry.source = m_source.OriginColumnNames[static_cast<std::size_t>(i)];
        entry.include = m_source.IsSelected(i);
        // An unselected column keeps only its name: empty destination and format, key false.
        if (entry.include) {
            entry.dest = m_dest.FieldName(i);
            entry.format = m_dest.FieldFormat(i);
            entry.key = m_dest.FieldIsKey(i);
        }
        entries.push_back(std::move(entry));
    }
    return FieldMapStringOf(entries);
}

void TFieldsMapStringTranslator::FromString(const std::string& text)
{
    const auto entries = ParseFieldMapString(text);
    // Both sides are cleared first; an excluded entry still counts, since the column index is the
    // entry's position.
    m_source.ClearSelection();
    m_dest.ClearFields();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (!entry.include)
            continue;
        m_source.AddColumn(static_cast<int>(i), entry.source);
        // NULLIF texts are not part of the map string, so they are empty here.
        m_dest.AddFieldWithDateCheck({entry.dest, entry.format, "", entry.key});
    }
}

namespace {

int FindField(const std::vector<std::string>& fields, const std::string& name)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (EqualsIgnoreCase(fields[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

std::string Underscored(std::string name)
{
    for (char& c : name) {
        if (c == '.' || c == ':' || c == '\\')
            c = '_';
    }
    return name;
}

}  // namespace

std::vector<TAutoMapRow> AutoMapFields(const std::vector<std::string>& sourceColumns,
                                       const std::vector<std::string>& destFields)
{
    std::vector<TAutoMapRow> rows;
    for (std::size_t i = 0; i < sourceColumns.size(); ++i) {
        TAutoMapRow row{sourceColumns[i], "", "", ""};
        const std::string name = Trim(sourceColumns[i]);
        // Matching tries the trimmed name, then the name with '.', ':' and '\' turned into '_'
        // ("Order.Id" finds "order_id"), then, when both lists have the same length, the field at
        // the same position.
        int found = FindField(destFields, name);
        if (found < 0)
            found = FindField(destFields, Underscored(name));
        if (found < 0 && destFields.size() == sourceColumns.size())
            found = static_cast<int>(i);
        if (found >= 0) {
            row.dest = destFields[static_cast<std::size_t>(found)];
            // Only matched rows get a NULLIF text.
            row.nullIf = "NULL";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ApplyAutoMap(TSourceOptions& source, TDestOptions& dest, const std::vector<std::string>& destFields)
{
    const auto rows = AutoMapFields(source.OriginColumnNames, destFields);
    source.ClearSelection();
    dest.ClearFields();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Unmatched columns stay unselected; matched fields get "auto detect", which
        // AddFieldWithDateCheck keeps only for date fields.
        if (rows[i].dest.empty())
            continue;
        source.AddColumn(static_cast<int>(i), rows[i].source);
        dest.AddFieldWithDateCheck({rows[i].dest, "auto detect", rows[i].nullIf, false});
    }
}

}  // namespace corvantis
