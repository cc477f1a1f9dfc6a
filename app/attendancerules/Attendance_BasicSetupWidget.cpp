/*
 * Builds the form for the basic attendance rules and keeps every value in its controls, with no
 * copy beside them. The form opens on defaultBasicRules(). The setters then write stored values
 * over these without emitting saveDataReq, and the getters read the controls back. When the user
 * edits an on-duty or off-duty time, the matching end of a sign-in or sign-out window moves with
 * it. Save checks the order of the times and emits saveDataReq, which carries no data, so its
 * receiver has to fetch the values through the getters.
 */
#include "attendancerules/Attendance_BasicSetupWidget.h"

#include "attendance/AttendanceRecords.h"
#include "attendancerules/AttendancePageKit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

using attendancekit::label;

namespace {

QLabel *title(int text, const char *name, QWidget *parent)
{
    QLabel *l = label(text, name, parent);
    // The theme styles the section titles by this name.
    l->setObjectName(QStringLiteral("Title"));
    // All titles share one object name from here on, so the individual name survives only in this
    // property.
    l->setProperty("formName", QString::fromLatin1(name));
    return l;
}

QTimeEdit *timeEdit(const char *name, const QTime &t, QWidget *parent)
{
    auto *e = new QTimeEdit(t, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("h:mm"));
    e->setMinimumSize(80, 25);
    return e;
}

QSpinBox *minutes(const char *name, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // QSpinBox clamps to this range, so a stored value of 90 shows, and is read back, as 60.
    s->setRange(0, 60);
    s->setValue(30);
    s->setMinimumSize(80, 25);
    return s;
}

// Entry 0 is the same text for both boxes, and entry 1 is the caller's own. The setters and
// getters further down exchange these positions, so reordering the entries would change the
// meaning of stored values.
BvXPComboBox *choice(const char *name, int second, QWidget *parent)
{
    auto *c = new BvXPComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumSize(150, 35);
    c->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item{height:40px;}"));
    c->addItem(LoadStringFromID(1339));
    c->addItem(LoadStringFromID(second));
    return c;
}

}  // namespace

Attendance_BasicSetupWidget::Attendance_BasicSetupWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Attendance_BasicSetupWidget"));
    auto *top = new QVBoxLayout(this);

    top->addWidget(title(1695, "m_labWorkTitle", this));
    auto *times = new QGridLayout;
    // The form opens on the rules in force while none are stored, so what it shows is what counts.
    const basic defaults = defaultBasicRules();
    // The times go in through the constructor, before the links below are connected, so no edit
    // moves another one while the form is being built.
    m_tEditOnWork = timeEdit("m_tEditOnWork", defaults.On_duty_time, this);
    m_tEditOffWork = timeEdit("m_tEditOffWork", defaults.Off_duty_time, this);
    m_tEditArriveL = timeEdit("m_tEditArriveL", defaults.In_effective_start, this);
    m_tEditArriveR = timeEdit("m_tEditArriveR", defaults.In_effective_end, this);
    m_tEditLeaveL = timeEdit("m_tEditLeaveL", defaults.Out_effective_start, this);
    m_tEditLeaveR = timeEdit("m_tEditLeaveR", defaults.Out_effective_end, this);
    // Column 2 is used only by the dashes of the two window rows, which is why the off-duty pair
    // of row 0 starts at column 3.
    times->addWidget(label(1696, "m_labOnWork", this), 0, 0);
    times->addWidget(m_tEditOnWork, 0, 1);
    times->addWidget(label(1697, "m_labOffWork", this), 0, 3);
    times->addWidget(m_tEditOffWork, 0, 4);
    times->addWidget(label(1698, "m_labArrive", this), 1, 0);
    times->addWidget(m_tEditArriveL, 1, 1);
    times->addWidget(new QLabel(QStringLiteral("-"), this), 1, 2);
    times->addWidget(m_tEditArriveR, 1, 3);
    times->addWidget(label(1699, "m_labLeave", this), 2, 0);
    times->addWidget(m_tEditLeaveL, 2, 1);
    times->addWidget(new QLabel(QStringLiteral("-"), this), 2, 2);
    times->addWidget(m_tEditLeaveR, 2, 3);
    top->addLayout(times);

    top->addWidget(title(1700, "m_labWeekTitle", this));
    auto *week = new QHBoxLayout;
    week->addWidget(label(1701, "m_labWeekSetup", this));
    // The order is fixed: position d is also the bit in the weekend mask and the offset from text
    // 1702, from Monday (bit 0) to Sunday (bit 6).
    static const char *const names[7] = {"m_chkMon", "m_chkTue", "m_chkWed", "m_chkThu", "m_chkFri", "m_chkSat", "m_chkSun"};
    for (int d = 0; d < 7; ++d) {
        m_days[d] = new QCheckBox(LoadStringFromID(1702 + d), this);
        m_days[d]->setObjectName(QString::fromLatin1(names[d]));
        m_days[d]->setChecked((defaults.Weekend_settings & (1 << d)) != 0);
        week->addWidget(m_days[d]);
    }
    week->addStretch();
    top->addLayout(week);

    top->addWidget(title(1709, "m_labAbsenceFromDuty", this));
    auto *limits = new QGridLayout;
    m_spinBoxLate = minutes("m_spinBoxLate", this);
    m_spinBoxLeaveEarly = minutes("m_spinBoxLeaveEarly", this);
    m_cBoxDisArrive = choice("m_cBoxDisArrive", 1337, this);
    m_cBoxDisLeave = choice("m_cBoxDisLeave", 1338, this);
    limits->addWidget(label(1710, "m_labLateL", this), 0, 0);
    limits->addWidget(m_spinBoxLate, 0, 1);
    limits->addWidget(label(1711, "m_labLateR", this), 0, 2);
    limits->addWidget(label(1712, "m_labLeaveEarlyL", this), 1, 0);
    limits->addWidget(m_spinBoxLeaveEarly, 1, 1);
    limits->addWidget(label(1711, "m_labLeaveEarlyR", this), 1, 2);
    limits->addWidget(label(1713, "m_labDisArrive", this), 2, 0);
    limits->addWidget(m_cBoxDisArrive, 2, 1);
    limits->addWidget(label(1714, "m_labDisLeave", this), 3, 0);
    limits->addWidget(m_cBoxDisLeave, 3, 1);
    top->addLayout(limits);

    auto *save = new QHBoxLayout;
    m_btnSave = new QPushButton(LoadStringFromID(224), this);
    m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
    m_btnSave->setMinimumSize(60, 30);
    save->addStretch(2);
    save->addWidget(m_btnSave);
    save->addStretch(4);
    top->addLayout(save);
    top->addStretch();

    connect(m_btnSave, &QPushButton::clicked, this, &Attendance_BasicSetupWidget::onSave);
    // The on-duty time is the end of the sign-in window and the off-duty time the start of the
    // sign-out window: an edit by the user moves its twin.
    auto link = [](QTimeEdit *from, QTimeEdit *to) {
        // The blocker silences the twin while it is set, so the change does not come back through
        // the opposite link. Moving on-duty from 9:00 to 8:30 sets the sign-in end to 8:30 and
        // stops there.
        connect(from, &QTimeEdit::timeChanged, to, [to](const QTime &t) {
            const QSignalBlocker block(to);
            to->setTime(t);
        });
    };
    link(m_tEditOnWork, m_tEditArriveR);
    link(m_tEditArriveR, m_tEditOnWork);
    link(m_tEditOffWork, m_tEditLeaveL);
    link(m_tEditLeaveL, m_tEditOffWork);
}

// Saving needs sign-in start <= on duty <= off duty <= sign-out end, and equal times pass. With on
// duty at 9:00, a sign-in start of 9:30 brings up the message and no signal. The times carry no
// date, so a shift from 22:00 to 6:00 is refused as well. The two inner window ends are not
// compared here, since a user's edit keeps them equal to the duty times.
void Attendance_BasicSetupWidget::onSave()
{
    const QTime on = getOnDutyTime(), off = getOffDutyTime();
    const QTime inStart = m_tEditArriveL->time(), outEnd = m_tEditLeaveR->time();
    if (on > off || inStart > on || off > outEnd) {
        Msg() << LoadStringFromID(1862);
        return;
    }
    emit saveDataReq();
}

namespace {

// Blocking timeChanged keeps the links from running, so a value set from code moves no twin.
// Setting the on-duty time leaves the sign-in end alone until setInEffectiveTime is called.
void setQuietly(QTimeEdit *e, const QTime &t)
{
    const QSignalBlocker block(e);
    e->setTime(t);
}

}  // namespace

void Attendance_BasicSetupWidget::setOnDutyTime(const QTime &t)
{
    if (t.isValid())
        setQuietly(m_tEditOnWork, t);
}

QTime Attendance_BasicSetupWidget::getOnDutyTime() const
{
    return m_tEditOnWork->time();
}

void Attendance_BasicSetupWidget::setOffDutyTime(const QTime &t)
{
    if (t.isValid())
        setQuietly(m_tEditOffWork, t);
}

QTime Attendance_BasicSetupWidget::getOffDutyTime() const
{
    return m_tEditOffWork->time();
}

void Attendance_BasicSetupWidget::setInEffectiveTime(const QTime &start, const QTime &end)
{
    // The window is taken as a pair: one invalid end leaves both edits as they were.
    if (!start.isValid() || !end.isValid())
        return;
    setQuietly(m_tEditArriveL, start);
    setQuietly(m_tEditArriveR, end);
}

void Attendance_BasicSetupWidget::getInEffectiveTime(QTime &start, QTime &end) const
{
    start = m_tEditArriveL->time();
    end = m_tEditArriveR->time();
}

void Attendance_BasicSetupWidget::setOutEffectiveTime(const QTime &start, const QTime &end)
{
    if (!start.isValid() || !end.isValid())
        return;
    setQuietly(m_tEditLeaveL, start);
    setQuietly(m_tEditLeaveR, end);
}

void Attendance_BasicSetupWidget::getOutEffectiveTime(QTime &start, QTime &end) const
{
    start = m_tEditLeaveL->time();
    end = m_tEditLeaveR->time();
}

// Bits above 6 are ignored. A mask of 96 (32 + 64) checks Saturday and Sunday and clears the other
// five days.
void Attendance_BasicSetupWidget::setWeekConfig(int mask)
{
    for (int d = 0; d < 7; ++d)
        m_days[d]->setChecked((mask & (1 << d)) != 0);
}

// The result lies between 0 (no day checked) and 127 (all seven), in the bit order that
// setWeekConfig reads.
int Attendance_BasicSetupWidget::getWeekConfig() const
{
    int mask = 0;
    for (int d = 0; d < 7; ++d)
        if (m_days[d]->isChecked())
            mask |= 1 << d;
    return mask;
}

void Attendance_BasicSetupWidget::setLateMinute(int minutes)
{
    m_spinBoxLate->setValue(minutes);
}

int Attendance_BasicSetupWidget::getLateMinute() const
{
    return m_spinBoxLate->value();
}

void Attendance_BasicSetupWidget::setLeaveEarlyMinute(int minutes)
{
    m_spinBoxLeaveEarly->setValue(minutes);
}

int Attendance_BasicSetupWidget::getLeaveEarlyMinute() const
{
    return m_spinBoxLeaveEarly->value();
}

void Attendance_BasicSetupWidget::setNoSignInRes(int index)
{
    // An index past the last entry becomes -1, which is no selection in a QComboBox. With two
    // entries, 1 is kept and 2 turns into -1, and the getter then returns -1 too.
    m_cBoxDisArrive->setCurrentIndex(index < m_cBoxDisArrive->count() ? index : -1);
}

int Attendance_BasicSetupWidget::getNoSignInRes() const
{
    return m_cBoxDisArrive->currentIndex();
}

void Attendance_BasicSetupWidget::setNoSignOutRes(int index)
{
    m_cBoxDisLeave->setCurrentIndex(index < m_cBoxDisLeave->count() ? index : -1);
}

int Attendance_BasicSetupWidget::getNoSignOutRes() const
{
    return m_cBoxDisLeave->currentIndex();
}
