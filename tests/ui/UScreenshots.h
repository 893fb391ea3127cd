// The screenshot program's pieces: a book that saves widgets as PNG files named after the form's
// class and the state, and scenes that register themselves (one file a part of the program) and run
// in the order of their names.
#pragma once

#include "ui/UUiTestSupport.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace corvantis {
class TConvertWizard;
}

namespace corvantis::test {

class TScreenshots {
public:
    TScreenshots(QString folder, TUiServers servers) : m_folder(std::move(folder)), m_servers(std::move(servers)) {}

    // Saves the widget as <name>.png (after letting layouts and palettes settle).
    void Save(QWidget& widget, const QString& name);
    // Saves the wizard's window once the page it shows now has had its turn of the event loop.
    void Save(TConvertWizard& wizard, const QString& name);
    // The visible message box of that objectName, saved and answered; raises naming what is shown
    // instead when there is none.
    void SaveMessageBox(const char* objectName, const QString& name, QMessageBox::StandardButton answer = QMessageBox::Ok);

    const TUiServers& Servers() const { return m_servers; }
    const QString& Folder() const { return m_folder; }
    int Count() const { return m_count; }

private:
    QString m_folder;
    TUiServers m_servers;
    int m_count = 0;
};

using TScreenshotScene = std::function<void(TScreenshots&)>;

// A static object of this kind adds a scene to the program:
//   const TScreenshotSceneRegistration registration("30-wizards", [](TScreenshots& shots) { ... });
struct TScreenshotSceneRegistration {
    TScreenshotSceneRegistration(const char* name, TScreenshotScene scene);
};

// Shows the widget and gives it its natural size.
void ShowSized(QWidget& widget);

}  // namespace corvantis::test
