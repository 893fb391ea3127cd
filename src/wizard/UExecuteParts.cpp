#include "wizard/UExecuteParts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertExecuteUIPackage, TConvertExecuteUIPackage);
CORVANTIS_REGISTER_CLASS(UNItemConvertExecuteUIPackage, TNItemConvertExecuteUIPackage);
CORVANTIS_REGISTER_CLASS(UConvertSessionExecuteController, TConvertSessionExecuteController);
CORVANTIS_REGISTER_CLASS(UNItemConvertSessionExecuteController, TNItemConvertSessionExecuteController);

void TConvertExecuteUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    btnStop = Mandatory<QAbstractButton>(form, "btnStop");
    btnView = Mandatory<QAbstractButton>(form, "btnView");
    lblNotify = Mandatory<QLabel>(form, "lblNotify");
    pbConvert = Mandatory<QProgressBar>(form, "pbConvert");
    lblPercent = Mandatory<QLabel>(form, "lblPercent");
    lblMessage = Mandatory<QLabel>(form, "lblMessage");
    memOutput = Mandatory<QPlainTextEdit>(form, "memOutput");
}

void TNItemConvertExecuteUIPackage::Bind(QWidget& form)
{
    TConvertExecuteUIPackage::Bind(form);
    pbBatch = Optional<QProgressBar>(form, "pbBatch");
    lblBatchPercent = Optional<QLabel>(form, "lblBatchPercent");
    lblBatchMessage = Optional<QLabel>(form, "lblBatchMessage");
    lblBatchNotify = Optional<QLabel>(form, "lblBatchNotify");
}

}  // namespace corvantis
