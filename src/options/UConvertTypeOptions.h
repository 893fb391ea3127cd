// The conversion kind of a session: which source and destination sides take part.
#pragma once

#include "options/UDataConvertModel.h"

#include <memory>
#include <string>
#include <utility>
#include <string_view>

namespace corvantis {

class TConvertTypeOptions : public TDataConvertModel {
public:
    TConvertTypeOptions() = default;

    // ConvertType = the name, the sides split at its first "To", SourceStoreType empty.
    static std::unique_ptr<TConvertTypeOptions> CreateFromConvertType(std::string_view convertType);
    // The four keys of the file's detected section; none when no known section header occurs
    // in the text or when either side type is empty.
    static std::unique_ptr<TConvertTypeOptions> CreateFromSessionFile(const std::string& fileName);
    // A copy whose empty side types are filled from ConvertType.
    std::unique_ptr<TConvertTypeOptions> Clone() const;

    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;
    // "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s"
    std::string GetDescription() const override;

    // Neither side is a set.
    bool IsOneToOne() const;
    // A set source into a single destination.
    bool IsNToOne() const;
    // Sets on both sides.
    bool IsNToN() const;

    const std::string& ConvertType() const { return m_convertType; }
    const std::string& SourceType() const { return m_sourceType; }
    const std::string& DestType() const { return m_destType; }
    const std::string& SourceStoreType() const { return m_sourceStoreType; }
    void SetConvertType(std::string value) { m_convertType = std::move(value); }
    void SetSourceType(std::string value) { m_sourceType = std::move(value); }
    void SetDestType(std::string value) { m_destType = std::move(value); }
    void SetSourceStoreType(std::string value) { m_sourceStoreType = std::move(value); }

private:
    void FillSidesFromConvertType();

    std::string m_convertType;
    std::string m_sourceType;
    std::string m_destType;
    std::string m_sourceStoreType;
};

// The four conversion kinds.
inline constexpr std::string_view kTableToTable = "TableToTable";
inline constexpr std::string_view kQueryToTable = "QueryToTable";
inline constexpr std::string_view kTableSetToTable = "TableSetToTable";
inline constexpr std::string_view kTableSetToTableSet = "TableSetToTableSet";

// Set types of a source set, mirroring the cardinality of the kind.
inline constexpr std::string_view kSetType1To1 = "SetType1To1";
inline constexpr std::string_view kSetTypeNTo1 = "SetTypeNTo1";
inline constexpr std::string_view kSetTypeNToN = "SetTypeNToN";

// The text before and after the first "To" of a kind name; both empty when it holds no "To".
void SplitConvertType(std::string_view convertType, std::string& sourceType, std::string& destType);
// A type name denotes a set when it contains "Set" anywhere.
bool IsSetType(std::string_view typeName);
// The element type of a set: the text before the first "Set" ("TableSet" gives "Table").
std::string SetBaseType(std::string_view typeName);
// "tables" for "TableSet", "collections" for "MongoCollectionSet", "files" for any other set type.
std::string ItemsWord(std::string_view setType);

// The section a session file's values stand in: the first of "Load", "Unload", "Import", "Export",
// "Convert" whose header occurs anywhere in the lower-cased text, tested in that order; "" for none.
std::string DetectSectionInText(std::string_view text);
std::string DetectSection(const std::string& fileName);

}  // namespace corvantis
