/*
 * Builds the two database sides for a conversion run inside the test process and undoes its global
 * changes on destruction. The constructor publishes the session factory, both logon factories and
 * the convert factories built on their connections. It then sets the task session's settings store
 * and points XDG_DOCUMENTS_DIR at the test folder, after remembering the earlier value. The
 * destructor restores the variable, clears the store and publishes the remembered objects again.
 * Logon hands each side its connection parameters.
 */
#include "support/URunSides.h"

#include "app/UConvertSession.h"
#include "app/UDestTableCreation.h"
#include "base/UErrors.h"
#include "logon/UDBLogon.h"
#include "options/UProcessObjects.h"

#include <cstdlib>

namespace corvantis::test {

// Member order matters here: the convert factories take the connections of m_pg and m_my, which
// are declared and so built before them.
TRunSides::TRunSides(const TTempDir& dir)
    : m_store(dir.File("settings.ini")),
      m_pg(std::make_unique<TDBObjectFactory>("Postgres")),
      m_my(std::make_unique<TDBObjectFactory>("Mysql")),
      m_pgConvert(std::make_unique<TDBConvertObjectFactory>(&m_pg->GetConnection())),
      m_myConvert(std::make_unique<TDBConvertObjectFactory>(&m_my->GetConnection())),
      m_publishedBefore(PublishedProcessObjects())
{
    PublishProcessObjects({&m_sessionFactory, m_pg.get(), m_my.get(), m_pgConvert.get(), m_myConvert.get()});
    InstallDestTableCreation();
    TTaskSession::SetSettingsStore(&m_store);
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    // m_hadDocuments tells an unset variable apart from one set to empty, so the destructor can
    // unset the variable instead of setting it empty.
    m_savedDocuments = documents ? documents : "";
    m_hadDocuments = documents != nullptr;
    ::setenv("XDG_DOCUMENTS_DIR", dir.File("documents").c_str(), 1);
}

TRunSides::~TRunSides()
{
    if (m_hadDocuments)
        ::setenv("XDG_DOCUMENTS_DIR", m_savedDocuments.c_str(), 1);
    else
        ::unsetenv("XDG_DOCUMENTS_DIR");
    TTaskSession::SetSettingsStore(nullptr);
    PublishProcessObjects(m_publishedBefore);
}

void TRunSides::Logon(const TServerSettings& pg, const TServerSettings& my)
{
    // Each side gets "name=value" parameters with its own prefix. A false answer becomes an
    // EConvertError naming that side.
    if (!m_pg->GetLogon().LogonFromParams({"postgres_server=" + pg.host, "postgres_port=" + std::to_string(pg.port),
                                           "postgres_username=" + pg.user, "postgres_password=" + pg.password,
                                           "postgres_database=" + pg.database}))
        throw EConvertError("test: the PostgreSQL side did not log on");
    if (!m_my->GetLogon().LogonFromParams({"mysql_server=" + my.host, "mysql_port=" + std::to_string(my.port),
                                           "mysql_username=" + my.user, "mysql_password=" + my.password,
                                           "mysql_database=" + my.database}))
        throw EConvertError("test: the MySQL side did not log on");
}

}  // namespace corvantis::test
