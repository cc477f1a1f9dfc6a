// The attendance tables over a real "base" database in a temporary folder: what is written
// comes back after a restart, a failed write leaves the table as it was, and the caches answer
// at once.
#include "AttendanceFixtures.h"
#include "DatabaseFixture.h"

#include "attendance/BvAttendanceCalculationModel.h"
#include "attendance/BvPersonData.h"
#include "attendance/BvPersonnelManagementTable.h"
#include "attendance/BvPersonManagementModel.h"
#include "base/XmlLanguage.h"
#include <QSignalSpy>
#include "database/QDataBaseEvent.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendance/bvAttentdanceSceneTable.h"
#include "attendance/bvPersonelFillCheckTable.h"

#include <memory>

namespace {

// Shared base for the tests below. Each one writes through a table object or model and then checks
// both sides: what the object answers, and what baseScalar reads straight from the database.
// Comparing the two catches a cache that has drifted from the stored rows.
class RuleTablesTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first. If the open then fails, googletest skips the test body,
        // because a fatal failure in SetUp ends the test.
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
    }
    // Ends every connection (the queued writes land first) and opens them again.
    void restart()
    {
        bvDatabaseSetup::releaseAll();
        ASSERT_TRUE(openMain());
    }
    // Runs a set-up statement, such as a trigger, that a test depends on. baseScalar reports
    // failure as the text "<failed>", so that text is what gets compared. An ASSERT leaves only
    // the function it stands in, so the caller goes on to its next line.
    static void exec(const QString &sql)
    {
        ASSERT_NE(baseScalar(sql), "<failed>") << sql.toStdString();
    }
};

TEST_F(RuleTablesTest, RulesSurviveARestart)
{
    {
        // The inner scope ends this table object before restart(), and the checks after it use a
        // new one, so they rest on what was stored.
        bvAttendanceConfigTable t;
        // Nothing stored: the rules in force are the defaults the basic page shows.
        const basic fresh = t.getbasic();
        EXPECT_EQ(fresh.Weekend_settings, 96);
        EXPECT_EQ(fresh.On_duty_time, QTime(8, 30));
        EXPECT_EQ(fresh.In_effective_start, QTime(8, 0));
        EXPECT_TRUE(t.getholiday().isEmpty());
        EXPECT_TRUE(t.getSchedule().isEmpty());

        basic b = attfix::dayShift();
        // A null QTime differs from midnight, which is a valid time. It has to come back null
        // after the restart instead of turning into 00:00.
        b.In_effective_start = QTime();  // an unset window half
        t.insertBasicRulesData(b);
        t.insertHolidayData({attfix::holiday("Labour's day", QDate(2024, 5, 1), 3, 2, true),
                             attfix::holiday("Mother's day", QDate(2025, 5, 11), 1, 0, false, 2)});
        // Level 2 is chosen for weekends: the records carry its number.
        EXPECT_TRUE(t.insertWorkOvertimeData(
            {{1, attfix::level("2-4", "0-0", 2)}, {2, attfix::level("4-8", "0-0", 2)}, {3, attfix::level("1.5-3", "0-0", 2)}}));
        // All three records name level 2 as the chosen one. It is kept as a flag on each level: 1
        // for the level with key 2, 0 for the others.
        EXPECT_EQ(t.getSchedule().value(2).Weekend_overtime, 1);
        EXPECT_EQ(t.getSchedule().value(1).Weekend_overtime, 0);
        EXPECT_EQ(t.getTodaytype(QDate(2024, 3, 9), 0).Grade, 2) << "the cache answers before any restart";
        // "Sick" is listed twice on purpose: the types of a group are an ordered list, not a set,
        // so both entries and their order must survive.
        EXPECT_TRUE(t.replaceAttendanceTypes({"Leave", "Trip"}, {{"Trip", {"Near", "Far"}}, {"Leave", {"Sick", "Annual", "Sick"}}}));
    }
    restart();
    bvAttendanceConfigTable t;
    const basic b = t.getbasic();
    EXPECT_EQ(b.Weekend_settings, 96);
    EXPECT_EQ(b.Late, 10);
    EXPECT_EQ(b.Leave_early, 15);
    EXPECT_EQ(b.On_duty_time, QTime(9, 0));
    EXPECT_EQ(b.Off_duty_time, QTime(17, 30));
    EXPECT_TRUE(b.In_effective_start.isNull());
    EXPECT_EQ(b.In_effective_end, QTime(9, 0));
    EXPECT_EQ(b.Out_effective_start, QTime(17, 30));
    EXPECT_EQ(b.Out_effective_end, QTime(18, 0));
    ASSERT_EQ(t.getholiday().size(), 2);
    // The apostrophe in the name has to survive the write as well as the dates and numbers.
    EXPECT_EQ(t.getholiday().at(0), attfix::holiday("Labour's day", QDate(2024, 5, 1), 3, 2, true));
    EXPECT_EQ(t.getholiday().at(1).Holiday_type, 2);
    const QMap<int, schedule> levels = t.getSchedule();
    ASSERT_EQ(levels.size(), 3);
    EXPECT_EQ(levels.value(3).Mon, "1.5-3");
    EXPECT_EQ(levels.value(2).Weekend_overtime, 1);
    EXPECT_EQ(levels.value(3).Weekend_overtime, 0);
    // 10 March 2024 is a Sunday, so the weekend level answers here; before the restart the
    // Saturday was asked.
    EXPECT_EQ(t.getTodaytype(QDate(2024, 3, 10), 0).Grade, 2);
    // The holiday starts on 1 May and runs for 3 days, so 3 May is its last day. An end that is
    // one day short would fail here.
    EXPECT_EQ(t.isHoliday(QDate(2024, 5, 3)).Holiday, "Labour's day");
    QStringList groups;
    QMap<QString, QStringList> types;
    t.getGroupList(groups);
    t.getChirdMap(types);
    EXPECT_EQ(groups, QStringList({"Leave", "Trip"}));
    EXPECT_EQ(types.value("Leave"), QStringList({"Sick", "Annual", "Sick"}));
    EXPECT_EQ(types.value("Trip"), QStringList({"Near", "Far"}));
}

// Triggers make a write fail part of the way through, which shows whether a call that replaces a
// whole table is undone as a unit, in the database and in the cache alike.
TEST_F(RuleTablesTest, AFailedWriteLeavesTheTablesAsTheyWere)
{
    bvAttendanceConfigTable t;
    EXPECT_TRUE(t.insertHolidayData({attfix::holiday("Kept", QDate(2024, 1, 1), 1, 0)}));
    EXPECT_TRUE(t.replaceAttendanceTypes({"Leave"}, {{"Leave", {"Sick"}}}));
    // RAISE(ABORT) undoes just the statement that hit it. Any statement that ran earlier in the
    // same call, such as removing the old rows, comes back only if the call rolls back its
    // transaction.
    exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON TAttendanceHolidaySetting WHEN NEW.Holiday = 'bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // This trigger sits on the types, while the groups are kept in TAttendanceLeaveSetting. A
    // refused type must therefore undo the work on both tables.
    exec("CREATE TRIGGER refuse_type BEFORE INSERT ON TAttendanceType WHEN NEW.Type = 'bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(t.insertHolidayData({attfix::holiday("Good", QDate(2024, 2, 1), 1, 0), attfix::holiday("bad", QDate(2024, 3, 1), 1, 0)}));
    // The holidays stored stay in force: the calculation sees what the next start reads.
    ASSERT_EQ(t.getholiday().size(), 1);
    EXPECT_EQ(t.getholiday().at(0).Holiday, "Kept");
    EXPECT_EQ(t.isHoliday(QDate(2024, 1, 1)).Holiday, "Kept");
    // "Good" comes before the refused row in the list, so a cache filled while the rows are being
    // written would answer with it here.
    EXPECT_TRUE(t.isHoliday(QDate(2024, 2, 1)).Holiday.isEmpty());
    EXPECT_FALSE(t.replaceAttendanceTypes({"Other"}, {{"Other", {"fine", "bad"}}}));
    EXPECT_EQ(baseScalar("SELECT group_concat(Holiday) FROM TAttendanceHolidaySetting"), "Kept");
    EXPECT_EQ(baseScalar("SELECT group_concat(Leave_Type) FROM TAttendanceLeaveSetting"), "Leave");
    EXPECT_EQ(baseScalar("SELECT group_concat(L_Type || '/' || Type) FROM TAttendanceType"), "Leave/Sick");

    EXPECT_TRUE(t.insertHolidayData({}));
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TAttendanceHolidaySetting"), "0") << "an empty list empties the table";
    // A day without a holiday gives a record with type 0 and no name, so callers can test the
    // fields without a separate "found" flag.
    EXPECT_EQ(t.isHoliday(QDate(2024, 1, 1)).Holiday_type, 0);
}

TEST_F(RuleTablesTest, ValuesAreBoundNotSpliced)
{
    bvAttendanceConfigTable t;
    // The quote and bracket would close a literal pasted into an INSERT, and the rest would then
    // run as SQL. Bound as a value, the text is plain data and reads back character for character,
    // here as a group, a type and a theme name.
    const QString name = QStringLiteral("x'); DROP TABLE TAttendanceType; --");
    EXPECT_TRUE(t.replaceAttendanceTypes({name}, {{name, {name}}}));
    QStringList groups;
    t.getGroupList(groups);
    EXPECT_EQ(groups, QStringList{name});
    bvAttentdanceSceneTable scenes;
    attendanceScene s;
    s.DeviceID = 77;
    s.ThemeName = name;
    s.GroupIDList = QStringLiteral("1-2-3");
    s.ChannelIDList = QStringLiteral("4-");
    scenes.addAttendanceScene(&s);
    // The add writes the new row's ID back into the caller's object.
    EXPECT_GT(s.ID, 0);
    // The scene returned belongs to the caller, hence the unique_ptr.
    std::unique_ptr<attendanceScene> back(scenes.getAttendanceScene(77));
    EXPECT_EQ(back->ID, s.ID);
    EXPECT_EQ(back->ThemeName, name);
    EXPECT_EQ(back->GroupIDList, "1-2-3");
    EXPECT_EQ(back->ChannelIDList, "4-");
    // An unknown device still gives an object, never null in this case: its ID is 0 and its texts
    // are empty.
    std::unique_ptr<attendanceScene> none(scenes.getAttendanceScene(78));
    EXPECT_EQ(none->ID, 0);
    EXPECT_TRUE(none->ThemeName.isEmpty());
    s.ThemeName = QStringLiteral("Morning");
    // s still carries the ID from the add, and reading device 77 again shows that the change has
    // reached the stored scene.
    scenes.ModifyAttendanceScene(&s);
    back.reset(scenes.getAttendanceScene(77));
    EXPECT_EQ(back->ThemeName, "Morning");
}

TEST_F(RuleTablesTest, CorrectionsAreAddedChangedAndDeleted)
{
    bvPersonelFillCheckTable table;
    FillCheckInfo a, b;
    a.personID = b.personID = 5;
    a.StartTime = QStringLiteral("2024-03-04 09:00:00");
    a.EndTime = QStringLiteral("2024-03-06 18:00:00");
    a.SubType = QStringLiteral("Sick");
    // Copied before either record is added, so b does not start out with the row ID that the add
    // gives to a.
    b = a;
    b.SubType = QStringLiteral("Trip");
    table.addFillCheckInfos(&a);
    table.addFillCheckInfos(&b);
    ASSERT_GT(a.ID, 0);
    ASSERT_GT(b.ID, a.ID);
    a.Remark = QStringLiteral("doctor");
    // Only a is passed, so the later checks also show that b keeps its own values.
    table.modifyFillCheckInfo({&a});
    FillCheckInfo held;
    // held lives on the stack and stays at index 0. The rows read are allocated by the call and
    // owned by the caller, which is why the clean-up further down deletes from index 1 on.
    QList<FillCheckInfo *> list{&held};
    table.getFillCheckInfos(list, 5);
    ASSERT_EQ(list.size(), 3) << "read rows go behind what the list holds";
    EXPECT_EQ(list.at(1)->Remark, "doctor");
    EXPECT_EQ(list.at(2)->SubType, "Trip");
    // The object passed is the copy that was read, not a itself, so the row is found by what the
    // record holds and not by its address. The delete must come before the copies are freed.
    table.deleteFillCheckInfo({list.at(1)});
    table.deleteFillCheckInfo({});
    qDeleteAll(list.mid(1));
    list.clear();
    table.getFillCheckInfos(list, 5);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0)->ID, b.ID);
    qDeleteAll(list);
}

// Follows one person from the stored rules to the cells of the view. SetFaceRecord sets the faces
// and the date range, then SetCalculatData supplies the matches, the names and the people with
// their corrections.
TEST_F(RuleTablesTest, TheModelCalculatesWithTheStoredRules)
{
    bvAttendanceConfigTable t;
    t.insertBasicRulesData(attfix::dayShift());
    t.insertHolidayData({attfix::holiday("Spring", QDate(2024, 3, 20), 1, 2)});
    BvAttendanceCalculationModel model(nullptr, &t);
    QList<int> states;
    QObject::connect(&model, &BvAttendanceCalculationModel::checkstatetoheadview, [&](int s) { states.append(s); });
    BvPersonData ann;
    ann.Name = QStringLiteral("Ann");
    FillCheckInfo f;
    f.SubType = QStringLiteral("Sick");
    f.StartTime = QStringLiteral("2024-03-19 09:00:00");
    f.EndTime = QStringLiteral("2024-03-19 10:00:00");
    ann.FillChecks.append(&f);
    // Ann works on the holiday (a level-2 day) and on Sunday the 24th, which no level pays for.
    model.SetFaceRecord({3}, QDate(2024, 3, 19), QDate(2024, 3, 20));
    // The two matches on the 20th become the first and last times of that day, 10:00 and 15:00.
    // The 19th has no match at all, so its row is decided by Ann's correction.
    model.SetCalculatData({attfix::match(3, attfix::at(QDate(2024, 3, 20), "10:00")), attfix::match(3, attfix::at(QDate(2024, 3, 20), "15:00"))},
                          {{3, "Ann"}}, {{3, &ann}});
    {
        // This test stores no overtime levels, and a Sunday has no holiday record to bring one, so
        // the work counts as overtime without a level. The holiday on the 20th carries its own
        // level 2.
        BvAttendanceCalculationModel sunday(nullptr, &t);
        sunday.SetFaceRecord({3}, QDate(2024, 3, 24), QDate(2024, 3, 24));
        sunday.SetCalculatData({attfix::match(3, attfix::at(QDate(2024, 3, 24), "10:00")), attfix::match(3, attfix::at(QDate(2024, 3, 24), "15:00"))},
                               {{3, "Ann"}}, {{3, &ann}});
        ASSERT_EQ(sunday.rowCount(), 1);
        EXPECT_EQ(sunday.data(sunday.index(0, 5), Qt::DisplayRole).toString(), "Overtime");
        EXPECT_EQ(sunday.data(sunday.index(0, 10), Qt::DisplayRole).toString(), "Overtime without a level");
    }
    // One face over two dates gives two rows in date order: row 0 is the 19th, row 1 the 20th.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 12);
    auto text = [&](int row, int col) { return model.data(model.index(row, col), Qt::DisplayRole).toString(); };
    EXPECT_EQ(text(0, 1), "1");
    EXPECT_EQ(text(0, 2), "Ann");
    EXPECT_EQ(text(0, 3), "2024-03-19");
    EXPECT_EQ(text(0, 4), "Arrange work");
    EXPECT_EQ(text(0, 8), "Sick");
    EXPECT_EQ(text(0, 9), "leave");
    EXPECT_EQ(text(1, 4), "Not Arrange work");
    EXPECT_EQ(text(1, 5), "Overtime");
    EXPECT_EQ(text(1, 6), "10:00:00");
    EXPECT_EQ(text(1, 7), "15:00:00");
    EXPECT_EQ(text(1, 10), "Overtime level 2");
    // 49 is 32 + 16 + 1: enabled, user-checkable and selectable. The other columns give 33, which
    // lacks the 16, so just column 0 takes a tick.
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemFlags(49));
    EXPECT_EQ(model.flags(model.index(0, 3)), Qt::ItemFlags(33));
    model.setData(model.index(0, 0), 2, Qt::CheckStateRole);
    model.setData(model.index(1, 0), 2, Qt::CheckStateRole);
    model.setData(model.index(0, 0), 0, Qt::CheckStateRole);
    // The header state follows the number of ticked rows: one of two gives 1 (partly), both give 2
    // (all), and clearing row 0 goes back to 1. Row 1 is then the one still ticked.
    EXPECT_EQ(states, QList<int>({1, 2, 1}));
    ASSERT_EQ(model.checkedRows().size(), 1);
    EXPECT_EQ(model.checkedRows().at(0), model.results().at(1));
    model.ShowDetailinfo(5);  // no such row: nothing
}

// Collects the answers that the personnel table posts to a receiver, in the order they arrive.
class AnswerReceiver : public QObject
{
public:
    QList<QDataBaseEvent> events;
    void customEvent(QEvent *e) override
    {
        // Qt deletes a posted event once it has been delivered, so a copy is kept and not the
        // pointer. Other custom events are ignored.
        if (auto *d = dynamic_cast<QDataBaseEvent *>(e))
            events.append(*d);
    }
};

// Builds a person whom the caller owns. The ID is left alone, because the table assigns it on
// insert; the feature text comes from the face ID, so face 2 gets "f-2".
BvPersonData *person(const char *name, int faceId, int device = 9)
{
    auto *p = new BvPersonData;
    p->Name = QString::fromUtf8(name);
    p->FaceId = faceId;
    p->DeviceID = device;
    p->Feature = QStringLiteral("f-%1").arg(faceId);
    return p;
}

TEST_F(RuleTablesTest, PersonnelDifferenceIsAllOrNothing)
{
    BvPersonnelManagementTable table;
    std::unique_ptr<BvPersonData> ann(person("Ann", 1)), bob(person("Bob", 2)), eve(person("Eve", 3, 10));
    // The lists are people to insert, to update and to delete. Having nothing to do counts as
    // success.
    EXPECT_TRUE(table.updataPerSonnelInfo({}, {}, {}));
    ASSERT_TRUE(table.updataPerSonnelInfo({ann.get(), bob.get(), eve.get()}, {}, {}));
    EXPECT_GT(ann->ID, 0);
    EXPECT_GT(bob->ID, ann->ID);

    exec("CREATE TRIGGER refuse_person BEFORE INSERT ON TPersonnelManagement WHEN NEW.FACENAME = 'bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::unique_ptr<BvPersonData> bad(person("bad", 4));
    ann->Name = QStringLiteral("Ann B.");
    // The insert is the step that fails, and by then Bob's delete and Ann's new name have been
    // applied. "Ann B." remains in the object in memory, while the table goes back to "Ann".
    EXPECT_FALSE(table.updataPerSonnelInfo({bad.get()}, {ann.get()}, {bob.get()}));
    EXPECT_EQ(bad->ID, 0);
    // group_concat promises no order of its own, so the rows are sorted in an inner query first.
    EXPECT_EQ(baseScalar("SELECT group_concat(FACENAME) FROM (SELECT FACENAME FROM TPersonnelManagement ORDER BY ID)"), "Ann,Bob,Eve")
        << "the delete and the update before the failed insert are undone";

    AnswerReceiver r;
    QMap<int, BvPersonData *> byFace;
    // The answer comes later as an event, so the map and the receiver must both stay alive until
    // then. Eve is on device 10 and is left out; the others are keyed by face ID.
    table.getAllPerSonnelsByDevID(byFace, &r, 9);
    ASSERT_TRUE(waitFor([&] { return !r.events.isEmpty(); }));
    EXPECT_EQ(r.events.at(0).type(), QEvent::Type(BvPersonnelManagementTable::kEventType));
    EXPECT_EQ(r.events.at(0).m_operation, 3);
    EXPECT_TRUE(r.events.at(0).m_ok);
    ASSERT_EQ(byFace.size(), 2);
    EXPECT_EQ(byFace.value(2)->Name, "Bob");
    EXPECT_EQ(byFace.value(1)->ID, ann->ID);
    // The people read in belong to the caller.
    qDeleteAll(byFace);

    QList<BvPersonData *> all;
    std::unique_ptr<AnswerReceiver> gone(new AnswerReceiver);
    table.getAllPerSonnels(all, gone.get());
    gone.reset();  // the receiver went before the answer: the list is not touched
    AnswerReceiver later;
    std::unique_ptr<BvPersonData> dan(person("Dan", 5));
    // This add is requested after the read whose receiver has gone. Its answer marks the point at
    // which the untouched list is checked; checking straight after the read would prove nothing.
    table.addPersonnels({dan.get()}, &later);
    ASSERT_TRUE(waitFor([&] { return !later.events.isEmpty(); }));
    EXPECT_TRUE(all.isEmpty());
    EXPECT_EQ(later.events.at(0).m_operation, 4);
    EXPECT_EQ(later.events.at(0).m_text, "9");
    EXPECT_GT(dan->ID, eve->ID);
    table.addPersonnels({}, &later);
    // later already holds the answer to the first add, so the second one makes two.
    ASSERT_TRUE(waitFor([&] { return later.events.size() == 2; }));
    EXPECT_TRUE(later.events.at(1).m_ok) << "an empty list writes nothing and says so";
    EXPECT_TRUE(later.events.at(1).m_text.isEmpty());
    EXPECT_TRUE(table.delAllPerSonnels());
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TPersonnelManagement"), "0");
}

// The device's faces are the truth for that device: stored people missing from the load go, known
// ones keep their row, new ones are inserted. Here device 9 has faces 1 and 2 stored and reports
// 2, 3 and 3, so Ann goes, Bob stays and face 3 is added once.
TEST_F(RuleTablesTest, PersonnelModelSavesTheDeviceDifference)
{
    BvPersonnelManagementTable table;
    // Ann and Other share face ID 1 on different devices, so a delete that matched on the face ID
    // alone would remove both.
    std::unique_ptr<BvPersonData> ann(person("Ann", 1)), bob(person("Bob", 2)), other(person("Other", 1, 10));
    ASSERT_TRUE(table.updataPerSonnelInfo({ann.get(), bob.get(), other.get()}, {}, {}));
    bvPersonelFillCheckTable fills;
    FillCheckInfo sick;
    // Corrections refer to the person's row ID, which bob has only once the insert above has run.
    sick.personID = bob->ID;
    sick.SubType = QStringLiteral("Sick");
    fills.addFillCheckInfos(&sick);

    BvPersonManagementModel model;
    // Connected before the first load so that no finish signal can be missed; exactly one is
    // expected from the two calls.
    QSignalSpy finished(&model, &BvPersonManagementModel::SaveFaceInfoFinished);
    const QList<QJsonObject> faces = {
        QJsonObject{{"Id", 2}, {"Name", "Bob"}, {"Age", "forty"}, {"Sex", 2}},
        QJsonObject{{"Id", 3}, {"Name", "Cy"}},
        QJsonObject{{"Id", 3}, {"Name", "Cy again"}, {"Age", 30}},
    };
    // A first load overtaken by the second: only the second is merged.
    model.AddPersonInfo({QJsonObject{{"Id", 7}}}, 9);
    model.AddPersonInfo(faces, 9);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    ASSERT_EQ(model.rowCount(), 3) << "both faces with id 3 are rows";
    // For a repeated face ID the last entry wins, both in lookups and in the stored row, although
    // each entry has a row in the view.
    EXPECT_EQ(model.getPersonInfo(3)->Name, "Cy again");
    EXPECT_EQ(model.getRowPersonInfo(0)->Age, 0) << "a text where a number belongs reads as 0";
    // Both sides use the same string lookup, so the check does not depend on the language loaded.
    EXPECT_EQ(model.data(model.index(0, 4), Qt::DisplayRole).toString(), LoadStringFromID(1018));
    // Bob keeps his stored row ID through the merge. That is what lets the correction saved under
    // it be found again just below.
    EXPECT_EQ(model.getPersonInfo(2)->ID, bob->ID);
    EXPECT_GT(model.getPersonInfo(3)->ID, other->ID);
    ASSERT_EQ(model.getPersonInfo(2)->FillChecks.size(), 1);
    EXPECT_EQ(model.getPersonInfo(2)->FillChecks.at(0)->SubType, "Sick");
    EXPECT_TRUE(model.getFaceInfo(3).contains("Remark")) << "the stored face holds every key read";
    EXPECT_EQ(baseScalar("SELECT group_concat(FACENAME) FROM (SELECT FACENAME FROM TPersonnelManagement WHERE DeviceID = 9 ORDER BY FACEID)"),
              "Bob,Cy again");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TPersonnelManagement WHERE DeviceID = 10"), "1") << "other devices are untouched";
    EXPECT_EQ(model.getPersonMap("Bob").keys(), QList<int>{2});
    // An empty name filters nothing. The result is keyed by face ID, so the three rows give two
    // entries, 2 and 3.
    EXPECT_EQ(model.getPersonMap("").size(), 2);
    EXPECT_TRUE(model.getPersonMap("Nobody").isEmpty());

    QList<int> states;
    QObject::connect(&model, &BvPersonManagementModel::checkstatetoheadview, [&](int s) { states.append(s); });
    for (int r = 0; r < 3; ++r)
        model.setData(model.index(r, 0), 2, Qt::CheckStateRole);
    model.setData(model.index(1, 0), 0, Qt::CheckStateRole);
    // Three rows this time: one and two ticks both give 1, the third gives 2, and clearing row 1
    // returns to 1.
    EXPECT_EQ(states, QList<int>({1, 1, 2, 1}));

    // An empty load is a valid answer from a device with no faces, so it clears the view and
    // deletes the stored people of device 9.
    model.AddPersonInfo({}, 9);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 2; }));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TPersonnelManagement WHERE DeviceID = 9"), "0");
}

}  // namespace
