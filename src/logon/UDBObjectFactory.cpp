/*
 * Creates and owns the per-database objects of one side. The constructor builds the logon, which
 * builds the connection. It then builds the dictionary, only when its provider-specific class is
 * registered, and finally the SQL executor on that same connection. The static creators resolve
 * classes by a name qualified with the provider or type name through TRttiUtil, and each checks
 * the result against a named base class.
 */
#include "logon/UDBObjectFactory.h"

#include "base/UAppConfig.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UDBHelper.h"
#include "logon/UDBLogon.h"

namespace corvantis {

TDBObjectFactory::TDBObjectFactory(std::string typeName) : m_typeName(std::move(typeName))
{
    m_logon = CreateDBLogon(m_typeName);
    // Checking registration first means a missing dictionary class leaves GetDictionary null
    // instead of raising.
    if (TRttiUtil::IsRegistered(QualifiedClassName(m_logon->GetConnection().ProviderName(), "DBDictionary")))
        m_dictionary = CreateDictionary(m_logon->GetConnection());
    m_sqlExecutor = CreateSqlExecutor(m_logon->GetConnection());
}

TDBObjectFactory::~TDBObjectFactory()
{
    // Teardown runs in reverse order of construction. The executor and the dictionary were given
    // pointers to the connection that the logon owns, so they must go before the logon.
    m_sqlExecutor.reset();
    m_dictionary.reset();
    m_logon.reset();
}

TUniConnection& TDBObjectFactory::GetConnection() { return m_logon->GetConnection(); }

std::unique_ptr<TUniConnection> TDBObjectFactory::CreateConnection(const std::string& typeName)
{
    // The type name passes through DBTypeNameFromProvider and then ProviderNameFromDBType, and the
    // result is the provider name the connection is built with.
    auto connection = std::make_unique<TUniConnection>(ProviderNameFromDBType(DBTypeNameFromProvider(typeName)));
    connection->SetLoginPrompt(false);
    const TConnectionSettings& settings = AppConfig().connection;
    // Timeout and keep-alive values are copied one field at a time from the application settings,
    // so a new limit must also be copied here.
    TConnectionLimits limits;
    limits.connectTimeout = settings.connectTimeout;
    limits.keepAliveIdle = settings.keepAliveIdle;
    limits.keepAliveInterval = settings.keepAliveInterval;
    limits.keepAliveCount = settings.keepAliveCount;
    limits.readTimeout = settings.readTimeout;
    limits.writeTimeout = settings.writeTimeout;
    connection->SetLimits(limits);
    return connection;
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDictionary(TUniConnection& connection)
{
    // The second argument names the base class that the created object is checked against.
    auto dictionary = TRttiUtil::CreateAs<TDBDictionary>(QualifiedClassName(connection.ProviderName(), "DBDictionary"),
                                                         "TDBDictionary");
    dictionary->SetConnection(&connection);
    return dictionary;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const std::string& name)
{
    return TRttiUtil::CreateAs<TDBHelper>(QualifiedClassName(name, "DBHelper"), "TDBHelper");
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateLogonOption(const std::string& name)
{
    return TRttiUtil::CreateAs<TDBLogonOption>(QualifiedClassName(name, "DBLogonOption"), "TDBLogonOption");
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateDBLogon(const std::string& name)
{
    return std::make_unique<TDBLogon>(name);
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TUniConnection& connection)
{
    return std::make_unique<TUniSqlExecutor>(&connection);
}

}  // namespace corvantis
