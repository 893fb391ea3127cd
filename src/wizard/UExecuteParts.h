// The execution part of the convert page: runs the session and shows its progress and output.
#pragma once

#include "wizard/UPartControllers.h"
#include "wizard/UUIPackage.h"

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace corvantis {

class TConvertExecuteUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& form) override;
    QAbstractButton* btnStop = nullptr;
    QAbstractButton* btnView = nullptr;
    QLabel* lblNotify = nullptr;
    QProgressBar* pbConvert = nullptr;
    QLabel* lblPercent = nullptr;
    QLabel* lblMessage = nullptr;
    QPlainTextEdit* memOutput = nullptr;
};

// As the one-item package, plus the batch progress of the convert-all page.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
public:
    void Bind(QWidget& form) override;
    QProgressBar* pbBatch = nullptr;
    QLabel* lblBatchPercent = nullptr;
    QLabel* lblBatchMessage = nullptr;
    QLabel* lblBatchNotify = nullptr;
};

// TODO(#16): the run on a worker thread with progress, output, Stop and the run's result.
class TConvertSessionExecuteController : public TExecuteController {};

class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {};

}  // namespace corvantis
