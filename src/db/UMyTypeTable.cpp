/*
 * Maps a MySQL column's reported type, flags, charset and decimals to a field type with one
 * switch. The three string types go to a helper that weighs the ENUM/SET flags and the binary
 * charset.
 */
#include "db/UMyTypeTable.h"

#include <mysql.h>

namespace corvantis {

namespace {

TFieldType MyStringType(int type, unsigned flags, unsigned charset)
{
    // For strings, the charset and not the type code separates bytes from text: CHAR(4) with
    // charset 63 gives ftBytes, and with any other charset ftFixedWideChar.
    const bool binary = charset == kMyBinaryCharset;
    // The ENUM and SET flags win over both the charset and fixed width, so such a column is
    // ftWideString.
    if ((flags & (ENUM_FLAG | SET_FLAG)) != 0)
        return TFieldType::ftWideString;
    if (type == MYSQL_TYPE_STRING)
        return binary ? TFieldType::ftBytes : TFieldType::ftFixedWideChar;
    return binary ? TFieldType::ftVarBytes : TFieldType::ftWideString;
}

}  // namespace

TFieldType MyFieldType(int type, unsigned flags, unsigned charset, unsigned decimals)
{
    // Only SHORT, LONG and LONGLONG look at this flag; TINY gives ftSmallint whether signed or
    // not.
    const bool isUnsigned = (flags & UNSIGNED_FLAG) != 0;
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_YEAR: return TFieldType::ftSmallint;
    case MYSQL_TYPE_SHORT: return isUnsigned ? TFieldType::ftWord : TFieldType::ftSmallint;
    case MYSQL_TYPE_INT24: return TFieldType::ftInteger;
    case MYSQL_TYPE_LONG: return isUnsigned ? TFieldType::ftLargeint : TFieldType::ftInteger;
    case MYSQL_TYPE_LONGLONG: return isUnsigned ? TFieldType::ftFMTBcd : TFieldType::ftLargeint;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: return TFieldType::ftFloat;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return TFieldType::ftBCD;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return TFieldType::ftDate;
    case MYSQL_TYPE_TIME: return TFieldType::ftTime;
    case MYSQL_TYPE_DATETIME:
    // Fractional seconds decide the type: a column reporting 3 decimals becomes ftTimeStamp, and
    // one reporting 0 becomes ftDateTime.
    case MYSQL_TYPE_TIMESTAMP: return decimals > 0 ? TFieldType::ftTimeStamp : TFieldType::ftDateTime;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING: return MyStringType(type, flags, charset);
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET: return TFieldType::ftWideString;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return charset == kMyBinaryCharset ? TFieldType::ftBlob : TFieldType::ftWideMemo;
    case MYSQL_TYPE_JSON: return TFieldType::ftWideMemo;
    case MYSQL_TYPE_BIT: return TFieldType::ftLargeint;
    case MYSQL_TYPE_GEOMETRY: return TFieldType::ftBlob;
    default: return TFieldType::ftString;
    }
}

}  // namespace corvantis
