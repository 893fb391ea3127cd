/*
 * Wraps event delivery so an exception thrown by any handler is reported over the active window;
 * the event then counts as unhandled (false) and the event loop goes on.
 */
#include "periphery/UGuiApplication.h"

#include "periphery/UUiErrorHandler.h"

#include <exception>

namespace corvantis {

TGuiApplication::TGuiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuiApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleUiError(activeWindow(), QString::fromStdString(e.what()));
    } catch (...) {
        HandleUiError(activeWindow(), "Unknown error.");
    }
    return false;
}

}  // namespace corvantis
