// Message boxes that do not block their caller: the window behind them keeps its event loop.
#pragma once

#include <QMessageBox>
#include <QString>

namespace corvantis {

inline constexpr const char* kProgramTitle = "Corvantis";

// Opens a message box with an OK button, modal to parent's window (to the whole program without
// parent), and frees it when it closes. Answers the box so that a caller may connect to it.
QMessageBox* ShowMessageDlg(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                            const QString& title = kProgramTitle);

}  // namespace corvantis
