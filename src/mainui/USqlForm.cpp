// The SQL window's controls, files and grid; running the text is in USqlFormRun.cpp.
#include "mainui/USqlForm.h"

#include "app/UMruList.h"
#include "base/UErrors.h"
#include "base/UTextEncoding.h"
#include "db/UUniCancel.h"
#include "mainui/UPanDBGrid.h"
#include "mainui/UUniQueryModel.h"
#include "periphery/UMessageDlg.h"
#include "periphery/UUiErrorHandler.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvantis {

// Each widget's parent is declared before it in the class, so it already exists when the child is
// built. The grid sits inside the grid panel and the model belongs to the form. The canceller is
// made once and kept for the form's whole life.
TSqlForm::TSqlForm(QWidget* parent)
    : QWidget(parent), m_canceller(std::make_shared<TUniCanceller>()), m_edtSql(new QsciScintilla(this)),
      m_panels(new QStackedWidget(this)), m_pnlGrid(new QWidget(m_panels)), m_pnlInfo(new QWidget(m_panels)),
      m_grid(new TPanDBGrid(m_pnlGrid)), m_model(new TUniQueryModel(this)), m_gridNote(new QLabel(m_pnlGrid)),
      m_memInfo(new QTextEdit(m_pnlInfo)), m_status(new QStatusBar(this)), m_statusPanel(new QLabel(m_status))
{
    setObjectName("SqlForm");
    m_edtSql->setObjectName("edtSql");
    // The lexer is a child of the editor and is deleted with it.
    auto* lexer = new QsciLexerSQL(m_edtSql);
    lexer->setFoldComments(true);
    m_edtSql->setLexer(lexer);
    m_edtSql->setUtf8(true);
    m_edtSql->setMarginType(0, QsciScintilla::NumberMargin);
    // The margin is as wide as five digits, which leaves room for line numbers up to 99999.
    m_edtSql->setMarginWidth(0, "00000");
    m_edtSql->setAutoIndent(true);
    m_edtSql->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    m_pnlGrid->setObjectName("pnlGrid");
    m_pnlInfo->setObjectName("pnlInfo");
    m_grid->setObjectName("SqlGrid");
    // The grid gets the model before any signal is connected, so the first query already feeds
    // this grid.
    m_grid->SetQueryModel(m_model);
    m_gridNote->setObjectName("lblGridNote");
    m_gridNote->setWordWrap(true);
    m_memInfo->setObjectName("memInfo");
    m_memInfo->setReadOnly(true);
    m_status->setObjectName("stbSql");
    m_statusPanel->setObjectName("stbSqlPanel");
    m_status->addWidget(m_statusPanel, 1);
    // CreateActions has to come first: CreateLayout looks every action up through Action, which
    // throws for a name that has not been created yet.
    CreateActions();
    CreateLayout();
    // A click on a memo or varbytes cell shows its full text in the viewer, and ShowCellText
    // ignores every other column type.
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { ShowCellText(index); });
    // Every query run ends through opened, whether it returns rows, none, or an error.
    connect(m_model, &TUniQueryModel::opened, this, [this](const QString& error) { QueryOpened(error); });
    // Edits posted through the grid report back here, and only a non-empty error reaches the user.
    connect(m_model, &TUniQueryModel::posted, this, [this](const QString& error) {
        if (!error.isEmpty())
            HandleUiError(this, error);
    });
    // The form starts on the information pane, and QueryOpened switches to the grid only when a
    // query returns rows.
    ShowInfoPanel();
}

TSqlForm::~TSqlForm()
{
    // A running statement is cancelled first, so the wait below does not last as long as the
    // statement itself.
    if (IsRunning()) {
        try {
            m_canceller->Cancel();
        } catch (const std::exception&) {
            // The statement then ends on its own; the wait below lasts until it has.
        }
    }
    // m_worker is a QPointer, so it reads null once the thread object has been deleted. The run
    // callbacks also set it to null when they finish.
    if (m_worker)
        m_worker->wait();
    // The model's query reads through m_connection, which goes before the model (a child) does.
    m_model->Close();
    // Close hands the query to a background close, and WaitIdle blocks until that close is done.
    m_model->WaitIdle();
}

void TSqlForm::CreateActions()
{
    const QStyle* look = style();
    // Each action is a direct child of the form, found again by its object name.
    // WidgetWithChildrenShortcut makes its keys work only while the focus is inside this form, so
    // several SQL windows can each hold F8.
    const auto add = [this](const char* name, const QString& caption, const QString& hint, const QIcon& icon) {
        auto* action = new QAction(icon, caption, this);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        return action;
    };
    connect(add("tbLoad", "Open Sql File", "Open Sql File", look->standardIcon(QStyle::SP_DialogOpenButton)),
            &QAction::triggered, this, [this] { OpenSqlFile(); });
    connect(add("tbSave", "Save Sql", "Save Sql", look->standardIcon(QStyle::SP_DialogSaveButton)),
            &QAction::triggered, this, [this] { SaveSql(); });
    connect(add("actClear", "Clear", "Clear Text", look->standardIcon(QStyle::SP_DialogResetButton)),
            &QAction::triggered, this, [this] { m_edtSql->clear(); });
    QAction* run = add("actRunSql", "Run", "Execute", look->standardIcon(QStyle::SP_MediaPlay));
    // F8 and F5 both run the text. Run throws when the form has no factory bound, which is why it
    // goes through RunGuarded.
    run->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    connect(run, &QAction::triggered, this, [this] { RunGuarded(this, [this] { Run(); }); });
    QAction* stop = add("actPause", "Stop Execute", "Stop Execute", look->standardIcon(QStyle::SP_MediaStop));
    // Stop starts disabled, and SetRunning enables it only while a run is under way.
    stop->setEnabled(false);
    connect(stop, &QAction::triggered, this, [this] { Stop(); });
    QAction* wrap = add("btnWrap", "Word Wrap", "Word Wrap", look->standardIcon(QStyle::SP_ArrowDown));
    wrap->setCheckable(true);
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        m_edtSql->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
}

QAction* TSqlForm::Action(const char* name) const
{
    // The lookup searches direct children only, and an unknown name throws instead of returning
    // null.
    auto* action = findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    if (!action)
        throw EConvertError("Can not find '" + std::string(name) + "' in 'SqlForm'");
    return action;
}

void TSqlForm::CreateLayout()
{
    auto* tools = new QToolBar(this);
    tools->setObjectName("tlbSql");
    tools->setOrientation(Qt::Vertical);
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar shows the same action objects, so SetRunning's enabling and disabling also
    // updates these buttons. The buttons appear in the order of this list.
    for (const char* name : {"tbLoad", "tbSave", "actClear", "actRunSql", "actPause", "btnWrap"})
        tools->addAction(Action(name));

    auto* gridLayout = new QVBoxLayout(m_pnlGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_gridNote);
    gridLayout->addWidget(m_grid, 1);
    // The note stays hidden until QueryOpened has a read-only note to show.
    m_gridNote->hide();
    auto* infoLayout = new QVBoxLayout(m_pnlInfo);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(m_memInfo);
    m_panels->addWidget(m_pnlGrid);
    m_panels->addWidget(m_pnlInfo);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("splSql");
    splitter->addWidget(m_edtSql);
    splitter->addWidget(m_panels);
    // With stretch factors of 2 and 3, the editor gets two fifths of any extra height and the
    // result panes get three fifths.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    // Neither the editor nor the result panes can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(tools);
    row->addWidget(splitter, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row, 1);
    layout->addWidget(m_status);
}

void TSqlForm::Bind(TDBObjectFactory& factory)
{
    m_factory = &factory;
    // Dropping the session makes the next Run connect afresh through the new factory.
    m_connection.reset();
}

void TSqlForm::SetText(const QString& sql) { m_edtSql->setText(sql); }

QString TSqlForm::Text() const { return m_edtSql->text(); }

QString TSqlForm::InfoText() const { return m_memInfo->toPlainText(); }

QString TSqlForm::StatusText() const { return m_statusPanel->text(); }

bool TSqlForm::GridShown() const { return m_panels->currentWidget() == m_pnlGrid; }

void TSqlForm::ShowInfoPanel() { m_panels->setCurrentWidget(m_pnlInfo); }

void TSqlForm::ShowGridPanel() { m_panels->setCurrentWidget(m_pnlGrid); }

void TSqlForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_edtSql->setFocus();
}

void TSqlForm::closeEvent(QCloseEvent* event)
{
    // Stop only asks for a cancel in the background. Closing the model then ends its query on the
    // server.
    if (IsRunning())
        Stop();
    m_model->Close();
    QWidget::closeEvent(event);
}

void TSqlForm::LoadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EConvertError("Can not open file " + fileName.toStdString() + ": " + file.errorString().toStdString());
    // The whole file is read into memory and decoded at once.
    const QByteArray bytes = file.readAll();
    m_edtSql->setText(QString::fromStdString(DecodeTextFile(std::string_view(bytes.constData(), bytes.size()))));
    // The recent list receives the absolute path, not the name as it was typed.
    TMruList(m_settings, kSqlFileListKey).Add(QFileInfo(fileName).absoluteFilePath().toStdString());
}

void TSqlForm::SaveFile(const QString& fileName)
{
    QFile file(fileName);
    // The conditions short-circuit, so errorString describes whichever step failed: open, write
    // (which returns -1) or flush. The text is written as UTF-8 with no byte-order mark.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Text().toUtf8()) < 0 || !file.flush())
        throw EConvertError("Can not write file " + fileName.toStdString() + ": " + file.errorString().toStdString());
    TMruList(m_settings, kSqlFileListKey).Add(QFileInfo(fileName).absoluteFilePath().toStdString());
}

QFileDialog* TSqlForm::NewFileDialog(bool save)
{
    auto* dialog = new QFileDialog(this, save ? "Save Sql" : "Open Sql File");
    dialog->setObjectName(save ? "dlgSaveSql" : "dlgOpenSql");
    // The dialog deletes itself after it closes, and the callers show it with open(), so it does
    // not block the window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter("Sql file (*.sql)");
    dialog->setDefaultSuffix("sql");
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return dialog;
}

void TSqlForm::OpenSqlFile()
{
    QFileDialog* dialog = NewFileDialog(false);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& file) { RunGuarded(this, [this, file] { LoadFile(file); }); });
    dialog->open();
}

void TSqlForm::SaveSql()
{
    // An empty editor has nothing to save, so no dialog appears.
    if (Text().isEmpty())
        return;
    QFileDialog* dialog = NewFileDialog(true);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        RunGuarded(this, [this, file] {
            SaveFile(file);
            // The confirmation comes only after SaveFile has returned, because a throw skips it.
            ShowMessageDlg(this, QMessageBox::Information, "Sql File \"" + file + "\" Saved");
        });
    });
    dialog->open();
}

void TSqlForm::ShowCellText(const QModelIndex& index)
{
    // After a new query the clicked index can point past the new columns, so such clicks are
    // ignored.
    if (!index.isValid() || index.column() >= m_model->columnCount())
        return;
    const TFieldType type = m_model->Column(index.column()).type;
    const bool memo = type == TFieldType::ftMemo || type == TFieldType::ftWideMemo;
    // Only memo, wide memo and varbytes columns open the viewer.
    if (!memo && type != TFieldType::ftVarBytes)
        return;
    // The viewer dialog is built on the first such click and reused afterwards. It is a child of
    // the form.
    if (!m_textViewer) {
        auto* viewer = new QDialog(this);
        viewer->setObjectName("TextViewer");
        viewer->setWindowTitle("Text");
        viewer->resize(520, 360);
        // The viewer comes to the front on every click of a text cell: Run and Stop keep their keys
        // there, or F8 after an edit through the grid would do nothing.
        viewer->addActions({Action("actRunSql"), Action("actPause")});
        m_textViewer = new QPlainTextEdit(viewer);
        m_textViewer->setObjectName("memText");
        m_textViewer->setReadOnly(true);
        (new QVBoxLayout(viewer))->addWidget(m_textViewer);
    }
    // For varbytes, CellText gives upper-case hex, so the bytes 0x0A 0xFF show as "0AFF".
    m_textViewer->setPlainText(m_model->CellText(index.row(), index.column()));
    // window() of the text edit is the viewer dialog, which is shown without being modal.
    m_textViewer->window()->show();
}

}  // namespace corvantis
