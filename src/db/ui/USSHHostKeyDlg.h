// The question an interactive logon asks before it trusts the host key of an SSH server it has not
// met yet: OK stores the key for later logons, Cancel refuses the connection.
#pragma once

#include "db/USSHConnection.h"

#include <QMessageBox>

namespace corvantis {

class TSSHHostKeyDlg : public QMessageBox {
    Q_OBJECT
public:
    // question: the tunnel's text, lines separated by CR LF.
    explicit TSSHHostKeyDlg(const QString& question, QWidget* parent = nullptr);
};

// The host-key question for a tunnel whose logon runs on a worker thread: the worker waits while
// the question is asked on the window thread, over parent's window. An unanswered question (the
// program ending) refuses the key.
TSSHHostKeyQuestion HostKeyQuestionFor(QWidget* parent);

}  // namespace corvantis
