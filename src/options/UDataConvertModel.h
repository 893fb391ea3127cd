// Base of every conversion option object: persists into one INI section, compares, describes itself.
#pragma once

#include "base/UErrors.h"
#include "base/URttiUtil.h"

#include <string>
#include <string_view>

namespace corvantis {

class TIniFile;
class TMyIniFile;

class TDataConvertModel : public TObject {
public:
    // Writes the model's keys into the section; every key on every save, empty values included.
    virtual void SaveToFile(const std::string& fileName, const std::string& section) = 0;
    // Reads the model's keys from the section; absent keys give the model's defaults.
    virtual void LoadFromFile(const std::string& fileName, const std::string& section) = 0;
    // True when every persisted value equals the other model's; the other model is of the same
    // class, anything else raises the cast error.
    virtual bool IsEqual(const TDataConvertModel& other) const = 0;
    // Re-derives dependent state from the stored values; the session calls it after loading.
    virtual void Refresh() {}
    // "DataConvertModel class " + the class name; subclasses append their own lines.
    virtual std::string GetDescription() const;

protected:
    // The other model as this model's class, or the cast error naming both classes.
    template <class T>
    static const T& SameClass(const TDataConvertModel& other, std::string_view expectedClassName)
    {
        if (const auto* typed = dynamic_cast<const T*>(&other))
            return *typed;
        ThrowWrongClass(other, expectedClassName);
    }

private:
    [[noreturn]] static void ThrowWrongClass(const TDataConvertModel& other, std::string_view expectedClassName);
};

// The class name of an object without its namespace, e.g. "TConvertTypeOptions".
std::string ClassNameOf(const TObject& object);

// Loading reads through the session reader on the absolute path; saving writes on the path as given.
std::string AbsoluteModelPath(const std::string& fileName);

}  // namespace corvantis
