// What the widget tests and the screenshot program share: a settings home of their own, the test
// servers, and the user's actions (typing, clicking, answering message boxes) through QTest.
#pragma once

#include "periphery/UFindControl.h"
#include "support/USshTestServer.h"
#include "support/UTestServers.h"

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QAction;
class QMenu;
class QSpinBox;
class QTabWidget;

namespace corvantis {
class TDBLogonForm;
class TDBToDBLogonForm;
class TMainForm;
}

namespace corvantis::test {

// XDG_CONFIG_HOME and XDG_DOCUMENTS_DIR point into a temporary folder while this lives; the
// previous values come back afterwards.
class TUiTestHome {
public:
    TUiTestHome();
    ~TUiTestHome();
    TUiTestHome(const TUiTestHome&) = delete;
    TUiTestHome& operator=(const TUiTestHome&) = delete;
    QString Path() const { return m_dir.path(); }
    QString ConfigFolder() const { return m_dir.path() + "/config"; }

private:
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_oldConfig;
    std::optional<QByteArray> m_oldDocuments;
};

struct TUiServers {
    TServerSettings postgres;
    TServerSettings mysql;
};
// From the variables of scripts/servers.sh; empty when they are missing.
std::optional<TUiServers> UiServers();

// The control of that objectName, or an exception naming it (the test then fails).
template <class TControl>
TControl* Control(const QWidget& form, const char* name)
{
    return FindControl<TControl>(form, name);
}

// What a user does.
void TypeText(QLineEdit* edit, const QString& text);   // replaces the text
void TypeText(QComboBox* box, const QString& text);    // an editable combo box
void TypeNumber(QSpinBox* spin, int value);
void Click(QAbstractButton* button);
void SetChecked(QCheckBox* check, bool checked);       // clicks when it differs
void ChooseTab(QTabWidget* tabs, int index);           // clicks the tab
// Opens the box's drop-down list and clicks the item of that text; raises when it has none.
void ChooseItem(QComboBox* box, const QString& text);

// Clicks the entry as soon as the menu shows: for a menu that runs its own event loop once a
// button opens it (call this first, then click the button).
void ChooseWhenShown(QMenu* menu, QAction* entry);

// Processes events until condition holds; raises naming what it waited for after the timeout.
void WaitUntil(const std::function<bool()>& condition, const char* what, int timeoutMs = 15000);

// Waits until a message box (of that objectName, when given) is shown; null after the timeout.
QMessageBox* WaitForMessageBox(const char* objectName = nullptr, int timeoutMs = 15000);
// The box's text; then the button is clicked.
QString AnswerMessageBox(QMessageBox* box, QMessageBox::StandardButton button = QMessageBox::Ok);
// Closes every visible message box (a test that failed half-way leaves none behind).
void CloseMessageBoxes();

// The logon dialogs filled with a test server's settings; password replaces the server's.
void FillPostgresLogon(TDBLogonForm& form, const TServerSettings& server, const std::optional<QString>& password = {});
void FillMysqlLogon(TDBLogonForm& form, const TServerSettings& server, const std::optional<QString>& password = {});
void FillMysqlSSHPage(TDBLogonForm& form, const TSshServerSettings& ssh);
// Clicks Connect and waits until the logon has ended; answers the status text.
QString ConnectAndWait(TDBLogonForm& form, int timeoutMs = 30000);
// Logs on to both test servers through the two-database dialog's pages (Ok is left to the caller).
void LogOnBothSides(TDBToDBLogonForm& dialog, const TUiServers& servers);
// Shows the main window, logs on to both test servers through its logon dialog, clicks Connect and
// closes the start dialog when it shows: the window is then logged on and nothing modal is open.
void LogOnMainForm(TMainForm& main, const TUiServers& servers);

}  // namespace corvantis::test

// In a widget test: fails (under the test command) or skips when the test servers are not configured.
#define CORVANTIS_UI_REQUIRE_SERVERS()                                                   \
    do {                                                                                 \
        if (!::corvantis::test::UiServers()) {                                           \
            if (::corvantis::test::ServersRequired())                                    \
                QFAIL(::corvantis::test::kNoServersMessage);                             \
            QSKIP(::corvantis::test::kNoServersMessage);                                 \
        }                                                                                \
    } while (false)

#define CORVANTIS_UI_REQUIRE_SSH_SERVER()                                                \
    do {                                                                                 \
        CORVANTIS_UI_REQUIRE_SERVERS();                                                  \
        if (const char* skip = std::getenv("CORVANTIS_SSH_SKIP"); skip && *skip)         \
            QSKIP(skip);                                                                 \
        if (!::corvantis::test::SshServer()) {                                           \
            if (::corvantis::test::ServersRequired())                                    \
                QFAIL(::corvantis::test::kNoSshServerMessage);                           \
            QSKIP(::corvantis::test::kNoSshServerMessage);                               \
        }                                                                                \
    } while (false)
