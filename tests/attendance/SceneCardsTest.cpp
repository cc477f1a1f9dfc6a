// The attendance scene's cards headless: the counts bar with and without a group, its tag
// colours, and a person card's capture times against the duty times.
#include "attendancescene/bvAISceneAttendance.h"
#include "attendancescene/bvAISceneWidgetShow.h"
#include "common/ShowsPicture.h"
#include "widgets/buttons/SSToolButton.h"
#include "attendancescene/bvAttendanceCards.h"
#include "common/ThemeStyleSheet.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

namespace scenecards_test {

// A null group name gives the narrow bar for all groups, and a named group gives the wider one
// with its tag. The all-groups bar starts with " 0 ", padded by spaces, while setCurData writes
// the bare number.
TEST(SceneCards, CountsBarShowsCountsAndTagColours)
{
    bvAIsceneAttendancedata all(nullptr, QString());
    EXPECT_EQ(all.width(), 219);
    // The bar is never shown here, so isVisible() would be false for a tag in use as well;
    // isHidden() tells that the tag itself was hidden.
    EXPECT_TRUE(all.tag()->isHidden()) << "the all-groups bar has no tag";
    EXPECT_EQ(all.totalLabel()->text(), " 0 ");

    bvAIsceneAttendancedata group(nullptr, QStringLiteral("Staff"));
    EXPECT_EQ(group.width(), 280);
    const QString before = group.tag()->styleSheet();
    group.setCurData(5, 2, 3, -1);
    EXPECT_EQ(group.totalLabel()->text(), "5");
    EXPECT_EQ(group.presentLabel()->text(), "2");
    EXPECT_EQ(group.absentLabel()->text(), "3");
    EXPECT_EQ(group.tag()->styleSheet(), before) << "index -1 keeps the tag's look";
    // Different indices may share a colour: 15 and 20 must both give the same one. The counts
    // passed along do not matter here.
    for (const auto &c : std::vector<std::pair<int, const char *>>{{1, "rgb(228, 51, 51)"}, {15, "rgb(153, 102, 153)"}, {20, "rgb(153, 102, 153)"}}) {
        group.setCurData(1, 1, 0, c.first);
        EXPECT_EQ(group.tag()->styleSheet(), QStringLiteral("background-color: %1").arg(c.second)) << c.first;
    }
}

// Red needs a first capture strictly after 09:00 or a last one strictly before 18:00. A single
// capture has equal first and last times and counts as the arrival only: 08:59:10 leaves the
// departure as "- -" and uncoloured, although it lies before 18:00.
TEST(SceneCards, PersonCardColoursLateArrivalsAndEarlyDepartures)
{
    const QString red = QStringLiteral("color:#e43333;");
    // The expected texts fix the spacing too: a space follows "On Duty:" before a time, but none
    // follows "Off Duty:" unless the dashes stand there.
    const struct
    {
        const char *what;
        QTime first, last;
        const char *onText, *offText;
        bool lateRed, earlyRed;
    } cases[] = {
        {"one capture on time", QTime(8, 59, 10), QTime(8, 59, 10), "On Duty: 08:59:10", "Off Duty: - -", false, false},
        {"late and early", QTime(9, 0, 1), QTime(17, 59, 59), "On Duty: 09:00:01", "Off Duty:17:59:59", true, true},
        {"exactly on the duty times", QTime(9, 0), QTime(18, 0), "On Duty: 09:00:00", "Off Duty:18:00:00", false, false},
        {"no capture", QTime(), QTime(), "On Duty: ", "Off Duty: - -", false, false},
    };
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    // The buffer is still closed here; save() opens it for writing and the encoded bytes land in
    // png, so no picture file is needed.
    img.save(&buf, "PNG");
    for (const auto &c : cases) {
        // A new card for each row keeps the colours of the row before out of the check.
        bvAISceneAttendanceWid card;
        AttendancePicInfo info;
        info.personName = QStringLiteral("Ann");
        info.groupName = QStringLiteral("Staff");
        info.onDutyTime = c.first;
        info.offDutyTime = c.last;
        info.picData = png;
        card.setcurInfo(&info);
        // In "late and early" both times miss by one second, 09:00:01 against 09:00 and 17:59:59
        // against 18:00, so both labels turn red.
        card.setcurStatus(QTime(9, 0), QTime(18, 0));
        EXPECT_EQ(card.nameLabel()->text(), "Ann") << c.what;
        EXPECT_EQ(card.groupLabel()->text(), "Group:  Staff") << c.what;
        EXPECT_EQ(card.onDutyLabel()->text(), c.onText) << c.what;
        EXPECT_EQ(card.offDutyLabel()->text(), c.offText) << c.what;
        // Comparing with the expected flag covers both outcomes. A row with false only demands
        // that the style is not this red, not that it is empty.
        EXPECT_EQ(card.onDutyLabel()->styleSheet() == red, c.lateRed) << c.what;
        EXPECT_EQ(card.offDutyLabel()->styleSheet() == red, c.earlyRed) << c.what;
        // The picture widget hands back the encoded bytes it was given, not a decoded image.
        EXPECT_EQ(card.picture()->image(), png) << c.what;
    }
    bvAISceneAttendanceWid card;
    // Null information is accepted: the name stays empty and the card keeps its size.
    card.setcurInfo(nullptr);
    EXPECT_TRUE(card.nameLabel()->text().isEmpty());
    EXPECT_EQ(card.size(), QSize(280, 174));
}

}  // namespace scenecards_test

namespace scenecards_test {

// Four groups followed by three must leave three bars, not seven, and the person card added in
// between must survive that rebuild.
TEST(SceneGrid, CallsRebuildTheirKindAndCardsUseTheLastDutyTimes)
{
    bvAISceneWidgetShow grid;
    // The vector gets its full size at once because the lists hold pointers into it; growing it
    // later would leave them dangling.
    std::vector<AttendanceStruct> groups(4);
    QList<AttendanceStruct *> four, three;
    for (int i = 0; i < 4; ++i) {
        groups[i].groupName = QStringLiteral("G%1").arg(i);
        groups[i].faceCount = i;
        four << &groups[i];
        if (i < 3)
            three << &groups[i];
    }
    AttendancePicInfo late;
    late.personName = QStringLiteral("Ann");
    // 09:05 is late against a start of 09:00 but in time against 09:30, so changing the duty times
    // alone must change the colour.
    late.onDutyTime = QTime(9, 5);
    late.offDutyTime = QTime(18, 0);

    grid.curdutyTimeChange(QTime(9, 0), QTime(18, 0));  // no card yet: kept for later ones
    grid.AddGroupData(four);
    grid.AddImagePic({&late});
    grid.AddGroupData(three);
    ASSERT_EQ(grid.groupWidgets().size(), 3);
    EXPECT_EQ(grid.groupWidgets().at(2)->totalLabel()->text(), "2");
    ASSERT_EQ(grid.personWidgets().size(), 1) << "the cards stay";
    EXPECT_EQ(grid.personWidgets().at(0)->onDutyLabel()->styleSheet(), "color:#e43333;");

    // The card already on the grid is recoloured by this call, without a new AddImagePic.
    grid.curdutyTimeChange(QTime(9, 30), QTime(18, 0));
    EXPECT_NE(grid.personWidgets().at(0)->onDutyLabel()->styleSheet(), "color:#e43333;");

    grid.clearRayout();
    EXPECT_TRUE(grid.groupWidgets().isEmpty());
    EXPECT_TRUE(grid.personWidgets().isEmpty());
    grid.AddImagePic({&late});
    EXPECT_NE(grid.personWidgets().at(0)->onDutyLabel()->styleSheet(), "color:#e43333;") << "the times outlive the clearing";
    // An empty list is a rebuild with no cards, not a call to ignore.
    grid.AddImagePic({});
    EXPECT_TRUE(grid.personWidgets().isEmpty());
}

}  // namespace scenecards_test

namespace scenecards_test {

// Every button of the scene page that has no text shows its picture: the page arrows of the
// persons and of the groups among them, drawn from strips the resources hold.
TEST(ScenePage, ButtonsWithoutTextShowTheirPictures)
{
    bvAISceneAttendance page;
    const QList<QAbstractButton *> buttons = page.findChildren<QAbstractButton *>();
    int arrows = 0;
    for (QAbstractButton *b : buttons) {
        if (!b->text().isEmpty())
            continue;
        EXPECT_TRUE(bvtest::showsPicture(b)) << b->objectName().toStdString() << " " << b->toolTip().toStdString();
        // The cast is null for other kinds of button, so this adds 1 for a tool button and 0
        // otherwise. The total also shows that the loop really met the arrows.
        arrows += qobject_cast<SSToolButton *>(b) != nullptr;
    }
    EXPECT_EQ(arrows, 4) << "the two pairs of page arrows";
}

// After forgetAnswers the page holds nothing the answers brought, and the same answers again
// leave it as they did the first time.
TEST(ScenePage, ForgottenAnswersLeaveNothingBehind)
{
    bvAISceneAttendance page;
    const auto answer = [&page] {
        page.Attendance_rspSlot(QJsonObject{
            {"data", QJsonObject{{"MsgId", "Attendance_GetAddedFacesId_VMS"}, {"FaceIds", QJsonArray{1, 2}}}}});
        // Id 7 comes twice, so the replay covers a repeated person as well as new ones.
        for (int id : {7, 8, 7})
            page.curDeviceattendanceChange(
                QJsonObject{{"Id", id}, {"GrpId", 1}, {"Name", "p"}, {"StartTime", 200}, {"EndTime", 202}});
    };
    answer();
    const QList<qint64> pending = page.pendingFaceIds();
    // With nothing pending, the checks after forgetAnswers would pass without proving anything.
    ASSERT_FALSE(pending.isEmpty());
    page.forgetAnswers();
    EXPECT_TRUE(page.pendingFaceIds().isEmpty());
    EXPECT_TRUE(page.persons().isEmpty());
    EXPECT_TRUE(page.groups().isEmpty());
    EXPECT_EQ(page.pageCount(), 0);
    // The label still reads 1 when there are 0 pages.
    EXPECT_EQ(page.pageLabel()->text(), QStringLiteral("1"));
    answer();
    EXPECT_EQ(page.pendingFaceIds(), pending);
}

// On a 1280 x 720 screen with the alarm list open the main window gives the page about 430
// lines, less than its cards need: every card can still be brought into view whole (the grids
// scroll), and the page buttons below the grids stay in view.
TEST(ScenePage, OnAShortPageEveryCardAndButtonCanBeSeen)
{
    // Style sheets can change widget sizes, so the theme has to be in place before the page is
    // built and measured.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    QWidget holder;
    auto *column = new QVBoxLayout(&holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto *page = new bvAISceneAttendance(&holder);
    column->addWidget(page);
    std::vector<AttendancePicInfo> persons(6);
    QList<AttendancePicInfo *> personRows;
    for (size_t i = 0; i < persons.size(); ++i) {
        persons[i].personName = QStringLiteral("Person %1").arg(int(i) + 1);
        personRows.append(&persons[i]);
    }
    std::vector<AttendanceStruct> groups(4);
    QList<AttendanceStruct *> groupRows;
    for (AttendanceStruct &g : groups)
        groupRows.append(&g);
    page->personGrid()->AddImagePic(personRows);
    page->groupGrid()->AddGroupData(groupRows);
    // A fixed size is needed: with a plain resize the layout could hold the window at the minimum
    // height of its contents, and the page would not be short.
    holder.setFixedSize(1280, 430);
    holder.show();
    QCoreApplication::processEvents();

    QList<QWidget *> shown;
    // Only direct children are taken, which are the cards themselves and not the labels inside
    // them: 6 persons and 4 groups make the 10 expected below.
    for (QWidget *w : page->personGrid()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        shown.append(w);
    for (QWidget *w : page->groupGrid()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        shown.append(w);
    ASSERT_EQ(shown.size(), 10);
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(page))
            shown.append(b);
    // At least ten visible buttons must have joined the ten cards, so a search that finds too few
    // cannot pass unnoticed.
    ASSERT_GE(shown.size(), 20);
    // The page edit is not a button, so the search above does not find it.
    shown.append(page->pageEdit());
    for (QWidget *w : shown) {
        // A widget inside a scroll area of the page is scrolled to first, as a user would.
        for (QWidget *a = w->parentWidget(); a && a != page; a = a->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(a))
                area->ensureWidgetVisible(w, 0, 0);
        // Scrolling may leave layout and move events waiting; they are handled before the position
        // is read.
        QCoreApplication::processEvents();
        const QRect r(w->mapTo(&holder, QPoint(0, 0)), w->size());
        EXPECT_TRUE(holder.rect().contains(r)) << w->metaObject()->className() << " at " << r.y() << " + " << r.height();
        // Lying inside the window is not enough, since a scroll area can still clip the widget. A
        // card 174 high in a viewport of 150 would show 150 lines and fail here.
        EXPECT_EQ(w->visibleRegion(), QRegion(w->rect()))
            << w->metaObject()->className() << " at " << r.y() << " + " << r.height() << " shows "
            << w->visibleRegion().boundingRect().height();
    }
}

}  // namespace scenecards_test
