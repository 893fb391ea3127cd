// The convert pages: run, stop, save the session, close, and view what arrived.
#pragma once

#include "wizard/UWizardDlg.h"

#include <functional>

namespace corvantis {

// btnBack, btnStop ("Stop", disabled at first), btnClose, btnSaveConfig ("Save Session"), btnView
// ("View", disabled at first); lblNotify, pbConvert, lblPercent, lblMessage, memOutput. Next and
// Cancel of the base page are hidden: Close ends the wizard here.
class TOutputDlg : public TWizardDlg {
    Q_OBJECT
public:
    TOutputDlg();

    // Set by the wizard: the buttons of this page.
    std::function<void()> OnStop;
    std::function<void()> OnSave;
    std::function<void()> OnView;
    // Close asks this first (the save check); false keeps the wizard open.
    std::function<bool()> OnCloseQuery;

protected:
    explicit TOutputDlg(bool batch);
};

// As TOutputDlg, plus the batch progress pbBatch, lblBatchPercent, lblBatchMessage, lblBatchNotify.
class TOutputAllDlg : public TOutputDlg {
    Q_OBJECT
public:
    TOutputAllDlg();
};

}  // namespace corvantis
