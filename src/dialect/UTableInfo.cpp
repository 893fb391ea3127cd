/*
 * Implements the ordered name=value list with linear, exact-match lookups, and builds the boolean
 * and index lookups of TTableInfo on top of it.
 */
#include "dialect/UTableInfo.h"

#include "base/UIniCodec.h"

namespace corvantis {

void TNameValueList::SetValue(const std::string& name, const std::string& value)
{
    // An existing name keeps its position, so order reflects first insertion.
    const int index = IndexOfName(name);
    if (index >= 0)
        m_entries[static_cast<std::size_t>(index)].second = value;
    else
        m_entries.emplace_back(name, value);
}

std::string TNameValueList::Value(const std::string& name) const
{
    const int index = IndexOfName(name);
    return index >= 0 ? m_entries[static_cast<std::size_t>(index)].second : std::string();
}

bool TNameValueList::Contains(const std::string& name) const { return IndexOfName(name) >= 0; }

int TNameValueList::IndexOfName(const std::string& name) const
{
    // A linear scan on exact bytes, so "ID" and "id" are different names and each lookup costs one
    // pass.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == name)
            return static_cast<int>(i);
    }
    return -1;
}

void TNameValueList::Remove(const std::string& name)
{
    const int index = IndexOfName(name);
    // Erasing shifts later entries down, so positions taken before a Remove no longer match.
    if (index >= 0)
        m_entries.erase(m_entries.begin() + index);
}

std::vector<std::string> TNameValueList::Names() const
{
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        names.push_back(entry.first);
    return names;
}

bool TTableInfo::IsNotNull(const std::string& column) const { return TextToBool(FieldNotNull.Value(column)); }

bool TTableInfo::IsPrimaryKey(const std::string& column) const { return TextToBool(PrimaryKeys.Value(column)); }

bool TTableInfo::IsAutoIncrement(const std::string& column) const
{
    return TextToBool(AutoIncrements.Value(column));
}

std::vector<std::string> TTableInfo::IndexNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, kind] : IndexKinds) {
        // Kinds of "No", empty or any other text are skipped.
        if (kind == kUniqueIndex || kind == kNonUniqueIndex)
            names.push_back(name);
    }
    return names;
}

}  // namespace corvantis
