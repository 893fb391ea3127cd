// Finds a form's control by its objectName, in the one place a form binds its controls; a missing
// control (or one of another kind) fails there, loudly, instead of as a null pointer later.
#pragma once

#include "base/UErrors.h"

#include <QWidget>

#include <string>

namespace corvantis {

// Raises EConvertError "Can not find '<name>' in '<form's objectName>'".
template <class TControl>
TControl* FindControl(const QWidget& form, const char* name)
{
    if (auto* control = form.findChild<TControl*>(QString::fromLatin1(name)))
        return control;
    throw EConvertError("Can not find '" + std::string(name) + "' in '" + form.objectName().toStdString() + "'");
}

}  // namespace corvantis
