/*
 * Lays out the summary page in two variants from one constructor. Both have a read-only summary
 * and a form of run settings: the row choice with its count, skip rows, errors allowed, a log file
 * with a browse button, and a verify check box. The preview variant adds a preview grid. The
 * default constructor and TPreviewSummaryDlg differ only in the flag they pass, which also picks
 * the object name. The widget names are those that TConvertRowsSelectUIPackage and
 * TConvertMiscUIPackage bind to.
 */
#include "wizard/USummaryDlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <limits>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(USimpleSummaryDlg, TSimpleSummaryDlg);
CORVANTIS_REGISTER_CLASS(UPreviewSummaryDlg, TPreviewSummaryDlg);

namespace {

constexpr int kSpinWidth = 120;

QSpinBox* NewSpin(const char* name)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    // Negative counts cannot be entered. SetNumber clamps stored long long values into this 0 to
    // int-max range.
    spin->setRange(0, std::numeric_limits<int>::max());
    spin->setFixedWidth(kSpinWidth);
    return spin;
}

}  // namespace

TSimpleSummaryDlg::TSimpleSummaryDlg() : TSimpleSummaryDlg(false) {}

TSimpleSummaryDlg::TSimpleSummaryDlg(bool withPreview)
{
    setObjectName(withPreview ? "PreviewSummaryDlg" : "SimpleSummaryDlg");
    auto* summary = new QPlainTextEdit;
    summary->setObjectName("memSummary");
    summary->setReadOnly(true);
    // Capped at 90 pixels, so the preview grid or the trailing stretch takes the rest of the
    // height.
    summary->setMaximumHeight(90);
    Body()->addWidget(NewLabel("lblSummary", "Summary", summary));
    Body()->addWidget(summary);
    if (withPreview) {
        auto* preview = new QTableWidget(0, 0);
        preview->setObjectName("grdPreview");
        preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
        preview->setWordWrap(false);
        preview->verticalHeader()->hide();
        preview->verticalHeader()->setDefaultSectionSize(preview->fontMetrics().height() + 8);
        // A minimum section size of 0 lets preview columns shrink to nothing.
        preview->horizontalHeader()->setMinimumSectionSize(0);
        preview->horizontalHeader()->setHighlightSections(false);
        Body()->addWidget(NewLabel("lblPreview", "Preview", preview));
        Body()->addWidget(preview, 1);
    }

    QFormLayout* rows = AddFormRows();
    auto* convertRows = new QComboBox;
    convertRows->setObjectName("cbbConvertRows");
    // Index 0, "All", is what the rows-select view treats as all rows and hides the count and skip
    // boxes for; "Part" shows them.
    convertRows->addItems({"All", "Part"});
    convertRows->setFixedWidth(kSpinWidth);
    QSpinBox* rowCount = NewSpin("edtConvertRows");
    // The box shares the combo's row and has no label of its own, so the accessible name stands in
    // for one.
    rowCount->setAccessibleName("Rows to convert");
    // Hidden until "Part" is chosen; the rows-select view repeats this when it starts.
    rowCount->hide();
    auto* rowsLine = new QHBoxLayout;
    rowsLine->addWidget(convertRows);
    rowsLine->addWidget(rowCount);
    rowsLine->addStretch();
    rows->addRow(NewLabel("lblConvertRows", "Convert Rows ", convertRows), rowsLine);
    QSpinBox* skip = NewSpin("edtSkipRows");
    // lblSkipRows is hidden and shown together with the box by the rows-select view.
    rows->addRow(NewLabel("lblSkipRows", "Skip Rows", skip), skip);
    QSpinBox* errors = NewSpin("edtErrorsToAllow");
    rows->addRow(NewLabel("lblErrorsToAllow", "Errors to allow", errors), errors);
    auto* logFile = new QLineEdit;
    logFile->setObjectName("edtLogFile");
    auto* browse = new QToolButton;
    browse->setObjectName("btnLogFileBrowse");
    browse->setText("...");
    browse->setToolTip("Choose the log file");
    auto* logLine = new QHBoxLayout;
    logLine->addWidget(logFile, 1);
    logLine->addWidget(browse);
    rows->addRow(NewLabel("lblLogFile", "Log File", logFile), logLine);
    // After each item the destination is compared with what was read (the session's VerifyAfterLoad).
    auto* verify = new QCheckBox("Verify after load");
    verify->setObjectName("VerifyAfterLoadCheckBox");
    // An empty label puts the check box in the field column, under the other inputs.
    rows->addRow(QString(), verify);
    // The stretch is added only without a preview, because the preview grid already takes the
    // spare height with stretch 1.
    if (!withPreview)
        Body()->addStretch();
}

TPreviewSummaryDlg::TPreviewSummaryDlg() : TSimpleSummaryDlg(true) {}

}  // namespace corvantis
