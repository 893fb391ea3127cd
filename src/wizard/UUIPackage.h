// UI packages: the named controls one piece of a wizard page needs, found on the form they are bound to.
//
// A package derives TPartUIPackage and declares in its constructor, in order, each control it finds
// by objectName (Mandatory: raises "Can not find '<name>' in '<form>'"; Optional: null when absent)
// and the packages bound with it on the same form (Contains); Bind then finds them all:
//
//   class TFooUIPackage : public TPartUIPackage {
//   public:
//       TFooUIPackage()
//       {
//           Mandatory(cbbFoo, "cbbFoo");
//           Optional(btnBar, "btnBar");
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

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TUIPackage : public TObject {
public:
    TUIPackage() = default;
    // The declarations point into the package itself: a copy would fill the original's members.
    TUIPackage(const TUIPackage&) = delete;
    TUIPackage& operator=(const TUIPackage&) = delete;

    // Finds the declared controls and binds the contained packages on the form, in the order of
    // their declaration; the form outlives the package's use.
    virtual void Bind(QWidget& form);
    // The form the package was bound to last (null before binding).
    QWidget* Form() const { return m_form; }

protected:
    template <class TControl>
    void Mandatory(TControl*& member, const char* name)
    {
        m_steps.push_back([&member, name](QWidget& form) { member = FindControl<TControl>(form, name); });
    }
    template <class TControl>
    void Optional(TControl*& member, const char* name)
    {
        m_steps.push_back([&member, name](QWidget& form) { member = form.findChild<TControl*>(QString::fromLatin1(name)); });
    }
    // A package of its own, bound to the same form as this one.
    void Contains(TUIPackage& part);

private:
    QWidget* m_form = nullptr;
    std::vector<std::function<void(QWidget& form)>> m_steps;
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
