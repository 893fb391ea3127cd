/*
 * Holds a conversion's kind, source type, destination type and source store type as four strings,
 * all read and written in one ini section. The options are built either by splitting a convert
 * type name at its first "To" or by loading the first known section found in a session's model
 * file. The cardinality tests and the set helpers all work on whether a type name contains "Set".
 * Section detection scans the file's text for the bracketed headers in a fixed priority order.
 */
#include "options/UConvertTypeOptions.h"

#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertTypeOptions, TConvertTypeOptions);

namespace {

constexpr std::string_view kConvertTypeKey = "ConvertType";
constexpr std::string_view kSourceTypeKey = "SourceType";
constexpr std::string_view kDestTypeKey = "DestType";
constexpr std::string_view kSourceStoreTypeKey = "SourceStoreType";
constexpr std::string_view kSideSeparator = "To";
constexpr std::string_view kSetWord = "Set";

}  // namespace

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromConvertType(std::string_view convertType)
{
    auto options = std::make_unique<TConvertTypeOptions>();
    options->m_convertType = std::string(convertType);
    // E.g. "TxtToTableSet" gives source "Txt" and destination "TableSet". A name without "To"
    // leaves both sides empty.
    SplitConvertType(convertType, options->m_sourceType, options->m_destType);
    return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromSessionFile(const std::string& fileName)
{
    const std::string section = DetectSection(fileName);
    if (section.empty())
        return nullptr;
    auto options = std::make_unique<TConvertTypeOptions>();
    options->LoadFromFile(fileName, section);
    // Null here makes the caller fall back to the extension, even when the section held a convert
    // type.
    if (options->m_sourceType.empty() || options->m_destType.empty())
        return nullptr;
    return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone() const
{
    auto copy = std::make_unique<TConvertTypeOptions>(*this);
    // Only empty sides are filled from the convert type. Explicit sides read from a file are kept
    // even when they disagree with it.
    copy->FillSidesFromConvertType();
    return copy;
}

void TConvertTypeOptions::FillSidesFromConvertType()
{
    std::string sourceType;
    std::string destType;
    SplitConvertType(m_convertType, sourceType, destType);
    if (m_sourceType.empty())
        m_sourceType = sourceType;
    if (m_destType.empty())
        m_destType = destType;
}

void TConvertTypeOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, kConvertTypeKey, m_convertType);
    ini.WriteString(section, kSourceTypeKey, m_sourceType);
    ini.WriteString(section, kDestTypeKey, m_destType);
    ini.WriteString(section, kSourceStoreTypeKey, m_sourceStoreType);
    ini.UpdateFile();
}

void TConvertTypeOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    m_convertType = ini.ReadString(section, kConvertTypeKey, "");
    m_sourceType = ini.ReadString(section, kSourceTypeKey, "");
    m_destType = ini.ReadString(section, kDestTypeKey, "");
    m_sourceStoreType = ini.ReadString(section, kSourceStoreTypeKey, "");
}

bool TConvertTypeOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TConvertTypeOptions>(other, "TConvertTypeOptions");
    return m_convertType == that.m_convertType && m_sourceType == that.m_sourceType &&
           m_destType == that.m_destType && m_sourceStoreType == that.m_sourceStoreType;
}

std::string TConvertTypeOptions::GetDescription() const
{
    return "ConvertType: " + m_convertType + ", SourceType: " + m_sourceType + ", DestType: " + m_destType +
           ", SourceStoreType: " + m_sourceStoreType;
}

// The three tests are exclusive. A single source with a set destination satisfies none of them.
bool TConvertTypeOptions::IsOneToOne() const
{
    return !IsSetType(m_sourceType) && !IsSetType(m_destType);
}

bool TConvertTypeOptions::IsNToOne() const
{
    return IsSetType(m_sourceType) && !IsSetType(m_destType);
}

bool TConvertTypeOptions::IsNToN() const
{
    return IsSetType(m_sourceType) && IsSetType(m_destType);
}

void SplitConvertType(std::string_view convertType, std::string& sourceType, std::string& destType)
{
    // The split is at the first "To", so any text after it, including a later "To", belongs to the
    // destination.
    const std::size_t at = convertType.find(kSideSeparator);
    if (at == std::string_view::npos) {
        sourceType.clear();
        destType.clear();
        return;
    }
    sourceType = std::string(convertType.substr(0, at));
    destType = std::string(convertType.substr(at + kSideSeparator.size()));
}

bool IsSetType(std::string_view typeName)
{
    // Case-sensitive and anywhere in the name, so "TableSet" and "MongoCollectionSet" both count.
    return typeName.find(kSetWord) != std::string_view::npos;
}

std::string SetBaseType(std::string_view typeName)
{
    // The name is cut at the first "Set". Without one, find returns npos and substr keeps the
    // whole name, e.g. "Table" stays "Table".
    return std::string(typeName.substr(0, typeName.find(kSetWord)));
}

std::string ItemsWord(std::string_view setType)
{
    if (setType == "TableSet")
        return "tables";
    if (setType == "MongoCollectionSet")
        return "collections";
    // Any set type other than the two named ones, including file sets such as "TxtSet", is counted
    // in files.
    return "files";
}

std::string DetectSectionInText(std::string_view text)
{
    // The list order decides the result, not the order in the file. A file holding both "[Unload]"
    // and "[Load]" yields "Load". The match ignores case and can hit anywhere in the text.
    static constexpr std::string_view kSections[] = {"Load", "Unload", "Import", "Export", "Convert"};
    const std::string lower = LowerCase(text);
    for (const auto section : kSections) {
        if (lower.find("[" + LowerCase(section) + "]") != std::string::npos)
            return std::string(section);
    }
    return {};
}

std::string DetectSection(const std::string& fileName)
{
    // Returns "" when no listed header appears in the text read from the model path.
    return DetectSectionInText(ReadTextFileIfExists(AbsoluteModelPath(fileName)));
}

}  // namespace corvantis
