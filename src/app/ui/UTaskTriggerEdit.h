// The details of a task's trigger: one panel per kind (start time and date, every N days, weekdays
// of every N weeks, days or "The" nth weekday of chosen months). The wizard's details page and the
// properties dialog show it.
#pragma once

#include "app/UTaskTrigger.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

namespace corvantis {

class TTaskTriggerEdit : public QWidget {
    Q_OBJECT
public:
    explicit TTaskTriggerEdit(QWidget* parent = nullptr);

    // Shows the panel of the kind and its values (under signal blockers).
    void SetTrigger(const TTaskTrigger& trigger);
    // The values of the shown panel; fields of other kinds keep what SetTrigger gave.
    TTaskTrigger Trigger() const;
    void SetKind(TTriggerKind kind);

private:
    QWidget* BuildOncePanel();
    QWidget* BuildDailyPanel();
    QWidget* BuildWeeklyPanel();
    QWidget* BuildMonthlyPanel();
    QWidget* BuildStartupPanel();
    QTimeEdit* NewTimeEdit(const char* name);
    QDateEdit* NewDateEdit(const char* name);

    TTaskTrigger m_trigger;
    QStackedWidget* m_panels = nullptr;
    QTimeEdit* m_tmOnce = nullptr;
    QDateEdit* m_dtOnce = nullptr;
    QRadioButton* m_rbEveryDay = nullptr;
    QRadioButton* m_rbEveryNDays = nullptr;
    QSpinBox* m_seDays = nullptr;
    QTimeEdit* m_tmDaily = nullptr;
    QDateEdit* m_dtDaily = nullptr;
    QSpinBox* m_seWeeks = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    QTimeEdit* m_tmWeekly = nullptr;
    QRadioButton* m_rbDay = nullptr;
    QRadioButton* m_rbThe = nullptr;
    QSpinBox* m_seDay = nullptr;
    QComboBox* m_cbWeek = nullptr;
    QComboBox* m_cbWeekday = nullptr;
    std::array<QCheckBox*, 12> m_months{};
    QTimeEdit* m_tmMonthly = nullptr;
};

}  // namespace corvantis
