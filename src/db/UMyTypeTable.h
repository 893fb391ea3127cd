// MySQL result column types (MYSQL_FIELD type, flags, charset, decimals) mapped to field types.
#pragma once

#include "db/UFieldTypes.h"

namespace corvantis {

// The charset number MySQL reports for binary data.
constexpr unsigned kMyBinaryCharset = 63;

// type is enum_field_types, flags the MYSQL_FIELD flags (UNSIGNED_FLAG, ENUM_FLAG, SET_FLAG).
//
//   TINY (tinyint(1) too), SHORT, YEAR      ftSmallint (SHORT unsigned: ftWord)
//   INT24, LONG                             ftInteger (LONG unsigned: ftLargeint)
//   LONGLONG                                ftLargeint (unsigned: ftFMTBcd)
//   FLOAT, DOUBLE                           ftFloat
//   DECIMAL, NEWDECIMAL                     ftBCD
//   DATE, NEWDATE                           ftDate
//   TIME                                    ftTime
//   DATETIME, TIMESTAMP                     ftDateTime (ftTimeStamp when decimals > 0)
//   VARCHAR, VAR_STRING, ENUM, SET          ftWideString (charset 63: ftVarBytes)
//   STRING (CHAR)                           ftFixedWideChar (charset 63: ftBytes); with the ENUM or
//                                           SET flag ftWideString
//   TINY/MEDIUM/LONG BLOB, BLOB             ftBlob when charset 63, else ftWideMemo
//   JSON                                    ftWideMemo
//   BIT                                     ftLargeint (read as a decimal number)
//   GEOMETRY                                ftBlob
//   NULL and anything else                  ftString
TFieldType MyFieldType(int type, unsigned flags, unsigned charset, unsigned decimals);

}  // namespace corvantis
