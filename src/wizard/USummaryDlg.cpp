#include "wizard/USummaryDlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(USimpleSummaryDlg, TSimpleSummaryDlg);
CORVANTIS_REGISTER_CLASS(UPreviewSummaryDlg, TPreviewSummaryDlg);

namespace {

QLineEdit* NewEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

}  // namespace

TSimpleSummaryDlg::TSimpleSummaryDlg() : TSimpleSummaryDlg(false) {}

TSimpleSummaryDlg::TSimpleSummaryDlg(bool withPreview)
{
    setObjectName(withPreview ? "PreviewSummaryDlg" : "SimpleSummaryDlg");
    auto* summary = new QPlainTextEdit;
    summary->setObjectName("memSummary");
    summary->setReadOnly(true);
    summary->setMaximumHeight(90);
    Body()->addWidget(NewLabel("lblSummary", "Summary", summary));
    Body()->addWidget(summary);
    if (withPreview) {
        auto* preview = new QTableWidget(0, 0);
        preview->setObjectName("grdPreview");
        preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Body()->addWidget(NewLabel("lblPreview", "Preview", preview));
        Body()->addWidget(preview, 1);
    }

    QFormLayout* rows = AddFormRows();
    auto* convertRows = new QComboBox;
    convertRows->setObjectName("cbbConvertRows");
    convertRows->addItems({"All", "Part"});
    QLineEdit* rowCount = NewEdit("edtConvertRows");
    rowCount->hide();
    auto* rowsLine = new QHBoxLayout;
    rowsLine->addWidget(convertRows);
    rowsLine->addWidget(rowCount);
    rowsLine->addStretch();
    rows->addRow(NewLabel("lblConvertRows", "Convert Rows ", convertRows), rowsLine);
    QLineEdit* skip = NewEdit("edtSkipRows");
    rows->addRow(NewLabel("lblSkipRows", "Skip Rows", skip), skip);
    QLineEdit* errors = NewEdit("edtErrorsToAllow");
    rows->addRow(NewLabel("lblErrorsToAllow", "Errors to allow", errors), errors);
    QLineEdit* logFile = NewEdit("edtLogFile");
    rows->addRow(NewLabel("lblLogFile", "Log File", logFile), logFile);
    // After each item the destination is compared with what was read (the session's VerifyAfterLoad).
    auto* verify = new QCheckBox("Verify after load");
    verify->setObjectName("VerifyAfterLoadCheckBox");
    rows->addRow(QString(), verify);
    if (!withPreview)
        Body()->addStretch();
}

TPreviewSummaryDlg::TPreviewSummaryDlg() : TSimpleSummaryDlg(true) {}

}  // namespace corvantis
