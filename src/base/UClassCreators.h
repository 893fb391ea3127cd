// Classes created by qualified name with constructor arguments: the factories' counterpart of the
// class registry for objects that cannot be built with a parameterless constructor.
#pragma once

#include "base/UErrors.h"
#include "base/URttiUtil.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace corvantis {

// A class registers one creator of a fixed signature under its "UModule.TClass" name, e.g.
//   static const TClassCreatorRegistration kCreator("UNItemSourceSetOptions.TNItemSourceSetOptions",
//       TSetTypeCreator([](const std::string& type, const std::string& setType) {
//           return std::unique_ptr<TObject>(std::make_unique<TNItemSourceSetOptions>(type, setType)); }));
// Creating a name without a creator logs and raises the registry's "Can not find class type: " + name;
// a creator of another signature raises "Wrong constructor arguments for class type: " + name.
class TClassCreators {
public:
    template <class TCreator>
    static void Register(const std::string& qualifiedName, TCreator creator)
    {
        Store(qualifiedName, std::any(std::move(creator)));
    }
    static void Unregister(std::string_view qualifiedName);
    // Puts another creator in place (an empty one removes the name) and answers the previous one.
    static std::any Exchange(const std::string& qualifiedName, std::any creator);
    static bool IsRegistered(std::string_view qualifiedName);

    // Answers what the creator answers (a std::unique_ptr to the class's base).
    template <class TCreator, class... Args>
    static auto Create(const std::string& qualifiedName, Args&&... args)
    {
        const std::any& entry = Find(qualifiedName);
        const auto* creator = std::any_cast<TCreator>(&entry);
        if (!creator)
            ThrowWrongSignature(qualifiedName);
        auto object = (*creator)(std::forward<Args>(args)...);
        if (!object)
            ThrowNotFound(qualifiedName);
        return object;
    }

private:
    static void Store(const std::string& qualifiedName, std::any creator);
    static const std::any& Find(const std::string& qualifiedName);
    [[noreturn]] static void ThrowWrongSignature(const std::string& qualifiedName);
    [[noreturn]] static void ThrowNotFound(const std::string& qualifiedName);
};

struct TClassCreatorRegistration {
    template <class TCreator>
    TClassCreatorRegistration(const std::string& qualifiedName, TCreator creator)
    {
        TClassCreators::Register(qualifiedName, std::move(creator));
    }
};

// The object as the expected base class, or "Cast Error: TObject to <expected>, Real type: <class>".
template <class T>
std::unique_ptr<T> CheckedCast(std::unique_ptr<TObject> object, std::string_view qualifiedName,
                               std::string_view expectedClassName)
{
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    throw EConvertError(TRttiUtil::CastErrorText("TObject", expectedClassName, qualifiedName));
}

}  // namespace corvantis
