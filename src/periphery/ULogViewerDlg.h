// The log viewer ("Log"): the program's in-memory log of this run, read-only.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace corvantis {

class TLogViewerDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLogViewerDlg(QWidget* parent = nullptr);

    // Shows text (lines separated by CR LF or LF) and scrolls to its end.
    void SetLogText(const QString& text);

private:
    QPlainTextEdit* m_memLog = nullptr;
};

}  // namespace corvantis
