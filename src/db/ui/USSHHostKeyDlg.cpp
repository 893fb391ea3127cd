#include "db/ui/USSHHostKeyDlg.h"

#include "periphery/UMessageDlg.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <future>
#include <memory>

namespace corvantis {

namespace {

using TAnswer = std::shared_ptr<std::promise<bool>>;

void GiveAnswer(const TAnswer& answer, bool accepted)
{
    try {
        answer->set_value(accepted);
    } catch (const std::future_error&) {
        // answered already: the box sends finished and is destroyed afterwards
    }
}

// On the window thread: opens the box and answers once it closes.
void AskOnWindowThread(QWidget* parent, const QString& question, const TAnswer& answer)
{
    auto* box = new TSSHHostKeyDlg(question, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box,
                     [answer](int result) { GiveAnswer(answer, result == QMessageBox::Ok); });
    QObject::connect(box, &QObject::destroyed, [answer] { GiveAnswer(answer, false); });
    box->open();
}

}  // namespace

TSSHHostKeyDlg::TSSHHostKeyDlg(const QString& question, QWidget* parent)
    : QMessageBox(QMessageBox::Question, kProgramTitle, QString(question).replace("\r\n", "\n"),
                  QMessageBox::Ok | QMessageBox::Cancel, parent)
{
    setObjectName("SSHHostKeyDlg");
    setDefaultButton(QMessageBox::Cancel);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

TSSHHostKeyQuestion HostKeyQuestionFor(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](const std::string& question) {
        const QString text = QString::fromStdString(question);
        if (QThread::currentThread() == qApp->thread()) {
            TSSHHostKeyDlg box(text, owner);
            return box.exec() == QMessageBox::Ok;
        }
        auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> reply = answer->get_future();
        // The queued call holds the only other reference: when the program ends before it runs,
        // the promise is broken and the key refused.
        QMetaObject::invokeMethod(
            qApp, [owner, text, answer = std::move(answer)] { AskOnWindowThread(owner, text, answer); },
            Qt::QueuedConnection);
        try {
            return reply.get();
        } catch (const std::future_error&) {
            return false;
        }
    };
}

}  // namespace corvantis
