// The data viewer: the rows of one statement in a grid, read as the user scrolls, with the record
// count.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QToolBar;

namespace corvantis {

class TDBObjectFactory;
class TPanDBGrid;
class TUniConnection;
class TUniQueryModel;

class TViewDataForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewDataForm(QWidget* parent = nullptr);
    ~TViewDataForm() override;

    // The viewer reads through a session of its own on the factory's database (not owned).
    void Bind(TDBObjectFactory& factory);
    // Shows the form (modal) and opens the statement off the window thread; shown() follows once
    // the first rows are in the grid or the error is in the count text's place.
    void ShowStatement(const std::string& sql);
    TUniQueryModel& Model() const { return *m_model; }
    TPanDBGrid& Grid() const { return *m_grid; }

signals:
    void shown(const QString& error);

protected:
    void done(int result) override;

private:
    void OpenStatement(bool countRecords);
    void Opened(const QString& error);
    void MoveTo(int row);

    TDBObjectFactory* m_factory = nullptr;   // not owned
    std::shared_ptr<TUniConnection> m_connection;
    TUniQueryModel* m_model;
    TPanDBGrid* m_grid;
    QLabel* m_txtCount;
    QToolBar* m_navigator;
    std::string m_sql;
    bool m_counting = false;
};

}  // namespace corvantis
