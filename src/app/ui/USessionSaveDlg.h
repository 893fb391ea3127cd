// The "Save Session" dialog: where a session file goes, checked and created before the dialog closes.
#pragma once

#include "options/UConvertSessionObjectFactory.h"

#include <QDialog>

class QLineEdit;

namespace corvantis {

class TSessionSaveDlg : public QDialog {
    Q_OBJECT
public:
    // description: the session's description (its CR LF shown as two spaces); setting: the kind's
    // filter and default extension.
    TSessionSaveDlg(const QString& description, TSessionFileSetting setting, QWidget* parent = nullptr);

    void SetFileName(const QString& fileName);
    // The checked path (after OK or "Save && Make Batch File").
    QString FileName() const;
    // True after "Save && Make Batch File".
    bool BatchRequested() const { return m_batchRequested; }

    // The path a name entered in the box stands for: a bare name goes (blanks as "_") into the
    // folder Corvantis of the documents folder, which is created; a name without extension gets the
    // default one.
    static QString ResolveFileName(const QString& entered, const QString& defaultExt);
    // The dialog filter "Text(*.x)|*.x" as Qt writes it: "Text(*.x) (*.x)".
    static QString QtFilter(const std::string& filter);

private:
    void Browse();
    void Confirm(bool batch);

    TSessionFileSetting m_setting;
    QLineEdit* m_edtFileName;
    bool m_batchRequested = false;
};

}  // namespace corvantis
