// PostgreSQL result column types (type OID and typmod) mapped to the field-type enumeration.
#pragma once

#include "db/UFieldTypes.h"

namespace corvantis {

// Built-in OIDs used by the table below.
namespace pg_oid {
constexpr unsigned kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23,
                   kText = 25, kOid = 26, kXid = 28, kJson = 114, kXml = 142, kFloat4 = 700, kFloat8 = 701,
                   kMoney = 790, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
                   kTimestamp = 1114, kTimestampTz = 1184, kInterval = 1186, kTimeTz = 1266, kBit = 1560,
                   kVarbit = 1562, kNumeric = 1700, kUuid = 2950, kTsvector = 3614, kJsonb = 3802;
}  // namespace pg_oid

// The field type of a column of type oid with modifier typmod (-1 = none), after domains have
// been resolved to their base type. isArray marks array types (pg_type.typcategory 'A').
//
//   OID                                  field type                       text read
//   16 bool                              ftBoolean                        True / False
//   21 int2                              ftSmallint                       server text
//   23 int4                              ftInteger                        server text
//   20 int8, 26 oid, 28 xid              ftLargeint                       server text
//   700 float4, 701 float8               ftFloat                          server text (1e+20, NaN)
//   1700 numeric                         ftBCD                            server text
//   790 money                            ftString                         as sent
//   1042 bpchar                          ftFixedWideChar                  padded, as sent
//   1043 varchar                         ftWideString with a length, else ftWideMemo
//   25 text                              ftWideMemo                       as sent
//   17 bytea                             ftBlob                           raw bytes
//   1082 date                            ftDate                           yyyy-mm-dd
//   1083 time                            ftTime                           hh:nn:ss[.ffffff]
//   1114 timestamp, 1184 timestamptz     ftDateTime (typmod 0), else ftTimeStamp
//                                                                         yyyy-mm-dd hh:nn:ss[.ffffff], tz in UTC
//   2950 uuid                            ftGuid                           lower case, no braces
//   json, jsonb, xml, tsvector, arrays   ftWideMemo                       as sent
//   timetz, interval, inet, cidr, macaddr, bit, varbit, name, enums and every other type
//                                        ftWideString                     as sent
TFieldType PgFieldType(unsigned oid, int typmod, bool isArray);

// Size, precision and scale from the typmod: varchar(n)/bpchar(n) -> size n, numeric(p,s) ->
// precision p and scale s, timestamp(n)/time(n) -> scale n; 0 where the modifier says nothing.
struct TPgTypeDims {
    int size = 0;
    int precision = 0;
    int scale = 0;
};
TPgTypeDims PgTypeDims(unsigned oid, int typmod);

}  // namespace corvantis
