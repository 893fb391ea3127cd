/*
 * Turns a PostgreSQL column's type OID and typmod into a field type, and separately into size,
 * precision and scale. Both functions switch on the OID. Length and numeric modifiers include the
 * four-byte header, which the decoding subtracts.
 */
#include "db/UPgTypeTable.h"

namespace corvantis {

namespace {

// varchar(n) and bpchar(n) store n + 4 in the typmod; numeric(p,s) stores ((p << 16) | s) + 4.
constexpr int kVarHeaderSize = 4;

TFieldType PgTimestampType(int typmod)
{
    // Only an explicit precision of 0 gives ftDateTime; typmod -1, an unqualified timestamp, gives
    // ftTimeStamp.
    return typmod == 0 ? TFieldType::ftDateTime : TFieldType::ftTimeStamp;
}

}  // namespace

TFieldType PgFieldType(unsigned oid, int typmod, bool isArray)
{
    using namespace pg_oid;
    // Arrays are checked before the OID, so every array column is ftWideMemo whatever its element
    // type.
    if (isArray)
        return TFieldType::ftWideMemo;
    switch (oid) {
    case kBool: return TFieldType::ftBoolean;
    case kInt2: return TFieldType::ftSmallint;
    case kInt4: return TFieldType::ftInteger;
    case kInt8:
    case kOid:
    case kXid: return TFieldType::ftLargeint;
    case kFloat4:
    case kFloat8: return TFieldType::ftFloat;
    case kNumeric: return TFieldType::ftBCD;
    case kMoney: return TFieldType::ftString;
    case kBpchar: return TFieldType::ftFixedWideChar;
    // varchar(20) has typmod 24, above the header, so it becomes ftWideString; an unbounded
    // varchar has typmod -1 and becomes ftWideMemo.
    case kVarchar: return typmod > kVarHeaderSize ? TFieldType::ftWideString : TFieldType::ftWideMemo;
    case kText: return TFieldType::ftWideMemo;
    case kBytea: return TFieldType::ftBlob;
    case kDate: return TFieldType::ftDate;
    case kTime: return TFieldType::ftTime;
    case kTimestamp:
    case kTimestampTz: return PgTimestampType(typmod);
    case kUuid: return TFieldType::ftGuid;
    case kJson:
    case kJsonb:
    case kXml:
    case kTsvector: return TFieldType::ftWideMemo;
    default: return TFieldType::ftWideString;
    }
}

TPgTypeDims PgTypeDims(unsigned oid, int typmod)
{
    using namespace pg_oid;
    TPgTypeDims dims;
    if (typmod < 0)
        return dims;
    switch (oid) {
    case kVarchar:
    case kBpchar:
        if (typmod >= kVarHeaderSize)
            dims.size = typmod - kVarHeaderSize;
        break;
    case kNumeric:
        if (typmod >= kVarHeaderSize) {
            // For numeric(10,2) the typmod is 655366; less 4 that is 655362, whose high half is 10
            // and low half 2.
            dims.precision = ((typmod - kVarHeaderSize) >> 16) & 0xFFFF;
            dims.scale = (typmod - kVarHeaderSize) & 0xFFFF;
        }
        break;
    case kTime:
    case kTimeTz:
    case kTimestamp:
    case kTimestampTz:
        // Time and timestamp typmods hold the fractional-second digits directly, with no header:
        // timestamp(3) has typmod 3.
        dims.scale = typmod;
        break;
    case kBit:
    case kVarbit:
        dims.size = typmod;
        break;
    default: break;
    }
    return dims;
}

}  // namespace corvantis
