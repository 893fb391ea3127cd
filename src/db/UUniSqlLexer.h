// Quote and comment rules of SQL text, shared by the script splitter and the parameter scanner.
#pragma once

#include "db/UUniConnection.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace corvantis {

enum class TSqlTokenKind { None, String, Identifier, Comment, DollarQuoted };

struct TSqlToken {
    TSqlTokenKind kind = TSqlTokenKind::None;
    std::size_t end = 0;  // one past the token; an unterminated token runs to the end of the text
};

// The quoted text or comment that starts at pos, if any:
//   '...' ('' doubled; backslash escapes on MySQL and after E on PostgreSQL), "..." (PostgreSQL
//   identifier; MySQL string with backslash escapes), `...` (MySQL), -- to line end (MySQL: only
//   before a blank, control character or the end), # to line end (MySQL), /* */ (nested on
//   PostgreSQL), $tag$...$tag$ (PostgreSQL).
TSqlToken ScanSqlToken(std::string_view text, std::size_t pos, TProviderKind dialect);

bool IsSqlIdentifierChar(char c);

// The first word of a statement after blanks, comments and opening brackets, lower-cased.
std::string FirstSqlKeyword(std::string_view statement);

}  // namespace corvantis
