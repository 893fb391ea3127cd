/*
 * Binds the summary page's run settings to the session options. The rows-select controller creates
 * a private view that shows the count and skip boxes only for a non-"All" choice, and copies the
 * choice and numbers between the widgets and TConvertRowsSelectOptions. The misc controller
 * returns no view: CreateView wires the log file field and the browse button itself and proposes a
 * dated log file. Each new path is tested by opening it for append and is written to
 * TConvertMiscOptions at once. Stored numbers are clamped into the spin boxes' ranges when loaded.
 */
#include "wizard/USummaryParts.h"

#include "base/UAppFolders.h"
#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <limits>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertRowsSelectUIPackage, TConvertRowsSelectUIPackage);
CORVANTIS_REGISTER_CLASS(UConvertMiscUIPackage, TConvertMiscUIPackage);
CORVANTIS_REGISTER_CLASS(UConvertRowsSelectController, TConvertRowsSelectController);
CORVANTIS_REGISTER_CLASS(UConvertMiscController, TConvertMiscController);

namespace {

constexpr int kAllRowsIndex = 0;

void SetNumber(QSpinBox* spin, long long value)
{
    // The value is clamped before it is narrowed to int, so 5,000,000,000 becomes int max and -3
    // becomes 0 in a 0-to-max box.
    spin->setValue(static_cast<int>(std::clamp<long long>(value, spin->minimum(), spin->maximum())));
}

class TRowsSelectView : public TDataConvertView {
public:
    explicit TRowsSelectView(TConvertRowsSelectUIPackage& package)
        : TDataConvertView(package.Form()), m_package(package)
    {
        QObject::connect(package.cbbConvertRows, &QComboBox::currentIndexChanged, package.cbbConvertRows, [this] {
            // Visibility is updated before FireChange, so listeners see the final layout.
            ShowPartControls();
            FireChange();
        });
        // Both boxes report changes, but only edtConvertRows is registered for OnChange.
        for (QSpinBox* spin : {package.edtConvertRows, package.edtSkipRows})
            QObject::connect(spin, &QSpinBox::valueChanged, spin, [this] { FireChange(); });
        RegisterEvent(package.cbbConvertRows, "OnChange");
        RegisterEvent(package.edtConvertRows, "OnChange");
        TViewEventsDisabled quiet(this);
        package.cbbConvertRows->setCurrentIndex(kAllRowsIndex);
        ShowPartControls();
    }

    // The rows, skip-rows and its label show unless the first item ("All") is chosen.
    void ShowPartControls()
    {
        const bool part = m_package.cbbConvertRows->currentIndex() != kAllRowsIndex;
        // The count box shares its row with the combo, so only the skip row's label needs hiding.
        m_package.edtConvertRows->setVisible(part);
        m_package.edtSkipRows->setVisible(part);
        m_package.lblSkipRows->setVisible(part);
    }
    TConvertRowsSelectUIPackage& Package() { return m_package; }

private:
    TConvertRowsSelectUIPackage& m_package;
};

}  // namespace

TConvertRowsSelectUIPackage::TConvertRowsSelectUIPackage()
{
    Mandatory(cbbConvertRows, "cbbConvertRows");
    Mandatory(edtConvertRows, "edtConvertRows");
    Mandatory(edtSkipRows, "edtSkipRows");
    Mandatory(lblSkipRows, "lblSkipRows");
}

TConvertMiscUIPackage::TConvertMiscUIPackage()
{
    Mandatory(edtErrorsToAllow, "edtErrorsToAllow");
    Mandatory(edtLogFile, "edtLogFile");
    Optional(btnLogFileBrowse, "btnLogFileBrowse");
    Optional(VerifyAfterLoadCheckBox, "VerifyAfterLoadCheckBox");
}

std::unique_ptr<TDataConvertView> TConvertRowsSelectController::CreateView()
{
    return std::make_unique<TRowsSelectView>(PackageAs<TConvertRowsSelectUIPackage>("TConvertRowsSelectUIPackage"));
}

void TConvertRowsSelectController::SaveSessionOptions()
{
    auto& options = ModelAs<TConvertRowsSelectOptions>();
    auto& package = ViewAs<TRowsSelectView>()->Package();
    // The choice is stored by its text, not by its index.
    const QString type = package.cbbConvertRows->currentText();
    options.SetLoadRowsType(type.toStdString());
    // Rows to load are 0 when the text equals kLoadRowsAll. "Part" with 500 in the box stores 500.
    options.SetLoadRows(type != QString(kLoadRowsAll.data()) ? package.edtConvertRows->value() : 0);
    options.SetSkipRows(package.edtSkipRows->value());
}

void TConvertRowsSelectController::LoadSessionOptions()
{
    auto& options = ModelAs<TConvertRowsSelectOptions>();
    auto* view = ViewAs<TRowsSelectView>();
    TViewEventsDisabled quiet(view);
    auto& package = view->Package();
    // A stored type that is no item leaves the choice as it is.
    const int index =
        package.cbbConvertRows->findText(QString::fromStdString(options.LoadRowsType()), Qt::MatchFixedString);
    if (index >= 0)
        package.cbbConvertRows->setCurrentIndex(index);
    // Called directly because an unchanged index emits no signal that would update the visibility.
    view->ShowPartControls();
    SetNumber(package.edtConvertRows, options.LoadRows());
    SetNumber(package.edtSkipRows, options.SkipRows());
}

QString TConvertMiscController::ProposedLogFile()
{
    // The folder, the date as yyyyMMdd and ".log" are joined without an added separator.
    return QString::fromStdString(AppDataFolder("Corvantis")) + QDate::currentDate().toString("yyyyMMdd") + ".log";
}

TConvertMiscUIPackage& TConvertMiscController::MiscPackage() const
{
    return PackageAs<TConvertMiscUIPackage>("TConvertMiscUIPackage");
}

std::unique_ptr<TDataConvertView> TConvertMiscController::CreateView()
{
    TConvertMiscUIPackage& package = MiscPackage();
    const QString proposed = ProposedLogFile();
    // The file is chosen through the browse dialog only.
    package.edtLogFile->setReadOnly(true);
    // textChanged also fires on setText, so both programmatic and browsed paths pass through
    // LogFileChanged.
    QObject::connect(package.edtLogFile, &QLineEdit::textChanged, package.edtLogFile, [this] { LogFileChanged(); });
    if (package.btnLogFileBrowse) {
        QObject::connect(package.btnLogFileBrowse, &QAbstractButton::clicked, package.btnLogFileBrowse,
                         [this] { BrowseLogFile(); });
    }
    package.edtLogFile->setText(proposed);
    // No view object: the wiring lives in this controller.
    return nullptr;
}

void TConvertMiscController::LogFileChanged()
{
    QLineEdit* edit = MiscPackage().edtLogFile;
    const QString path = edit->text();
    // An empty path skips the test and is stored as empty.
    if (!path.isEmpty()) {
        const QString error = LogFileWriteError(path);
        if (!error.isEmpty()) {
            ShowPageMessage(Page(), "Can not create log file \"" + path + "\": " + error +
                                        ", please select another file.");
            edit->clear();   // back in here with an empty name
            return;
        }
    }
    // The model follows at once: the wizard loads the models into the page before the user sees it.
    ModelAs<TConvertMiscOptions>().SetLogFile(path.toStdString());
}

void TConvertMiscController::BrowseLogFile()
{
    QLineEdit* edit = MiscPackage().edtLogFile;
    // The dialog opens at the current path and filters for .log files.
    QFileDialog dialog(Page(), "Log File", edit->text(), "Log File (*.log);;All Files (*)");
    dialog.setObjectName("LogFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("log");
    // No overwrite prompt, so an existing file is accepted as chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit->setText(dialog.selectedFiles().constFirst());
}

void TConvertMiscController::SaveSessionOptions()
{
    auto& options = ModelAs<TConvertMiscOptions>();
    auto& package = MiscPackage();
    options.SetErrorsToAllow(package.edtErrorsToAllow->value());
    options.SetLogFile(package.edtLogFile->text().toStdString());
    // Without the optional check box, the model's verify flag is left untouched.
    if (package.VerifyAfterLoadCheckBox)
        options.SetVerifyAfterLoad(package.VerifyAfterLoadCheckBox->isChecked());
}

void TConvertMiscController::LoadSessionOptions()
{
    auto& options = ModelAs<TConvertMiscOptions>();
    auto& package = MiscPackage();
    SetNumber(package.edtErrorsToAllow, options.ErrorsToAllow());
    package.edtLogFile->setText(QString::fromStdString(options.LogFile()));
    if (package.VerifyAfterLoadCheckBox)
        package.VerifyAfterLoadCheckBox->setChecked(options.VerifyAfterLoad());
}

QString LogFileWriteError(const QString& path)
{
    // Opening for append creates a missing file without truncating an existing one. A file that
    // did not exist is removed again, so the test leaves no trace. The result is empty on success,
    // otherwise the open error text.
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return file.errorString();
    file.close();
    if (!existed)
        file.remove();
    return {};
}

}  // namespace corvantis
