/*
 * Builds the source side of a session around one per-item TSourceOptions. T1ItemSourceSetOptions
 * passes persistence straight to it. TNItemSourceSetOptions pairs it with a
 * TSourceSetChoiceOptions that lists the items and points the per-item options at one of them.
 * Both kinds are created by type name through the session object factory and are registered with
 * the class creators during static initialisation. Loading reads the file first and refreshes only
 * when SourceIsReachable, so a session can be loaded without a source logon.
 */
#include "options/USourceSetOptions.h"

#include "base/UClassCreators.h"
#include "base/UMyIniFile.h"
#include "db/UUniConnection.h"
#include "logon/UDBObjectFactory.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"
#include "options/UTableSourceOptions.h"

namespace corvantis {

namespace {

std::unique_ptr<TSourceOptions> NewItemOptions(const std::string& typeName)
{
    // The session factory builds the object for the type name, and CheckedCast narrows it to
    // TSourceOptions; both the type name and the expected class name are passed to CheckedCast.
    return CheckedCast<TSourceOptions>(SessionObjectFactory().NewSourceOptions(typeName), typeName, "TSourceOptions");
}

std::unique_ptr<TSourceSetChoiceOptions> NewChoice(const std::string& typeName)
{
    return CheckedCast<TSourceSetChoiceOptions>(SessionObjectFactory().NewSourceSetChoiceOptions(typeName), typeName,
                                                "TSourceSetChoiceOptions");
}

}  // namespace

bool SourceIsReachable()
{
    // Both checks are needed: a factory may be missing before any logon, and a published one may
    // hold a disconnected connection.
    const auto& objects = PublishedProcessObjects();
    return objects.sourceDB && objects.sourceDB->GetConnection().Connected();
}

TSourceSetOptions::TSourceSetOptions(std::string typeName, std::unique_ptr<TSourceOptions> options)
    : m_typeName(std::move(typeName)), m_options(std::move(options))
{
}

TSourceSetOptions::~TSourceSetOptions() = default;

T1ItemSourceSetOptions::T1ItemSourceSetOptions(const std::string& typeName)
    : T1ItemSourceSetOptions(typeName, NewItemOptions(typeName))
{
}

T1ItemSourceSetOptions::T1ItemSourceSetOptions(const std::string& typeName, std::unique_ptr<TSourceOptions> options)
    : TSourceSetOptions(typeName, std::move(options))
{
}

void T1ItemSourceSetOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    SourceOptions().SaveToFile(fileName, section);
}

void T1ItemSourceSetOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    // Refresh opens the source to read its columns and samples, so it runs only when the
    // connection is up; otherwise the loaded selection stays as stored.
    SourceOptions().LoadFromFile(fileName, section);
    if (SourceIsReachable())
        SourceOptions().Refresh();
}

bool T1ItemSourceSetOptions::IsEqual(const TDataConvertModel& other) const
{
    // Equality rests only on the wrapped per-item options, after SameClass has taken other as this
    // class.
    return SourceOptions().IsEqual(SameClass<T1ItemSourceSetOptions>(other, "T1ItemSourceSetOptions").SourceOptions());
}

TNItemSourceSetOptions::TNItemSourceSetOptions(const std::string& typeName, const std::string& setType)
    : TNItemSourceSetOptions(typeName, setType, NewItemOptions(typeName), NewChoice(typeName))
{
}

TNItemSourceSetOptions::TNItemSourceSetOptions(const std::string& typeName, const std::string& setType,
                                               std::unique_ptr<TSourceOptions> options,
                                               std::unique_ptr<TSourceSetChoiceOptions> choice)
    : TSourceSetOptions(typeName, std::move(options)), m_setType(setType), m_choice(std::move(choice))
{
    // The set type is copied into the per-item options; without this they keep their one-to-one
    // default.
    SourceOptions().SetType = setType;
}

void TNItemSourceSetOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    // The choice and the per-item table write the same schema keys: keep them equal.
    auto* schemaChoice = dynamic_cast<TSchemaChoiceOptions*>(m_choice.get());
    // The keys are synced only when a schema choice is paired with a table source; other pairs
    // save as they stand.
    auto* table = dynamic_cast<TTableSourceOptions*>(&SourceOptions());
    if (schemaChoice && table) {
        table->SetSchema(schemaChoice->Schema.SourceSchema);
        table->SetShowViews(schemaChoice->Schema.ShowViews);
    }
    // Both parts write into the same section, so the sync above keeps them from storing different
    // schema values.
    m_choice->SaveToFile(fileName, section);
    SourceOptions().SaveToFile(fileName, section);
}

void TNItemSourceSetOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    m_choice->LoadFromFile(fileName, section);
    // N-to-1 sets always load the per-item options. Other set types load them only when the raw
    // file contains "MapColumns=". That search covers the whole file and not just this section, so
    // the key in any section counts.
    const bool loadInner = m_setType == kSetTypeNTo1 ||
                           ReadFileBytes(AbsoluteModelPath(fileName)).find("MapColumns=") != std::string::npos;
    if (loadInner)
        SourceOptions().LoadFromFile(fileName, section);
    if (m_choice->ItemCount() == 0)
        return;   // nothing chosen yet: the per-item options stay unpointed
    // Index 0, so after a load the per-item options describe the first chosen item.
    m_choice->PointAt(SourceOptions(), 0);
    if (SourceIsReachable())
        SourceOptions().Refresh();
}

bool TNItemSourceSetOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TNItemSourceSetOptions>(other, "TNItemSourceSetOptions");
    return m_choice->IsEqual(*that.m_choice) && SourceOptions().IsEqual(that.SourceOptions());
}

void TNItemSourceSetOptions::SelectItem(int index)
{
    // Unlike the load path, this refreshes without checking SourceIsReachable.
    m_choice->PointAt(SourceOptions(), index);
    // In an N-to-N set without column mapping, each item has its own columns, so the previous
    // item's selection is dropped before Refresh reads the new item's columns. With MapColumns,
    // the selection carries over.
    if (m_setType == kSetTypeNToN && !SourceOptions().MapColumns)
        SourceOptions().ClearSelection();
    SourceOptions().Refresh();
}

namespace {
// These registrations bind the stored class names to creators; the N-item creator also receives
// the set type.
const TClassCreatorRegistration kOneItemCreator(
    "U1ItemSourceSetOptions.T1ItemSourceSetOptions", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<T1ItemSourceSetOptions>(type));
    }));
const TClassCreatorRegistration kManyItemsCreator(
    "UNItemSourceSetOptions.TNItemSourceSetOptions",
    TSetTypeCreator([](const std::string& type, const std::string& setType) {
        return std::unique_ptr<TObject>(std::make_unique<TNItemSourceSetOptions>(type, setType));
    }));
}  // namespace

}  // namespace corvantis
