// The desktop program's application object: an error that escapes an event handler is reported
// through the UI error handler instead of ending the program.
#pragma once

#include <QApplication>

namespace corvantis {

class TGuiApplication : public QApplication {
    Q_OBJECT
public:
    TGuiApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace corvantis
