/*
 * A modal dialog that shows one statement's rows in a grid through a TUniQueryModel, read over a
 * session of its own made with ConnectSibling from the bound factory's connection. Bind must come
 * before ShowStatement, which connects off the window thread once per factory and then opens the
 * statement. The model's opened signal reaches Opened, which retries without a count when counting
 * failed, fills the count label, fits the columns, selects the first row and emits shown. The
 * navigator moves the current row, and done and the destructor close the model.
 */
#include "mainui/UViewDataForm.h"

#include "db/UUniConnection.h"
#include "dialect/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UPanDBGrid.h"
#include "mainui/UUniQueryModel.h"
#include "periphery/UBackgroundCall.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace corvantis {

TViewDataForm::TViewDataForm(QWidget* parent)
    : QDialog(parent), m_model(new TUniQueryModel(this)), m_grid(new TPanDBGrid(this)), m_txtCount(new QLabel(this)),
      m_navigator(new QToolBar(this))
{
    setObjectName("ViewDataForm");
    setWindowTitle("View Data");
    setModal(true);
    resize(900, 560);
    m_grid->setObjectName("grdData");
    m_grid->SetQueryModel(m_model);
    // The statement is opened with editable false, so the grid starts no editing either.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_txtCount->setObjectName("txtCount");
    m_navigator->setObjectName("navData");
    const QStyle* look = style();
    // A move of -2 marks First (row 0); the others are offsets from the current row, so Prior on
    // row 5 goes to row 4.
    const struct {
        const char* name;
        const char* caption;
        QStyle::StandardPixmap icon;
        int move;
    } steps[] = {{"actFirst", "First", QStyle::SP_MediaSkipBackward, -2},
                 {"actPrior", "Prior", QStyle::SP_MediaSeekBackward, -1},
                 {"actNext", "Next", QStyle::SP_MediaSeekForward, 1}};
    for (const auto& step : steps) {
        QAction* action = m_navigator->addAction(look->standardIcon(step.icon), step.caption);
        action->setObjectName(step.name);
        const int move = step.move;
        connect(action, &QAction::triggered, this, [this, move] {
            // With no current index the row is -1, so Next goes to row 0.
            const int row = m_grid->currentIndex().row();
            MoveTo(move == -2 ? 0 : row + move);
        });
    }
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(m_navigator);
    top->addStretch(1);
    top->addWidget(m_txtCount);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    connect(m_model, &TUniQueryModel::opened, this, [this](const QString& error) { Opened(error); });
}

TViewDataForm::~TViewDataForm()
{
    // The model's query reads through m_connection, which goes before the model (a child) does.
    m_model->Close();
    // Close may hand the work off the window thread; waiting makes sure nothing still reads
    // through m_connection when the members go.
    m_model->WaitIdle();
}

void TViewDataForm::Bind(TDBObjectFactory& factory)
{
    // Another factory drops the session so the next ShowStatement connects to its database;
    // binding the same one again keeps it.
    if (m_factory != &factory)
        m_connection.reset();
    m_factory = &factory;
}

void TViewDataForm::ShowStatement(const std::string& sql)
{
    if (!m_factory)
        throw EConvertError("TViewDataForm is not bound to a database.");
    m_sql = sql;
    m_txtCount->clear();
    show();
    const TDBDictionary* dictionary = m_factory->GetDictionary();
    const bool counting = !dictionary || dictionary->CanUseRecordCount(sql);
    if (m_connection) {
        OpenStatement(counting);
        return;
    }
    // The viewer's own session: its reading transaction never holds the shared connection.
    auto connection = std::make_shared<std::shared_ptr<TUniConnection>>();
    TUniConnection* shared = &m_factory->GetConnection();
    // Disabled while connecting, so the navigator and Close cannot act on a form with no session.
    setEnabled(false);
    RunInBackground(
        this, [connection, shared] { *connection = std::make_shared<TUniConnection>(ConnectSibling(*shared)); },
        [this, connection, counting](const QString& error) {
            setEnabled(true);
            // On failure m_connection stays empty, so the next ShowStatement tries to connect
            // again.
            if (!error.isEmpty()) {
                m_txtCount->setText(error);
                emit shown(error);
                return;
            }
            m_connection = *connection;
            OpenStatement(counting);
        });
}

void TViewDataForm::OpenStatement(bool countRecords)
{
    // Remembered so Opened can tell a failure that the count may have caused.
    m_counting = countRecords;
    m_model->Open(m_connection.get(), m_sql, {countRecords, false, nullptr});
}

void TViewDataForm::Opened(const QString& error)
{
    // Retrying with false sets m_counting false, so a second error is shown instead of retrying
    // again.
    if (!error.isEmpty() && m_counting) {
        // The count failed: read without it, and show no count.
        OpenStatement(false);
        return;
    }
    if (!error.isEmpty())
        m_txtCount->setText(error);
    else if (m_counting && m_model->RecordCount() >= 0)
        m_txtCount->setText(QString::number(m_model->RecordCount()) + " Records");
    m_grid->FitColumns(200);
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    emit shown(error);
}

void TViewDataForm::MoveTo(int row)
{
    if (m_model->rowCount() == 0)
        return;
    // Only fetched rows count: with 50 rows, Next on row 49 asks for 50 and stays at 49; a column
    // of -1 becomes 0.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    const int column = std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->scrollTo(m_grid->currentIndex());
}

void TViewDataForm::done(int result)
{
    // Closing the form ends the reading (and its transaction).
    m_model->Close();
    QDialog::done(result);
}

}  // namespace corvantis
