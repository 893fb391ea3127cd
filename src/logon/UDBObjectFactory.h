// The per-database object factory: one per side, owning the logon procedure, the dictionary and
// the SQL script executor of one database, and creating the per-database classes by name.
#pragma once

#include "base/URttiUtil.h"

#include <memory>
#include <string>

namespace corvantis {

class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TDBLogonOption;
class TUniConnection;
class TUniSqlExecutor;

class TDBObjectFactory : public TObject {
public:
    // typeName "Postgres" or "Mysql". The dictionary is created only when its class is
    // registered; GetDictionary answers null until then.
    explicit TDBObjectFactory(std::string typeName);
    ~TDBObjectFactory() override;
    TDBObjectFactory(const TDBObjectFactory&) = delete;
    TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

    virtual std::string GetTypeName() const { return m_typeName; }
    virtual TDBDictionary* GetDictionary() { return m_dictionary.get(); }
    virtual TDBLogon& GetLogon() { return *m_logon; }
    virtual TUniSqlExecutor& GetSqlExecutor() { return *m_sqlExecutor; }
    TUniConnection& GetConnection();

    // Class-level creation; the caller owns what they return. Unknown classes raise
    // "Can not find class type: " + qualified name, a wrong base class the "Cast Error: " text.
    static std::unique_ptr<TUniConnection> CreateConnection(const std::string& typeName);
    static std::unique_ptr<TDBDictionary> CreateDictionary(TUniConnection& connection);
    static std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& name);
    static std::unique_ptr<TDBLogonOption> CreateLogonOption(const std::string& name);
    static std::unique_ptr<TDBLogon> CreateDBLogon(const std::string& name);
    static std::unique_ptr<TUniSqlExecutor> CreateSqlExecutor(TUniConnection& connection);
    // Checked against TTableCreator when the caller names it: CreateTableCreator<TTableCreator>("Mysql").
    template <class TCreator = TObject>
    static std::unique_ptr<TCreator> CreateTableCreator(const std::string& name)
    {
        return TRttiUtil::CreateAs<TCreator>(QualifiedClassName(name, "TableCreator"), "TTableCreator");
    }
    // A logon dialog of the UI library, created without owner.
    template <class TForm = TObject>
    static std::unique_ptr<TForm> CreateLogonForm(const std::string& name)
    {
        return TRttiUtil::CreateComponentAs<TForm>(QualifiedClassName(name, "LogonForm"), "TDBLogonForm");
    }

private:
    std::string m_typeName;
    std::unique_ptr<TDBLogon> m_logon;
    std::unique_ptr<TDBDictionary> m_dictionary;
    std::unique_ptr<TUniSqlExecutor> m_sqlExecutor;
};

}  // namespace corvantis
