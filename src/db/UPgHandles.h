// Owning handles for libpq objects: one deleter per handle type, nothing else.
#pragma once

#include <libpq-fe.h>

#include <memory>

namespace corvantis {

struct PgConnClose {
    void operator()(PGconn* c) const noexcept { PQfinish(c); }
};
struct PgResultClear {
    void operator()(PGresult* r) const noexcept { PQclear(r); }
};
struct PgFreeMem {
    void operator()(void* p) const noexcept { PQfreemem(p); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnClose>;
using PgResultPtr = std::unique_ptr<PGresult, PgResultClear>;
using PgMemPtr = std::unique_ptr<unsigned char, PgFreeMem>;

}  // namespace corvantis
