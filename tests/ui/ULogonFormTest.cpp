// The PostgreSQL and MySQL logon dialogs on their own: controls, first use, use modes, validation,
// failed and slow logons, the database list and the SSH host-key question, against the test servers.
#include "db/UUniConnection.h"
#include "db/ui/UDBLogonForm.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "periphery/UShellOpen.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace corvantis::test {

namespace {

// One expected control of a logon dialog: its object name, the widget class IsKind must confirm,
// and the text of the label that has it as buddy.
struct TControlCase {
    const char* name;
    const char* kind;    // "edit", "combo", "check", "spin", "button", "label"
    const char* label;   // the buddy label's text without its access key, "" for none
};

// The Postgres dialog's port edit is expected as edtPort, while the MySQL list below expects
// edPort. Each name is looked up exactly as written.
constexpr TControlCase kPostgresControls[] = {
    {"cbbRecentDatabases", "combo", "Recent Databases"}, {"edServer", "edit", "Server"},
    {"edtPort", "edit", "Port"}, {"edUsername", "edit", "Username"}, {"edPassword", "edit", "Password"},
    {"chkSavePassword", "check", ""}, {"cbbDatabase", "combo", "Database"}, {"chkUseUnicode", "check", ""},
    {"btnConnect", "button", ""}, {"btnHelp", "button", ""}, {"lblConnect", "label", ""},
};

// The MySQL dialog has everything the Postgres one has plus the SSH page's controls. Two different
// edits both carry the label "Password" here, and each is matched through its own buddy label.
constexpr TControlCase kMysqlControls[] = {
    {"cbbRecentDatabases", "combo", "Recent Databases"}, {"edServer", "edit", "MySQL Host Address"},
    {"edPort", "edit", "Port"}, {"edUsername", "edit", "Username"}, {"edPassword", "edit", "Password"},
    {"chkSavePassword", "check", ""}, {"cbbDatabase", "combo", "Database"}, {"chkUseUnicode", "check", ""},
    {"chkUseSSH", "check", ""}, {"edSSHHost", "edit", "SSH Host Address"}, {"seSSHPort", "spin", "SSH Port"},
    {"edSSHUserName", "edit", "User name"}, {"edSSHPassword", "edit", "Password"},
    {"chkSSHSavePassword", "check", ""}, {"btnConnect", "button", ""}, {"btnHelp", "button", ""},
    {"lblConnect", "label", ""},
};

// Any kind string other than the first five, "label" included, is checked as a QLabel. A misspelt
// kind therefore tests for a label.
bool IsKind(QWidget* control, const QString& kind)
{
    if (kind == "edit")
        return qobject_cast<QLineEdit*>(control);
    if (kind == "combo")
        return qobject_cast<QComboBox*>(control);
    if (kind == "check")
        return qobject_cast<QCheckBox*>(control);
    if (kind == "spin")
        return qobject_cast<QSpinBox*>(control);
    if (kind == "button")
        return qobject_cast<QPushButton*>(control);
    return qobject_cast<QLabel*>(control);
}

// Searches all labels in the form, not only siblings, and returns the first whose buddy is the
// control. Returns null when no label points at it.
QLabel* BuddyLabelOf(QWidget& form, QWidget* control)
{
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return label;
    }
    return nullptr;
}

// The status label's text colour, compared after a logon to tell success from failure.
QColor StatusColor(TDBLogonForm& form)
{
    return Control<QLabel>(form, "lblConnect")->palette().color(QPalette::WindowText);
}

// A TCP port that takes connections and never answers: a logon to it hangs until the port closes.
class TSilentServer {
public:
    // Binding loopback with port zero, left by the value-initialised address, lets the system pick
    // a free port. getsockname then reads that port back. listen lets the kernel complete
    // connections that are never accepted, so a client waits for a reply that never comes.
    TSilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_socket, 4) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw EConvertError("Cannot listen on a local port");
        m_port = ntohs(address.sin_port);
    }
    ~TSilentServer() { Close(); }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;
    int Port() const { return m_port; }
    // Waiting clients get a reset.
    void Close()
    {
        // Close can run twice: after the first call the socket is -1. The destructor after an
        // explicit Close therefore does nothing.
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace

// Each private slot is a Qt Test function. Qt Test runs init before each one and cleanup after it,
// so every test starts with a fresh home and no logon.
class TLogonFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    // Replaced by every ShowForm call. Tests that show a second dialog therefore stop using the
    // reference to the first.
    std::unique_ptr<TDBLogon> m_logon;

    // A logon procedure of its own (its connection, option and tunnel) and its dialog, shown.
    TDBLogonForm& ShowForm(const char* typeName, TFormUseMode mode = TFormUseMode::fumSingleLogon)
    {
        m_logon = TDBObjectFactory::CreateDBLogon(typeName);
        // The reference form of dynamic_cast throws std::bad_cast if the logon's form is not a
        // TDBLogonForm, instead of returning null.
        auto& form = dynamic_cast<TDBLogonForm&>(m_logon->GetLogonForm());
        form.SetFormUseMode(mode);
        form.show();
        return form;
    }

private slots:
    void init() { m_home = std::make_unique<TUiTestHome>(); }

    // Open message boxes are closed first so one left by a failed check does not block the next
    // test. The URL opener set by the help test is cleared before the logon and then the home are
    // released.
    void cleanup()
    {
        CloseMessageBoxes();
        SetUrlOpener({});
        m_logon.reset();
        m_home.reset();
    }

    void everyControlHasItsNameKindAndLabel()
    {
        // Copies each constant array into a vector so both dialogs are checked by one loop over
        // type name and expected controls.
        for (const auto& [typeName, cases] :
             {std::pair{"Postgres", std::vector<TControlCase>(std::begin(kPostgresControls), std::end(kPostgresControls))},
              std::pair{"Mysql", std::vector<TControlCase>(std::begin(kMysqlControls), std::end(kMysqlControls))}}) {
            TDBLogonForm& form = ShowForm(typeName);
            for (const TControlCase& control : cases) {
                auto* widget = form.findChild<QWidget*>(control.name);
                QVERIFY2(widget, control.name);
                QVERIFY2(IsKind(widget, control.kind), control.name);
                // An empty label string means the control has no buddy label to check.
                if (*control.label) {
                    QLabel* label = BuddyLabelOf(form, widget);
                    QVERIFY2(label, control.name);
                    // The access-key marker is dropped, so a label shown as "&Server" compares
                    // equal to "Server".
                    QCOMPARE(label->text().remove('&'), QString(control.label));
                }
            }
            QCOMPARE(Control<QLineEdit>(form, "edPassword")->echoMode(), QLineEdit::Password);
        }
        // Only the MySQL dialog has the tab widget with a MySQL page and an SSH page.
        TDBLogonForm& mysql = ShowForm("Mysql");
        const auto* pages = Control<QTabWidget>(mysql, "pgc1");
        QCOMPARE(pages->tabText(0), QString("MySQL"));
        QCOMPARE(pages->widget(0)->objectName(), QString("tsMysql"));
        QCOMPARE(pages->tabText(1), QString("SSH"));
        QCOMPARE(pages->widget(1)->objectName(), QString("tsSSH"));
    }

    // The fresh home from init means nothing was saved before, so the recent-database list is
    // empty and each field shows its built-in default.
    void firstUseFillsTheDefaults()
    {
        TDBLogonForm& mysql = ShowForm("Mysql");
        QCOMPARE(Control<QComboBox>(mysql, "cbbRecentDatabases")->count(), 0);
        QCOMPARE(Control<QLineEdit>(mysql, "edUsername")->text(), QString("root"));
        QCOMPARE(Control<QLineEdit>(mysql, "edPassword")->text(), QString());
        QCOMPARE(Control<QLineEdit>(mysql, "edServer")->text(), QString("localhost"));
        QCOMPARE(Control<QLineEdit>(mysql, "edPort")->text(), QString("3306"));
        QCOMPARE(Control<QComboBox>(mysql, "cbbDatabase")->currentText(), QString());
        QVERIFY(Control<QCheckBox>(mysql, "chkUseUnicode")->isChecked());
        QCOMPARE(Control<QSpinBox>(mysql, "seSSHPort")->value(), 22);
        // The SSH host edit starts disabled.
        QVERIFY(!Control<QLineEdit>(mysql, "edSSHHost")->isEnabled());

        TDBLogonForm& postgres = ShowForm("Postgres");
        QCOMPARE(Control<QLineEdit>(postgres, "edServer")->text(), QString("localhost"));
        QCOMPARE(Control<QLineEdit>(postgres, "edtPort")->text(), QString("5432"));
        QCOMPARE(Control<QComboBox>(postgres, "cbbDatabase")->currentText(), QString("postgres"));
    }

    void useModesSetCaptionsTextsAndVisibility()
    {
        TDBLogonForm& form = ShowForm("Postgres", TFormUseMode::fumSingleLogon);
        QCOMPARE(form.windowTitle(), QString("Logon - Corvantis"));
        QCOMPARE(Control<QPushButton>(form, "btnConnect")->text(), QString("Connect"));
        QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QString("Not Connected."));

        // The width in single-logon mode is kept to show that the longer "Test Connection" text
        // widens the button. QTRY lets the layout catch up on the event loop.
        const int connectWidth = Control<QPushButton>(form, "btnConnect")->width();
        form.SetFormUseMode(TFormUseMode::fumConfig);
        QCOMPARE(Control<QPushButton>(form, "btnConnect")->text(), QString("Test Connection"));
        QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QString());
        QTRY_VERIFY(Control<QPushButton>(form, "btnConnect")->width() > connectWidth);

        // Switch-logon mode hides the connect button, help button and status label. Multi-logon
        // mode must show them again, so the order of these two modes matters.
        form.SetFormUseMode(TFormUseMode::fumSwitchLogon);
        for (const char* hidden : {"btnConnect", "btnHelp", "lblConnect"})
            QVERIFY2(Control<QWidget>(form, hidden)->isHidden(), hidden);
        form.SetFormUseMode(TFormUseMode::fumMultiLogon);
        for (const char* shown : {"btnConnect", "btnHelp", "lblConnect"})
            QVERIFY2(!Control<QWidget>(form, shown)->isHidden(), shown);
    }

    void configModeReportsSuccess()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TDBLogonForm& form = ShowForm("Postgres", TFormUseMode::fumConfig);
        FillPostgresLogon(form, UiServers()->postgres);
        // Config mode reports success in its own words and, per the check below, keeps the dialog
        // open.
        QCOMPARE(ConnectAndWait(form), QString("Successful!"));
        QCOMPARE(StatusColor(form), QColor(0, 128, 0));
        QVERIFY(form.isVisible());   // only a single logon closes the dialog
    }

    void aSuccessfulSingleLogonClosesTheDialog()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TDBLogonForm& form = ShowForm("Mysql", TFormUseMode::fumSingleLogon);
        FillMysqlLogon(form, UiServers()->mysql);
        QCOMPARE(ConnectAndWait(form), QString("Connected."));
        // The dialog closes after the status has been set, so visibility is polled rather than
        // checked once.
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void aWrongPasswordShowsCannotConnectAndTheServersMessage()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        // Runs the same failure for both servers. Each gets a new dialog from ShowForm, so the
        // first one's state does not carry over.
        for (const char* typeName : {"Postgres", "Mysql"}) {
            TDBLogonForm& form = ShowForm(typeName);
            if (QString(typeName) == "Postgres")
                FillPostgresLogon(form, UiServers()->postgres, QString("not the password"));
            else
                FillMysqlLogon(form, UiServers()->mysql, QString("not the password"));
            QCOMPARE(ConnectAndWait(form), QString("Cannot Connect."));
            QCOMPARE(StatusColor(form), QColor(255, 0, 0));
            QMessageBox* box = WaitForMessageBox("ErrorMessageDlg");
            QVERIFY(box);
            const QString message = AnswerMessageBox(box);
            // The two servers word a rejected password differently: PostgreSQL says "password
            // authentication failed" and MySQL "Access denied". Either is accepted.
            QVERIFY2(message.contains("password authentication failed") || message.contains("Access denied"),
                     qPrintable(message));
            QVERIFY(form.isVisible());
        }
    }

    void validationNamesTheMissingField()
    {
        TDBLogonForm& postgres = ShowForm("Postgres");
        TypeText(Control<QLineEdit>(postgres, "edServer"), "");
        Click(Control<QPushButton>(postgres, "btnConnect"));
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Please input Server."));
        // Not busy after the message shows that validation stopped the logon before any connection
        // attempt.
        QVERIFY(!postgres.IsBusy());

        TDBLogonForm& mysql = ShowForm("Mysql");
        auto* pages = Control<QTabWidget>(mysql, "pgc1");
        ChooseTab(pages, 1);
        SetChecked(Control<QCheckBox>(mysql, "chkUseSSH"), true);
        struct TStep {
            const char* field;
            const char* value;   // typed after the message, so that the next check is reached
            const char* message;
        };
        constexpr TStep kSteps[] = {{"edSSHHost", "127.0.0.1", "Please input SSH Host Address."},
                                    {"edSSHUserName", "someone", "Please input SSH Username."},
                                    {"edSSHPassword", "secret", "Please input SSH Password."}};
        for (const TStep& step : kSteps) {
            // Two spaces count as missing input, as the expected message shows. The connect button
            // is pressed from the first tab, so the check also proves the dialog switches to the
            // SSH tab holding the empty field.
            TypeText(Control<QLineEdit>(mysql, step.field), "  ");
            ChooseTab(pages, 0);
            Click(Control<QPushButton>(mysql, "btnConnect"));
            QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString(step.message));
            QCOMPARE(pages->currentIndex(), 1);
            // Fills the field with a real value so that the next step gets past this check and
            // reaches the next field. The steps follow the order in which the dialog checks them.
            TypeText(Control<QLineEdit>(mysql, step.field), step.value);
        }
    }

    void theDatabaseBoxListsTheServersDatabases()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        struct TCase {
            const char* typeName;
            const char* expected;   // one name the list must hold
        };
        for (const TCase& c : {TCase{"Postgres", "postgres"}, TCase{"Mysql", "information_schema"}}) {
            TDBLogonForm& form = ShowForm(c.typeName);
            if (QString(c.typeName) == "Postgres")
                FillPostgresLogon(form, UiServers()->postgres);
            else
                FillMysqlLogon(form, UiServers()->mysql);
            auto* box = Control<QComboBox>(form, "cbbDatabase");
            const QString typed = box->currentText();
            // Clicks eight pixels inside the right edge, where the drop-down arrow is, as a user
            // would. Filling the list needs a round trip to the server, hence the 20-second wait.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
            QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 20000);
            QVERIFY(box->findText(c.expected) >= 0);
            // Listing the databases keeps the typed choice, and the status still reads "Not
            // Connected.", so fetching the list does not count as a logon.
            QCOMPARE(box->currentText(), typed);   // the typed database stays chosen
            QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QString("Not Connected."));
            // Closed before the next ShowForm so the open popup does not linger over the next
            // dialog.
            box->hidePopup();
        }
    }

    void aMysqlLogonWithoutDatabaseTakesAUserSchema()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TDBLogonForm& form = ShowForm("Mysql", TFormUseMode::fumMultiLogon);
        FillMysqlLogon(form, UiServers()->mysql);
        // An empty database box makes the logon pick a schema on its own. The checks require it to
        // be none of the three MySQL system schemas and to match the connection's database.
        TypeText(Control<QComboBox>(form, "cbbDatabase"), "");
        QCOMPARE(ConnectAndWait(form), QString("Connected."));
        const QString chosen = Control<QComboBox>(form, "cbbDatabase")->currentText();
        QVERIFY(!chosen.isEmpty());
        for (const char* system : {"information_schema", "performance_schema", "mysql"})
            QVERIFY(chosen != system);
        QCOMPARE(QString::fromStdString(m_logon->GetConnection().Database()), chosen);
    }

    void theHelpButtonOpensTheProvidersPage()
    {
        QList<QUrl> opened;
        // Captures every URL instead of opening it and reports success. cleanup clears this opener
        // afterwards.
        SetUrlOpener([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        for (const char* typeName : {"Postgres", "Mysql"}) {
            TDBLogonForm& form = ShowForm(typeName);
            Click(Control<QPushButton>(form, "btnHelp"));
        }
        // The dialogs are clicked in the order Postgres then MySQL, which fixes which captured URL
        // is checked against which help page. Both pages must exist as local files.
        QCOMPARE(opened.size(), 2);
        QVERIFY2(opened[0].toLocalFile().endsWith("/logon/postgresql_logon.html"), qPrintable(opened[0].toString()));
        QVERIFY2(opened[1].toLocalFile().endsWith("/logon/mysql_logon.html"), qPrintable(opened[1].toString()));
        for (const QUrl& url : opened)
            QVERIFY(QFileInfo::exists(url.toLocalFile()));
    }

    void aSlowLogonLeavesTheWindowResponsive()
    {
        TSilentServer silent;
        TDBLogonForm& form = ShowForm("Postgres");
        FillPostgresLogon(form, TServerSettings{"127.0.0.1", silent.Port(), "someone", "secret", "nothing"});
        int ticks = 0;
        // A 10 ms timer counts event-loop turns. Twenty ticks show the loop kept running for at
        // least about 200 ms while the logon hung.
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(10);
        Click(Control<QPushButton>(form, "btnConnect"));
        QVERIFY(form.IsBusy());
        QTRY_VERIFY(ticks >= 20);   // the event loop runs while the server keeps silent
        QVERIFY(form.IsBusy());
        QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QString("Connecting ..."));
        QVERIFY(!Control<QPushButton>(form, "btnConnect")->isEnabled());
        // Closing the listening socket resets the waiting client, so the logon fails. The long
        // timeout allows for the driver's own handling of the reset.
        silent.Close();
        QTRY_VERIFY_WITH_TIMEOUT(!form.IsBusy(), 40000);
        QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QString("Cannot Connect."));
        QVERIFY(WaitForMessageBox("ErrorMessageDlg"));
        QVERIFY(Control<QPushButton>(form, "btnConnect")->isEnabled());
    }

    void anUnknownSSHHostKeyIsAskedForOnce()
    {
        CORVANTIS_UI_REQUIRE_SSH_SERVER();
        TDBLogonForm& form = ShowForm("Mysql", TFormUseMode::fumMultiLogon);
        FillMysqlLogon(form, UiServers()->mysql);
        FillMysqlSSHPage(form, *SshServer());
        auto* connectButton = Control<QPushButton>(form, "btnConnect");

        // Cancel refuses the key: nothing is stored, the logon fails.
        Click(connectButton);
        // The first connection to the SSH server meets an unknown host key, so the dialog asks.
        // The 30-second timeout covers the SSH handshake.
        QMessageBox* question = WaitForMessageBox("SSHHostKeyDlg", 30000);
        QVERIFY(question);
        QVERIFY(question->text().startsWith("The authenticity of server can not be verified."));
        QVERIFY(question->text().contains("Fingerprint for the key received from server: SHA256:"));
        AnswerMessageBox(question, QMessageBox::Cancel);
        QTRY_VERIFY_WITH_TIMEOUT(!form.IsBusy(), 30000);
        QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QString("Cannot Connect."));
        QVERIFY(AnswerMessageBox(WaitForMessageBox("ErrorMessageDlg")).contains("was not accepted"));

        // OK stores it and connects.
        Click(connectButton);
        question = WaitForMessageBox("SSHHostKeyDlg", 30000);
        QVERIFY(question);
        AnswerMessageBox(question, QMessageBox::Ok);
        QTRY_VERIFY_WITH_TIMEOUT(!form.IsBusy(), 30000);
        QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QString("Connected."));
        QVERIFY(m_logon->GetConnection().Connected());

        // The next logon knows the key: it connects without asking.
        QCOMPARE(ConnectAndWait(form), QString("Connected."));
        QVERIFY(!WaitForMessageBox("SSHHostKeyDlg", 100));
        // Disconnects here because the SSH logon is left connected by the steps above.
        m_logon->Disconnect();
    }
};

CORVANTIS_UI_TEST(TLogonFormTest);

}  // namespace corvantis::test

#include "ULogonFormTest.moc"
