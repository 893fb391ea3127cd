// The logon option of a MySQL database.
#pragma once

#include "db/UDBLogonOption.h"

namespace corvantis {

class TMysqlDBLogonOption : public TDBLogonOption {
public:
    // The packet size AfterConnect asks the server for (500 MiB).
    static constexpr long long kWantedMaxAllowedPacket = 524288000;

    std::string GetDBTypeName() const override { return "Mysql"; }
    void AssignFromConnection(const TUniConnection& connection) override;
    void AssignToConnection(TUniConnection& connection) const override;
    void AssignFrom(const TUniConnection& connection, const TSSHConnection* sshConnection) override;
    // Raises max_allowed_packet when it is smaller, then reconnects so the session gets it.
    void AfterConnect(TUniConnection& connection) override;
    // "SSH user@sshhost:port:database" while tunnelling.
    std::string GetConnectionName(const TUniConnection& connection) const override;

protected:
    std::string ParamPrefix() const override { return "mysql"; }
    std::string DefaultPort() const override { return "3306"; }
};

}  // namespace corvantis
