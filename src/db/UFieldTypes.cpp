/*
 * Converts field types to and from their names through one name table kept in enum order. It also
 * derives the lower-case type-map keys from those names.
 */
#include "db/UFieldTypes.h"

#include "base/UStrUtils.h"

#include <array>

namespace corvantis {

namespace {
// The table is sized from ftSingle, the last enumerator, so each name sits at its enumerator's
// value. Adding or reordering an enumerator must be mirrored here.
constexpr std::array<std::string_view, static_cast<std::size_t>(TFieldType::ftSingle) + 1> kNames = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency", "ftBCD",
    "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic",
    "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString",
    "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
    "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar", "ftWideMemo",
    "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint", "ftByte", "ftExtended", "ftConnection",
    "ftParams", "ftStream", "ftTimeStampOffset", "ftObject", "ftSingle"};
}  // namespace

std::string_view FieldTypeName(TFieldType type)
{
    const auto index = static_cast<std::size_t>(type);
    // A value past the table, such as a cast from an out-of-range integer, reads as "ftUnknown".
    return index < kNames.size() ? kNames[index] : kNames[0];
}

TFieldType FieldTypeFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (EqualsIgnoreCase(kNames[i], name))
            return static_cast<TFieldType>(i);
    }
    return TFieldType::ftUnknown;
}

// Drops the two-character prefix before lower-casing, so ftFMTBcd gives "fmtbcd".
std::string FieldTypeKey(TFieldType type) { return LowerCase(FieldTypeName(type).substr(2)); }

}  // namespace corvantis
