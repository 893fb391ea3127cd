// Runs a call that talks to a server off the window thread and hands its outcome back to the window.
#pragma once

#include <QString>

#include <functional>

class QObject;
class QThread;

namespace corvantis {

// The outcome of a background call: the message of the error that escaped the work, "" when it
// ran through.
using TBackgroundDone = std::function<void(const QString& error)>;

// Runs work on a thread of its own, then done on the thread of context (queued, never inside
// work's thread). When context is destroyed first, done is not called. work must not touch
// widgets; whatever it produces travels through variables done reads afterwards. Answers the
// thread, which frees itself once finished: a caller that must outlive the work (it owns what the
// work uses) keeps it in a QPointer and waits for it before it goes.
QThread* RunInBackground(QObject* context, std::function<void()> work, TBackgroundDone done);

}  // namespace corvantis
