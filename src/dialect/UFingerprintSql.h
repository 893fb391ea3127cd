// The canonical text of a copied value on either server, and the select-list items that fingerprint a column with it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvantis {

// How a column's values are compared between source and destination: each server turns its own
// value into the same canonical text.
//   Number      exact numbers by value: plain decimal notation without trailing fraction zeros
//   Float       numbers where either side is a floating-point type: sign, significant digits and
//               exponent of the shortest text that reads back as the same double ("-15e-4")
//   Boolean     0 / 1
//   Date        yyyy-mm-dd
//   Time        hh:mm:ss.ffffff (hours beyond 23 kept)
//   TimeStamp   yyyy-mm-dd hh:mm:ss.ffffff; a PostgreSQL timestamptz as the same instant in UTC
//   Bytes       the bytes themselves
//   Bits        the 0/1 text of a bit string, as wide as the column
//   PaddedText  the text without trailing blanks (character(n) pads, MySQL's CHAR strips)
//   Text        the text as PostgreSQL writes it (JSON, arrays, intervals, enums, uuid, ...)
enum class TCanonKind { Number, Float, Boolean, Date, Time, TimeStamp, Bytes, Bits, PaddedText, Text };

// What a server tells about the type of one column.
struct TFingerprintColumnType {
    unsigned pgOid = 0;        // PostgreSQL: the type OID, domains resolved to their base type
    std::string myDataType;    // MySQL: information_schema DATA_TYPE, lower case
    int myBitWidth = 0;        // MySQL bit(n): n
    int scale = -1;            // numeric(p,s) / decimal(p,s): s; -1 when the column has none
    bool myUtf8mb4 = false;    // MySQL: a text column in utf8mb4 already
};

// Whether a MySQL column of this DATA_TYPE holds integers (key ranges compare as numbers there).
bool MyIsIntegerType(const std::string& dataType);

// The comparison for a PostgreSQL source column copied into a destination column of that type. A
// numeric copied into a decimal of the same scale compares as text: both servers write every digit.
TCanonKind CanonKindOf(const TFingerprintColumnType& source, const TFingerprintColumnType& dest, bool destIsMysql);

// The SQL expression of the canonical text (NULL for NULL) of `column`, an expression already
// quoted for its server, whose type is `type`.
std::string PgCanonicalText(TCanonKind kind, const TFingerprintColumnType& type, const std::string& column);
std::string MyCanonicalText(TCanonKind kind, const TFingerprintColumnType& type, const std::string& column);

// Two select-list items for a canonical text: how many values are not NULL, and the sum of the
// first 60 bits of each value's MD5 (order-independent, exact, the same number on both servers).
std::string PgFingerprintItems(const std::string& canonical);
std::string MyFingerprintItems(const std::string& canonical);

// One select-list item for a whole row: the sum of the first 60 bits of the MD5 of the row's
// canonical texts joined (a NULL marked apart, bytes by their MD5). One hash a row costs a ninth of
// one a value on a row of nine columns; a difference found this way is then looked for column by column.
using TCanonColumns = std::vector<std::pair<TCanonKind, std::string>>;   // kind, canonical text
std::string PgRowFingerprintItem(const TCanonColumns& columns);
std::string MyRowFingerprintItem(const TCanonColumns& columns);

}  // namespace corvantis
