// Runs SQL scripts on a connection, statement by statement, stopping at the first error.
#pragma once

#include "base/URttiUtil.h"
#include "db/UUniScript.h"

#include <string>
#include <string_view>

namespace corvantis {

class TUniConnection;

class TSqlExecutor : public TObject {
public:
    virtual bool Execute(const std::string& sqlText) = 0;
};

class TUniSqlExecutor : public TSqlExecutor {
public:
    explicit TUniSqlExecutor(TUniConnection* connection = nullptr) : m_connection(connection) {}

    void SetConnection(TUniConnection* connection) { m_connection = connection; }
    TUniConnection* Connection() const { return m_connection; }
    // Logs the text (passwords masked) and runs it; the first failing statement raises the
    // server's message and the statements after it are not run.
    bool Execute(const std::string& sqlText) override;

private:
    TUniScript m_script;
    TUniConnection* m_connection = nullptr;   // non-owning
    bool m_success = false;
};

// The text with the quoted literal after every PASSWORD and IDENTIFIED BY replaced by '******',
// for logging statements that may set passwords.
std::string MaskSqlSecrets(std::string_view sqlText);

}  // namespace corvantis
