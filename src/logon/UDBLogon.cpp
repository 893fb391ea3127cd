/*
 * Runs the logon of one database. The constructor builds the connection, the SSH tunnel and the
 * logon option by type name. Each headless logon loads the option, takes a missing password from
 * the environment, copies the settings onto the connection and the tunnel, and then connects. The
 * logon dialog is created on first use and linked to the same objects. EnsureConnected probes the
 * connection with the dialect's test query and reconnects once if the probe fails.
 */
#include "logon/UDBLogon.h"

#include "base/UErrors.h"
#include "base/ULog.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "dialect/UDBHelper.h"
#include "logon/UDBObjectFactory.h"

#include <cstdlib>
#include <exception>

namespace corvantis {

namespace {

constexpr const char* kTunnelServer = "127.0.0.1";

}  // namespace

TDBLogon::TDBLogon(std::string typeName) : m_typeName(std::move(typeName))
{
    // Both data-access providers are built into the connection class: there is no provider
    // object to create by name.
    m_connection = TDBObjectFactory::CreateConnection(m_typeName);
    m_sshConnection = CreateSSHTunnel();
    m_logonOption = TDBObjectFactory::CreateLogonOption(m_typeName);
    // Init receives the connection, so the option has to be created after it.
    m_logonOption->Init(*m_connection);
}

TDBLogon::~TDBLogon()
{
    // The dialog goes first because it was handed non-owning pointers to the tunnel, option and
    // connection; the tunnel is then stopped before it and the connection are freed.
    m_logonForm.reset();
    m_logonOption.reset();
    StopSSHTunnel(m_sshConnection.get());
    m_sshConnection.reset();
    m_connection.reset();
}

TObject& TDBLogon::GetLogonForm()
{
    if (!m_logonForm) {
        m_logonForm = TDBObjectFactory::CreateLogonForm(m_typeName);
        // Only a dialog that implements TDBLogonFormLink receives the tunnel and the option, and
        // it receives them once, when it is created.
        if (auto* link = dynamic_cast<TDBLogonFormLink*>(m_logonForm.get())) {
            link->SetSSHConnection(m_sshConnection.get());
            link->SetLogonOption(m_logonOption.get());
        }
    }
    // The connection is handed over again on every call, not only when the dialog is created.
    if (auto* link = dynamic_cast<TDBLogonFormLink*>(m_logonForm.get()))
        link->SetConnection(m_connection.get());
    return *m_logonForm;
}

void TDBLogon::UseEnvironmentPassword()
{
    // A password already set by the file or the arguments wins; if the environment variable is
    // unset, the password stays empty.
    if (!m_logonOption->Password().empty())
        return;
    if (const char* password = std::getenv(m_logonOption->PasswordEnvironmentName().c_str()))
        m_logonOption->SetPassword(password);
}

bool TDBLogon::LogonFromIni(const std::string& fileName, const std::string& section)
{
    m_logonOption->LoadFromIni(fileName, section);
    UseEnvironmentPassword();
    m_logonOption->AssignTo(*m_connection, m_sshConnection.get());
    const std::string prefix = "Can not via ini login database ";
    if (m_logonOption->UseSSH()) {
        try {
            const int localPort = StartSSHTunnel(m_sshConnection.get(), m_connection->Port());
            m_connection->SetServer(kTunnelServer);
            m_connection->SetPort(localPort);
        } catch (const std::exception& error) {
            throw EDatabaseError(prefix + m_connection->Database() + ". At SSH connect: " + error.what());
        }
    }
    try {
        m_connection->Connect();
    } catch (const std::exception& error) {
        throw EDatabaseError(prefix + m_connection->Database() + ". " + error.what());
    }
    // AfterConnect runs only after Connect has succeeded; the return value then reports whether
    // the connection is still open.
    m_logonOption->AfterConnect(*m_connection);
    return m_connection->Connected();
}

bool TDBLogon::LogonFromParams(const std::vector<std::string>& params)
{
    m_logonOption->LoadFromParams(params);
    UseEnvironmentPassword();
    m_logonOption->AssignTo(*m_connection, m_sshConnection.get());
    // No SSH tunnel is started on this path; Connect uses the server and port that AssignTo set.
    try {
        m_connection->Connect();
    } catch (const std::exception& error) {
        throw EDatabaseError("Can not via cmd login database " + m_connection->Database() + ". " + error.what());
    }
    m_logonOption->AfterConnect(*m_connection);
    return m_connection->Connected();
}

void TDBLogon::Disconnect()
{
    m_connection->Disconnect();
    // The tunnel is stopped after the database connection is closed, because that connection may
    // run through it.
    StopSSHTunnel(m_sshConnection.get());
}

bool TDBLogon::IsConnected() const { return m_connection->Connected(); }

std::string TDBLogon::GetConnectionName() const { return m_logonOption->GetConnectionName(*m_connection); }

bool TDBLogon::ConnectionUsable()
{
    std::string testQuery;
    try {
        // The helper class is resolved from the connection's provider name; a helper that cannot
        // be created raises, and that is caught here.
        testQuery = TDBObjectFactory::CreateDBHelper(m_connection->ProviderName())->GetTestQuery();
    } catch (const std::exception&) {
        testQuery.clear();   // without a dialect helper only the connection state can tell
    }
    // An empty test query, whether the helper gave none or the lookup failed, leaves only the
    // connection flag to decide.
    if (testQuery.empty())
        return m_connection->Connected();
    try {
        TUniQuery query(m_connection.get());
        query.SetSQL(testQuery);
        // Any failure to run the probe counts as unusable; the error is only logged at debug
        // level.
        query.Open();
        return true;
    } catch (const std::exception& error) {
        LogDebug("TDBLogon.EnsureConnected test query failed: " + std::string(error.what()));
        return false;
    }
}

bool TDBLogon::EnsureConnected()
{
    if (ConnectionUsable())
        return true;
    try {
        // There is one reconnection attempt, and its error goes to the message handler instead of
        // propagating.
        m_connection->Connect();
    } catch (const std::exception& error) {
        ShowMessage(error.what());
    }
    return m_connection->Connected();
}

void TDBLogon::ShowMessage(const std::string& message) const
{
    if (m_messageHandler)
        m_messageHandler(message);
    else
        LogError(message);
}

}  // namespace corvantis
