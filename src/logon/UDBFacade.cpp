/*
 * Reaches through a non-owning object factory to the logon and dictionary of one database for
 * log-off, connection state and connection text.
 */
#include "logon/UDBFacade.h"

#include "base/UErrors.h"
#include "dialect/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"

namespace corvantis {

namespace {

TDBObjectFactory& Factory(TDBObjectFactory* factory)
{
    // Every public method goes through this check, so each one raises EConvertError until a
    // factory has been set.
    if (!factory)
        throw EConvertError("TDBFacade has no database object factory.");
    return *factory;
}

}  // namespace

bool TDBFacade::Logoff()
{
    TDBLogon& logon = Factory(m_factory).GetLogon();
    logon.Disconnect();
    // The answer is taken after Disconnect, so a connection that is still open reports false.
    return !logon.IsConnected();
}

bool TDBFacade::IsConnected() const { return Factory(m_factory).GetLogon().IsConnected(); }

std::string TDBFacade::GetConnectionText() const
{
    const TDBDictionary* dictionary = Factory(m_factory).GetDictionary();
    return dictionary ? dictionary->GetConnectionText() : "";
}

}  // namespace corvantis
