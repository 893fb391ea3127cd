// The summary pages: what runs, the row selection, errors to allow and the log file, with or
// without a preview of the first rows.
#pragma once

#include "wizard/UWizardDlg.h"

namespace corvantis {

// memSummary, cbbConvertRows ("All", "Part"), the spin boxes edtConvertRows, edtSkipRows (the
// row-selection part shows or hides them) and edtErrorsToAllow, edtLogFile with its browse button
// btnLogFileBrowse.
class TSimpleSummaryDlg : public TWizardDlg {
    Q_OBJECT
public:
    TSimpleSummaryDlg();

protected:
    // withPreview adds grdPreview ("Preview") under the summary.
    explicit TSimpleSummaryDlg(bool withPreview);
};

// As the simple summary, plus grdPreview.
class TPreviewSummaryDlg : public TSimpleSummaryDlg {
    Q_OBJECT
public:
    TPreviewSummaryDlg();
};

}  // namespace corvantis
