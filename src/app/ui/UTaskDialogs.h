// Small pieces the scheduled-task dialogs share: questions that do not block their caller, file
// boxes with a browse button, and the texts of the trigger kinds.
#pragma once

#include "app/UTaskTrigger.h"

#include <QString>

#include <string>

#include <array>
#include <functional>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QMessageBox;
class QWidget;

namespace corvantis {

// The wizard's list of trigger kinds, in the order of TTriggerKind (the texts as the program has
// always shown them).
inline constexpr std::array<const char*, 5> kTriggerKindTexts = {"One time only", "Daily", "Weekly", "Monthly",
                                                                 "Wen my computer starts"};

// The core's texts are UTF-8.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

// OK (btnOK) and Cancel (btnCancel) that accept and reject dialog.
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog);

// Opens a Yes/No question (objectName "QuestionDlg") modal to parent's window; onYes runs after Yes.
QMessageBox* AskQuestion(QWidget* parent, const QString& text, std::function<void()> onYes);

// A line edit of that objectName with a "..." button beside it that picks a file (save: a new
// name); filter as in a file dialog ("Shell scripts (*.sh)").
QWidget* NewFileBox(QWidget* parent, const char* name, const QString& filter, bool save, QLineEdit** edit);

}  // namespace corvantis
