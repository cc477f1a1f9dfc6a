// The date-time editor with its pop-up and the period editor: placing the pop-ups, half hours,
// confirming in both modes, the re-open guard and the period text.
#include "widgets/calendar/BvCalendar.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/datetime/BvDateTimeEditPopup.h"
#include "widgets/datetime/RecordTypeListWidget.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"

#include "base/XmlLanguage.h"
#include "common/ThemeStyleSheet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The pop-up is 323 x 238. From the left half it opens at the editor's right edge (100 + 150 =
// 250), from the right half it ends at the editor's left edge (1200 - 323). In the lower half its
// bottom lines up with the editor's bottom: 900 + 24 - 238 = 686. An editor exactly at the middle,
// (960, 540), counts as left and upper.
TEST(DateTimeEdit, PopupOpensTowardsTheMiddleOfTheScreen)
{
    const QSize screen(1920, 1080);
    const QSize editor(150, 24);
    EXPECT_EQ(BvDateTimeEdit::popupPosition(QPoint(100, 100), editor, screen), QPoint(250, 100));
    EXPECT_EQ(BvDateTimeEdit::popupPosition(QPoint(1200, 100), editor, screen), QPoint(1200 - 323, 100));
    EXPECT_EQ(BvDateTimeEdit::popupPosition(QPoint(100, 900), editor, screen), QPoint(250, 900 + 24 - 238));
    EXPECT_EQ(BvDateTimeEdit::popupPosition(QPoint(960, 540), editor, screen), QPoint(1110, 540));
}

// A height of 2160 enlarges the pop-up, though not by plain doubling, which would give 646 x 476.
// At 1440, which is no multiple of 1080, the size stays as it is.
TEST(DateTimeEdit, PopupGrowsOnlyOnMultiplesOf1080)
{
    EXPECT_EQ(BvDateTimeEditPopup::scaledSize(QSize(323, 238), QSize(3840, 2160)), QSize(552, 390));
    EXPECT_EQ(BvDateTimeEditPopup::scaledFrameHeight(200, QSize(3840, 2160)), 337);
    EXPECT_EQ(BvDateTimeEditPopup::scaledSize(QSize(323, 238), QSize(1920, 1080)), QSize(323, 238));
    EXPECT_EQ(BvDateTimeEditPopup::scaledSize(QSize(323, 238), QSize(2560, 1440)), QSize(323, 238));
}

// Row r stands for r half hours: row 47 is 23:30 and row 17 is 8:30. Choosing a row replaces hours
// and minutes, so 15 gives way to 30, but the 42 seconds typed before survive.
TEST(DateTimeEdit, HalfHourKeepsTheSeconds)
{
    BvDateTimeEditPopup popup;
    ASSERT_EQ(popup.timeList()->count(), 48);
    EXPECT_EQ(popup.timeList()->item(0)->text(), "00:00");
    EXPECT_EQ(popup.timeList()->item(47)->text(), "23:30");
    popup.timeEdit()->setTime(QTime(10, 15, 42));
    popup.timeList()->setCurrentRow(47);
    EXPECT_EQ(popup.timeEdit()->time(), QTime(23, 30, 42));
    popup.timeList()->setCurrentRow(17);
    EXPECT_EQ(popup.timeEdit()->time(), QTime(8, 30, 42));
}

TEST(DateTimeEdit, ConfirmGivesTheDateAndTime)
{
    BvDateTimeEdit edit;
    QSignalSpy chosen(&edit, &BvDateTimeEdit::dateChangeEvent);
    // The editor supplies its pop-up without ever having been opened, so the confirm button can be
    // clicked while nothing is on screen.
    BvDateTimeEditPopup *popup = edit.popup();
    popup->setCurrentDateTime(QDateTime(QDate(2024, 5, 5), QTime(14, 7, 0)));
    popup->confirmButton()->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toDateTime(), QDateTime(QDate(2024, 5, 5), QTime(14, 7, 0)));
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 5, 5), QTime(14, 7, 0)));
    EXPECT_FALSE(popup->isVisible());

    // The mode can change after the pop-up exists. The time parts are hidden at once, and
    // confirming then sets the time to midnight: 9:01:02 goes in and 00:00:00 comes out.
    edit.setonlydate(true);
    EXPECT_TRUE(popup->timeEdit()->isHidden());
    EXPECT_TRUE(popup->timeList()->isHidden());
    EXPECT_TRUE(popup->titleLabel()->isHidden());
    popup->setCurrentDateTime(QDateTime(QDate(2024, 5, 5), QTime(9, 1, 2)));
    popup->confirmButton()->click();
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toDateTime(), QDateTime(QDate(2024, 5, 5), QTime(0, 0, 0)));
}

TEST(DateTimeEdit, DropZoneOpensThePopupButNotRightAfterItClosed)
{
    QWidget host;
    auto *edit = new BvDateTimeEdit(&host);
    edit->setGeometry(10, 10, 180, 24);
    edit->setDateTime(QDateTime(QDate(2031, 7, 9), QTime(6, 30, 12)));
    host.show();
    BvDateTimeEditPopup *popup = edit->popup();
    // Only x matters to these tests; y = 12 is the middle of the 24-pixel field. With a width of
    // 180, a press at 150 falls outside the drop zone and one at 175 inside it.
    auto pressAt = [edit](int x) {
        QMouseEvent e(QEvent::MouseButtonPress, QPoint(x, 12), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &e);
    };
    pressAt(edit->width() - 30);
    EXPECT_FALSE(popup->isVisible()) << "a press left of the drop zone edits the field";

    popup->show();
    popup->hide();  // just closed: the closing click must not reopen it
    pressAt(edit->width() - 5);
    EXPECT_FALSE(popup->isVisible());

    // The wait outlasts the re-open guard, so the same press that was ignored above now opens the
    // pop-up.
    QTest::qWait(320);
    pressAt(edit->width() - 5);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->size(), QSize(323, 238));
    // Opening copies the editor's value into the pop-up, so the user starts from the date and time
    // shown in the field.
    EXPECT_EQ(popup->calendar()->getSelectDate(), QDate(2031, 7, 9));
    EXPECT_EQ(popup->timeEdit()->time(), QTime(6, 30, 12));

    // A close request only hides it.
    QCloseEvent close;
    // A close event starts out accepted, so the pop-up has to refuse it explicitly while hiding
    // itself. It stays alive and can be opened again.
    QApplication::sendEvent(popup, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(popup->isVisible());
}

// The date-time pop-up's calendar shares its row with the half hours: under the client's style
// sheet it takes the width its header needs, so the longest month's name and the year lie
// whole between their buttons.
TEST(DateTimeEdit, ThePopupsCalendarShowsTheMonthAndTheYearWhole)
{
    // The month names come from the language file, so it is loaded before the widgets are built.
    // The guard unloads it on every way out, including a failed ASSERT, which returns from the
    // test early.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    QWidget host;
    auto *edit = new BvDateTimeEdit(&host);
    edit->setGeometry(10, 10, 180, 24);
    edit->setDateTime(QDateTime(QDate(2027, 9, 9), QTime(6, 30)));
    host.show();
    BvDateTimeEditPopup *popup = edit->popup();
    // A press on the drop zone opens it once the re-open guard of a new editor has passed.
    ASSERT_TRUE(bvtest::waitUntil([&] {
        // Each round of the wait sends a fresh press, because those that arrive while the guard is
        // active are simply lost.
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(edit->width() - 5, 12), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        return popup->isVisible();
    }, 5000));
    BvCalendar *calendar = popup->calendar();
    ASSERT_EQ(calendar->monthText(), QStringLiteral("September"));
    ASSERT_EQ(calendar->yearText(), QStringLiteral("2027"));
    const struct
    {
        const char *label;
        QToolButton *back, *forward;
    } names[] = {{"label_mon_2", calendar->monthBackButton(), calendar->monthForwardButton()},
                 {"label_year_2", calendar->yearBackButton(), calendar->yearForwardButton()}};
    for (const auto &n : names) {
        auto *label = calendar->findChild<QLabel *>(QLatin1String(n.label));
        ASSERT_NE(label, nullptr);
        // The text is taken to be centred in its label, so left is where its first pixel falls. If
        // the text is wider than the label, left drops below the label's x: with 80 pixels of text
        // in a 60-pixel label it is x - 10, and the first check fails.
        const int wide = label->fontMetrics().horizontalAdvance(label->text());
        const int left = label->x() + (label->width() - wide) / 2;
        const std::string what = label->text().toStdString() + " at " + std::to_string(left) + "+" +
                                 std::to_string(wide) + ", buttons end at " +
                                 std::to_string(n.back->geometry().right()) + " and begin at " +
                                 std::to_string(n.forward->x()) + ", calendar " + std::to_string(calendar->width());
        EXPECT_GE(left, label->x()) << what;
        EXPECT_GT(left, n.back->geometry().right()) << what;
        // left + wide - 1 is the text's last pixel column. QRect::right() is also the last column
        // inside a rectangle, which is why the calendar's limit below is width() - 1.
        EXPECT_LT(left + wide - 1, n.forward->x()) << what;
        EXPECT_LE(n.forward->geometry().right(), calendar->width() - 1) << what;
    }
    popup->hide();
}

TEST(PeriodEdit, StartsWithTheWholeDay)
{
    // A new editor already holds a complete period, so the getters can be used before the pop-up
    // has ever been opened. The field is read-only; its text is put together from the date and
    // both times.
    periodDateTimeEdit edit;
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.text(), QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00 -- 23:59:59");
    EXPECT_EQ(edit.getStartTime(), "00:00:00");
    EXPECT_EQ(edit.getEndTime(), "23:59:59");
    EXPECT_EQ(edit.getDate(), QDate::currentDate());
}

// A change in the pop-up travels in two steps: the stored times follow each edit immediately,
// while the visible text is rebuilt only when the pop-up gets a close event. Code that needs the
// current period should use the getters and not parse the text.
TEST(PeriodEdit, ClosingThePopupWritesThePeriod)
{
    QWidget host;
    auto *edit = new periodDateTimeEdit(&host);
    periodDateTimePopup *popup = edit->popup();
    popup->calendar()->setSelectDate(QDate(2024, 5, 3));
    popup->startEdit()->setTime(QTime(8, 0, 0));
    popup->endEdit()->setTime(QTime(9, 30, 0));
    EXPECT_EQ(edit->getStartTime(), "08:00:00") << "changes are stored at once";
    EXPECT_TRUE(edit->text().endsWith("00:00:00 -- 23:59:59")) << "the text waits for the close";
    QCloseEvent close;
    QApplication::sendEvent(popup, &close);
    EXPECT_EQ(edit->text(), "2024-05-03 08:00:00 -- 09:30:00");
    EXPECT_EQ(edit->getStartTime(), "08:00:00");
    EXPECT_EQ(edit->getEndTime(), "09:30:00");
    EXPECT_EQ(edit->getDate(), QDate(2024, 5, 3));

    // The editor does not order the times.
    popup->startEdit()->setTime(QTime(20, 0, 0));
    // A second close rebuilds the text again. The start of 20:00 after the end of 09:30 is written
    // as it stands, so whoever uses the period has to cope with a reversed one.
    QCloseEvent again;
    QApplication::sendEvent(popup, &again);
    EXPECT_EQ(edit->text(), "2024-05-03 20:00:00 -- 09:30:00");
}

TEST(PeriodEdit, DropDownTogglesThePopupAndKeepsItOnA1920Screen)
{
    // The arguments are the editor's left edge, its width and the pop-up's width. Normally the
    // pop-up stands 5 pixels to the right of the editor: 100 + 200 + 5 = 305. From 1700 it would
    // reach 1905 + 220 = 2125, beyond 1920, so it falls back to the editor's own left edge.
    EXPECT_EQ(periodDateTimeEdit::popupLeft(1700, 200, 220), 1700);
    EXPECT_EQ(periodDateTimeEdit::popupLeft(100, 200, 220), 305);

    periodDateTimeEdit orphan;
    orphan.dropDownAction()->trigger();
    EXPECT_FALSE(orphan.popup()->isVisible()) << "an editor without parent never opens it";
    EXPECT_FALSE(orphan.isShown());

    QWidget host;
    auto *edit = new periodDateTimeEdit(&host);
    host.show();
    edit->dropDownAction()->trigger();
    EXPECT_TRUE(edit->popup()->isVisible());
    EXPECT_TRUE(edit->isShown());
    EXPECT_EQ(edit->popup()->size(), QSize(220, 400));
    // The second trigger is judged by isShown() alone; the explicit hide() below makes sure no
    // window is left open.
    edit->dropDownAction()->trigger();
    EXPECT_FALSE(edit->isShown());
    edit->popup()->hide();
}

TEST(RecordTypeList, ReportsItsHiding)
{
    RecordTypeListWidget list;
    QSignalSpy hidden(&list, &RecordTypeListWidget::listWidgetHide);
    // Showing the list emits nothing; the single signal belongs to the hide.
    list.show();
    list.hide();
    EXPECT_EQ(hidden.count(), 1);
}

}  // namespace
// Under the theme a date-time field drawn with its drop-down zone has the 15-pixel zone with the
// theme's drop-down picture in it, where a press opens the field's own pop-up.
TEST(DateTimeEdit, ThemeDrawsTheDropDownZoneWithItsPicture)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    BvDateTimeEdit edit;
    // With the calendar pop-up on, QDateTimeEdit is drawn like an editable combo box. The option
    // is therefore built by hand as a combo box's, and the style is asked for that control's arrow
    // rectangle.
    edit.setCalendarPopup(true);
    edit.resize(180, 26);
    edit.ensurePolished();
    QStyleOptionComboBox opt;
    opt.initFrom(&edit);
    opt.editable = true;
    opt.frame = true;
    opt.subControls = QStyle::SC_All;
    const QRect zone = edit.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, &edit);
    EXPECT_EQ(zone.width(), 15);
    // In a field 180 pixels wide, a 15-pixel zone flush with the right edge starts at 165. The
    // limit of 162 leaves three pixels for a border.
    EXPECT_GE(zone.left(), edit.width() - 18) << "inside the zone whose press opens the pop-up";
}
