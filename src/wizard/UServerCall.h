// Runs a question to a database server from a page off the window thread, and waits for it.
#pragma once

#include <functional>

class QWidget;

namespace corvantis {

// Runs work on a thread of its own while page's window is disabled and shows the wait cursor; the
// window thread keeps processing events (painting, moving) until work has ended, then the window is
// enabled again. An error that escaped work is raised again here, as EConvertError with its
// message. Pages call this for every dictionary question, sample read and refresh, so that their
// code stays in order while no server call runs on the window thread. Nested calls run directly.
void CallServer(QWidget* page, const std::function<void()>& work);

// True while a CallServer runs (the window is then not editable).
bool ServerCallRunning();

}  // namespace corvantis
