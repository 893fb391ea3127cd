// The row selection and miscellaneous parts of the summary page.
#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

#include <QString>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace corvantis {

class TConvertRowsSelectUIPackage : public TPartUIPackage {
public:
    TConvertRowsSelectUIPackage();
    QComboBox* cbbConvertRows = nullptr;
    QSpinBox* edtConvertRows = nullptr;
    QSpinBox* edtSkipRows = nullptr;
    QLabel* lblSkipRows = nullptr;
};

class TConvertMiscUIPackage : public TPartUIPackage {
public:
    TConvertMiscUIPackage();
    QSpinBox* edtErrorsToAllow = nullptr;
    QLineEdit* edtLogFile = nullptr;
    QAbstractButton* btnLogFileBrowse = nullptr;   // optional
    QCheckBox* VerifyAfterLoadCheckBox = nullptr;   // optional
};

// All rows, or "Part": a number of rows after skipping some. The rows, skip-rows and its label show
// only with "Part"; with "All" the session stores 0 rows whatever the hidden box holds.
class TConvertRowsSelectController : public TDataConvertController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
};

// Errors to allow and the log file. Binding proposes today's log file in the application-data
// folder; whenever the log file changes it is checked for writing, and a file that cannot be
// written is reported and emptied, so the run goes without a log instead of failing.
class TConvertMiscController : public TDataConvertController {
public:
    // No view: the controls are used directly. Binding hooks the log-file edit and its browse
    // button and sets the proposed name; raises "Cannot create "<folder>"" when the folder cannot
    // be made.
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;

    // AppDataFolder("Corvantis") + the date as yyyymmdd + ".log".
    static QString ProposedLogFile();

private:
    TConvertMiscUIPackage& MiscPackage() const;
    void LogFileChanged();
    void BrowseLogFile();
};

// Empty when a text file can be created (or appended to) at path, else the system's error text. A
// file that exists keeps its text; one made only for the check is removed again.
QString LogFileWriteError(const QString& path);

}  // namespace corvantis
