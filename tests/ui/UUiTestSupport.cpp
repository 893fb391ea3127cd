/*
 * Helpers that drive Qt widgets the way a user would: text is typed through key events, buttons,
 * tabs and list items are clicked with mouse events at their centres, and waiting goes through the
 * event loop with timeouts that throw. TUiTestHome points the XDG config and documents variables
 * at folders under its own directory for as long as it lives, then puts the old values back. The
 * logon helpers fill the Postgres and MySQL forms field by field, press connect and check the
 * status text; LogOnMainForm builds on LogOnBothSides and then closes the start dialog.
 */
#include "ui/UUiTestSupport.h"

#include "db/ui/UDBLogonForm.h"
#include "db/ui/UDBToDBLogonForm.h"
#include "mainui/UMainForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <stdexcept>

namespace corvantis::test {

namespace {

std::optional<QByteArray> SwapVariable(const char* name, const QByteArray& value)
{
    // Returns nullopt when the variable was not set, so RestoreVariable can unset it rather than
    // leave an empty value.
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name))
        old = qgetenv(name);
    qputenv(name, value);
    return old;
}

void RestoreVariable(const char* name, const std::optional<QByteArray>& old)
{
    if (old)
        qputenv(name, *old);
    else
        qunsetenv(name);
}

}  // namespace

TUiTestHome::TUiTestHome()
{
    // The folders exist before the variables point at them.
    QDir().mkpath(ConfigFolder());
    QDir().mkpath(m_dir.path() + "/documents");
    m_oldConfig = SwapVariable("XDG_CONFIG_HOME", ConfigFolder().toUtf8());
    m_oldDocuments = SwapVariable("XDG_DOCUMENTS_DIR", (m_dir.path() + "/documents").toUtf8());
}

TUiTestHome::~TUiTestHome()
{
    RestoreVariable("XDG_CONFIG_HOME", m_oldConfig);
    RestoreVariable("XDG_DOCUMENTS_DIR", m_oldDocuments);
}

std::optional<TUiServers> UiServers()
{
    const auto postgres = PostgresServer();
    const auto mysql = MysqlServer();
    if (!postgres || !mysql)
        return std::nullopt;
    // Nullopt unless both servers are configured.
    return TUiServers{*postgres, *mysql};
}

void TypeText(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Select all plus Backspace clears the old text through key events, so the edit sees the same
    // editing a user would make.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void TypeText(QComboBox* box, const QString& text) { TypeText(box->lineEdit(), text); }

void TypeNumber(QSpinBox* spin, int value)
{
    spin->setFocus();
    // Ctrl+A selects the spin box text so the typed digits replace it; if the box ends with
    // another value, for instance when disabled, the error names its state and the value it holds.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::number(value));
    if (spin->value() != value)
        throw EConvertError("The spin box " + spin->objectName().toStdString() + (spin->isEnabled() ? "" : " (disabled)") + (spin->isVisible() ? "" : " (hidden)") + " holding " + std::to_string(spin->value()) + " did not take " +
                            std::to_string(value));
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

void SetChecked(QCheckBox* check, bool checked)
{
    // On the box itself: a check box reacts only to clicks on its box and its text.
    constexpr int kBoxCentre = 8;
    // Clicks only when the state differs, so calling with the current state does nothing.
    if (check->isChecked() != checked)
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(kBoxCentre, check->height() / 2));
}

void ChooseTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void ChooseItem(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    // A missing item throws at once instead of waiting for a popup.
    if (index < 0)
        throw std::runtime_error("no item " + text.toStdString() + " in " + box->objectName().toStdString());
    box->showPopup();
    QAbstractItemView* list = box->view();
    WaitUntil([list] { return list->isVisible(); }, "the drop-down list");
    const QModelIndex item = list->model()->index(index, box->modelColumn(), list->rootIndex());
    // Scrolling first puts the item's rectangle inside the viewport, so the click lands on it in a
    // long list.
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    // Returns only once the index is set and the popup has closed.
    WaitUntil([box, list, index] { return box->currentIndex() == index && !list->isVisible(); }, "the chosen item");
}

void ChooseWhenShown(QMenu* menu, QAction* entry)
{
    constexpr int kPollMs = 10;
    // A menu shown with exec blocks its caller, so this arms a timer beforehand; it polls every 10
    // ms, and being a child of the menu it goes away with it.
    auto* poll = new QTimer(menu);
    QObject::connect(poll, &QTimer::timeout, menu, [menu, entry, poll] {
        if (!menu->isVisible())
            return;
        poll->stop();
        // Stopped and deleted before the click, so the entry is chosen only once.
        poll->deleteLater();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    });
    poll->start(kPollMs);
}

void WaitUntil(const std::function<bool()>& condition, const char* what, int timeoutMs)
{
    // qWaitFor keeps handling events while polling, so widgets update during the wait.
    if (!QTest::qWaitFor(condition, timeoutMs))
        throw EConvertError(std::string("Timed out waiting for ") + what);
}

QMessageBox* WaitForMessageBox(const char* objectName, int timeoutMs)
{
    // A null objectName matches any visible box; on timeout null is returned rather than an
    // exception thrown.
    QMessageBox* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible() && (!objectName || box->objectName() == objectName)) {
                    found = box;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QString AnswerMessageBox(QMessageBox* box, QMessageBox::StandardButton button)
{
    // The text is read before the click, which may close and delete the box; without the asked-for
    // button the box is rejected.
    const QString text = box->text();
    if (QAbstractButton* chosen = box->button(button))
        Click(chosen);
    else
        box->reject();
    return text;
}

void CloseMessageBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            box->reject();
    }
}

namespace {

void FillConnection(TDBLogonForm& form, const char* serverEdit, const char* portEdit, const TServerSettings& server,
                    const std::optional<QString>& password)
{
    TypeText(Control<QLineEdit>(form, serverEdit), QString::fromStdString(server.host));
    TypeText(Control<QLineEdit>(form, portEdit), QString::number(server.port));
    TypeText(Control<QLineEdit>(form, "edUsername"), QString::fromStdString(server.user));
    TypeText(Control<QLineEdit>(form, "edPassword"), password.value_or(QString::fromStdString(server.password)));
    TypeText(Control<QComboBox>(form, "cbbDatabase"), QString::fromStdString(server.database));
}

}  // namespace

void FillPostgresLogon(TDBLogonForm& form, const TServerSettings& server, const std::optional<QString>& password)
{
    FillConnection(form, "edServer", "edtPort", server, password);
}

void FillMysqlLogon(TDBLogonForm& form, const TServerSettings& server, const std::optional<QString>& password)
{
    // The connection tab is chosen first, because clicks and keys need its fields shown.
    ChooseTab(Control<QTabWidget>(form, "pgc1"), 0);
    FillConnection(form, "edServer", "edPort", server, password);
}

void FillMysqlSSHPage(TDBLogonForm& form, const TSshServerSettings& ssh)
{
    ChooseTab(Control<QTabWidget>(form, "pgc1"), 1);
    SetChecked(Control<QCheckBox>(form, "chkUseSSH"), true);
    TypeText(Control<QLineEdit>(form, "edSSHHost"), QString::fromStdString(ssh.host));
    TypeNumber(Control<QSpinBox>(form, "seSSHPort"), ssh.port);
    TypeText(Control<QLineEdit>(form, "edSSHUserName"), QString::fromStdString(ssh.user));
    TypeText(Control<QLineEdit>(form, "edSSHPassword"), QString::fromStdString(ssh.password));
}

QString ConnectAndWait(TDBLogonForm& form, int timeoutMs)
{
    Click(Control<QPushButton>(form, "btnConnect"));
    // Waits until the form stops being busy, then hands the status line to the caller to judge.
    WaitUntil([&] { return !form.IsBusy(); }, "the end of a logon", timeoutMs);
    return Control<QLabel>(form, "lblConnect")->text();
}

void LogOnBothSides(TDBToDBLogonForm& dialog, const TUiServers& servers)
{
    auto* pages = Control<QTabWidget>(dialog, "pgcDB");
    ChooseTab(pages, 0);
    FillPostgresLogon(dialog.SourceForm(), servers.postgres);
    // Anything other than Connected. aborts with the status text, before the target is tried.
    if (const QString status = ConnectAndWait(dialog.SourceForm()); status != "Connected.")
        throw EConvertError("The source logon ended with " + status.toStdString());
    ChooseTab(pages, 1);
    FillMysqlLogon(dialog.TargetForm(), servers.mysql);
    if (const QString status = ConnectAndWait(dialog.TargetForm()); status != "Connected.")
        throw EConvertError("The target logon ended with " + status.toStdString());
}

void LogOnMainForm(TMainForm& main, const TUiServers& servers)
{
    main.show();
    // The form may already be logged on, or it shows its logon dialog; either state ends the wait.
    WaitUntil([&] { return main.IsLoggedOn() || main.LogonForm().isVisible(); }, "the logon dialog");
    if (!main.IsLoggedOn()) {
        LogOnBothSides(main.LogonForm(), servers);
        Click(Control<QPushButton>(main.LogonForm(), "btConnect"));
        WaitUntil([&] { return main.IsLoggedOn(); }, "the logon");
    }
    // The start dialog shows once per run, right after the first logon.
    QTest::qWait(100);
    // After 100 ms, whatever modal widget is active is closed, and the wait ends only when none is
    // left.
    if (QWidget* start = QApplication::activeModalWidget())
        start->close();
    WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }, "the start dialog to close");
}

}  // namespace corvantis::test
