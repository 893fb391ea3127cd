// "Database Information": the type and server version of each connected database, to read or copy.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace corvantis {

class TDBObjectFactory;

class TDBInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Both factories outlive the dialog.
    TDBInfoDlg(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent = nullptr);

    // Fills the text from the connected sides (done at every showing).
    void Fill();
    QString InfoText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDBObjectFactory& m_source;
    TDBObjectFactory& m_target;
    QPlainTextEdit* m_memInfo;
    QPlainTextEdit* m_memHide;
};

}  // namespace corvantis
