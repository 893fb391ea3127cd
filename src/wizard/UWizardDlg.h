// The base of every wizard page: the step panel, the page's own controls, and Back / Next / Cancel.
//
// A page form derives TWizardDlg, builds its named controls into Body() in its constructor and
// registers itself by name (CORVANTIS_REGISTER_CLASS(UFooDlg, TFooDlg)) so that the session object
// factory creates it from an item type and a page role. The wizard sets the three callbacks and the
// steps; the page's caption becomes its step's name. Pages are hosted one at a time by the wizard's
// window (TWizardHost), which shows the current page's caption.
#pragma once

#include "base/URttiUtil.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;
class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace corvantis {

// A step of a wizard: its name (the page caption) and the text the step panel shows under it.
struct TWizardStep {
    QString name;
    QString text;
};

class TWizardDlg : public QWidget, public TObject {
    Q_OBJECT
public:
    TWizardDlg();
    ~TWizardDlg() override;

    // One entry per step, the current one highlighted; the caption becomes the current step's name.
    void SetSteps(const std::vector<TWizardStep>& steps, int current);
    QListWidget* StepPanel() const { return m_stepPanel; }
    QPushButton* BackButton() const { return m_btnBack; }
    QPushButton* NextButton() const { return m_btnNext; }
    QPushButton* CancelButton() const { return m_btnCancel; }

    // Controls as the pages make them.
    // A label with its buddy, for a row of a form layout or a box.
    static QLabel* NewLabel(const char* name, const QString& text, QWidget* buddy);
    // A read-only grid with the given column captions.
    static QTableWidget* NewGrid(const char* name, const QStringList& columns);
    // A push button named and captioned.
    static QPushButton* NewButton(const char* name, const QString& caption);
    // A drop-down list named, wide enough for long names.
    static QComboBox* NewDropDown(const char* name);
    // "Select All" (btnSelectAll) and "Select None" (btnSelectNone) in a row of their own.
    static QBoxLayout* NewSelectButtons();

    std::function<void()> OnNext;
    std::function<void()> OnBack;
    std::function<void()> OnClose;

protected:
    // The area the page's own controls go into (a vertical layout).
    QBoxLayout* Body() const { return m_body; }
    // A form layout added to the body, for label/control rows.
    QFormLayout* AddFormRows();
    // The row of Back / Next / Cancel (a page may add buttons of its own to it).
    QBoxLayout* ButtonRow() const { return m_buttonRow; }
    // Compact rows, columns as wide as their captions, no word wrap.
    static void SetCompactRows(QTableWidget* grid);

private:
    void RunCallback(const std::function<void()>& callback);

    QListWidget* m_stepPanel;
    QBoxLayout* m_body;
    QBoxLayout* m_buttonRow;
    QPushButton* m_btnBack;
    QPushButton* m_btnNext;
    QPushButton* m_btnCancel;
};

}  // namespace corvantis
