// Script splitting: where one statement ends and the next begins, for both dialects.
#include "db/UUniScript.h"

#include <gtest/gtest.h>

namespace corvantis {
namespace {

// One splitting case: a script in one dialect and the exact statement texts expected, trimmed,
// without delimiters and with empty or comment-only pieces removed.
struct SplitCase {
    const char* name;
    TProviderKind dialect;
    std::string text;
    std::vector<std::string> statements;
};

constexpr auto kPg = TProviderKind::PostgreSQL;
constexpr auto kMy = TProviderKind::MySQL;

// Postgres treats a backslash as ordinary in plain strings but as an escape in E'' strings, while
// MySQL always escapes with it. MySQL needs a blank after -- and takes # as a comment, where
// Postgres reads # as an operator. Postgres nests block comments, and $1 is no dollar-quote tag.
// An unterminated quote swallows the rest of the script. In the CR LF case the \r\n stays inside
// the second text because the leading comment belongs to that statement.
const SplitCase kSplitCases[] = {
    {"plain", kPg, "select 1; select 2;", {"select 1", "select 2"}},
    {"no final delimiter", kPg, "select 1;\nselect 2", {"select 1", "select 2"}},
    {"empty pieces dropped", kPg, " ; ;select 1;;", {"select 1"}},
    {"doubled quote", kPg, "select 'a;''b'; select 2", {"select 'a;''b'", "select 2"}},
    {"pg backslash is no escape", kPg, "select 'a\\'; select 2", {"select 'a\\'", "select 2"}},
    {"pg E string escape", kPg, "select E'a\\';b'; select 2", {"select E'a\\';b'", "select 2"}},
    {"mysql backslash escape", kMy, "select 'a\\';b'; select 2", {"select 'a\\';b'", "select 2"}},
    {"pg quoted identifier", kPg, "select 1 as \"a;\"\"b\"; select 2", {"select 1 as \"a;\"\"b\"", "select 2"}},
    {"mysql double-quoted string", kMy, "select \"a\\\";b\"; select 2", {"select \"a\\\";b\"", "select 2"}},
    {"mysql backquotes", kMy, "select 1 as `a;``b`; select 2", {"select 1 as `a;``b`", "select 2"}},
    {"pg backquote is no quote", kPg, "select '`'; select 2", {"select '`'", "select 2"}},
    {"line comment", kPg, "select 1 -- a; b\n; select 2", {"select 1 -- a; b", "select 2"}},
    {"mysql -- needs a blank", kMy, "select 1--1; select 2", {"select 1--1", "select 2"}},
    {"mysql hash comment", kMy, "select 1 # a; b\n; select 2", {"select 1 # a; b", "select 2"}},
    {"pg hash is an operator", kPg, "select 1 # 2; select 2", {"select 1 # 2", "select 2"}},
    {"block comment", kPg, "select /* a; b */ 1; select 2", {"select /* a; b */ 1", "select 2"}},
    {"pg nested block comment", kPg, "select /* a /* b; */ c; */ 1; select 2", {"select /* a /* b; */ c; */ 1", "select 2"}},
    {"mysql hint kept", kMy, "/*!40101 SET NAMES utf8mb4 */; select 2", {"/*!40101 SET NAMES utf8mb4 */", "select 2"}},
    {"comment-only piece dropped", kPg, "select 1;\n-- trailer; more\n/* note; */\n", {"select 1"}},
    {"leading comments stay with their statement", kPg, "-- header\n/* note; */\nselect 1;", {"-- header\n/* note; */\nselect 1"}},
    {"pg dollar quote", kPg,
     "create function f() returns int as $$ begin return 1; end; $$ language plpgsql; select 2",
     {"create function f() returns int as $$ begin return 1; end; $$ language plpgsql", "select 2"}},
    {"pg tagged dollar quote", kPg, "select $body$ a; $$ b; $body$; select 2", {"select $body$ a; $$ b; $body$", "select 2"}},
    {"pg positional parameter is no tag", kPg, "select $1; select $2", {"select $1", "select $2"}},
    {"mysql delimiter", kMy,
     "DELIMITER //\ncreate procedure p() begin select 1; select 2; end//\nDELIMITER ;\nselect 3;",
     {"create procedure p() begin select 1; select 2; end", "select 3"}},
    {"mysql delimiter $$", kMy, "delimiter $$\nselect 1$$ select 2 $$\ndelimiter ;\nselect 3",
     {"select 1", "select 2", "select 3"}},
    {"unterminated string stays one statement", kPg, "select 'abc; select 2", {"select 'abc; select 2"}},
    {"CR LF line ends", kMy, "select 1;\r\n-- c\r\nselect 2;\r\n", {"select 1", "-- c\r\nselect 2"}},
};

// Only statement texts are compared here; start lines are checked separately.
TEST(UniScriptSplit, SplitsAtDelimitersOutsideQuotesAndComments)
{
    for (const auto& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        for (const auto& statement : SplitScript(c.text, c.dialect))
            texts.push_back(statement.text);
        EXPECT_EQ(texts, c.statements);
    }
}

TEST(UniScriptSplit, ReportsTheLineWhereAStatementStarts)
{
    const auto statements = SplitScript("\n-- one\nselect 1;\n\n  select\n 2;", kPg);
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].line, 2);  // the leading comment belongs to the statement
    EXPECT_EQ(statements[1].line, 5);
}

TEST(UniScriptSplit, RecognisesRowReturningStatements)
{
    // The first keyword after blanks, opening parentheses and comments decides: select, with and
    // show count, while insert ... select does not, and a select inside a leading comment is
    // ignored.
    EXPECT_TRUE(IsRowReturningStatement("  (select 1)"));
    EXPECT_TRUE(IsRowReturningStatement("-- c\nWITH a as (select 1) select * from a"));
    EXPECT_TRUE(IsRowReturningStatement("show tables"));
    EXPECT_FALSE(IsRowReturningStatement("insert into t select 1"));
    EXPECT_FALSE(IsRowReturningStatement("/* select */ update t set a = 1"));
}

}  // namespace
}  // namespace corvantis
