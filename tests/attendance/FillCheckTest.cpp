// The flip card's sides and turns, and the correction editor over a real "base" database:
// records added, picked, modified and deleted, and what a bad form says.
#include "AttendanceFixtures.h"
#include "DatabaseFixture.h"

#include "attendance/AttendanceCalculation.h"
#include "attendance/BvPersonManagementModel.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendance/bvPersonelFillCheckTable.h"
#include "attendancerules/bvAIAttendanceFillCheck.h"
#include "attendancerules/bvTransformWidget.h"
#include "base/XmlLanguage.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>

namespace fillcheck_test {

// Gives an empty string when there is no popup or no label yet, so a comparison with an expected
// message fails as a normal check instead of dereferencing null.
QString toastText()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// The popup's label keeps its last text, so a test empties it before the step it checks. Otherwise
// an earlier message could satisfy the comparison.
void clearToastText()
{
    if (Widget_Popup *p = Msg().toastPopup())
        if (p->textLabel())
            p->textLabel()->clear();
}

TEST(FlipCard, SidesAndTurns)
{
    // The pairs sit on both sides of each change: 90 still shows the front and 90.5 the back, 180
    // and 270 show the front, 359 the back again and 360 the front.
    for (const auto &c : std::vector<std::pair<double, bool>>{
             {0, false}, {90, false}, {90.5, true}, {179, true}, {180, false}, {270, false}, {359, true}, {360, false}}) {
        EXPECT_EQ(bvTransformWidget::showsBack(c.first), c.second) << c.first;
    }
    bvTransformWidget card;
    // Declared after the card, so these stack widgets are destroyed before it. Had the card become
    // their parent, they would leave it before it could delete them.
    QWidget front, back;
    card.setFront(&front);
    card.setBack(&back);
    card.setFront(nullptr);
    EXPECT_EQ(card.front(), &front) << "a null side keeps the widget";
    card.setTranformY(100);
    EXPECT_EQ(card.currentSide(), &back);

    // Puts the angle back to the front before the run, since the check above left it at 100.
    card.setTranformY(0);
    card.start();
    QPropertyAnimation *a = card.animation();
    EXPECT_EQ(a->state(), QAbstractAnimation::Running);
    // The time is set by hand, so the test neither waits nor runs an event loop. A restart would
    // throw 500 back to 0, which makes the second start visible.
    a->setCurrentTime(500);
    card.start();
    EXPECT_EQ(a->currentTime(), 500) << "a start while turning changes nothing";
    a->setCurrentTime(bvTransformWidget::kTurnMs);
    EXPECT_EQ(a->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(card.tranformY(), 360);
    // The direction is already reversed when the run ends, so the next start needs no argument to
    // turn the card the other way.
    EXPECT_EQ(a->direction(), QAbstractAnimation::Backward);
    card.start();
    // A backward run finishes at time 0, not at kTurnMs.
    a->setCurrentTime(0);
    EXPECT_EQ(card.tranformY(), 0) << "the second run turns back to the front";
    EXPECT_EQ(a->direction(), QAbstractAnimation::Forward);
}

// Gives the tests an open database whose leave types are stored before an editor is built, because
// the editor fills its type lists from the store passed to its constructor.
class FillCheckEditorTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        store = std::make_unique<bvAttendanceConfigTable>();
        // The first entries matter later: a new editor starts on "Leave" and therefore on "Sick",
        // and "Trip" has "Client" as its single sub type.
        ASSERT_TRUE(store->replaceAttendanceTypes({"Leave", "Trip"}, {{"Leave", {"Sick", "Annual"}}, {"Trip", {"Client"}}}));
    }
    void TearDown() override
    {
        // The store is released before the base class tears the database down, so it does not
        // outlive what it works on.
        store.reset();
        DatabaseTest::TearDown();
    }
    // Reads the rows with a table object of its own, so the tests see what is stored rather than
    // what the editor shows. The pointers filled in belong to the caller: they are copied out,
    // then deleted.
    QList<FillCheckInfo> stored(int person)
    {
        QList<FillCheckInfo *> rows;
        bvPersonelFillCheckTable().getFillCheckInfos(rows, person);
        QList<FillCheckInfo> out;
        for (FillCheckInfo *r : rows)
            out << *r;
        qDeleteAll(rows);
        return out;
    }
    // The editor's save button is the first child button with this object name.
    static void save(bvAIAttendanceFillCheck &e) { e.findChildren<QPushButton *>("tablebtn").value(0)->click(); }

    std::unique_ptr<bvAttendanceConfigTable> store;
};

TEST_F(FillCheckEditorTest, CorrectionsAreAddedModifiedAndDeleted)
{
    bvAIAttendanceFillCheck editor(nullptr, store.get());
    editor.getPersonFillCheckInfo(5);
    EXPECT_EQ(editor.mainTypeBox()->count(), 2);
    EXPECT_EQ(editor.subTypeBox()->currentText(), "Sick");

    // Two saves in add mode: two rows with their own IDs.
    editor.calendar()->setSelectDates({QDate(2024, 3, 6), QDate(2024, 3, 4), QDate(2024, 3, 5)});
    editor.startEdit()->setTime(QTime(9, 0));
    editor.endEdit()->setTime(QTime(18, 0));
    editor.remarkEdit()->setPlainText("flu");
    save(editor);
    editor.calendar()->setSelectDates({QDate(2024, 3, 11)});
    editor.mainTypeBox()->setCurrentIndex(editor.mainTypeBox()->findText("Trip"));
    EXPECT_EQ(editor.subTypeBox()->currentText(), "Client") << "the sub types follow the main type";
    save(editor);
    QList<FillCheckInfo> rows = stored(5);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NE(rows.at(0).ID, rows.at(1).ID);
    // The days were selected as 6, 4, 5 March. The record runs from the earliest day with the
    // start time to the latest day with the end time.
    EXPECT_EQ(rows.at(0).StartTime, "2024-03-04 09:00:00");
    EXPECT_EQ(rows.at(0).EndTime, "2024-03-06 18:00:00");
    EXPECT_EQ(rows.at(0).SubType, "Sick");
    // The first save left the times in the form, so the second record starts at 09:00 without the
    // time being set again.
    EXPECT_EQ(rows.at(1).StartTime, "2024-03-11 09:00:00");
    EXPECT_EQ(rows.at(1).MainType, "Trip");
    EXPECT_FALSE(editor.isModifying());

    // Picking the first selects its three days and its times; a save rewrites its row only.
    editor.getPersonFillCheckInfo(5);
    // The list was loaded again just before, so row 0 is the correction of 4 to 6 March.
    editor.modfiyRow(0);
    EXPECT_TRUE(editor.isModifying());
    EXPECT_FALSE(editor.flipCard()->isHidden()) << "the form turns over";
    EXPECT_EQ(editor.title()->text(), LoadStringFromID(1010));
    EXPECT_EQ(editor.calendar()->getSelectDates().size(), 3);
    EXPECT_EQ(editor.startEdit()->time(), QTime(9, 0));
    EXPECT_EQ(editor.mainTypeBox()->currentText(), "Leave");
    EXPECT_EQ(editor.remarkEdit()->toPlainText(), "flu");
    editor.subTypeBox()->setCurrentIndex(editor.subTypeBox()->findText("Annual"));
    save(editor);
    rows = stored(5);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).SubType, "Annual");
    EXPECT_EQ(rows.at(0).StartTime, "2024-03-04 09:00:00");
    // The second record keeps its values, which shows that the save updated the picked record and
    // not the whole list.
    EXPECT_EQ(rows.at(1).SubType, "Client");

    // The stored corrections change the day's result: the leave shows on its days.
    attendance::PersonDays days = attendance::prepareDays({7}, QDate(2024, 3, 4), QDate(2024, 3, 4));
    // The calculation joins days and fills by the person number, so the corrections stored for 5
    // are handed in under 7. One person and one day give one result.
    QList<FillCheckInfo> fills = rows;
    const QVector<attendance::DayResult> r =
        attendance::calculate(days, {{7, attendance::PersonInfo{"Ann", fills}}}, attfix::dayShift(), AttendanceDayKinds());
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r.at(0).leave);
    EXPECT_EQ(r.at(0).leaveText, "Annual");

    // Deleting another row keeps the form on its record; deleting the picked one ends it.
    editor.model()->setData(editor.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    // Row 1, the "Trip" record, was checked in the line above, while the form still holds the
    // record of row 0.
    editor.findChild<QPushButton *>("m_pBtnDelete")->click();
    EXPECT_TRUE(editor.isModifying());
    EXPECT_EQ(stored(5).size(), 1);
    // After the first deletion the picked record is the one row left, so checking row 0 removes
    // the record under edit.
    editor.model()->setData(editor.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    editor.findChild<QPushButton *>("m_pBtnDelete")->click();
    EXPECT_FALSE(editor.isModifying());
    EXPECT_EQ(editor.title()->text(), LoadStringFromID(767));
    EXPECT_EQ(editor.calendar()->getSelectDates(), QList<QDate>{QDate::currentDate()});
    EXPECT_TRUE(editor.remarkEdit()->toPlainText().isEmpty());
    EXPECT_TRUE(stored(5).isEmpty());
    EXPECT_EQ(editor.model()->rowCount(), 0);
}

TEST_F(FillCheckEditorTest, ABadFormSaysWhyAndStoresNothing)
{
    bvAIAttendanceFillCheck editor(nullptr, store.get());
    editor.getPersonFillCheckInfo(6);
    editor.calendar()->setSelectDates({QDate(2024, 3, 4), QDate(2024, 3, 5)});
    // From 4 March 18:00 to 5 March 09:00 would run forwards as a span, yet it is refused: the two
    // times are compared as times of day, whatever the dates.
    editor.startEdit()->setTime(QTime(18, 0));
    editor.endEdit()->setTime(QTime(9, 0));
    clearToastText();
    save(editor);
    EXPECT_EQ(toastText(), LoadStringFromID(484));
    EXPECT_TRUE(stored(6).isEmpty());

    // Both times are now 18:00, which is accepted, so a refusal below can come from the leave
    // types alone.
    editor.endEdit()->setTime(QTime(18, 0));
    // Without a main or a sub type there is nothing to correct with.
    for (const QMap<QString, QStringList> &types : {QMap<QString, QStringList>{}, QMap<QString, QStringList>{{"Leave", {}}}}) {
        // The first map has no main type and the second has "Leave" without sub types. Both lead
        // to the same message.
        editor.setLeaveTypes(types);
        clearToastText();
        save(editor);
        EXPECT_EQ(toastText(), LoadStringFromID(13310)) << types.size();
        EXPECT_TRUE(stored(6).isEmpty());
    }
    // With a usable type back in the lists the same equal times are stored, so nothing from the
    // refusals lingers in the form.
    editor.setLeaveTypes({{"Leave", {"Sick"}}});
    editor.calendar()->setSelectDates({QDate(2024, 3, 10)});
    editor.startEdit()->setTime(QTime(18, 0));
    save(editor);
    ASSERT_EQ(stored(6).size(), 1) << "equal times are a correction";
    EXPECT_EQ(stored(6).at(0).StartTime, "2024-03-10 18:00:00");
}

TEST_F(FillCheckEditorTest, WithoutLeaveTypesTheListsStayEmpty)
{
    // Removes the types that SetUp stored. This has to happen before the editor is built, which
    // must cope with having nothing to select.
    ASSERT_TRUE(store->replaceAttendanceTypes({}, {}));
    bvAIAttendanceFillCheck editor(nullptr, store.get());
    EXPECT_EQ(editor.mainTypeBox()->count(), 0);
    EXPECT_EQ(editor.subTypeBox()->count(), 0);
}

}  // namespace fillcheck_test
