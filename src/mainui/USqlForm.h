// The SQL window: SQL typed or loaded and run against one database, rows in an editable grid,
// scripts with their affected-row totals, and errors in red.
#pragma once

#include "base/USettingsStore.h"
#include "mainui/UDefinedValuesParser.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string>

class QAction;
class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QStatusBar;
class QTextEdit;
class QThread;
class QToolButton;
class QsciScintilla;

namespace corvantis {

class TDBObjectFactory;
class TPanDBGrid;
class TUniCanceller;
class TUniConnection;
class TUniQueryModel;

class TSqlForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kSqlFileListKey = "Software\\Quorvane\\Corvantis\\SqlFileList";

    explicit TSqlForm(QWidget* parent = nullptr);
    ~TSqlForm() override;

    // Statements run on a session of their own on the factory's database (not owned).
    void Bind(TDBObjectFactory& factory);
    void SetText(const QString& sql);
    QString Text() const;
    // Loads the editor's text from the file (its byte-order mark decides, else UTF-8, else
    // Windows-1252) and adds the file to the recent list; raises when it cannot be read.
    void LoadFile(const QString& fileName);
    void SaveFile(const QString& fileName);
    // The "Run" action: the selection, or the whole text.
    void Run();
    // "Stop Execute": asks the server to stop the running statement.
    void Stop();
    bool IsRunning() const { return m_running; }

    QsciScintilla& Editor() const { return *m_edtSql; }
    TPanDBGrid& Grid() const { return *m_grid; }
    TUniQueryModel& Model() const { return *m_model; }
    QString InfoText() const;
    QString StatusText() const;
    bool GridShown() const;
    QAction* Action(const char* name) const;

signals:
    // A run has ended (rows in the grid, or the script's totals or its error in the information pane).
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct TScriptRun;

    void CreateActions();
    void CreateLayout();
    QString StatementText() const;
    bool AskMacros(QString& text);
    void RunText(const QString& text);
    void RunAsQuery(const QString& text, bool countRecords);
    void QueryOpened(const QString& error);
    void RunAsScript(const QString& text);
    void ScriptDone(const TScriptRun& run, const QString& error);
    void Finish();
    void SetRunning(bool running);
    void AddInfo(const QString& line, bool error = false);
    void RemoveFirstInfoLine();
    void ShowInfoPanel();
    void ShowGridPanel();
    void OpenSqlFile();
    void SaveSql();
    QFileDialog* NewFileDialog(bool save);
    void ShowCellText(const QModelIndex& index);
    QString ElapsedSeconds() const;

    TDBObjectFactory* m_factory = nullptr;   // not owned
    std::shared_ptr<TUniConnection> m_connection;
    std::shared_ptr<TUniCanceller> m_canceller;   // shared with a Stop under way
    TSettingsStore m_settings;
    TDefinedValuesParser m_definedValues;
    QsciScintilla* m_edtSql;
    QStackedWidget* m_panels;
    QWidget* m_pnlGrid;
    QWidget* m_pnlInfo;
    TPanDBGrid* m_grid;
    TUniQueryModel* m_model;
    QLabel* m_gridNote;
    QTextEdit* m_memInfo;
    QStatusBar* m_status;
    QLabel* m_statusPanel;
    QPlainTextEdit* m_textViewer = nullptr;   // "Text": a long value of the grid
    QPointer<QThread> m_worker;
    QElapsedTimer m_clock;
    QString m_runText;
    bool m_counting = false;
    bool m_running = false;
};

}  // namespace corvantis
