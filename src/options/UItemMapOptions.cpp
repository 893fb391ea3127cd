/*
 * Implements the item maps that decide which source item feeds which destination item and prepare
 * each item before it converts. The base class holds non-owning links to the session's source and
 * destination sets, and it raises EConvertError when either set is used before it is linked. The
 * N-to-1 map selects source item i and marks the one shared destination as part of a multi-item
 * run, flagging the first and last items. The N-to-N map keeps a list of ticked source/destination
 * pairs and a field-map string per source item. Its ConfigOne turns the k-th ticked pair into a
 * selected source item, a resolved destination name (a missing table is created through the
 * installed hook) and an applied field map; AfterConvertOne clears the flag that a creation set.
 */
#include "options/UItemMapOptions.h"

#include "base/UClassCreators.h"
#include "base/UIniCodec.h"
#include "base/ULog.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UDestSetOptions.h"
#include "options/UFieldsMapStringTranslator.h"
#include "options/USourceSetOptions.h"

namespace corvantis {

namespace {

// A function-local static, so the hook is built on first use and SetDestTableCreatorHook can
// install one before or after any map object exists; an empty function means no table creation.
TDestTableCreatorHook& CreatorHook()
{
    static TDestTableCreatorHook hook;
    return hook;
}

// Reads a "TableMaps" value: entries are split at "|" and each entry into flag, source and
// destination. An entry with fewer than three fields throws, and an entry with a false flag is
// dropped, so every item returned has Selected true. Example: "1;A;B|0;C;D" gives the single item
// A→B. An empty value gives an empty list.
TItemMapItems ItemsFromTableMaps(const std::string& value)
{
    TItemMapItems items;
    if (value.empty())
        return items;
    for (const auto& entry : Split(NormalizeMapValue(value), '|')) {
        const auto parts = MapEntryFields(entry);
        if (parts.size() < 3)
            throw EConvertError("Invalid table map entry: \"" + entry + "\"");
        if (TextToBool(parts[0]))
            items.push_back({true, parts[1], parts[2]});
    }
    return items;
}

// The FieldsMaps lines of a stored value. The profile reader drops one pair of enclosing quotes,
// which files of earlier versions did not protect against ("a=...","b=..." reads as a=...","b=...):
// such a value is read with its quotes put back; a value that still does not parse loses every
// quote and is split at every comma.
std::vector<std::string> FieldsMapsLines(const std::string& value)
{
    std::vector<std::string> items;
    if (Trim(value).empty())
        return items;
    // The value as stored is tried first, then the same value with one pair of quotes put back
    // around it; the first parse that succeeds is returned.
    if (StrictCommaListFromText(value, items) || StrictCommaListFromText("\"" + value + "\"", items))
        return items;
    // Last resort: every quote is removed, the rest is split at each comma, and each part is
    // trimmed, so a comma inside a field-map string also splits it here.
    std::string plain;
    for (const char c : value) {
        if (c != '"')
            plain += c;
    }
    items.clear();
    for (const auto& part : Split(plain, ','))
        items.push_back(Trim(part));
    return items;
}

}  // namespace

// Replaces any earlier hook; passing an empty function switches table creation off.
void SetDestTableCreatorHook(TDestTableCreatorHook hook) { CreatorHook() = std::move(hook); }

// Throws when SetSourceSet has not linked a set, so every item operation needs linking first.
TSourceSetOptions& TItemMapOptions::SourceSet() const
{
    if (!m_sourceSet)
        throw EConvertError("TItemMapOptions: no source set");
    return *m_sourceSet;
}

TDestSetOptions& TItemMapOptions::DestSet() const
{
    if (!m_destSet)
        throw EConvertError("TItemMapOptions: no destination set");
    return *m_destSet;
}

// The base count is the number of items in the linked source set.
int TItemMapOptions::GetItemCount() const { return SourceSet().GetItemCount(); }

// Example with three source items: index 0 sets FirstItem, index 2 sets LastItem, and index 1 sets
// neither; MultiItem is set on every call.
void TNTo1ItemMapOptions::ConfigOne(int index)
{
    SourceSet().SelectItem(index);
    TDestOptions& dest = DestSet().DestOptions();
    dest.MultiItem = true;
    dest.FirstItem = index == 0;
    dest.LastItem = index == GetItemCount() - 1;
}

TNToNItemMapOptions::TNToNItemMapOptions(const TConvertTypeOptions& /*options*/) {}

// Every name becomes a ticked item with an empty destination, which ConfigOne later replaces with
// the choice's translated name.
void TNToNItemMapOptions::SetItemsFromNames(const std::vector<std::string>& names)
{
    Items.clear();
    for (const auto& name : names)
        Items.push_back({true, name, ""});
}

// Writes each item as "flag;source;destination" joined with "|", and each field map as a
// "name=map" line in a comma list. Unticked items are written here but dropped again by
// LoadFromFile.
void TNToNItemMapOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    std::vector<std::string> maps;
    for (const auto& item : Items)
        maps.push_back(MapBoolToText(item.Selected) + ";" + item.SourceItem + ";" + item.DestItem);
    std::vector<std::string> fieldMaps;
    for (const auto& [name, map] : FieldsMaps)
        fieldMaps.push_back(name + "=" + map);
    TIniFile ini(fileName);
    ini.WriteString(section, "TableMaps", BarListToText(maps));
    ini.WriteString(section, "FieldsMaps", CommaListToText(fieldMaps));
    ini.UpdateFile();
}

void TNToNItemMapOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    Items = ItemsFromTableMaps(ini.ReadString(section, "TableMaps", ""));
    // Only a file without the key falls back to the selected tables: an empty or wholly unticked
    // map converts nothing, and never a table the user unticked.
    if (!ini.ValueExists(section, "TableMaps")) {
        // Keys are tried in this order, and the first non-empty one wins.
        for (const char* key : {"SelectedItems", "SelectedTables", "Tables"}) {
            const std::string names = ini.ReadString(section, key, "");
            if (!names.empty()) {
                SetItemsFromNames(CommaListFromText(names));
                break;
            }
        }
    }
    // Quote-aware: formats with commas or blanks inside a field-map string survive.
    FieldsMaps.Clear();
    // Each line is cut at its first "=", so a field-map string may itself contain "="; a line
    // without "=" is ignored.
    for (const auto& line : FieldsMapsLines(NormalizeMapValue(ini.ReadString(section, "FieldsMaps", "")))) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            FieldsMaps.SetValue(line.substr(0, eq), line.substr(eq + 1));
    }
}

bool TNToNItemMapOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TNToNItemMapOptions>(other, "TNToNItemMapOptions");
    // Equal only when both item lists match in order, flags and names, and the field maps match
    // too.
    return Items == that.Items && FieldsMaps == that.FieldsMaps;
}

int TNToNItemMapOptions::GetItemCount() const
{
    // Counts only ticked items, so k in ConfigOne ranges over ticked items, not over all of Items.
    int count = 0;
    for (const auto& item : Items)
        count += item.Selected ? 1 : 0;
    return count;
}

// Maps the k-th ticked item (counting from 0) to its position in Items. Example: flags [true,
// false, true] with k = 1: seen becomes 0 at i = 0 and 1 at i = 2, so 2 is returned. A k at or
// past the ticked count throws.
int TNToNItemMapOptions::GetOriginIndex(int k) const
{
    int seen = -1;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].Selected && ++seen == k)
            return static_cast<int>(i);
    }
    throw EConvertError("TNToNItemMapOptions.GetOriginIndex(" + std::to_string(k) + ")");
}

std::string TNToNItemMapOptions::ResolveDestination(const std::string& source, const std::string& dest)
{
    // Reset on every call, so CreatedNow tells ApplyFieldMap only about the current item.
    CreatedNow = false;
    // Only a destination set of this type can tell existing items from new ones; for any other set
    // the name passes through unchanged.
    auto* contain = dynamic_cast<TNItemDestSetOptions*>(&DestSet());
    if (!contain)
        return dest;
    // Refreshed first, so a table created for an earlier item of this run counts as existing and
    // is not created a second time.
    contain->Contain().Refresh();
    if (!contain->Contain().IsNewItem(contain->Contain().CleanName(dest)))
        return dest;
    // Without a hook the item keeps its name, and the failure is only logged here.
    if (!CreatorHook()) {
        LogError("No table creation for the new destination table " + dest + " of " + source);
        return dest;
    }
    const std::string created = CreatorHook()(SourceSet(), DestSet(), dest);
    CreatedNow = true;
    // The name the hook answers wins, and an empty answer keeps the requested name.
    return created.empty() ? dest : created;
}

// Handles three cases. A table just created gets every source column and the destination's default
// fields, and the resulting map is stored for the item. A stored map is applied as it is.
// Otherwise the columns are mapped automatically onto the destination table's column names, or
// onto an empty list when the destination has no table structure.
void TNToNItemMapOptions::ApplyFieldMap(const std::string& sourceItem)
{
    TSourceOptions& source = SourceSet().SourceOptions();
    TDestOptions& dest = DestSet().DestOptions();
    TFieldsMapStringTranslator translator(source, dest);
    const std::string stored = FieldsMaps.Value(sourceItem);
    if (CreatedNow) {
        source.SelectAll();
        dest.ClearFields();
        dest.FillDefaultFields();
        FieldsMaps.SetValue(sourceItem, translator.ToString());
        return;
    }
    if (!stored.empty()) {
        translator.FromString(stored);
        return;
    }
    // A table that exists without a stored map (created by an earlier run of this session, say):
    // map by names as the wizard's default map would.
    LogInfo("No field map stored for " + sourceItem + ", mapping fields automatically");
    auto* table = dynamic_cast<TTableDestOptions*>(&dest);
    ApplyAutoMap(source, dest, table ? table->TableStruct().ColumnNames : std::vector<std::string>{});
}

void TNToNItemMapOptions::ConfigOne(int k)
{
    // k counts ticked items, so it is turned into the item's position in Items first.
    const TItemMapItem& item = Items[static_cast<std::size_t>(GetOriginIndex(k))];
    const std::string source = item.SourceItem;
    std::string dest = item.DestItem;
    // A dynamic_cast on a reference throws std::bad_cast when the source set is not an N-item set.
    auto& sourceSet = dynamic_cast<TNItemSourceSetOptions&>(SourceSet());
    const int sourceIndex = sourceSet.IndexOfItem(source);
    // The source is looked up case-insensitively among the chosen items; a name that is no longer
    // chosen fails the item.
    if (sourceIndex < 0)
        throw EConvertError("TNToNItemMapOptions.ConfigOne(" + std::to_string(k) + "): source item " + source +
                            " is not among the selected items");
    // Selected before the destination is resolved, because the creator hook and ApplyFieldMap both
    // work on the source set's current item.
    sourceSet.SelectItem(sourceIndex);
    // A blank destination, or "To Be Created" in any letter case and with blanks trimmed, takes
    // the name the choice translates from the source.
    if (EqualsIgnoreCase(Trim(dest), kToBeCreated) || Trim(dest).empty())
        dest = sourceSet.Choice().TranslateName(source);
    // A destination table that cannot be created fails the item with its own reason.
    dest = ResolveDestination(source, dest);
    DestSet().ApplyItem(dest);
    ApplyFieldMap(source);
}

// Registers the classes under these unit-qualified names for the class creators.
CORVANTIS_REGISTER_CLASS(U1To1ItemMapOptions, T1To1ItemMapOptions);
CORVANTIS_REGISTER_CLASS(UNTo1ItemMapOptions, TNTo1ItemMapOptions);

namespace {
// The N-to-N map is registered with a creator that receives the convert-type options, because its
// constructor takes them, even though it ignores them.
const TClassCreatorRegistration kManyToManyCreator(
    "UNToNItemMapOptions.TNToNItemMapOptions", TConvertTypeCreator([](const TConvertTypeOptions& options) {
        return std::unique_ptr<TObject>(std::make_unique<TNToNItemMapOptions>(options));
    }));
}  // namespace

}  // namespace corvantis
