/*
 * Keeps a count of running calls in g_depth: a nested call, or a call with no page, just runs its
 * work in place. An outer call disables the window, hands the work to RunInBackground and spins a
 * local event loop until the completion callback quits it.
 */
#include "wizard/UServerCall.h"

#include "base/UErrors.h"
#include "periphery/UBackgroundCall.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace corvantis {

namespace {

int g_depth = 0;

}  // namespace

bool ServerCallRunning()
{
    return g_depth > 0;
}

void CallServer(QWidget* page, const std::function<void()>& work)
{
    if (g_depth > 0 || !page) {
        work();
        return;
    }
    ++g_depth;
    // This is a QPointer because the window may be destroyed while the loop processes events; in
    // that case it is not enabled again.
    QPointer<QWidget> window = page->window();
    const bool wasEnabled = window->isEnabled();
    window->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    QEventLoop loop;
    QString error;
    bool ended = false;
    RunInBackground(&loop, work, [&](const QString& message) {
        error = message;
        ended = true;
        loop.quit();
    });
    // If the callback has already run by the time RunInBackground returns, ended skips the loop,
    // which would otherwise wait for a quit that was already sent.
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    QApplication::restoreOverrideCursor();
    if (window)
        window->setEnabled(wasEnabled);
    // The depth drops before the throw, so that a later call is not taken for a nested one.
    --g_depth;
    if (!error.isEmpty())
        throw EConvertError(error.toStdString());
}

}  // namespace corvantis
