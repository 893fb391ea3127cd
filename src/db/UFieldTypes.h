// The field-type enumeration of the data-access layer: the common vocabulary of readers,
// type maps, the statement builder and the write strategies.
#pragma once

#include <string>
#include <string_view>

namespace corvantis {

// Names and order follow the class library's field types, so "ftWideMemo" reads the same everywhere.
enum class TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
    ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle,
    ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference,
    ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd,
    ftFixedWideChar, ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended,
    ftConnection, ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle
};

// "ftWideMemo"; FieldTypeFromName accepts that form in any case and answers ftUnknown for other text.
std::string_view FieldTypeName(TFieldType type);
TFieldType FieldTypeFromName(std::string_view name);
// The key of the data field type map: the name lower-cased without "ft" ("widememo").
std::string FieldTypeKey(TFieldType type);

}  // namespace corvantis
