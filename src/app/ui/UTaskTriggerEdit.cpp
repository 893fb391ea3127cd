/*
 * Edits a TTaskTrigger on a stack of five panels, added in the order that Trigger casts back to
 * TTriggerKind through the page index. SetTrigger stores the trigger in m_trigger and writes it
 * into every panel's controls. Trigger starts from that copy and overwrites only the fields of the
 * shown panel's kind. Weekdays and months are bit masks with bit 0 for Sunday and for January.
 * Month days are a mask with bit 0 for day 1. The constructor loads the current date and time, so
 * a new trigger starts from now.
 */
#include "app/ui/UTaskTriggerEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace corvantis {

namespace {

// Upper bounds of the spin boxes, whose minimum is always 1. kMaxMonthDay also limits the
// month-day bit scan in SetTrigger.
constexpr int kMaxDays = 255;
constexpr int kMaxWeeks = 52;
constexpr int kMaxMonthDay = 31;

// The index is the weekday's bit in TTaskTrigger::weekdays, Sunday first, and matches the order of
// the weekday combo box.
constexpr std::array<const char*, 7> kWeekdayNames = {"chkSunday",   "chkMonday", "chkTuesday", "chkWednesday",
                                                      "chkThursday", "chkFriday", "chkSaturday"};
constexpr std::array<const char*, 7> kWeekdayTexts = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthTexts = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Which week of a monthly "The" trigger, 1 to 5.
constexpr std::array<const char*, 5> kWeekTexts = {"First", "Second", "Third", "Forth", "Last"};

// A minimum of 1 means an interval of zero cannot be entered.
QSpinBox* NewSpin(QWidget* parent, const char* name, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, maximum);
    return spin;
}

// Time and date boxes keep their natural width.
QFormLayout* NewForm(QWidget* panel)
{
    auto* form = new QFormLayout(panel);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return form;
}

QDate ToQDate(const TTaskDate& date) { return QDate(date.year, date.month, date.day); }
TTaskDate FromQDate(const QDate& date) { return {date.year(), date.month(), date.day()}; }

// Returns the lowest of the seven weekday bits that is set, or 0 (Sunday) if none is set. For
// example, mask 0b0100100 gives 2, Tuesday.
int FirstBit(int mask)
{
    for (int i = 0; i < 7; ++i)
        if (mask & (1 << i))
            return i;
    return 0;
}

}  // namespace

TTaskTriggerEdit::TTaskTriggerEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName("TaskTriggerEdit");
    m_panels = new QStackedWidget(this);
    m_panels->setObjectName("pgcTriggerPanels");
    m_panels->addWidget(BuildOncePanel());
    m_panels->addWidget(BuildDailyPanel());
    m_panels->addWidget(BuildWeeklyPanel());
    m_panels->addWidget(BuildMonthlyPanel());
    m_panels->addWidget(BuildStartupPanel());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panels);

    TTaskTrigger now;
    const QDateTime current = QDateTime::currentDateTime();
    now.date = FromQDate(current.date());
    now.hour = current.time().hour();
    now.minute = current.time().minute();
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday); % 7 maps Sunday to bit 0. A Wednesday gives 3,
    // so the mask is 8.
    now.weekdays = 1 << (current.date().dayOfWeek() % 7);
    now.months = kAllMonths;
    // Day 15 of the month sets bit 14.
    now.monthDays = 1u << (current.date().day() - 1);
    SetTrigger(now);
}

QTimeEdit* TTaskTriggerEdit::NewTimeEdit(const char* name)
{
    auto* edit = new QTimeEdit(this);
    edit->setObjectName(name);
    edit->setDisplayFormat("HH:mm");
    return edit;
}

QDateEdit* TTaskTriggerEdit::NewDateEdit(const char* name)
{
    auto* edit = new QDateEdit(this);
    edit->setObjectName(name);
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
    return edit;
}

QWidget* TTaskTriggerEdit::BuildOncePanel()
{
    auto* panel = new QGroupBox("Run this task one time only", this);
    panel->setObjectName("pnlOnce");
    auto* form = NewForm(panel);
    m_tmOnce = NewTimeEdit("tmOnceStart");
    m_dtOnce = NewDateEdit("dtOnceStart");
    form->addRow("Start &time:", m_tmOnce);
    form->addRow("Start &date:", m_dtOnce);
    return panel;
}

QWidget* TTaskTriggerEdit::BuildDailyPanel()
{
    auto* panel = new QGroupBox("Run this task daily", this);
    panel->setObjectName("pnlDaily");
    auto* form = NewForm(panel);
    m_tmDaily = NewTimeEdit("tmDailyStart");
    m_dtDaily = NewDateEdit("dtDailyStart");
    form->addRow("Start &time:", m_tmDaily);
    m_rbEveryDay = new QRadioButton("Every d&ay", panel);
    m_rbEveryDay->setObjectName("rbEveryDay");
    m_rbEveryNDays = new QRadioButton("&Every", panel);
    m_rbEveryNDays->setObjectName("rbEveryNDays");
    m_seDays = NewSpin(panel, "seDays", kMaxDays);
    auto* every = new QHBoxLayout;
    every->addWidget(m_rbEveryNDays);
    every->addWidget(m_seDays);
    every->addWidget(new QLabel("days", panel));
    every->addStretch(1);
    form->addRow(m_rbEveryDay);
    form->addRow(every);
    form->addRow("Start &date:", m_dtDaily);
    // Changing the day count selects "Every N days". SetTrigger blocks this signal, so loading a
    // trigger does not change the radio choice.
    connect(m_seDays, &QSpinBox::valueChanged, m_rbEveryNDays, [this] { m_rbEveryNDays->setChecked(true); });
    return panel;
}

QWidget* TTaskTriggerEdit::BuildWeeklyPanel()
{
    auto* panel = new QGroupBox("Run this task weekly", this);
    panel->setObjectName("pnlWeekly");
    auto* layout = new QVBoxLayout(panel);
    // The form has no parent widget; it is placed through layout->addLayout.
    auto* form = NewForm(nullptr);
    m_tmWeekly = NewTimeEdit("tmWeeklyStart");
    form->addRow("Start &time:", m_tmWeekly);
    m_seWeeks = NewSpin(panel, "seWeeks", kMaxWeeks);
    auto* every = new QHBoxLayout;
    every->addWidget(m_seWeeks);
    every->addWidget(new QLabel("weeks", panel));
    every->addStretch(1);
    auto* everyLabel = new QLabel("&Every", panel);
    everyLabel->setBuddy(m_seWeeks);
    form->addRow(everyLabel, every);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Select the day(s) of the week below:", panel));
    auto* days = new QGridLayout;
    // Rows follow display order, but each box is stored at its bit index: day = (i + 1) % 7 gives
    // Monday (1) for i = 0 and Sunday (0) for i = 6. With four columns, Monday to Thursday go on
    // the first row and Friday to Sunday on the second.
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        // Monday first, as the week is read.
        const std::size_t day = (i + 1) % 7;
        m_weekdays[day] = new QCheckBox(kWeekdayTexts[day], panel);
        m_weekdays[day]->setObjectName(kWeekdayNames[day]);
        days->addWidget(m_weekdays[day], static_cast<int>(i / 4), static_cast<int>(i % 4));
    }
    layout->addLayout(days);
    return panel;
}

QWidget* TTaskTriggerEdit::BuildMonthlyPanel()
{
    auto* panel = new QGroupBox("Run this task monthly", this);
    panel->setObjectName("pnlMonthly");
    auto* layout = new QVBoxLayout(panel);
    auto* form = NewForm(nullptr);
    m_tmMonthly = NewTimeEdit("tmMonthlyStart");
    form->addRow("Start &time:", m_tmMonthly);
    layout->addLayout(form);

    m_rbDay = new QRadioButton("&Day", panel);
    m_rbDay->setObjectName("rbDay");
    m_seDay = NewSpin(panel, "seDay", kMaxMonthDay);
    m_rbThe = new QRadioButton("T&he", panel);
    m_rbThe->setObjectName("rbThe");
    m_cbWeek = new QComboBox(panel);
    m_cbWeek->setObjectName("cbWeek");
    for (const char* text : kWeekTexts)
        m_cbWeek->addItem(text);
    m_cbWeekday = new QComboBox(panel);
    m_cbWeekday->setObjectName("cbWeekday");
    for (const char* text : kWeekdayTexts)
        m_cbWeekday->addItem(text);
    auto* which = new QGridLayout;
    which->addWidget(m_rbDay, 0, 0);
    which->addWidget(m_seDay, 0, 1);
    which->addWidget(m_rbThe, 1, 0);
    which->addWidget(m_cbWeek, 1, 1);
    which->addWidget(m_cbWeekday, 1, 2);
    which->setColumnStretch(3, 1);
    layout->addLayout(which);
    // Editing the day number selects "Day", and choosing a week or weekday selects "The".
    // activated fires only for a user's choice, not for setCurrentIndex in SetTrigger.
    connect(m_seDay, &QSpinBox::valueChanged, m_rbDay, [this] { m_rbDay->setChecked(true); });
    for (QComboBox* box : {m_cbWeek, m_cbWeekday})
        connect(box, &QComboBox::activated, m_rbThe, [this] { m_rbThe->setChecked(true); });

    layout->addWidget(new QLabel("Of the month(s):", panel));
    auto* months = new QGridLayout;
    // Twelve boxes, six per row; index i is month bit i, and each object name is "chk" plus the
    // month's text.
    for (std::size_t i = 0; i < m_months.size(); ++i) {
        m_months[i] = new QCheckBox(kMonthTexts[i], panel);
        m_months[i]->setObjectName(QString("chk") + kMonthTexts[i]);
        months->addWidget(m_months[i], static_cast<int>(i / 6), static_cast<int>(i % 6));
    }
    layout->addLayout(months);
    return panel;
}

QWidget* TTaskTriggerEdit::BuildStartupPanel()
{
    auto* panel = new QGroupBox("Run this task when the computer starts", this);
    panel->setObjectName("pnlStartup");
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel("The task runs each time cron starts with the computer.", panel));
    layout->addStretch(1);
    return panel;
}

void TTaskTriggerEdit::SetKind(TTriggerKind kind)
{
    // Trigger() copies the shown panel's values into m_trigger before the kind changes, so they
    // are kept. The new panel's controls are not rewritten and keep what they already show.
    m_trigger = Trigger();
    m_trigger.kind = kind;
    m_panels->setCurrentIndex(static_cast<int>(kind));
}

void TTaskTriggerEdit::SetTrigger(const TTaskTrigger& t)
{
    m_trigger = t;
    const QList<QWidget*> controls = findChildren<QWidget*>();
    // Each blocker stays alive until the function returns, so the panels' lambdas do not change
    // the radio buttons while values are loaded.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget* control : controls)
        blockers.push_back(std::make_unique<QSignalBlocker>(control));
    const QTime time(t.hour, t.minute);
    for (QTimeEdit* edit : {m_tmOnce, m_tmDaily, m_tmWeekly, m_tmMonthly})
        edit->setTime(time);
    for (QDateEdit* edit : {m_dtOnce, m_dtDaily})
        edit->setDate(ToQDate(t.date));
    // Both spin boxes get the interval, and QSpinBox clamps it to its range: an interval of 60
    // shows as 52 weeks, and 0 shows as 1.
    m_rbEveryDay->setChecked(t.interval <= 1);
    m_rbEveryNDays->setChecked(t.interval > 1);
    m_seDays->setValue(t.interval);
    m_seWeeks->setValue(t.interval);
    for (std::size_t i = 0; i < m_weekdays.size(); ++i)
        m_weekdays[i]->setChecked((t.weekdays & (1 << i)) != 0);
    for (std::size_t i = 0; i < m_months.size(); ++i)
        m_months[i]->setChecked((t.months & (1 << i)) != 0);
    m_rbDay->setChecked(t.week == 0);
    m_rbThe->setChecked(t.week != 0);
    // Only the lowest month day in the mask is shown. If the mask is empty, the spin box keeps its
    // previous value.
    for (int day = 0; day < kMaxMonthDay; ++day)
        if (t.monthDays & (1u << day)) {
            m_seDay->setValue(day + 1);
            break;
        }
    // Weeks 1 to 5 map to indexes 0 to 4; week 0 ("Day" mode) leaves the first entry selected.
    m_cbWeek->setCurrentIndex(t.week > 0 ? t.week - 1 : 0);
    m_cbWeekday->setCurrentIndex(FirstBit(t.weekdays));
    m_panels->setCurrentIndex(static_cast<int>(t.kind));
}

TTaskTrigger TTaskTriggerEdit::Trigger() const
{
    TTaskTrigger t = m_trigger;
    // The kind comes from the page that is shown, not from m_trigger.
    t.kind = static_cast<TTriggerKind>(m_panels->currentIndex());
    const auto setTime = [&t](const QTime& time) {
        t.hour = time.hour();
        t.minute = time.minute();
    };
    switch (t.kind) {
    case TTriggerKind::Once:
        setTime(m_tmOnce->time());
        t.date = FromQDate(m_dtOnce->date());
        break;
    case TTriggerKind::Daily:
        setTime(m_tmDaily->time());
        t.date = FromQDate(m_dtDaily->date());
        // "Every day" always gives an interval of 1, whatever the spin box holds.
        t.interval = m_rbEveryDay->isChecked() ? 1 : m_seDays->value();
        break;
    case TTriggerKind::Weekly:
        setTime(m_tmWeekly->time());
        t.interval = m_seWeeks->value();
        t.weekdays = 0;
        for (std::size_t i = 0; i < m_weekdays.size(); ++i)
            if (m_weekdays[i]->isChecked())
                t.weekdays |= 1 << i;
        break;
    case TTriggerKind::Monthly:
        setTime(m_tmMonthly->time());
        t.months = 0;
        for (std::size_t i = 0; i < m_months.size(); ++i)
            if (m_months[i]->isChecked())
                t.months |= 1 << i;
        // "The" stores the week as index + 1 and clears monthDays. "Day" stores week 0 and a
        // single month-day bit: day 31 gives 1u << 30.
        t.week = m_rbThe->isChecked() ? m_cbWeek->currentIndex() + 1 : 0;
        t.monthDays = m_rbThe->isChecked() ? 0 : 1u << (m_seDay->value() - 1);
        // In "Day" mode the weekdays mask keeps the value it had in m_trigger.
        if (t.week != 0)
            t.weekdays = 1 << m_cbWeekday->currentIndex();
        break;
    // A startup trigger takes only its kind from the panel; every other field is passed through
    // unchanged.
    case TTriggerKind::AtStartup:
        break;
    }
    return t;
}

}  // namespace corvantis
