#include "attendancepage/FaceOption.h"

#include "attendancepage/AttendanceDateFilter.h"
#include "base/XmlLanguage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>

FaceOption::FaceOption(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setWindowTitle(QStringLiteral("Frame"));
    auto *grid = new QGridLayout(this);
    m_pDateStart = new QDateEdit(QDate::currentDate().addDays(-6), this);
    m_pDateEnd = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *e : {m_pDateStart, m_pDateEnd}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    grid->addWidget(m_pDateStart, 0, 0);
    grid->addWidget(m_pDateEnd, 0, 1);
    auto *row = new QHBoxLayout;
    static const int kDayTexts[7] = {1326, 1327, 1328, 1329, 1330, 1331, 1332};
    for (int i = 0; i < 7; ++i) {
        m_days[i] = new QCheckBox(LoadStringFromID(kDayTexts[i]), this);
        m_days[i]->setChecked(i < 5);  // Monday to Friday are working days at first
        row->addWidget(m_days[i]);
    }
    grid->addLayout(row, 1, 0, 1, 2);
}

QDate FaceOption::getStartTime() const { return m_pDateStart->date(); }
QDate FaceOption::getEndTime() const { return m_pDateEnd->date(); }

void FaceOption::setRange(const QDate &start, const QDate &end)
{
    m_pDateStart->setDate(start);
    m_pDateEnd->setDate(end);
}

QList<QDate> FaceOption::getAllDate() const
{
    return AttendanceDateFilter::datesBetween(getStartTime(), getEndTime());
}

QList<int> FaceOption::getRestDays() const
{
    bool working[7];
    for (int i = 0; i < 7; ++i)
        working[i] = m_days[i]->isChecked();
    return AttendanceDateFilter::restDays(working);
}
