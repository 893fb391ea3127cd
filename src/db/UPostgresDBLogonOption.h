// The logon option of a PostgreSQL database.
#pragma once

#include "db/UDBLogonOption.h"

namespace corvantis {

class TPostgresDBLogonOption : public TDBLogonOption {
public:
    std::string GetDBTypeName() const override { return "PostgreSQL"; }
    void AssignFromConnection(const TUniConnection& connection) override;
    void AssignToConnection(TUniConnection& connection) const override;
    // Switches the session to the server encoding when the database is UTF8 and the session is not.
    void AfterConnect(TUniConnection& connection) override;

protected:
    std::string ParamPrefix() const override { return "postgres"; }
    std::string DefaultPort() const override { return "5432"; }
};

}  // namespace corvantis
