/*
 * A form for one holiday, entered either as a fixed date or as a weekday rule within a month. The
 * type number, 1 for the date and 2 for the rule, is at once the button id, the argument of
 * showType and the stored Holiday_type. setHolidayConfig loads an existing entry, okBtnClicked
 * checks the input, and getHolidayConfig reads the form back. The result leaves through
 * doneRequest, with 0 for accepted and -1 for cancelled. A rule is kept only as the date it
 * yields, so loading works the rule out again from that date.
 */
#include "attendancerules/bvHolidayAddWidget.h"

#include "attendance/HolidayRules.h"
#include "base/XmlLanguage.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

BvXPComboBox *holidayList(const char *name, QWidget *parent)
{
    auto *c = new BvXPComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumHeight(35);
    // Sets the row height of the drop-down list, separately from the closed box, whose minimum
    // height is set above.
    c->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item{height:40px;}"));
    return c;
}

QLabel *formLabel(int text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(LoadStringFromID(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

bvHolidayAddWidget::bvHolidayAddWidget(const QStringList &names, QWidget *parent) : Widget_DialogBase(parent), m_names(names)
{
    setObjectName(QStringLiteral("bvHolidayAddWidget"));
    resize(274, 381);
    // Children without a locale of their own inherit this one, so the date and number fields do
    // not follow the system language.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto *grid = new QGridLayout(this);

    m_rBtnRegular = new QRadioButton(LoadStringFromID(1719), this);
    m_rBtnRegular->setObjectName(QStringLiteral("m_rBtnRegular"));
    m_rBtnIrregular = new QRadioButton(LoadStringFromID(1718), this);
    m_rBtnIrregular->setObjectName(QStringLiteral("m_rBtnIrregular"));
    m_rBtnRegular->setMinimumHeight(30);
    m_rBtnIrregular->setMinimumHeight(30);
    m_types = new QButtonGroup(this);
    // These ids reach changeType through idClicked and have to stay equal to the Holiday_type
    // values.
    m_types->addButton(m_rBtnRegular, 1);
    m_types->addButton(m_rBtnIrregular, 2);
    m_rBtnRegular->setChecked(true);
    auto *types = new QHBoxLayout;
    types->addWidget(m_rBtnRegular);
    types->addWidget(m_rBtnIrregular);
    grid->addWidget(formLabel(1629, "m_labType", this), 0, 0);
    grid->addLayout(types, 0, 2);

    m_lineName = new bvBaseLineEdit(this);
    m_lineName->setObjectName(QStringLiteral("m_lineName"));
    m_lineName->setMinimumHeight(30);
    m_lineName->setPlaceholderText(LoadStringFromID(1731));
    grid->addWidget(formLabel(1715, "m_labName", this), 1, 0);
    grid->addWidget(m_lineName, 1, 2);

    m_labStartTime = formLabel(1729, "m_labStartTime", this);
    m_editStartTime = new BvDateTimeEdit(this);
    m_editStartTime->setObjectName(QStringLiteral("m_editStartTime"));
    m_editStartTime->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    m_editStartTime->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    m_editStartTime->setMinimumHeight(35);
    m_editStartTime->setDate(QDate::currentDate());
    grid->addWidget(m_labStartTime, 3, 0);
    grid->addWidget(m_editStartTime, 3, 2);

    m_labStartTime1 = formLabel(1729, "m_labStartTime1", this);
    m_comBoxYear = holidayList("m_comBoxYear", this);
    // The item text is the value here: ruleDate converts it to a number and setHolidayConfig
    // searches for it, so the entries must remain plain years.
    for (int y = 2018; y <= 2025; ++y)
        m_comBoxYear->addItem(QString::number(y));
    m_comBoxMon = holidayList("m_comBoxMon", this);
    for (int m = 0; m < 12; ++m)
        m_comBoxMon->addItem(LoadStringFromID(521 + m));
    auto *ym = new QHBoxLayout;
    ym->addWidget(m_comBoxYear);
    ym->addWidget(m_comBoxMon);
    grid->addWidget(m_labStartTime1, 4, 0);
    grid->addLayout(ym, 4, 2);

    m_labDay = formLabel(1737, "m_labDay", this);
    m_comBoxWeekNum = holidayList("m_comBoxWeekNum", this);
    // The position in this list, counted from 0, is passed to nthWeekday as it is.
    for (int n = 0; n < 5; ++n)
        m_comBoxWeekNum->addItem(LoadStringFromID(1732 + n));
    m_comBoxWeek = holidayList("m_comBoxWeek", this);
    // Listed from Monday, in line with QDate::dayOfWeek(), which counts Monday as 1; index and
    // weekday therefore differ by one.
    for (int d = 0; d < 7; ++d)
        m_comBoxWeek->addItem(LoadStringFromID(1702 + d));
    auto *wd = new QHBoxLayout;
    wd->addWidget(m_comBoxWeekNum);
    wd->addWidget(m_comBoxWeek);
    grid->addWidget(m_labDay, 5, 0);
    grid->addLayout(wd, 5, 2);

    m_sBoxDays = new QSpinBox(this);
    m_sBoxDays->setObjectName(QStringLiteral("m_sBoxDays"));
    m_sBoxDays->setMinimumHeight(30);
    // The spin box pulls values outside this range to its nearest end, including a stored day
    // count loaded by setHolidayConfig.
    m_sBoxDays->setRange(1, 365);
    m_sBoxDays->setValue(1);
    m_sBoxDays->setStyleSheet(QStringLiteral("QSpinBox::up-button{width:0px;}QSpinBox::down-button{width:0px;}"));
    grid->addWidget(formLabel(1716, "m_labDays", this), 6, 0);
    grid->addWidget(m_sBoxDays, 6, 2);

    m_comBoxLevel = holidayList("m_comBoxLevel", this);
    // The index is stored as Grade, 0 to 3, so changing the order of these texts would change the
    // meaning of saved holidays. The first text has the highest id, hence the explicit list
    // instead of a counting loop.
    for (int t : {1727, 1724, 1725, 1726})
        m_comBoxLevel->addItem(LoadStringFromID(t));
    grid->addWidget(formLabel(1730, "m_labLevel", this), 7, 0);
    grid->addWidget(m_comBoxLevel, 7, 2);

    m_chkLoop = new QCheckBox(LoadStringFromID(1720), this);
    m_chkLoop->setObjectName(QStringLiteral("m_chkLoop"));
    m_chkLoop->setMinimumHeight(30);
    grid->addWidget(m_chkLoop, 8, 2);

    m_btnOK = new QPushButton(LoadStringFromID(754), this);
    // Both buttons carry the same object name, so a search by name cannot tell them apart; use the
    // members.
    m_btnOK->setObjectName(QStringLiteral("tablebtn"));
    m_btnCancel = new QPushButton(LoadStringFromID(755), this);
    m_btnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_btnOK->setMinimumHeight(35);
    m_btnCancel->setMinimumHeight(35);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    grid->addLayout(buttons, 9, 2);

    // Brings the visible rows in line with the button checked above, since no click has happened
    // yet.
    showType(1);
    connect(m_types, &QButtonGroup::idClicked, this, &bvHolidayAddWidget::changeType);
    connect(m_btnCancel, &QPushButton::clicked, this, &bvHolidayAddWidget::cancelBtnClicked);
    connect(m_btnOK, &QPushButton::clicked, this, &bvHolidayAddWidget::okBtnClicked);
}

// Swaps the date row for the two rule rows. Hidden fields keep their values, so switching back and
// forth loses no input.
void bvHolidayAddWidget::showType(int id)
{
    const bool regular = id == 1;
    m_labStartTime->setVisible(regular);
    m_editStartTime->setVisible(regular);
    for (QWidget *w : {static_cast<QWidget *>(m_labStartTime1), static_cast<QWidget *>(m_comBoxYear),
                       static_cast<QWidget *>(m_comBoxMon), static_cast<QWidget *>(m_labDay),
                       static_cast<QWidget *>(m_comBoxWeekNum), static_cast<QWidget *>(m_comBoxWeek)})
        w->setVisible(!regular);
}

void bvHolidayAddWidget::changeType(int id)
{
    showType(id);
}

// Turns the four lists into a date. Month and weekday are shifted from list positions to numbers
// starting at 1. The result can be invalid, which okBtnClicked tests before accepting.
QDate bvHolidayAddWidget::ruleDate() const
{
    return holidayrules::nthWeekday(m_comBoxYear->currentText().toInt(), m_comBoxMon->currentIndex() + 1,
                                    m_comBoxWeek->currentIndex() + 1, m_comBoxWeekNum->currentIndex());
}

void bvHolidayAddWidget::setHolidayConfig(const Holiday_data_ &h)
{
    // Remembered so that okBtnClicked does not count the entry's own name as a duplicate.
    m_startName = h.Holiday;
    m_lineName->setText(h.Holiday);
    m_sBoxDays->setValue(h.Days);
    m_comBoxLevel->setCurrentIndex(h.Grade);
    if (h.Annual_cycle)
        m_chkLoop->setChecked(true);
    if (h.Holiday_type == 2) {
        const int year = m_comBoxYear->findText(QString::number(h.Date.year()));
        // A year missing from the list gives -1, which would clear the box and make ruleDate read
        // year 0.
        if (year >= 0)
            m_comBoxYear->setCurrentIndex(year);
        m_comBoxMon->setCurrentIndex(h.Date.month() - 1);
        // Recovers the rule from the date: days 1 to 7 give 0, days 8 to 14 give 1, and so on. The
        // 21st, if a Thursday, gives 20 / 7 = 2, the third entry, and weekday index 3.
        m_comBoxWeekNum->setCurrentIndex((h.Date.day() - 1) / 7);
        m_comBoxWeek->setCurrentIndex(h.Date.dayOfWeek() - 1);
        m_rBtnIrregular->setChecked(true);
        // Checking a button in code does not emit idClicked, so the rows have to be switched here.
        showType(2);
    } else if (h.Holiday_type == 1) {
        m_editStartTime->setDate(h.Date);
        m_rBtnRegular->setChecked(true);
        showType(1);
    }
}

// Reads the form without checking it; an unsuitable rule gives an invalid Date. For type 2, Date
// holds the day found for the chosen year.
Holiday_data_ bvHolidayAddWidget::getHolidayConfig() const
{
    Holiday_data_ h;
    h.Holiday = m_lineName->text();
    h.Days = m_sBoxDays->value();
    h.Grade = m_comBoxLevel->currentIndex();
    h.Annual_cycle = m_chkLoop->isChecked();
    if (m_rBtnRegular->isChecked()) {
        h.Holiday_type = 1;
        h.Date = m_editStartTime->date();
    } else if (m_rBtnIrregular->isChecked()) {
        h.Holiday_type = 2;
        h.Date = ruleDate();
    }
    return h;
}

// Each failed check shows a message and returns without a signal, so the input stays for
// correction. Names are compared exactly, including upper and lower case.
void bvHolidayAddWidget::okBtnClicked()
{
    const QString name = m_lineName->text();
    if (name.isEmpty()) {
        Msg() << LoadStringFromID(1738);
        return;
    }
    for (const QString &n : m_names) {
        if (n == m_startName)
            continue;
        if (n == name) {
            Msg() << LoadStringFromID(1740);
            return;
        }
    }
    if (m_rBtnIrregular->isChecked() && !ruleDate().isValid()) {
        Msg() << LoadStringFromID(1739);
        return;
    }
    emit doneRequest(0, nullptr);
}

void bvHolidayAddWidget::cancelBtnClicked()
{
    emit doneRequest(-1, nullptr);
}

void bvHolidayAddWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same way as the cancel button, so the receiver still gets its -1; the key
    // is not passed to the base class.
    if (event->key() == Qt::Key_Escape) {
        cancelBtnClicked();
        return;
    }
    Widget_DialogBase::keyPressEvent(event);
}
