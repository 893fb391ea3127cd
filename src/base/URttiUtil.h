// The class registry: classes created by qualified name ("UModule.TClass"), and the naming helpers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvantis {

// Root of every class that is created by name.
class TObject {
public:
    virtual ~TObject() = default;
};

using TObjectConstructor = std::function<std::unique_ptr<TObject>()>;

class TRttiUtil {
public:
    // Registers a class under "UModule.TClass"; a second registration of a name replaces the first.
    static void RegisterClass(const std::string& qualifiedName, TObjectConstructor constructor);
    static bool IsRegistered(std::string_view qualifiedName);

    // Unknown names are logged at error level and raised as "Can not find class type: " + name.
    static std::unique_ptr<TObject> CreateByName(const std::string& qualifiedName);
    static std::unique_ptr<TObject> CreateComponentByName(const std::string& qualifiedName);

    // Creates by name and checks the base class, raising
    // "Cast Error: TObject to <expected>, Real type: <class>" for an object of another class.
    template <class T>
    static std::unique_ptr<T> CreateAs(const std::string& qualifiedName, std::string_view expectedClassName)
    {
        return CastTo<T>(CreateByName(qualifiedName), qualifiedName, "TObject", expectedClassName);
    }
    template <class T>
    static std::unique_ptr<T> CreateComponentAs(const std::string& qualifiedName, std::string_view expectedClassName)
    {
        return CastTo<T>(CreateComponentByName(qualifiedName), qualifiedName, "TComponent", expectedClassName);
    }

    // "Cast Error: " + declared + " to " + expected + ", Real type: " + the class part of the name.
    static std::string CastErrorText(std::string_view declaredType, std::string_view expectedClassName,
                                     std::string_view qualifiedName);

private:
    template <class T>
    static std::unique_ptr<T> CastTo(std::unique_ptr<TObject> object, const std::string& qualifiedName,
                                     std::string_view declaredType, std::string_view expectedClassName)
    {
        if (auto* typed = dynamic_cast<T*>(object.get())) {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        ThrowCastError(declaredType, expectedClassName, qualifiedName);
    }
    [[noreturn]] static void ThrowCastError(std::string_view declaredType, std::string_view expectedClassName,
                                            std::string_view qualifiedName);
};

// Registers T under "UModule.TClass" while the program's modules initialise:
//   CORVANTIS_REGISTER_CLASS(UPostgresDBHelper, TPostgresDBHelper)
// The executables link the core library whole, so every registration in it runs.
template <class T>
struct TClassRegistration {
    explicit TClassRegistration(const char* qualifiedName)
    {
        TRttiUtil::RegisterClass(qualifiedName, [] { return std::unique_ptr<TObject>(std::make_unique<T>()); });
    }
};
#define CORVANTIS_REGISTER_CLASS(Module, Class) \
    static const ::corvantis::TClassRegistration<Class> kRegistration_##Module##_##Class(#Module "." #Class)

// "My" -> "Mysql", "Ora" -> "Oracle", "PG" -> "Postgres", "Sql" -> "MsSql", "Mdb" -> "Access"; others unchanged.
std::string NormalizeDBTypeName(std::string_view name);
// Provider or type name -> database type name by contained words ("postgres", "sql server", "mysql", "sqlite", "dbf").
std::string DBTypeNameFromProvider(std::string_view name);
// "MsSql" -> "SQL Server", "Mysql" -> "MySQL", "Postgres" -> "PostgreSQL", "Sqlite" -> "SQLite"; others unchanged.
std::string ProviderNameFromDBType(std::string_view name);
// "U" + type + suffix + ".T" + type + suffix, the type taken through DBTypeNameFromProvider.
std::string QualifiedClassName(std::string_view name, std::string_view suffix);

}  // namespace corvantis
