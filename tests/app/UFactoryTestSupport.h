// Test helpers for the factories: stand-in creators and a name for what a creation produced.
#pragma once

#include "base/UClassCreators.h"
#include "base/UErrors.h"
#include "options/UDataConvertModel.h"

#include <any>
#include <string>
#include <utility>
#include <vector>

namespace corvantis::test {

// What a stand-in creator built: its class name and the arguments it was given.
class TProbe : public TObject {
public:
    explicit TProbe(std::string text) : m_text(std::move(text)) {}
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Puts a stand-in creator in place for the life of the object and restores the previous one.
class TCreatorOverride {
public:
    template <class TCreator>
    TCreatorOverride(std::string qualifiedName, TCreator creator)
        : m_name(std::move(qualifiedName)), m_previous(TClassCreators::Exchange(m_name, std::any(std::move(creator))))
    {
    }
    ~TCreatorOverride() { TClassCreators::Exchange(m_name, std::move(m_previous)); }
    TCreatorOverride(const TCreatorOverride&) = delete;
    TCreatorOverride& operator=(const TCreatorOverride&) = delete;

private:
    std::string m_name;
    std::any m_previous;
};

inline std::string ProbeText(const std::string& className, const std::vector<std::string>& args)
{
    std::string text = className + "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        text += (i ? "," : "") + args[i];
    return text + ")";
}

// The class a creation produced, or the class it could not find (so the answer does not depend on
// whether that class is part of this build); a probe answers its text; any other error its message.
template <class F>
std::string Outcome(F create)
{
    static const std::string kNotFound = "Can not find class type: ";
    try {
        const auto object = create();
        if (!object)
            return "none";
        if (const auto* probe = dynamic_cast<const TProbe*>(object.get()))
            return probe->Text();
        return ClassNameOf(*object);
    } catch (const EConvertError& error) {
        const std::string message = error.what();
        if (message.rfind(kNotFound, 0) == 0)
            return message.substr(message.find('.') + 1);
        return message;
    }
}

}  // namespace corvantis::test
