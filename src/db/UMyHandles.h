// Owning handles for MariaDB Connector/C objects: one deleter per handle type, nothing else.
#pragma once

#include <mysql.h>

#include <memory>

namespace corvantis {

struct MyConnClose {
    void operator()(MYSQL* c) const noexcept { mysql_close(c); }
};
struct MyResultFree {
    void operator()(MYSQL_RES* r) const noexcept { mysql_free_result(r); }
};
struct MyStmtClose {
    void operator()(MYSQL_STMT* s) const noexcept { mysql_stmt_close(s); }
};
using MyConnPtr = std::unique_ptr<MYSQL, MyConnClose>;
using MyResultPtr = std::unique_ptr<MYSQL_RES, MyResultFree>;
using MyStmtPtr = std::unique_ptr<MYSQL_STMT, MyStmtClose>;

}  // namespace corvantis
