/*
 * Implements the base description and cast error of conversion models, plus helpers for an
 * object's run-time class name and a model file's absolute path.
 */
#include "options/UDataConvertModel.h"

#include <cxxabi.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

namespace corvantis {

std::string TDataConvertModel::GetDescription() const
{
    return "DataConvertModel class " + ClassNameOf(*this);
}

void TDataConvertModel::ThrowWrongClass(const TDataConvertModel& other, std::string_view expectedClassName)
{
    throw EConvertError(TRttiUtil::CastErrorText("TDataConvertModel", expectedClassName, ClassNameOf(other)));
}

std::string ClassNameOf(const TObject& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so std::free releases it; when demangling fails
    // the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps the text after the last "::": "corvantis::TDestOptions" gives "TDestOptions".
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string AbsoluteModelPath(const std::string& fileName)
{
    // An empty name, and any name the filesystem cannot make absolute, come back unchanged.
    if (fileName.empty())
        return fileName;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(fileName, error);
    return error ? fileName : absolute.string();
}

}  // namespace corvantis
