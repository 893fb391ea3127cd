// The page framework without servers: packages find their controls by name or say which is
// missing, controllers refuse packages of another class and unbound sub-controllers, validation
// stops at a failing sub-controller, views block their registered events, and the session factory
// gives every page form with its named controls.
#include "app/UDBToDBSessionObjectFactory.h"
#include "app/ui/USessionSaveDlg.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"
#include "wizard/UDataConvertController.h"
#include "wizard/USourceUIPackages.h"
#include "wizard/UWizardDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace corvantis::test {

namespace {

// A controller with a sub-controller that forgot to bind it.
class TForgetfulController : public TDataConvertController {
public:
    // The constructor adds a plain TDataConvertController as sub-controller but never overrides
    // InitUIForSubControllers. unboundSubControllersFailAtBinding relies on exactly this: BindUI
    // must raise an error naming TForgetfulController.
    TForgetfulController() { AddSubController(std::make_unique<TDataConvertController>()); }
};

// A controller whose validation answers what the test says.
class TAnsweringController : public TDataConvertController {
public:
    // The answer is fixed at construction. DoValidate hands it back and counts each call, so a
    // test can see whether validation reached this sub-controller at all.
    explicit TAnsweringController(bool answer) : m_answer(answer) {}
    bool DoValidate() override
    {
        ++asked;
        return m_answer;
    }
    // Number of DoValidate calls so far; 0 means validation never got here.
    int asked = 0;

private:
    bool m_answer;
};

// Two answering sub-controllers, added in this order: first answers false, second answers true.
// aFailingSubControllerStopsValidation reads both counters to see where Validate stopped.
class TParentController : public TDataConvertController {
public:
    TParentController()
    {
        // The static_cast is valid only if AddSubController returns the controller it was just
        // given; first and second are read through these pointers afterwards.
        first = static_cast<TAnsweringController*>(AddSubController(std::make_unique<TAnsweringController>(false)));
        second = static_cast<TAnsweringController*>(AddSubController(std::make_unique<TAnsweringController>(true)));
    }
    // Overriding the hook, even with an empty body, is the step TForgetfulController leaves out.
    void InitUIForSubControllers() override {}
    TAnsweringController* first;
    TAnsweringController* second;
};

// A controller that takes its package as a source schema package.
class TSchemaPackageController : public TDataConvertController {
public:
    // With a TPartUIPackage bound, PackageAs cannot treat it as a TSourceSchemaUIPackage.
    // aPackageOfAnotherClassIsACastError expects BindUI to end here with the cast error, so the
    // nullptr return is never reached in that test.
    std::unique_ptr<TDataConvertView> CreateView() override
    {
        PackageAs<TSourceSchemaUIPackage>("TSourceSchemaUIPackage");
        return nullptr;
    }
};

// Runs the action and returns what() of a std::exception it raises. When nothing is raised it
// returns "(no error)", so a QCOMPARE against an expected message fails and prints that text.
// Exceptions not derived from std::exception are not caught.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// One row of the factory check: the item type and role passed to NewWizardDialog, the objectName
// the form must carry, and the page's own controls beyond the step list and navigation buttons
// that every page has.
struct TPageCase {
    const char* itemType;
    const char* role;
    const char* formName;
    std::vector<const char*> controls;
};

// The nine item-type/role pairs the factory must build. Query has only a Source row here;
// Query/Dest is checked separately and must raise.
const TPageCase kPages[] = {
    {"Table", "Source", "OpenTableDlg", {"cbbSourceSchema", "chkShowViews", "cbbSourceTable", "grdData"}},
    {"Query", "Source", "OpenQueryDlg", {"edtSql", "tbWrap", "btnGetFields", "grdData"}},
    {"TableSet", "SourceSet", "SelectSourceDBSchemaDlg",
     {"cbbSourceSchema", "chkShowViews", "grdTableList", "btnSelectAll", "btnSelectNone"}},
    {"Table", "Dest", "SetTableDlg",
     {"cbbDestSchema", "cbbDestTable", "btnNewTable", "btnRefreshTables", "cbbLoadType", "cbbUpdateKey", "grdFields",
      "btnSelectAll", "btnSelectNone"}},
    {"TableSet", "DestSet", "SelectDestDBSchemaDlg", {"cbbDestSchema", "grdTableList", "rgConvertType"}},
    {"Table", "Summary", "PreviewSummaryDlg",
     {"memSummary", "grdPreview", "cbbConvertRows", "edtConvertRows", "edtSkipRows", "edtErrorsToAllow", "edtLogFile"}},
    {"TableSet", "Summary", "SimpleSummaryDlg",
     {"memSummary", "cbbConvertRows", "edtConvertRows", "edtSkipRows", "edtErrorsToAllow", "edtLogFile"}},
    {"Table", "Convert", "OutputDlg",
     {"btnBack", "btnStop", "btnClose", "btnSaveConfig", "btnView", "lblNotify", "pbConvert", "lblPercent",
      "lblMessage", "memOutput"}},
    {"TableSet", "Convert", "OutputAllDlg",
     {"btnStop", "btnSaveConfig", "pbBatch", "lblBatchPercent", "lblBatchMessage", "lblBatchNotify", "memOutput"}},
};

}  // namespace

class TWizardFrameworkTest : public QObject {
    Q_OBJECT

private slots:
    // A form with no children makes the package's first lookup fail. The message must name both
    // the control and the form's objectName.
    void aMissingControlIsNamedWithItsForm()
    {
        QWidget form;
        form.setObjectName("BlankDlg");
        TSourceSchemaUIPackage package;
        QCOMPARE(MessageOf([&] { package.Bind(form); }), std::string("Can not find 'lblSourceSchema' in 'BlankDlg'"));
    }

    void aPackageOfAnotherClassIsACastError()
    {
        TPartUIPackage empty;
        TSchemaPackageController controller;
        QCOMPARE(MessageOf([&] { controller.BindUI(empty); }),
                 std::string("Cast Error: TPartUIPackage to TSourceSchemaUIPackage, Real type: TPartUIPackage"));
    }

    void unboundSubControllersFailAtBinding()
    {
        TPartUIPackage empty;
        TForgetfulController controller;
        QCOMPARE(MessageOf([&] { controller.BindUI(empty); }),
                 std::string("Should inherited InitUIForSubControllers for TForgetfulController"));
    }

    // The first sub-controller answers false, so Validate must return false after asking it once
    // and must never ask the second: second->asked stays 0.
    void aFailingSubControllerStopsValidation()
    {
        TParentController parent;
        QVERIFY(!parent.Validate());
        QCOMPARE(parent.first->asked, 1);
        QCOMPARE(parent.second->asked, 0);
    }

    // The combo box reaches the view only through the connection below. RegisterEvent records each
    // control's event under "objectName.Event". While a TViewEventsDisabled lives, FireChange must
    // not reach the change event, neither from the signal nor from a direct call.
    void disabledEventsFireNothing()
    {
        QWidget page;
        auto* box = new QComboBox(&page);
        box->setObjectName("cbbThing");
        box->addItems({"a", "b", "c"});
        auto* check = new QCheckBox(&page);
        check->setObjectName("chkThing");
        TDataConvertView view(&page);
        int fired = 0;
        view.SetChangeEvent([&] { ++fired; });
        // This connection is the only path from the combo box to the view's change event, so fired
        // counts its emissions.
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [&view] { view.FireChange(); });
        view.RegisterEvent(box, "OnChange");
        view.RegisterEvent(check, "OnClick");
        // The names are the objectName plus the event name, listed in registration order.
        QCOMPARE(view.EventRegistry(), QStringList({"cbbThing.OnChange", "chkThing.OnClick"}));
        {
            // Inside this scope both the signal-driven FireChange (from setCurrentIndex(2)) and
            // the direct call must be swallowed, so fired must still be 0 after the block.
            TViewEventsDisabled quiet(&view);
            box->setCurrentIndex(2);
            view.FireChange();
        }
        QCOMPARE(fired, 0);
        // Index 1 differs from the current 2, so currentIndexChanged is emitted again, now with
        // quiet destroyed: fired goes from 0 to 1.
        box->setCurrentIndex(1);
        QCOMPARE(fired, 1);
    }

    // For each row of kPages the factory must give a TWizardDlg with the expected objectName, the
    // common title, the four common controls and the page's own controls, all found with findChild
    // by name.
    void theFactoryGivesEveryPageWithItsControls()
    {
        TDBToDBSessionObjectFactory factory;
        for (const auto& page : kPages) {
            // For example "Table/Dest", used to label every failure of that row.
            const QString what = QString("%1/%2").arg(page.itemType, page.role);
            auto object = factory.NewWizardDialog(page.itemType, page.role);
            // dynamic_cast yields null for any object that is not a TWizardDlg; QVERIFY2 then
            // fails naming the pair.
            auto* form = dynamic_cast<TWizardDlg*>(object.get());
            QVERIFY2(form, qPrintable(what));
            QCOMPARE(form->objectName(), QString(page.formName));
            QCOMPARE(form->windowTitle(), QString("Wizard Dlg"));
            // The step list and navigation buttons that every page form must have.
            for (const char* name : {"wimg1", "btnBack", "btnNext", "btnCancel"})
                QVERIFY2(form->findChild<QWidget*>(name), qPrintable(what + " " + name));
            for (const char* name : page.controls)
                QVERIFY2(form->findChild<QWidget*>(name), qPrintable(what + " " + name));
        }
        // Query has no Dest page: the factory must raise an error naming both item type and role.
        QCOMPARE(MessageOf([&] { factory.NewWizardDialog("Query", "Dest"); }),
                 std::string("Error ItemType/DlgType: Query/Dest"));
    }

    // A fresh Table/Dest page must offer the four load types, start at Append and keep the update
    // key hidden.
    void theUpdateKeyIsHiddenOnANewTablePage()
    {
        TDBToDBSessionObjectFactory factory;
        auto object = factory.NewWizardDialog("Table", "Dest");
        auto* form = dynamic_cast<QWidget*>(object.get());
        // isHidden rather than !isVisible, because the form is never shown: isVisible is false for
        // every child of an unshown form, while isHidden is true only for a widget hidden
        // explicitly.
        QVERIFY(Control<QComboBox>(*form, "cbbUpdateKey")->isHidden());
        QCOMPARE(Items(Control<QComboBox>(*form, "cbbLoadType")), QStringList({"Append", "Replace", "Update", "Upsert"}));
        QCOMPARE(Control<QComboBox>(*form, "cbbLoadType")->currentText(), QString("Append"));
    }

    void theSaveDialogChecksTheNameBeforeItCloses()
    {
        // TUiTestHome redirects the documents folder into a temporary directory, which is why the
        // default save folder below lies under home.Path().
        TUiTestHome home;
        const TSessionFileSetting setting{"TableSessions", "Import From Table Session(*.uld)|*.uld", "uld", "Load"};
        // The "description|pattern" form becomes Qt's "description (pattern)".
        QCOMPARE(TSessionSaveDlg::QtFilter(setting.filter), QString("Import From Table Session(*.uld) (*.uld)"));
        // The description contains a CRLF; the label must show it as two spaces: "From : a  To :
        // b".
        TSessionSaveDlg dialog("From : a\r\nTo : b", setting);
        dialog.open();
        QCOMPARE(Control<QLabel>(dialog, "lblDescription")->text(), QString("Save Session (From : a  To : b)"));
        QCOMPARE(dialog.windowTitle(), QString("Save Session"));

        struct TNameCase {
            QString entered;
            QString message;   // "" when the dialog closes with the file created
            QString path;
        };
        const QString documents = home.Path() + "/documents/Corvantis/";
        // A blank name and a folder that cannot be created must each bring a message. Only the
        // start of the second message is compared, since the system's reason follows the colon.
        // "my session" must become my_session.uld in the documents folder. "orders.txt" keeps its
        // own extension.
        const TNameCase cases[] = {
            {"   ", "Please choose/enter Sessoin file.", {}},
            {"/no such folder/orders", "Can not create Session file \"/no such folder/orders.uld\": ", {}},
            {"my session", {}, documents + "my_session.uld"},
            {"orders.txt", {}, documents + "orders.txt"},
        };
        // One dialog serves every case. After a message it must still be open. After a successful
        // save it is opened again at the end of the loop, so the next case starts from a visible
        // dialog.
        for (const auto& c : cases) {
            TypeText(Control<QLineEdit>(dialog, "edtFileName"), c.entered);
            Click(Control<QPushButton>(dialog, "btnOK"));
            if (!c.message.isEmpty()) {
                const QString text = AnswerMessageBox(WaitForMessageBox("MessageDlg"));
                QVERIFY2(text.startsWith(c.message), qPrintable(text));
                QVERIFY(dialog.isVisible());
                continue;
            }
            // On success the dialog must be accepted and must have created the file holding just
            // "\r\n".
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.FileName(), c.path);
            QFile created(c.path);
            QVERIFY(created.open(QIODevice::ReadOnly));
            QCOMPARE(created.readAll(), QByteArray("\r\n"));
            dialog.open();
        }
        // Only btnOK was ever clicked, so no batch file may have been requested.
        QVERIFY(!dialog.BatchRequested());
    }

private:
    // The combo box's item texts in list order.
    static QStringList Items(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

// Adds the class to the registry that the UI test main runs.
CORVANTIS_UI_TEST(TWizardFrameworkTest);

}  // namespace corvantis::test

#include "UWizardFrameworkTest.moc"
