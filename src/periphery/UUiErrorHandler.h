// What happens to an error that escapes a window action: it is logged at error level (so it reaches
// the exception report file and the error memory log), shown in a message box, and the program goes on.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace corvantis {

// Logs the message, shows it over parent's window and clears the error memory log.
void HandleUiError(QWidget* parent, const QString& message);

// Runs action; an error escaping it goes to HandleUiError.
void RunGuarded(QWidget* parent, const std::function<void()>& action);

}  // namespace corvantis
