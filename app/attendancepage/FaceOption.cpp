#include "attendancepage/FaceOption.h"

#include "attendancepage/AttendanceDateFilter.h"
#include "base/XmlLanguage.h"
#include "widgets/datetime/BvDateTimeEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpacerItem>
#include <QTime>

namespace {

QLabel *label(int text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(LoadStringFromID(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

BvDateTimeEdit *dateEdit(const char *name, QWidget *parent)
{
    auto *e = new BvDateTimeEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setonlydate(true);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

}  // namespace

FaceOption::FaceOption(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("FaceOption"));
    setWindowTitle(QStringLiteral("Frame"));
    resize(258, 150);
    setMaximumSize(258, 200);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid, 0, 0);

    m_pDateStart = dateEdit("m_pDateStart", this);
    m_pDateStart->setLocale(QLocale(QLocale::Language(31), QLocale::Country(260)));
    m_pDateStart->setCurrentSection(QDateTimeEdit::YearSection);
    m_pDateEnd = dateEdit("m_pDateEnd", this);
    const QDate today = QDate::currentDate();
    m_pDateStart->setDate(today);
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    grid->addWidget(label(829, "m_pLabStartTime", this), 0, 0);
    grid->addWidget(m_pDateStart, 0, 1);
    grid->addWidget(label(830, "m_pLabEndTime", this), 1, 0);
    grid->addWidget(m_pDateEnd, 1, 1);
    auto *caption = new QHBoxLayout;
    caption->setObjectName(QStringLiteral("horizontalLayout_6"));
    caption->addWidget(label(1324, "m_pLabWorkingDay", this));
    caption->addStretch();
    grid->addLayout(caption, 2, 0, 1, 2);

    // Sunday first, as the week reads on this page; index d holds weekday d + 1.
    struct Box
    {
        int weekday;
        const char *name;
        int text;
    };
    const Box first[] = {{7, "m_pCheckSun", 1325}, {1, "m_pCheckMon", 1326}, {2, "m_pCheckTue", 1327}, {3, "m_pCheckWed", 1328}};
    const Box second[] = {{4, "m_pCheckThu", 1329}, {5, "m_pCheckFri", 1330}, {6, "m_pCheckSat", 1331}};
    const auto row = [this](const char *name, const Box *boxes, int count) {
        auto *r = new QHBoxLayout;
        r->setObjectName(QString::fromLatin1(name));
        r->setSpacing(10);
        r->setContentsMargins(9, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            auto *b = new QCheckBox(LoadStringFromID(boxes[i].text), this);
            b->setObjectName(QString::fromLatin1(boxes[i].name));
            b->setChecked(boxes[i].weekday <= 5);  // Monday to Friday are working days at first
            m_days[boxes[i].weekday - 1] = b;
            r->addWidget(b);
        }
        r->addStretch();
        return r;
    };
    grid->addLayout(row("horizontalLayout_4", first, 4), 3, 0, 1, 2);
    grid->addLayout(row("horizontalLayout_5", second, 3), 4, 0, 1, 2);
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
        working[i] = m_days[i]->checkState() != Qt::Unchecked;
    return AttendanceDateFilter::restDays(working);
}

void FaceOption::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
