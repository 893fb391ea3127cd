// The shared description of one table: columns, types, keys and indexes as the dictionaries read them.
#pragma once

#include "base/URttiUtil.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace corvantis {

// An ordered list of name=value entries; names are unique and compared exactly.
class TNameValueList {
public:
    using TEntry = std::pair<std::string, std::string>;

    // Replaces the value of an existing name, else appends the entry. Empty values are kept.
    void SetValue(const std::string& name, const std::string& value);
    // Empty when the name is absent.
    std::string Value(const std::string& name) const;
    bool Contains(const std::string& name) const;
    // -1 when the name is absent.
    int IndexOfName(const std::string& name) const;
    void Remove(const std::string& name);
    void Clear() { m_entries.clear(); }

    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    const TEntry& operator[](std::size_t index) const { return m_entries[index]; }
    const std::vector<TEntry>& Entries() const { return m_entries; }
    std::vector<TEntry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<TEntry>::const_iterator end() const { return m_entries.end(); }
    std::vector<std::string> Names() const;

    bool operator==(const TNameValueList& other) const = default;

private:
    std::vector<TEntry> m_entries;
};

// Boolean texts of the table description: "-1" for true, "0" for false.
inline constexpr const char* kTrueText = "-1";
inline constexpr const char* kFalseText = "0";
inline std::string BoolEntryText(bool value) { return value ? kTrueText : kFalseText; }

// Index kinds in IndexKinds; the column entries ("No") of some readers are not indexes.
inline constexpr const char* kUniqueIndex = "UNIQUE";
inline constexpr const char* kNonUniqueIndex = "NON_UNIQUE";
inline constexpr const char* kNoIndex = "No";

class TTableInfo : public TObject {
public:
    std::string SchemaName;
    std::string TableName;
    std::vector<std::string> FieldNames;   // in the order the columns were read
    TNameValueList FieldTypes;             // column = type text, e.g. varchar(50), numeric(10,2)
    TNameValueList FieldNotNull;           // column = boolean text
    TNameValueList PrimaryKeys;            // primary-key columns only
    TNameValueList AutoIncrements;         // column = boolean text
    TNameValueList DefaultValues;          // column = default expression as the server reports it
    TNameValueList IndexColumns;           // index = its column names joined with ","
    TNameValueList IndexKinds;             // index = "UNIQUE" or "NON_UNIQUE"

    // Boolean lookups through the lenient text-to-boolean rule (-1/0, true/false); absent is false.
    bool IsNotNull(const std::string& column) const;
    bool IsPrimaryKey(const std::string& column) const;
    bool IsAutoIncrement(const std::string& column) const;
    // The names of the real indexes (IndexKinds entries that are UNIQUE or NON_UNIQUE), in order.
    std::vector<std::string> IndexNames() const;
};

}  // namespace corvantis
