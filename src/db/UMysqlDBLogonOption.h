// The logon option of a MySQL database.
#pragma once

#include "db/UDBLogonOption.h"

namespace corvantis {

class TMysqlDBLogonOption : public TDBLogonOption {
public:
    std::string GetDBTypeName() const override { return "Mysql"; }
    void AssignFromConnection(const TUniConnection& connection) override;
    void AssignToConnection(TUniConnection& connection) const override;
    void AssignFrom(const TUniConnection& connection, const TSSHConnection* sshConnection) override;
    // Logs the server's max_allowed_packet; changes nothing on the server.
    void AfterConnect(TUniConnection& connection) override;
    // "SSH user@sshhost:port:database" while tunnelling.
    std::string GetConnectionName(const TUniConnection& connection) const override;

protected:
    std::string ParamPrefix() const override { return "mysql"; }
    std::string DefaultPort() const override { return "3306"; }
};

}  // namespace corvantis
