#include "periphery/UBackgroundCall.h"

#include <QObject>
#include <QThread>

#include <exception>
#include <memory>

namespace corvantis {

QThread* RunInBackground(QObject* context, std::function<void()> work, TBackgroundDone done)
{
    auto error = std::make_shared<QString>();
    QThread* thread = QThread::create([error, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            *error = QString::fromStdString(e.what());
            if (error->isEmpty())
                *error = "Unknown error.";
        } catch (...) {
            *error = "Unknown error.";
        }
    });
    // finished is sent from the worker thread: the receiver's thread runs done, and the thread
    // object (living on the window thread) is freed once it has stopped.
    QObject::connect(thread, &QThread::finished, context, [error, done = std::move(done)] { done(*error); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

}  // namespace corvantis
