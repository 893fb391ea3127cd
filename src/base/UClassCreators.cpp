/*
 * Holds the process-wide map from qualified class name to a type-erased creator, used by the
 * header's Register and Create templates. Store overwrites an entry, Exchange swaps one, and
 * Unregister erases one. Find and both Throw helpers log the message before raising EConvertError.
 */
#include "base/UClassCreators.h"

#include "base/ULog.h"

#include <map>

namespace corvantis {

namespace {

std::map<std::string, std::any, std::less<>>& Creators()
{
    // Function-local, so a registration made from a static object in another file finds the map
    // already built. std::less<> lets string_view lookups run without building a std::string.
    static std::map<std::string, std::any, std::less<>> creators;
    return creators;
}

}  // namespace

void TClassCreators::Store(const std::string& qualifiedName, std::any creator)
{
    // Registering the same name again replaces the earlier creator.
    Creators()[qualifiedName] = std::move(creator);
}

void TClassCreators::Unregister(std::string_view qualifiedName)
{
    const auto found = Creators().find(qualifiedName);
    if (found != Creators().end())
        Creators().erase(found);
}

std::any TClassCreators::Exchange(const std::string& qualifiedName, std::any creator)
{
    std::any previous;
    const auto found = Creators().find(qualifiedName);
    if (found != Creators().end()) {
        previous = std::move(found->second);
        Creators().erase(found);
    }
    // An empty creator leaves the name removed, so Exchange(name, {}) unregisters the name and
    // still answers the old creator.
    if (creator.has_value())
        Creators()[qualifiedName] = std::move(creator);
    return previous;
}

bool TClassCreators::IsRegistered(std::string_view qualifiedName)
{
    return Creators().find(qualifiedName) != Creators().end();
}

const std::any& TClassCreators::Find(const std::string& qualifiedName)
{
    const auto found = Creators().find(qualifiedName);
    if (found == Creators().end())
        ThrowNotFound(qualifiedName);
    return found->second;
}

void TClassCreators::ThrowWrongSignature(const std::string& qualifiedName)
{
    const std::string message = "Wrong constructor arguments for class type: " + qualifiedName;
    LogError(message);
    throw EConvertError(message);
}

void TClassCreators::ThrowNotFound(const std::string& qualifiedName)
{
    const std::string message = "Can not find class type: " + qualifiedName;
    LogError(message);
    throw EConvertError(message);
}

}  // namespace corvantis
