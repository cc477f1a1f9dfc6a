// The calendar, the date-time editors and the record-type filters wired together as the
// remote playback page uses them: month search on every redraw, record marks, the day's
// period and the record-type mask of the search request, the pop-up and the combo mirroring
// each other without feedback.
#include "widgets/calendar/BvCalendar.h"
#include "widgets/calendar/BvCalendarButton.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/datetime/BvDateTimeEditPopup.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"
#include "widgets/filters/CheckComboBox.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"
#include "widgets/filters/bvRecordTYpeWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// What the page sends to a device for a day search.
struct DaySearch
{
    QDateTime start;
    QDateTime end;
    unsigned int recordType = 0;
};

// The search part of a playback page: a period editor whose calendar is marked with the days
// that have recordings, a record-type pop-up and its summary combo.
class SearchPanel : public QWidget
{
public:
    explicit SearchPanel(QSet<QDate> recordedDays) : m_recorded(std::move(recordedDays))
    {
        period = new periodDateTimeEdit(this);
        types = new bvRecordTYpeWidget;
        summary = new CheckComboBox(this);
        calendar = period->popup()->calendar();
        connect(types, &bvRecordTYpeWidget::chkChange, summary, &CheckComboBox::setRecordChk);
        connect(summary, &CheckComboBox::chkChange, types, [this](unsigned int mask) { types->setChkState(mask, false); });
        connect(calendar, &BvCalendar::dateChanged, this, &SearchPanel::searchMonth);
        searchMonth();
    }
    ~SearchPanel() override { delete types; }

    // The device answers a month search with its recorded days of that month.
    void searchMonth()
    {
        monthsSearched.append(calendar->GetCurrentDate().toString("yyyy-MM"));
        for (const QDate &d : qAsConst(m_recorded)) {
            if (d.year() == calendar->GetCurrentDate().year() && d.month() == calendar->GetCurrentDate().month())
                calendar->setRecordFlag(d);
        }
    }

    bool daySearch(DaySearch &out) const
    {
        const QDate day = calendar->getSelectDate();
        out.start = QDateTime(day, QTime::fromString(period->getStartTime(), "hh:mm:ss"));
        out.end = QDateTime(day, QTime::fromString(period->getEndTime(), "hh:mm:ss"));
        out.recordType = types->getRecordType(false);
        return out.end >= out.start;  // the page refuses an end before the start
    }

    periodDateTimeEdit *period;
    bvRecordTYpeWidget *types;
    CheckComboBox *summary;
    BvCalendar *calendar;
    QStringList monthsSearched;

private:
    QSet<QDate> m_recorded;
};

TEST(PlaybackSearch, CalendarPeriodAndRecordTypesMakeTheSearch)
{
    SearchPanel panel({QDate(2024, 4, 30), QDate(2024, 5, 3), QDate(2024, 5, 17), QDate(2024, 6, 1)});
    BvCalendar *calendar = panel.calendar;

    calendar->setSelectDate(QDate(2024, 5, 3));
    EXPECT_EQ(panel.monthsSearched.last(), "2024-05");
    EXPECT_TRUE(calendar->curMonthHasRecord());
    EXPECT_TRUE(calendar->curDateHasRecord());
    int marked = 0;
    for (BvCalendarButton *b : calendar->dayButtons())
        marked += b->hasRecord() ? 1 : 0;
    EXPECT_EQ(marked, 2) << "only days of the searched month are marked";

    // The operator turns to June: a new month search, new marks.
    calendar->forwordToMonth();
    EXPECT_EQ(panel.monthsSearched.last(), "2024-06");
    EXPECT_TRUE(calendar->curMonthHasRecord());
    EXPECT_EQ(calendar->getSelectDate(), QDate(2024, 5, 3)) << "turning the month keeps the day";
    calendar->backTOLastMonth();

    // The period of the day and the record types.
    periodDateTimePopup *popup = panel.period->popup();
    popup->startEdit()->setTime(QTime(8, 0, 0));
    popup->endEdit()->setTime(QTime(9, 30, 0));
    QCloseEvent close;
    QApplication::sendEvent(popup, &close);
    EXPECT_EQ(panel.period->text(), "2024-05-03 08:00:00 -- 09:30:00");

    panel.types->m_pChkMotionWidget->box()->click();
    panel.types->close();  // reports the mask to the combo
    EXPECT_EQ(panel.summary->text(), "Alarm; Normal; IntelligentAll");
    EXPECT_EQ(panel.summary->m_pChkAlarm->checkState(), Qt::PartiallyChecked);

    DaySearch search;
    ASSERT_TRUE(panel.daySearch(search));
    EXPECT_EQ(search.start, QDateTime(QDate(2024, 5, 3), QTime(8, 0, 0)));
    EXPECT_EQ(search.end, QDateTime(QDate(2024, 5, 3), QTime(9, 30, 0)));
    EXPECT_EQ(search.recordType & 0x4u, 0u);
    EXPECT_EQ(search.recordType & 0x1u, 0x1u);

    popup->startEdit()->setTime(QTime(10, 0, 0));
    EXPECT_FALSE(panel.daySearch(search)) << "an end before the start is not searched";
}

TEST(PlaybackSearch, ComboAndPopupMirrorEachOtherWithoutFeedback)
{
    SearchPanel panel({});
    QSignalSpy popupChange(panel.types, &bvRecordTYpeWidget::chkChange);
    QSignalSpy comboChange(panel.summary, &CheckComboBox::chkChange);

    // The combo: only alarms.
    panel.summary->m_pChkNormal->box()->click();
    panel.summary->m_pChkIntelligent->box()->click();
    panel.summary->hidePopup();
    EXPECT_GE(comboChange.count(), 1);
    EXPECT_EQ(popupChange.count(), 0) << "the pop-up takes the mask silently";
    EXPECT_FALSE(panel.types->m_pChkNormalWidget->isChecked());
    EXPECT_TRUE(panel.types->m_pChkMotionWidget->isChecked());
    EXPECT_FALSE(panel.types->m_pChkRSDWidget->isChecked());
    EXPECT_EQ(panel.types->getRecordType(false), 0x41000Cu);
    EXPECT_EQ(panel.types->getLocalRecordType(), (QList<int>{0, 23, 1, 8}));

    // The pop-up back to everything: the combo shows All again.
    panel.types->m_pChkALLWidget->box()->click();
    panel.types->close();
    EXPECT_EQ(panel.summary->text(), "All");
    EXPECT_EQ(panel.summary->getMainRecordType(false), 0xFFFFFFFFu);
    EXPECT_EQ(comboChange.count(), 1) << "the combo takes the mask silently";
}

TEST(PlaybackSearch, DateTimeEditorsBoundASearchRange)
{
    // Start and end fields of a search page, date-only, confirmed through their pop-ups.
    BvDateTimeEdit start, end;
    start.setonlydate(true);
    end.setonlydate(true);
    start.popup()->calendar()->setSelectDate(QDate(2024, 2, 28));
    start.popup()->confirmButton()->click();
    end.popup()->calendar()->setSelectDate(QDate(2024, 2, 29));
    end.popup()->confirmButton()->click();
    EXPECT_EQ(start.dateTime(), QDateTime(QDate(2024, 2, 28), QTime(0, 0)));
    EXPECT_EQ(end.dateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));

    // The end pop-up's calendar stops at the last year it navigates to.
    BvCalendar *c = end.popup()->calendar();
    c->setSelectDate(QDate(2036, 12, 24));
    c->forwordToMonth();
    c->forwordToyear();
    EXPECT_EQ(c->GetCurrentDate(), QDate(2036, 12, 1));
}

}  // namespace
