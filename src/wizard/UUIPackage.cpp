/*
 * Binding records the form and runs the lookup steps in declaration order, so contained packages
 * bind after earlier controls. A failed cast gets one fixed message.
 */
#include "wizard/UUIPackage.h"

#include "options/UDataConvertModel.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UPartUIPackage, TPartUIPackage);

void TUIPackage::Bind(QWidget& form)
{
    m_form = &form;
    for (const auto& step : m_steps)
        step(form);
}

void TUIPackage::Contains(TUIPackage& part)
{
    // Captures part by reference, so the contained package must live as long as this one binds.
    m_steps.push_back([&part](QWidget& form) { part.Bind(form); });
}

std::string PackageCastErrorText(const TUIPackage& package, std::string_view expectedClassName)
{
    return "Cast Error: TPartUIPackage to " + std::string(expectedClassName) + ", Real type: " +
           ClassNameOf(package);
}

}  // namespace corvantis
