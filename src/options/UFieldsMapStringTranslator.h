// Field maps: the "flag;source;destination;format;key" string of an item and the automatic map.
#pragma once

#include "engine/USampleRows.h"

#include <string>
#include <vector>

namespace corvantis {

class TDestOptions;
class TSourceOptions;

// One entry of a field-map string.
struct TFieldMapEntry {
    bool include = false;
    std::string source;
    std::string dest;
    std::string format;
    bool key = false;
};

// Parses a field-map string (entries of 3, 4 or 5 parts; the "#" form of older files is accepted).
std::vector<TFieldMapEntry> ParseFieldMapString(const std::string& text);
std::string FieldMapStringOf(const std::vector<TFieldMapEntry>& entries);

class TFieldsMapStringTranslator {
public:
    // Non-owning.
    TFieldsMapStringTranslator(TSourceOptions& source, TDestOptions& dest) : m_source(source), m_dest(dest) {}
    // One entry per source column; included columns carry the destination field at the same position.
    std::string ToString() const;
    // Replaces the source selection and the destination fields by those of the string.
    void FromString(const std::string& text);

private:
    TSourceOptions& m_source;
    TDestOptions& m_dest;
};

// The automatic map of source columns onto destination fields: equal names (any letter case),
// then names with ".", ":" and "\" read as "_", then, when the counts are equal, by position.
// Date formats of mapped date fields come from the sample; NULLIF is "NULL".
struct TAutoMapRow {
    std::string source;
    std::string dest;
    std::string format;
    std::string nullIf;
};
std::vector<TAutoMapRow> AutoMapFields(const std::vector<std::string>& sourceColumns,
                                       const std::vector<std::string>& destFields);

// Applies the automatic map to a source/destination pair: selects the mapped source columns and
// lists their destination fields (formats "auto detect" for date fields).
void ApplyAutoMap(TSourceOptions& source, TDestOptions& dest, const std::vector<std::string>& destFields);

}  // namespace corvantis
