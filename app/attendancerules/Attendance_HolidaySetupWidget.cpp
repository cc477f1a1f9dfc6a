/*
 * Shows the holiday rules as a table for one year, next to a calendar and a panel that describes
 * the chosen day. m_holidays is the master list: the table gets what effectiveHolidays derives
 * from it for the year in the spin box, while the calendar and the panel work on the whole list.
 * The three views steer each other: a clicked row moves the calendar, a calendar date updates the
 * panel or the year, and a new year moves the calendar and refills the table. Adding, modifying
 * and deleting change m_holidays first and then pass it on to the calendar and the model, an order
 * that any new edit path has to keep.
 */
#include "attendancerules/Attendance_HolidaySetupWidget.h"

#include "attendance/BvHolidaySetupModel.h"
#include "attendance/HolidayRules.h"
#include "attendancerules/AttendanceTableParts.h"
#include "attendancerules/BvHolidayCalendar.h"
#include "attendancerules/bvHolidayAddWidget.h"
#include "settings/BvAppSettings.h"
#include "base/ResFun.h"
#include "attendancerules/AttendancePageKit.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using attendancekit::themeIcon;

namespace {

// Returns a text id, not the text itself; any grade other than 0, 1 or 2 gets 1726.
int gradeText(int grade)
{
    switch (grade) {
    case 0: return 1727;
    case 1: return 1724;
    case 2: return 1725;
    default: return 1726;
    }
}

// Moves a date to another year with month and day kept. 29 February 2024 has no counterpart in
// 2023, so the result is then an invalid QDate, which callers must test for.
QDate inYear(const QDate &d, int year)
{
    return QDate::isValid(year, d.month(), d.day()) ? QDate(year, d.month(), d.day()) : QDate();
}

}  // namespace

Attendance_HolidaySetupWidget::Attendance_HolidaySetupWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Attendance_HolidaySetupWidget"));
    auto *top = new QHBoxLayout(this);
    top->setSpacing(4);
    top->setContentsMargins(0, 0, 0, 0);

    auto *left = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    m_btnAdd = new QPushButton(themeIcon("Equipmentmanagement/AddDevice"), LoadStringFromID(767), this);
    m_btnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_btnDelete = new QPushButton(themeIcon("Equipmentmanagement/DeleteDevice"), LoadStringFromID(771), this);
    m_btnDelete->setObjectName(QStringLiteral("tablebtn"));
    // Stays disabled until the model's deleteBtnEnableSig, connected below, turns it on.
    m_btnDelete->setEnabled(false);
    m_btnAdd->setMinimumSize(60, 25);
    m_btnDelete->setMinimumSize(60, 25);
    m_spinBoxYear = new QSpinBox(this);
    m_spinBoxYear->setObjectName(QStringLiteral("m_spinBoxYear"));
    m_spinBoxYear->setRange(2000, 2050);
    m_spinBoxYear->setMinimumSize(85, 25);
    // Set before valueChanged is connected: curYearChange uses the calendar and the model, and
    // neither exists yet.
    m_spinBoxYear->setValue(QDate::currentDate().year());
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnDelete);
    buttons->addStretch();
    buttons->addWidget(m_spinBoxYear);
    left->addLayout(buttons);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    left->addWidget(m_table);
    top->addLayout(left, 1);

    m_btnShow = new QPushButton(themeIcon("preview/show"), QString(), this);
    m_btnShow->setObjectName(QStringLiteral("showorhide"));
    m_btnShow->setMaximumWidth(10);
    m_btnShow->setStyleSheet(QStringLiteral("background-color: rgb(166, 191, 205); border:0px;"));
    top->addWidget(m_btnShow);

    auto *right = new QVBoxLayout;
    m_calendar = new BvHolidayCalendar(QDate::currentDate(), this);
    right->addWidget(m_calendar);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    auto *msg = new QWidget(m_scrollArea);
    msg->setObjectName(QStringLiteral("widget_Msg"));
    if (const BvAppSettings *settings = BvAppSettings::instance())
        if (settings->isEdition(81))
            msg->setStyleSheet(QStringLiteral("background-color:#777777"));
    auto *msgLayout = new QHBoxLayout(msg);
    msgLayout->setContentsMargins(20, 15, 20, 5);
    auto *details = new QVBoxLayout;
    details->setSpacing(30);
    m_labTime = new QLabel(msg);
    m_labTime->setObjectName(QStringLiteral("m_labTime"));
    m_labTime->setStyleSheet(QStringLiteral("QLabel{font-size: 13px;}"));
    m_labHint = new QLabel(LoadStringFromID(1721), msg);
    m_labHint->setObjectName(QStringLiteral("m_labHint"));
    m_labHint->setStyleSheet(QStringLiteral("QLabel{font-size: 13px;}"));
    details->addWidget(m_labTime);
    details->addWidget(m_labHint);
    auto *lines = new QGridLayout;
    lines->setHorizontalSpacing(20);
    lines->setVerticalSpacing(10);
    auto *names = new QVBoxLayout;
    // Rows 0 to 2 take one holiday each, and row 3 only ever holds the dots that stand for further
    // ones. The names live in a layout of their own, to the right of the details.
    for (int i = 0; i < 4; ++i) {
        m_labDetails[i] = new QLabel(msg);
        m_labDetails[i]->setObjectName(QStringLiteral("m_labDetails%1").arg(i + 1));
        m_labDetails[i]->setStyleSheet(QStringLiteral("QLabel{font-size: 13px;color:rgb(129,120,137);}"));
        m_labHoliday[i] = new QLabel(msg);
        m_labHoliday[i]->setObjectName(QStringLiteral("m_labHoliday%1").arg(i + 1));
        m_labHoliday[i]->setStyleSheet(QStringLiteral("QLabel{font-size: 14px;}"));
        m_labHoliday[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lines->addWidget(m_labDetails[i], i, 0);
        names->addWidget(m_labHoliday[i]);
    }
    m_labDetails[3]->setText(QStringLiteral("..."));
    m_labHoliday[3]->setText(QStringLiteral("..."));
    // A tool button serves as a label with icon and text here. Being disabled it takes no clicks,
    // but it still shows its tooltip.
    m_labHint2 = new QToolButton(msg);
    m_labHint2->setObjectName(QStringLiteral("HolidayToolBtn"));
    m_labHint2->setEnabled(false);
    m_labHint2->setIcon(QIcon(QStringLiteral(":/png/res/darkgreen/png/common/CustomDialog/holiday_info.svg")));
    m_labHint2->setText(LoadStringFromID(1386));
    m_labHint2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_labHint2->setToolTip(LoadStringFromID(1722));
    lines->addWidget(m_labHint2, 0, 1);
    details->addLayout(lines);
    msgLayout->addLayout(details);
    msgLayout->addLayout(names);
    m_scrollArea->setWidget(msg);
    right->addWidget(m_scrollArea);
    top->addLayout(right);

    m_model = new BvHolidaySetupModel(this);
    m_header = new BvHolidaySetupHeaderView(m_table);
    // setItemDelegate does not take ownership, so the table is made the parent to have the
    // delegate deleted with it.
    m_delegate = new BvHolidaySetupDelegate(m_table);
    // The model has to be in place before the resize modes are set below, because section 0 exists
    // only once the header has a model with columns.
    m_table->setModel(m_model);
    m_table->setHorizontalHeader(m_header);
    m_table->setItemDelegate(m_delegate);
    m_table->verticalHeader()->hide();
    m_header->setStretchLastSection(true);
    m_header->setSortIndicatorShown(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    // Without tracking, the view would get mouse moves only while a button is held, and the
    // delegate could not show the edit picture as hovered.
    m_table->setMouseTracking(true);
    // No cell opens an editor in place; a double click goes to the dialog through the connection
    // below.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for all sections, which would otherwise turn column 0 back to
    // stretching.
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_header->resizeSection(0, 15);

    connect(m_calendar, &BvHolidayCalendar::dateChanged, this, &Attendance_HolidaySetupWidget::calendarDateChange);
    connect(m_btnShow, &QPushButton::clicked, this, &Attendance_HolidaySetupWidget::OnBtnShowOrHide);
    connect(m_spinBoxYear, QOverload<int>::of(&QSpinBox::valueChanged), this, &Attendance_HolidaySetupWidget::curYearChange);
    // Check states run both ways: the model tells the header when the rows change its box, and the
    // header tells the model when its box is pressed.
    connect(m_model, &BvHolidaySetupModel::changeCheckBox, m_header, &AttendanceCheckHeader::onCheckStateChangeToTable);
    connect(m_header, &AttendanceCheckHeader::checkStateChange, m_model, &BvHolidaySetupModel::changeSubCheckBox);
    connect(m_table, &QTableView::clicked, this, &Attendance_HolidaySetupWidget::clickTableItem);
    connect(m_header, &QHeaderView::sectionClicked, m_model, &BvHolidaySetupModel::sortByColumnRes);
    connect(m_btnAdd, &QPushButton::clicked, this, &Attendance_HolidaySetupWidget::addHoliday);
    connect(m_btnDelete, &QPushButton::clicked, this, &Attendance_HolidaySetupWidget::deleteHoliday);
    connect(m_delegate, &BvHolidaySetupDelegate::modifyHoliday, this, &Attendance_HolidaySetupWidget::modifyHoliday);
    connect(m_model, &BvHolidaySetupModel::deleteBtnEnableSig, m_btnDelete, &QPushButton::setEnabled);
    // Column 0 holds the check box and column 6 the edit picture, which the delegate handles
    // itself, so only the columns between them open the editor.
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() >= 1 && index.column() <= 5)
            modifyHoliday(m_model->index(index.row(), 1).data().toString());
    });

    // Fills the panel for the first time. No holidays are held yet, so it shows today's date and
    // text 1723.
    calendarDateChange(QDate::currentDate());
}

// An empty list is ignored: the holidays already held, and the views, stay as they are.
void Attendance_HolidaySetupWidget::setHolidayData(const QList<Holiday_data_> &list)
{
    if (list.isEmpty())
        return;
    m_holidays = list;
    m_calendar->setHoliday(m_holidays);
    refill();
}

// Rebuilds the table for the year in the spin box and selects its first row, which also moves the
// calendar to that row's holiday. With no rows the calendar keeps its date.
void Attendance_HolidaySetupWidget::refill()
{
    m_model->setHolidayData(holidayrules::effectiveHolidays(m_holidays, m_spinBoxYear->value()));
    if (m_model->rowCount() > 0) {
        const QModelIndex first = m_model->index(0, 0);
        m_table->setCurrentIndex(first);
        clickTableItem(first);
    }
}

void Attendance_HolidaySetupWidget::curYearChange(int year)
{
    const QDate d = m_calendar->getCurDate();
    // Keeps month and day but caps the day at the length of the month. Going from 29 February 2024
    // to 2023 gives min(29, 28) - 1 = 27 days after 1 February, that is the 28th. Without the cap,
    // the QDate would be invalid.
    m_calendar->setCurDate(QDate(year, d.month(), 1).addDays(qMin(d.day(), QDate(year, d.month(), 1).daysInMonth()) - 1));
    refill();
}

void Attendance_HolidaySetupWidget::clickTableItem(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Column 4 is read under CheckRole as a date, and its year is then replaced by the displayed
    // one: 25 December 2020 with the box at 2024 leads to 25 December 2024. If that day does not
    // exist in the year, the calendar does not move.
    const QDate first = m_model->index(index.row(), 4).data(BvHolidaySetupModel::CheckRole).toDate();
    const QDate d = inYear(first, m_spinBoxYear->value());
    if (d.isValid())
        m_calendar->setCurDate(d);
}

// The panel is written only in a call whose date lies in the year of the spin box. For another
// year within the range, the call just sets the box, which triggers curYearChange to move the
// calendar and refill the table.
void Attendance_HolidaySetupWidget::calendarDateChange(const QDate &date)
{
    if (date.year() != m_spinBoxYear->value()) {
        // Outside 2000 … 2050 the box cannot follow: the panel stays as it was.
        if (date.year() >= m_spinBoxYear->minimum() && date.year() <= m_spinBoxYear->maximum())
            m_spinBoxYear->setValue(date.year());
        return;
    }
    m_labTime->setText(date.toString(QStringLiteral("yyyy/MM/dd")));
    const QList<Holiday_data_> of = holidayrules::holidaysOf(m_holidays, date);
    // Everything is hidden first, so a day with fewer holidays than the one before leaves no old
    // lines behind.
    for (int i = 0; i < 4; ++i) {
        m_labHoliday[i]->hide();
        m_labDetails[i]->hide();
    }
    m_labHint2->hide();
    if (of.isEmpty()) {
        m_labDetails[0]->setText(LoadStringFromID(1723));
        m_labDetails[0]->show();
        return;
    }
    // One holiday fills one line; two or three also bring up the hint. With five, the first three
    // are listed, together with the hint and the dots of row 3.
    for (int i = 0; i < qMin(3, of.size()); ++i) {
        m_labHoliday[i]->setText(of.at(i).Holiday);
        m_labDetails[i]->setText(
            QStringLiteral("%1 %2 %3").arg(of.at(i).Holiday, LoadStringFromID(1728), LoadStringFromID(gradeText(of.at(i).Grade))));
        m_labHoliday[i]->show();
        m_labDetails[i]->show();
    }
    if (of.size() >= 2)
        m_labHint2->show();
    if (of.size() >= 4) {
        m_labHoliday[3]->setText(QStringLiteral("..."));
        m_labDetails[3]->setText(QStringLiteral("..."));
        m_labHoliday[3]->show();
        m_labDetails[3]->show();
    }
}

// Runs the dialog for a new holiday (current is null) or an existing one. It returns true only
// when exec() gives 0, the reverse of QDialog's usual Accepted value of 1. In the other case out
// is untouched, so callers must not use it.
bool Attendance_HolidaySetupWidget::runEditor(const Holiday_data_ *current, Holiday_data_ &out)
{
    QStringList names;
    for (const Holiday_data_ &h : m_holidays)
        names.append(h.Holiday);
    auto *editor = new bvHolidayAddWidget(names);
    if (current)
        editor->setHolidayConfig(*current);
    std::unique_ptr<Dialog_Base> frame(new Dialog_Base(editor, LoadStringFromID(767), this));
    const int result = frame->exec();
    if (result != 0)
        return false;
    // Read while the frame that was given the editor still exists; the frame is destroyed on
    // return.
    out = editor->getHolidayConfig();
    return true;
}

// Expects h to be in m_holidays already. An overlap only brings up a message, and the change
// stays.
void Attendance_HolidaySetupWidget::showAfterChange(const Holiday_data_ &h)
{
    if (holidayrules::overlaps(h, m_holidays))
        Msg() << LoadStringFromID(1741);
    m_calendar->setHoliday(m_holidays);
    if (h.Date.isValid() && h.Date.year() != m_spinBoxYear->value()) {
        // With signals on, the new year would run curYearChange, whose refill selects the first
        // row. Blocking them lets the model be filled here and the row of h be selected instead.
        const QSignalBlocker block(m_spinBoxYear);
        m_spinBoxYear->setValue(h.Date.year());
    }
    m_model->setHolidayData(holidayrules::effectiveHolidays(m_holidays, m_spinBoxYear->value()));
    // Rows are matched by name, as the model's order need not be that of m_holidays. If the year
    // has no row for h, the selection is not set here.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex i = m_model->index(r, 1);
        if (i.data().toString() == h.Holiday) {
            m_table->setCurrentIndex(i);
            clickTableItem(i);
        }
    }
}

void Attendance_HolidaySetupWidget::addHoliday()
{
    Holiday_data_ h;
    if (!runEditor(nullptr, h))
        return;
    m_holidays.append(h);
    showAfterChange(h);
}

void Attendance_HolidaySetupWidget::modifyHoliday(const QString &name)
{
    int at = -1;
    for (int i = 0; i < m_holidays.size(); ++i)
        if (m_holidays.at(i).Holiday == name) {
            at = i;
            break;
        }
    if (at < 0)
        return;
    Holiday_data_ h;
    // A copy, so the pointer given to the dialog does not point into the list.
    const Holiday_data_ current = m_holidays.at(at);
    if (!runEditor(&current, h))
        return;
    m_holidays[at] = h;
    showAfterChange(h);
}

void Attendance_HolidaySetupWidget::deleteHoliday()
{
    // Each name removes the first entry that carries it. The inner loop ends right after removeAt,
    // which shifts the later entries down by one.
    for (const QString &name : m_model->getDeleteHoliday()) {
        for (int i = 0; i < m_holidays.size(); ++i)
            if (m_holidays.at(i).Holiday == name) {
                m_holidays.removeAt(i);
                break;
            }
    }
    // setHolidayData cannot do this job: it ignores an empty list, so after the last holiday was
    // deleted the old ones would stay on view.
    m_calendar->setHoliday(m_holidays);
    refill();
}

void Attendance_HolidaySetupWidget::OnBtnShowOrHide()
{
    // isHidden() tells whether the area itself was hidden, whereas isVisible() would also be false
    // while the whole page is not on screen.
    const bool show = m_scrollArea->isHidden();
    m_scrollArea->setVisible(show);
    m_calendar->setVisible(show);
    m_btnShow->setIcon(themeIcon(show ? "preview/show" : "preview/hide"));
}
