#include "wizard/USummaryParts.h"

#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertRowsSelectUIPackage, TConvertRowsSelectUIPackage);
CORVANTIS_REGISTER_CLASS(UConvertMiscUIPackage, TConvertMiscUIPackage);
CORVANTIS_REGISTER_CLASS(UConvertRowsSelectController, TConvertRowsSelectController);
CORVANTIS_REGISTER_CLASS(UConvertMiscController, TConvertMiscController);

namespace {

long long NumberOf(const QLineEdit* edit)
{
    return edit->text().trimmed().toLongLong();
}

void SetNumber(QLineEdit* edit, long long value)
{
    edit->setText(QString::number(value));
}

class TRowsSelectView : public TDataConvertView {
public:
    explicit TRowsSelectView(TConvertRowsSelectUIPackage& package) : TDataConvertView(package.Form()), m_package(package)
    {
        QObject::connect(package.cbbConvertRows, &QComboBox::currentIndexChanged, package.cbbConvertRows,
                         [this] { UpdateVisibility(); });
        UpdateVisibility();
    }
    void UpdateVisibility() { m_package.edtConvertRows->setVisible(m_package.cbbConvertRows->currentText() == "Part"); }
    TConvertRowsSelectUIPackage& Package() { return m_package; }

private:
    TConvertRowsSelectUIPackage& m_package;
};

}  // namespace

void TConvertRowsSelectUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    cbbConvertRows = Mandatory<QComboBox>(form, "cbbConvertRows");
    edtConvertRows = Mandatory<QLineEdit>(form, "edtConvertRows");
    edtSkipRows = Mandatory<QLineEdit>(form, "edtSkipRows");
}

void TConvertMiscUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    edtErrorsToAllow = Mandatory<QLineEdit>(form, "edtErrorsToAllow");
    edtLogFile = Mandatory<QLineEdit>(form, "edtLogFile");
    VerifyAfterLoadCheckBox = Optional<QCheckBox>(form, "VerifyAfterLoadCheckBox");
}

std::unique_ptr<TDataConvertView> TConvertRowsSelectController::CreateView()
{
    return std::make_unique<TRowsSelectView>(PackageAs<TConvertRowsSelectUIPackage>("TConvertRowsSelectUIPackage"));
}

void TConvertRowsSelectController::SaveSessionOptions()
{
    auto& options = ModelAs<TConvertRowsSelectOptions>();
    auto& package = ViewAs<TRowsSelectView>()->Package();
    options.SetLoadRowsType(package.cbbConvertRows->currentText().toStdString());
    options.SetLoadRows(NumberOf(package.edtConvertRows));
    options.SetSkipRows(NumberOf(package.edtSkipRows));
}

void TConvertRowsSelectController::LoadSessionOptions()
{
    auto& options = ModelAs<TConvertRowsSelectOptions>();
    auto* view = ViewAs<TRowsSelectView>();
    TViewEventsDisabled quiet(view);
    auto& package = view->Package();
    package.cbbConvertRows->setCurrentIndex(options.IsPartRows() ? 1 : 0);
    SetNumber(package.edtConvertRows, options.LoadRows());
    SetNumber(package.edtSkipRows, options.SkipRows());
    view->UpdateVisibility();
}

std::unique_ptr<TDataConvertView> TConvertMiscController::CreateView()
{
    return std::make_unique<TDataConvertView>(PackageAs<TConvertMiscUIPackage>("TConvertMiscUIPackage").Form());
}

void TConvertMiscController::SaveSessionOptions()
{
    auto& options = ModelAs<TConvertMiscOptions>();
    auto& package = PackageAs<TConvertMiscUIPackage>("TConvertMiscUIPackage");
    options.SetErrorsToAllow(NumberOf(package.edtErrorsToAllow));
    options.SetLogFile(package.edtLogFile->text().toStdString());
    if (package.VerifyAfterLoadCheckBox)
        options.SetVerifyAfterLoad(package.VerifyAfterLoadCheckBox->isChecked());
}

void TConvertMiscController::LoadSessionOptions()
{
    auto& options = ModelAs<TConvertMiscOptions>();
    auto& package = PackageAs<TConvertMiscUIPackage>("TConvertMiscUIPackage");
    SetNumber(package.edtErrorsToAllow, options.ErrorsToAllow());
    package.edtLogFile->setText(QString::fromStdString(options.LogFile()));
    if (package.VerifyAfterLoadCheckBox)
        package.VerifyAfterLoadCheckBox->setChecked(options.VerifyAfterLoad());
}

}  // namespace corvantis
