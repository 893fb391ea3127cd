#include "wizard/UOutputDlg.h"

#include "periphery/UUiErrorHandler.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UOutputDlg, TOutputDlg);
CORVANTIS_REGISTER_CLASS(UOutputAllDlg, TOutputAllDlg);

namespace {

QLabel* NewInfoLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

// A line as wide as the page: a long status (it names both tables) is cut at the page's edge
// instead of widening the window.
QLabel* NewInfoLine(const char* name)
{
    QLabel* label = NewInfoLabel(name);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// A progress bar with its notify, percent and message labels.
void AddProgress(QBoxLayout* body, const char* bar, const char* percent, const char* message, const char* notify)
{
    auto* grid = new QGridLayout;
    auto* progress = new QProgressBar;
    progress->setObjectName(bar);
    progress->setTextVisible(false);
    grid->addWidget(NewInfoLine(notify), 0, 0, 1, 2);
    grid->addWidget(progress, 1, 0);
    // As wide as "100 %" from the start, so the bar keeps its length while the run goes on.
    QLabel* percentLabel = NewInfoLabel(percent);
    percentLabel->setMinimumWidth(percentLabel->fontMetrics().horizontalAdvance("100 %"));
    percentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(percentLabel, 1, 1);
    grid->addWidget(NewInfoLine(message), 2, 0, 1, 2);
    body->addLayout(grid);
}

}  // namespace

TOutputDlg::TOutputDlg() : TOutputDlg(false) {}

TOutputDlg::TOutputDlg(bool batch)
{
    setObjectName(batch ? "OutputAllDlg" : "OutputDlg");
    if (batch)
        AddProgress(Body(), "pbBatch", "lblBatchPercent", "lblBatchMessage", "lblBatchNotify");
    AddProgress(Body(), "pbConvert", "lblPercent", "lblMessage", "lblNotify");
    auto* output = new QPlainTextEdit;
    output->setObjectName("memOutput");
    output->setReadOnly(true);
    Body()->addWidget(NewLabel("lblOutput", "Output", output));
    Body()->addWidget(output, 1);

    QPushButton* stop = NewButton("btnStop", "Stop");
    stop->setEnabled(false);
    QPushButton* close = NewButton("btnClose", "Close");
    close->setToolTip("Close wizard and see import results");
    QPushButton* save = NewButton("btnSaveConfig", "Save Session");
    QPushButton* view = NewButton("btnView", "View");
    view->setEnabled(false);
    // Save Session and View at the left of the page's button row; Stop and Close after Back.
    QBoxLayout* buttons = ButtonRow();
    buttons->insertWidget(0, save);
    buttons->insertWidget(1, view);
    buttons->addWidget(stop);
    buttons->addWidget(close);
    NextButton()->hide();
    CancelButton()->hide();

    connect(stop, &QPushButton::clicked, this, [this] { if (OnStop) RunGuarded(this, OnStop); });
    connect(save, &QPushButton::clicked, this, [this] { if (OnSave) RunGuarded(this, OnSave); });
    connect(view, &QPushButton::clicked, this, [this] { if (OnView) RunGuarded(this, OnView); });
    connect(close, &QPushButton::clicked, this, [this] {
        RunGuarded(this, [this] {
            if (OnCloseQuery && !OnCloseQuery())
                return;
            if (OnClose)
                OnClose();
        });
    });
}

TOutputAllDlg::TOutputAllDlg() : TOutputDlg(true) {}

}  // namespace corvantis
