/*
 * Stores and applies the choice of a many-item source: a schema record plus the list of chosen
 * item names, both saved in the same section. Loading reads the names from current keys, then
 * older keys, then an older table map. The choice answers lookups by name or position. PointAt
 * points per-item source options at one chosen item, giving table options the schema and the
 * show-views flag first.
 */
#include "options/USchemaChoiceOptions.h"

#include "base/UIniCodec.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "logon/UDBObjectFactory.h"
#include "options/UTableSourceOptions.h"

namespace corvantis {

namespace {

// Older sessions kept the chosen tables as a table map: "flag;source;destination" entries.
std::vector<std::string> ItemsFromTableMaps(const std::string& value)
{
    std::vector<std::string> items;
    const std::string normalized = NormalizeMapValue(value);
    // Entries with fewer than two fields or a false flag are skipped without error. Example:
    // "1;A;X|0;B;Y|C" gives ["A"].
    for (const auto& entry : Split(normalized, '|')) {
        const auto fields = MapEntryFields(entry);
        if (fields.size() >= 2 && TextToBool(fields[0]))
            items.push_back(fields[1]);
    }
    return items;
}

}  // namespace

void TSourceItemsOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, "SelectedItems", CommaListToText(SelectedItems));
    ini.UpdateFile();
}

void TSourceItemsOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    // Keys are tried in this order and the first non-empty value wins; when all are empty, the
    // ticked sources of a stored table map are used, and these may also be empty.
    for (const char* key : {"SelectedItems", "Tables", "Collections"}) {
        const std::string value = ini.ReadString(section, key, "");
        if (!value.empty()) {
            SelectedItems = CommaListFromText(value);
            return;
        }
    }
    SelectedItems = ItemsFromTableMaps(ini.ReadString(section, "TableMaps", ""));
}

bool TSourceItemsOptions::IsEqual(const TDataConvertModel& other) const
{
    return SelectedItems == SameClass<TSourceItemsOptions>(other, "TSourceItemsOptions").SelectedItems;
}

void TSchemaChoiceOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    Schema.SaveToFile(fileName, section);
    ItemsOptions.SaveToFile(fileName, section);
}

void TSchemaChoiceOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    Schema.LoadFromFile(fileName, section);
    ItemsOptions.LoadFromFile(fileName, section);
}

bool TSchemaChoiceOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TSchemaChoiceOptions>(other, "TSchemaChoiceOptions");
    return Schema.IsEqual(that.Schema) && ItemsOptions.IsEqual(that.ItemsOptions);
}

std::string TSchemaChoiceOptions::FirstItemName() const
{
    // Answers an empty string when nothing is chosen.
    return ItemsOptions.SelectedItems.empty() ? std::string() : ItemsOptions.SelectedItems.front();
}

// Case-insensitive; the first match wins, and -1 means the name is not chosen.
int TSchemaChoiceOptions::IndexOfItem(const std::string& name) const
{
    const auto& items = ItemsOptions.SelectedItems;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (EqualsIgnoreCase(items[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

std::string TSchemaChoiceOptions::SetName() const
{
    // A schema made only of blanks counts as empty.
    if (!Trim(Schema.SourceSchema).empty())
        return Schema.SourceSchema;
    // An EConvertError from the factory or connection (an unpublished factory, for one) gives an
    // empty name instead of failing.
    try {
        return SourceFactoryForOptions().GetConnection().Database();
    } catch (const EConvertError&) {
        return {};
    }
}

void TSchemaChoiceOptions::PointAt(TSourceOptions& options, int index) const
{
    const auto& items = ItemsOptions.SelectedItems;
    // The message counts items from 1. Example: index 5 with three items gives "No source item
    // number 6 in the chosen 3 tables.".
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw EConvertError("No source item number " + std::to_string(index + 1) + " in the chosen " +
                            std::to_string(items.size()) + " tables.");
    // Table options get the schema and show-views flag before the item name, so the name is set on
    // options already aimed at that schema.
    if (auto* table = dynamic_cast<TTableSourceOptions*>(&options)) {
        table->SetSchema(Schema.SourceSchema);
        table->SetShowViews(Schema.ShowViews);
    }
    options.SetItemName(items[static_cast<std::size_t>(index)]);
}

CORVANTIS_REGISTER_CLASS(USchemaChoiceOptions, TSchemaChoiceOptions);

}  // namespace corvantis
