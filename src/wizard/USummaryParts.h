// The row selection and miscellaneous parts of the summary page.
#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace corvantis {

class TConvertRowsSelectUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& form) override;
    QComboBox* cbbConvertRows = nullptr;
    QLineEdit* edtConvertRows = nullptr;
    QLineEdit* edtSkipRows = nullptr;
};

class TConvertMiscUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& form) override;
    QLineEdit* edtErrorsToAllow = nullptr;
    QLineEdit* edtLogFile = nullptr;
    QCheckBox* VerifyAfterLoadCheckBox = nullptr;   // optional
};

// All or part of the rows, and the rows to skip. TODO(#16): the page's checks and texts.
class TConvertRowsSelectController : public TDataConvertController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
};

// Errors to allow and the log file. TODO(#16): the proposed log file and its checks.
class TConvertMiscController : public TDataConvertController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
};

}  // namespace corvantis
