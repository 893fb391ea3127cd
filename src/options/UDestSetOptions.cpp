/*
 * Implements the two destination sides of a session. A one-item side persists and compares its
 * single destination options directly. An N-item side persists only a container, here a schema
 * with its batch load type, and for each item has the container point the shared destination
 * options at that item's table before they are refreshed. Both sides build their parts through the
 * session object factory by type name, and both are registered as class creators under
 * unit-qualified names.
 */
#include "options/UDestSetOptions.h"

#include "base/UClassCreators.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"

namespace corvantis {

namespace {

std::unique_ptr<TDestOptions> NewItemOptions(const std::string& typeName)
{
    return CheckedCast<TDestOptions>(SessionObjectFactory().NewDestOptions(typeName), typeName, "TDestOptions");
}

std::unique_ptr<TDestSetContainOptions> NewContain(const std::string& typeName)
{
    return CheckedCast<TDestSetContainOptions>(SessionObjectFactory().NewDestSetContainOptions(typeName), typeName,
                                               "TDestSetContainOptions");
}

}  // namespace

// Both a published target database object and a live connection are required.
bool TargetIsReachable()
{
    const auto& objects = PublishedProcessObjects();
    return objects.targetDB && objects.targetDB->GetConnection().Connected();
}

void TSchemaContainOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    // Schema and batch options write into the same section, under the DestSchema and LoadType
    // keys.
    Schema.SaveToFile(fileName, section);
    Batch.SaveToFile(fileName, section);
}

void TSchemaContainOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    Schema.LoadFromFile(fileName, section);
    Batch.LoadFromFile(fileName, section);
}

bool TSchemaContainOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TSchemaContainOptions>(other, "TSchemaContainOptions");
    return Schema.IsEqual(that.Schema) && Batch.IsEqual(that.Batch);
}

void TSchemaContainOptions::Refresh()
{
    ExistingTables.clear();
    // The list is cleared first, so with no reachable target it stays empty and IsNewItem reports
    // every name as new.
    if (!TargetIsReachable())
        return;
    if (TDBDictionary* dictionary = TargetDBObjectFactory().GetDictionary())
        ExistingTables = dictionary->GetTableNames(Schema.DestSchema);
}

std::string TSchemaContainOptions::CleanName(const std::string& name) const
{
    // "a\b/c" becomes "a_b_c".
    return ReplaceAll(ReplaceAll(name, "\\", "_"), "/", "_");
}

void TSchemaContainOptions::ApplyItem(TDestOptions& options, const std::string& destItemName)
{
    // A reference dynamic_cast throws std::bad_cast when the options are not table destination
    // options.
    auto& table = dynamic_cast<TTableDestOptions&>(options);
    table.SetSchema(Schema.DestSchema);
    table.SetTableName(CleanName(destItemName));
    table.SetLoadType(Batch.LoadType);
    // Fields of the previous item are cleared before Refresh re-derives the table's state.
    table.ClearFields();
    table.Refresh();
}

bool TSchemaContainOptions::IsNewItem(const std::string& name) const
{
    // Case-insensitive: "Orders" is not new when "ORDERS" exists.
    for (const auto& existing : ExistingTables) {
        if (EqualsIgnoreCase(existing, name))
            return false;
    }
    return true;
}

std::string TSchemaContainOptions::SetName() const
{
    // A blank or whitespace-only schema with a reachable target names the set after the
    // connection's database.
    if (!Trim(Schema.DestSchema).empty() || !TargetIsReachable())
        return Schema.DestSchema;
    return TargetDBObjectFactory().GetConnection().Database();
}

// The side owns its destination options for its lifetime; the constructor takes them over.
TDestSetOptions::TDestSetOptions(std::string typeName, std::unique_ptr<TDestOptions> options)
    : m_typeName(std::move(typeName)), m_options(std::move(options))
{
}

TDestSetOptions::~TDestSetOptions() = default;

T1ItemDestSetOptions::T1ItemDestSetOptions(const std::string& typeName)
    : T1ItemDestSetOptions(typeName, NewItemOptions(typeName))
{
}

T1ItemDestSetOptions::T1ItemDestSetOptions(const std::string& typeName, std::unique_ptr<TDestOptions> options)
    : TDestSetOptions(typeName, std::move(options))
{
}

void T1ItemDestSetOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    DestOptions().SaveToFile(fileName, section);
}

void T1ItemDestSetOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    DestOptions().LoadFromFile(fileName, section);
    // Refresh needs the target database, so it is skipped when no connected logon is published.
    if (TargetIsReachable())
        DestOptions().Refresh();
}

bool T1ItemDestSetOptions::IsEqual(const TDataConvertModel& other) const
{
    return DestOptions().IsEqual(SameClass<T1ItemDestSetOptions>(other, "T1ItemDestSetOptions").DestOptions());
}

TNItemDestSetOptions::TNItemDestSetOptions(const std::string& typeName)
    : TNItemDestSetOptions(typeName, NewItemOptions(typeName), NewContain(typeName))
{
}

TNItemDestSetOptions::TNItemDestSetOptions(const std::string& typeName, std::unique_ptr<TDestOptions> options,
                                           std::unique_ptr<TDestSetContainOptions> contain)
    : TDestSetOptions(typeName, std::move(options)), m_contain(std::move(contain))
{
}

void TNItemDestSetOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    m_contain->SaveToFile(fileName, section);
}

void TNItemDestSetOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    m_contain->LoadFromFile(fileName, section);
}

bool TNItemDestSetOptions::IsEqual(const TDataConvertModel& other) const
{
    // Equality compares only the containers, matching what is saved.
    return m_contain->IsEqual(*SameClass<TNItemDestSetOptions>(other, "TNItemDestSetOptions").m_contain);
}

void TNItemDestSetOptions::ApplyItem(const std::string& destItemName)
{
    // The container updates the shared options first; the following Refresh re-derives their state
    // for the new item.
    m_contain->ApplyItem(DestOptions(), destItemName);
    DestOptions().Refresh();
}

CORVANTIS_REGISTER_CLASS(USchemaContainOptions, TSchemaContainOptions);

namespace {
// Each creator receives the type name and builds the side with its default parts from the session
// object factory.
const TClassCreatorRegistration kOneItemCreator(
    "U1ItemDestSetOptions.T1ItemDestSetOptions", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<T1ItemDestSetOptions>(type));
    }));
const TClassCreatorRegistration kManyItemsCreator(
    "UNItemDestSetOptions.TNItemDestSetOptions", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<TNItemDestSetOptions>(type));
    }));
}  // namespace

}  // namespace corvantis
