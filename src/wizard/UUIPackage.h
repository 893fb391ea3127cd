// UI packages: the named controls one piece of a wizard page needs, found on the form they are bound to.
//
// A package derives TPartUIPackage, overrides Bind and looks its controls up by objectName with
// Mandatory (raises "Can not find '<name>' in '<form>'") or Optional (null when absent):
//
//   class TFooUIPackage : public TPartUIPackage {
//   public:
//       void Bind(QWidget& form) override
//       {
//           TPartUIPackage::Bind(form);
//           cbbFoo = Mandatory<QComboBox>(form, "cbbFoo");
//           btnBar = Optional<QPushButton>(form, "btnBar");
//       }
//       QComboBox* cbbFoo = nullptr;
//       QPushButton* btnBar = nullptr;
//   };
//   CORVANTIS_REGISTER_CLASS(UFooUIPackage, TFooUIPackage);   // when the session factory names it
//
// Controllers receive their package as TUIPackage and take their class with PackageAs, which raises
// the "Cast Error: " text for a package of another class.
#pragma once

#include "base/URttiUtil.h"
#include "periphery/UFindControl.h"

#include <QWidget>

#include <string>
#include <string_view>

namespace corvantis {

class TUIPackage : public TObject {
public:
    // Looks the package's controls up on the form; the form outlives the package's use.
    virtual void Bind(QWidget& form) { m_form = &form; }
    // The form the package was bound to last (null before binding).
    QWidget* Form() const { return m_form; }

protected:
    template <class TControl>
    static TControl* Mandatory(const QWidget& form, const char* name)
    {
        return FindControl<TControl>(form, name);
    }
    template <class TControl>
    static TControl* Optional(const QWidget& form, const char* name)
    {
        return form.findChild<TControl*>(QString::fromLatin1(name));
    }

private:
    QWidget* m_form = nullptr;
};

// Base of every page-part package; a bare one is the empty package of a kind without that part.
class TPartUIPackage : public TUIPackage {};

// "Cast Error: TPartUIPackage to <expected>, Real type: <class of package>"
std::string PackageCastErrorText(const TUIPackage& package, std::string_view expectedClassName);

template <class T>
T& PackageAs(TUIPackage& package, std::string_view expectedClassName)
{
    if (auto* typed = dynamic_cast<T*>(&package))
        return *typed;
    throw EConvertError(PackageCastErrorText(package, expectedClassName));
}

}  // namespace corvantis
