/*
 * Builds the common frame of a wizard page: a fixed-width step panel on the left, and on the right
 * the page body above a Back / Next / Cancel row. The buttons do nothing themselves; each click
 * runs the matching OnBack, OnNext or OnClose callback set by the wizard. SetSteps rebuilds the
 * panel and sets the caption from the current step. The static New* helpers create named controls
 * so pages and their UI packages can find them by objectName.
 */
#include "wizard/UWizardDlg.h"

#include "periphery/UUiErrorHandler.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvantis {

namespace {

constexpr int kStepPanelWidth = 170;

}  // namespace

TWizardDlg::TWizardDlg()
{
    setWindowTitle("Wizard Dlg");
    m_stepPanel = new QListWidget(this);
    m_stepPanel->setObjectName("wimg1");
    m_stepPanel->setFixedWidth(kStepPanelWidth);
    // The panel only displays steps; it takes no focus and allows no selection, and the highlight
    // comes from the per-entry style sheet instead.
    m_stepPanel->setFocusPolicy(Qt::NoFocus);
    m_stepPanel->setSelectionMode(QAbstractItemView::NoSelection);
    m_stepPanel->setWordWrap(true);
    m_stepPanel->setSpacing(2);

    auto* bodyHost = new QWidget(this);
    m_body = new QVBoxLayout(bodyHost);
    m_body->setContentsMargins(0, 0, 0, 0);

    m_btnBack = NewButton("btnBack", "Back");
    m_btnNext = NewButton("btnNext", "Next");
    m_btnCancel = NewButton("btnCancel", "Cancel");
    // Enter triggers Next. The other buttons are made by NewButton with autoDefault off, so
    // focusing them does not take over Enter.
    m_btnNext->setDefault(true);
    auto* buttons = new QHBoxLayout;
    m_buttonRow = buttons;
    buttons->setObjectName("pnlButtons");
    buttons->addStretch();
    buttons->addWidget(m_btnBack);
    buttons->addWidget(m_btnNext);
    buttons->addWidget(m_btnCancel);

    auto* right = new QVBoxLayout;
    right->addWidget(bodyHost, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_stepPanel);
    layout->addLayout(right, 1);

    // Every button goes through RunCallback, so a page whose callback was never set simply ignores
    // the click.
    connect(m_btnBack, &QPushButton::clicked, this, [this] { RunCallback(OnBack); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { RunCallback(OnNext); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { RunCallback(OnClose); });
}

TWizardDlg::~TWizardDlg() = default;

void TWizardDlg::RunCallback(const std::function<void()>& callback)
{
    // An unset callback is skipped; a set one is handed to RunGuarded with this widget.
    if (callback)
        RunGuarded(this, callback);
}

void TWizardDlg::SetSteps(const std::vector<TWizardStep>& steps, int current)
{
    // Clearing first lets the wizard call SetSteps again on every page change without duplicating
    // entries.
    m_stepPanel->clear();
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        auto* item = new QListWidgetItem(m_stepPanel);
        // Name and text are HTML-escaped, so a step called "A<B" shows literally. Numbering is
        // one-based: step 0 named "Source" renders as "<b>1. Source</b><br>…".
        auto* entry = new QLabel(QString("<b>%1. %2</b><br>%3")
                                     .arg(i + 1)
                                     .arg(steps[i].name.toHtmlEscaped(), steps[i].text.toHtmlEscaped()));
        // Labels are named lblStep1, lblStep2, … matching the visible numbering.
        entry->setObjectName("lblStep" + QString::number(i + 1));
        entry->setMargin(6);
        // The current step in the selection colours, the others in the muted text colour.
        const QPalette& look = palette();
        entry->setStyleSheet(i == current ? QString("background-color: %1; color: %2;")
                                                .arg(look.color(QPalette::Highlight).name(),
                                                     look.color(QPalette::HighlightedText).name())
                                          : QString("color: %1;").arg(look.color(QPalette::PlaceholderText).name()));
        // The item takes the label's size hint so a wrapped, multi-line entry gets a row tall
        // enough for it.
        item->setSizeHint(entry->sizeHint());
        m_stepPanel->setItemWidget(item, entry);
    }
    // An out-of-range current, such as -1, highlights nothing and leaves the window title
    // unchanged.
    if (current >= 0 && current < static_cast<int>(steps.size())) {
        m_stepPanel->setCurrentRow(current);
        setWindowTitle(steps[current].name);
    }
}

QFormLayout* TWizardDlg::AddFormRows()
{
    auto* rows = new QFormLayout;
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_body->addLayout(rows);
    return rows;
}

QLabel* TWizardDlg::NewLabel(const char* name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QTableWidget* TWizardDlg::NewGrid(const char* name, const QStringList& columns)
{
    // The grid starts with no rows, and its column count comes from the caption list.
    auto* grid = new QTableWidget(0, static_cast<int>(columns.size()));
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(columns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    SetCompactRows(grid);
    return grid;
}

QComboBox* TWizardDlg::NewDropDown(const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    // At least 24 characters wide, whatever the items hold, so the box does not shrink to a short
    // first entry.
    box->setMinimumContentsLength(24);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QBoxLayout* TWizardDlg::NewSelectButtons()
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NewButton("btnSelectAll", "Select All"));
    buttons->addWidget(NewButton("btnSelectNone", "Select None"));
    buttons->addStretch();
    return buttons;
}

void TWizardDlg::SetCompactRows(QTableWidget* grid)
{
    grid->setWordWrap(false);
    // Row height is the font height plus 8 pixels; a 16-pixel font gives 24-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
}

QPushButton* TWizardDlg::NewButton(const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    // Without this, any of these buttons would become the default when focused and steal Enter
    // from Next.
    button->setAutoDefault(false);
    return button;
}

}  // namespace corvantis
