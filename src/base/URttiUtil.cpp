/*
 * Keeps a process-wide map from qualified class names to constructors, filled by registrations and
 * read by CreateByName, which logs and raises on unknown names; the typed helpers in the header
 * cast its result. The map lives in a function-local static, so registrations that run during
 * static initialisation of other files find it already built. The free functions map short names,
 * provider names and database type names onto one another through fixed tables.
 */
#include "base/URttiUtil.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"

#include <map>
#include <utility>

namespace corvantis {

namespace {

// The transparent comparator std::less<> lets IsRegistered look up a string_view without building
// a string.
std::map<std::string, TObjectConstructor, std::less<>>& Registry()
{
    static std::map<std::string, TObjectConstructor, std::less<>> registry;
    return registry;
}

template <std::size_t N>
std::string LookUp(std::string_view text, const std::pair<std::string_view, std::string_view> (&table)[N])
{
    // The match is exact and case-sensitive; the first matching entry wins, and unmatched text
    // comes back unchanged.
    for (const auto& [from, to] : table) {
        if (text == from)
            return std::string(to);
    }
    return std::string(text);
}

}  // namespace

void TRttiUtil::RegisterClass(const std::string& qualifiedName, TObjectConstructor constructor)
{
    // operator[] replaces any constructor already registered under the same name.
    Registry()[qualifiedName] = std::move(constructor);
}

bool TRttiUtil::IsRegistered(std::string_view qualifiedName)
{
    return Registry().find(qualifiedName) != Registry().end();
}

std::unique_ptr<TObject> TRttiUtil::CreateByName(const std::string& qualifiedName)
{
    const auto found = Registry().find(qualifiedName);
    if (found == Registry().end()) {
        const std::string message = "Can not find class type: " + qualifiedName;
        LogError(message);
        throw EConvertError(message);
    }
    return found->second();
}

std::unique_ptr<TObject> TRttiUtil::CreateComponentByName(const std::string& qualifiedName)
{
    // Components are always created without owner here, so creation is the same.
    return CreateByName(qualifiedName);
}

std::string TRttiUtil::CastErrorText(std::string_view declaredType, std::string_view expectedClassName,
                                     std::string_view qualifiedName)
{
    const std::size_t dot = qualifiedName.find('.');
    // Only the text after the first dot is shown: "UPg.TPg" gives "TPg", and a name without a dot
    // is shown whole.
    const std::string_view realType = dot == std::string_view::npos ? qualifiedName : qualifiedName.substr(dot + 1);
    return "Cast Error: " + std::string(declaredType) + " to " + std::string(expectedClassName) +
           ", Real type: " + std::string(realType);
}

void TRttiUtil::ThrowCastError(std::string_view declaredType, std::string_view expectedClassName,
                               std::string_view qualifiedName)
{
    throw EConvertError(CastErrorText(declaredType, expectedClassName, qualifiedName));
}

std::string NormalizeDBTypeName(std::string_view name)
{
    static constexpr std::pair<std::string_view, std::string_view> kShortNames[] = {
        {"My", "Mysql"}, {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Sql", "MsSql"}, {"Mdb", "Access"}};
    return LookUp(name, kShortNames);
}

std::string DBTypeNameFromProvider(std::string_view name)
{
    static constexpr std::pair<std::string_view, std::string_view> kContained[] = {
        {"postgres", "Postgres"}, {"sql server", "MsSql"}, {"mysql", "Mysql"}, {"sqlite", "Sqlite"}, {"dbf", "DBF"}};
    // Words are tried in table order against the lowercased name, so "PostgreSQL Unicode" gives
    // "Postgres"; with no match the name comes back unchanged, in its own case.
    const std::string lower = LowerCase(name);
    for (const auto& [word, typeName] : kContained) {
        if (lower.find(word) != std::string::npos)
            return std::string(typeName);
    }
    return std::string(name);
}

std::string ProviderNameFromDBType(std::string_view name)
{
    static constexpr std::pair<std::string_view, std::string_view> kProviders[] = {
        {"MsSql", "SQL Server"}, {"Mysql", "MySQL"}, {"Postgres", "PostgreSQL"}, {"Sqlite", "SQLite"}};
    return LookUp(name, kProviders);
}

std::string QualifiedClassName(std::string_view name, std::string_view suffix)
{
    const std::string typeName = DBTypeNameFromProvider(name);
    // For example, ("PostgreSQL", "DBHelper") gives "UPostgresDBHelper.TPostgresDBHelper".
    return "U" + typeName + std::string(suffix) + ".T" + typeName + std::string(suffix);
}

}  // namespace corvantis
