/*
 * A source read from one SQL text. The query text is stored in the same profile section as the
 * base column selection. The reader is a database reader that gets the source factory's connection
 * and the trimmed statement. The table structure is fetched from the statement's result columns
 * before the base class applies the selected columns.
 */
#include "options/UQuerySourceOptions.h"

#include "base/UStrUtils.h"
#include "engine/UUniDBReader.h"
#include "logon/UDBObjectFactory.h"

namespace corvantis {

namespace {
// A caption of up to 84 characters is shown whole; a longer one is cut to its first 80 characters
// plus " ...". Example: a 100-character SQL shows 80 characters and then " ...".
constexpr std::size_t kCaptionLimit = 85;
constexpr std::size_t kCaptionShown = 80;
}  // namespace

TQuerySourceOptions::TQuerySourceOptions() : TSourceOptions(std::make_unique<TDBTableStruct>(), NewSourceReader())
{
    ItemName = "Data";
    DestItemName = "Data";
}

void TQuerySourceOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TSourceOptions::SaveToFile(fileName, section);
    m_query.SaveToFile(fileName, section);
}

void TQuerySourceOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    TSourceOptions::LoadFromFile(fileName, section);
    m_query.LoadFromFile(fileName, section);
}

bool TQuerySourceOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TQuerySourceOptions>(other, "TQuerySourceOptions");
    // Equal only when the query texts match and the base column selection matches.
    return m_query.IsEqual(that.m_query) && TSourceOptions::IsEqual(other);
}

std::string TQuerySourceOptions::GetDescription() const
{
    return TDataConvertModel::GetDescription() + std::string(kCrLf) + "Source:" + GetSourceCaption() +
           std::string(kCrLf) + "Source Field Type:" + std::string(kCrLf) + FieldTypeListText();
}

// Example: "  select * from t; " becomes "select * from t". Only one ";" is removed, so "x;;"
// becomes "x;".
std::string TQuerySourceOptions::ReaderStatement() const
{
    std::string statement = Trim(m_query.Sql);
    if (!statement.empty() && statement.back() == ';')
        statement.pop_back();
    return statement;
}

void TQuerySourceOptions::PrepareReader()
{
    // The static_cast relies on the reader being the TUniDBReader that the constructor installs
    // through NewSourceReader.
    auto& reader = static_cast<TUniDBReader&>(Reader());
    reader.SetConnection(&SourceFactoryForOptions().GetConnection());
    reader.SourceKind = "Query";
    reader.SchemaName.clear();
    reader.TableName.clear();
    reader.Statement = ReaderStatement();
}

void TQuerySourceOptions::FillTableStruct()
{
    auto& tableStruct = static_cast<TDBTableStruct&>(TableStruct());
    tableStruct.SetFactory(&SourceFactoryForOptions());
    // Names and types are fetched first, so the base class sets the selected columns on a filled
    // structure.
    tableStruct.FetchFieldNamesAndTypes(ReaderStatement());
    TSourceOptions::FillTableStruct();
}

std::string TQuerySourceOptions::GetSourceCaption() const
{
    const std::string& sql = m_query.Sql;
    return sql.size() < kCaptionLimit ? sql : sql.substr(0, kCaptionShown) + " ...";
}

CORVANTIS_REGISTER_CLASS(UQuerySourceOptions, TQuerySourceOptions);

}  // namespace corvantis
