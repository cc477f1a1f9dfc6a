// Page 17 against the simulator's AI backend, headless: a day's captures with seeded repeat
// visitors (40, 5, 3 and 2 appearances, the first two library persons); the plain search over
// the face-parameter channel groups them as a brute-force count of the seeded identities says,
// also when its filter requests are split; the group search over the HTTP API; the minimum
// appearances; a visitor's captures 30 a request into the table; playback of a capture; a refusal.
#include "face/FaceSimFixture.h"

#include "base/XmlLanguage.h"
#include "common/NodeTestServices.h"
#include "common/ShowsPicture.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "faceui/AlarmGrpWidget.h"
#include "faceui/BvExportFacePicDlg.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/bvPicSelwidget.h"
#include "faceui/BvFacePlaybackWidget.h"
#include "faceui/BvRepeatSelSnapedFacePicDialog.h"
#include "faceui/SelChannelWidget.h"
#include "videowindow/PreviewDevList.h"
#include "faceui/BvRepeatVisitorsAddGroupDialog.h"
#include "faceui/BvRepeatVisitorsDetailInfomation.h"
#include "faceui/BvSearchPicWidget.h"
#include "widgets/buttons/SSToolButton.h"
#include "base/ResFun.h"
#include "widgets/messages/Widget_Popup.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "model/bvChannelData.h"
#include "repeatvisitors/BvRepeatVisitors.h"
#include "repeatvisitors/BvRepeatVisitorsTableDelegate.h"
#include "repeatvisitors/BvRepeatVisitorsTableModel.h"
#include "videowindow/PlaybackEnv.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QDialog>
#include <QFile>
#include <QResizeEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QListWidget>
#include <QLineEdit>
#include <QStackedWidget>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QValidator>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>

namespace face_client_sim_test {

namespace {

BvRepeatVisitorsObj visitor(int appearances, qint64 start)
{
    BvRepeatVisitorsObj v;
    for (int i = 0; i < appearances; ++i)
        v.m_UUIds.append(i);
    v.m_startTime = QDateTime::fromSecsSinceEpoch(start, Qt::UTC);
    return v;
}

QList<int> counts(const QList<BvRepeatVisitorsObj *> &visitors)
{
    QList<int> out;
    for (const BvRepeatVisitorsObj *v : visitors)
        out << v->appearances();
    std::sort(out.begin(), out.end(), std::greater<int>());
    return out;
}

}  // namespace

TEST(RepeatVisitorsTest, SortKindsAndTheRecordsAtRest)
{
    BvRepeatVisitorsObj a = visitor(1, 300), b = visitor(2, 100), c = visitor(2, 200), d = visitor(5, 50);
    struct Case
    {
        int kind;
        QList<BvRepeatVisitorsObj *> in, out;
    } cases[] = {
        {2, {&b, &c, &a}, {&a, &c, &b}},          // fewest first; equal ones may change places
        {3, {&a, &b, &d, &c}, {&d, &b, &c, &a}},  // most first
        {0, {&a, &b, &c}, {&b, &c, &a}},          // earliest first
        {1, {&b, &a, &c}, {&a, &c, &b}},          // latest first
        {7, {&c, &a}, {&c, &a}},                  // no such kind: unchanged
    };
    for (Case &k : cases) {
        BvRepeatVisitors::Array_Sort(k.kind, k.in);
        EXPECT_EQ(k.in, k.out) << k.kind;
    }
    const BvRepeatVisitorsObj fresh;
    EXPECT_EQ(fresh.m_nAllowDeny, -1);
    EXPECT_TRUE(fresh.m_bStranger);
    EXPECT_EQ(fresh.m_nMatchedFaceId, -1);
    EXPECT_FALSE(fresh.m_key.isValid());
    EXPECT_EQ(BvRepeatVisitorsBaseObj().m_UUId, QVariant(-1));
    BvRepeatVisitorsTableModel::channelNameSeam() = [](DeviceIteminfo *, int) { return QStringLiteral("CH1"); };
    BvRepeatVisitorsTableModel rows;
    rows.setInfo({QJsonObject{{"StartTime", 10}, {"UUId", 7}}, QJsonObject{{"StartTime", 20}}}, nullptr);
    BvRepeatVisitorsTableModel::channelNameSeam() = nullptr;
    EXPECT_EQ(rows.row(0)->m_UUId.toInt(), 7);
    EXPECT_EQ(rows.row(1)->m_UUId, QVariant(-1)) << "a capture without its id keeps the row's -1";

    QList<QJsonObject> caps{{{"StartTime", 30}}, {{"StartTime", 10}}, {{"StartTime", 20}}};
    BvRepeatVisitors::SortSnapPicInfoByTime(caps);
    EXPECT_EQ(caps.at(0).value("StartTime").toInt(), 10);
    EXPECT_EQ(caps.at(2).value("StartTime").toInt(), 30);
}

// The fuzzer's seeds as answer sequences: a whole plain chain (two visitors whose representatives
// match the same library face become one), and inconsistent answers that end nothing badly.
TEST(RepeatVisitorsTest, AnswerSequencesOfTheFixtures)
{
    const auto feed = [](BvRepeatVisitors &page, const char *name) {
        QFile f(bvtest::fixturePath(QStringLiteral("repeatvisitors/answers/%1").arg(QLatin1String(name))));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        for (const QByteArray &line : f.readAll().split('\n'))
            page.RepeatVisitor_rspSlot(QJsonDocument::fromJson(line).object());
    };
    BvRepeatVisitors plain;
    feed(plain, "plain-chain.txt");
    ASSERT_EQ(plain.GetCurInfoLs().size(), 1);
    const BvRepeatVisitorsObj *v = plain.GetCurInfoLs().first();
    EXPECT_EQ(v->appearances(), 3) << "11 and 13 counted, 12 merged in, 14 not counted";
    EXPECT_EQ(v->m_nMatchedFaceId, 3);
    EXPECT_EQ(v->m_matchedFaceInfo.value("Name").toString(), "x");
    EXPECT_EQ(v->m_key.toLongLong(), 11);
    EXPECT_EQ(plain.shownVisitors().size(), 1);

    // A capture listed twice leaves twice (its second copy is never a probe); an unknown match
    // is counted but removes nothing; the second page has no feature ids; a probe the device
    // leaves out is placed anyway.
    BvRepeatVisitors twice;
    feed(twice, "plain-chain-duplicates.txt");
    EXPECT_FALSE(twice.isSearching());
    EXPECT_EQ(counts(twice.GetCurInfoLs()), (QList<int>{2, 2, 0}));
    EXPECT_EQ(twice.filterRequests(), 3);

    BvRepeatVisitors odd;
    feed(odd, "inconsistent.txt");
    feed(odd, "group-chain.txt");
    EXPECT_FALSE(odd.isSearching());

    // A count of 10^9 is refused, not paged through.
    QList<int> toasts;
    PlaybackEnv::seams().toast = [&toasts](int id) { toasts << id; };
    BvRepeatVisitors huge;
    feed(huge, "count-too-large.txt");
    EXPECT_EQ(toasts, (QList<int>{1312, 1312}));
    EXPECT_TRUE(huge.GetCurInfoLs().isEmpty());
    PlaybackEnv::seams() = PlaybackEnv::Seams();

    // Captures by index whose "Count" claims two and then one billion captures for the one each
    // holds: the position moves by the captures that came.
    BvRepeatVisitors claims;
    feed(claims, "by-index-count-beyond-its-captures.txt");
    EXPECT_EQ(claims.fetchIndex(), 2);
}

TEST(RepeatVisitorsTest, TheGroupChoiceLeavesTheStrangerGroupOut)
{
    DeviceIteminfo dev;
    dev.m_faceGroupMap = {{1, QJsonObject{{"Name", "Staff"}}}, {4, QJsonObject{{"Name", "Four"}}},
                          {7, QJsonObject{{"Name", "Stranger"}}}, {9, QJsonObject{}}};
    BvRepeatVisitorsAddGroupDialog g(&dev);
    ASSERT_EQ(g.groups()->count(), 2);
    EXPECT_EQ(g.groups()->itemText(0), "[G1]Staff");
    EXPECT_EQ(g.groups()->itemText(1), "[G9]") << "a group without a name";
    g.groups()->setCurrentIndex(1);
    g.cancelButton()->click();
    EXPECT_EQ(g.result, -1);
    EXPECT_EQ(g.chosenGroupId, -1);
    g.okButton()->click();
    EXPECT_EQ(g.result, 1);
    EXPECT_EQ(g.chosenGroupId, 9);
    DeviceIteminfo none;
    BvRepeatVisitorsAddGroupDialog empty(&none);
    EXPECT_FALSE(empty.okButton()->isEnabled()) << "no group to put a stranger in";
}

// A head picture from local files: one picture file is taken; two files, no picture or a text
// file are refused with text 1280 and the head picture stays.
TEST(RepeatVisitorsTest, LocalHeadPictureIsOnePictureFile)
{
    QTemporaryDir dir;
    QImage img(40, 48, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    const QString png = dir.filePath("head.png");
    ASSERT_TRUE(img.save(png, "PNG"));
    const QString text = dir.filePath("notes.jpg");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("no picture here");
    t.close();
    QList<int> toasts;
    PlaybackEnv::seams().toast = [&toasts](int id) { toasts << id; };
    const auto savedSource = BvRepeatVisitorsDetailInfomation::headSourceSeam();
    const auto savedFiles = BvRepeatVisitorsDetailInfomation::localFilesSeam();
    BvRepeatVisitorsDetailInfomation::headSourceSeam() = [] { return 0; };
    struct Case
    {
        QStringList files;
        bool taken;
    } cases[] = {{{png}, true}, {{png, png}, false}, {{}, false}, {{text}, false}};
    for (const Case &c : cases) {
        BvRepeatVisitorsObj visitor;
        visitor.m_nMatchedFaceId = 2;
        DeviceIteminfo dev;
        BvRepeatVisitorsDetailInfomation dlg;
        dlg.updateInfo(&visitor, &dev, true);
        toasts.clear();
        BvRepeatVisitorsDetailInfomation::localFilesSeam() = [&c] { return c.files; };
        dlg.findChild<QPushButton *>("m_pBtnChangeHead")->click();
        EXPECT_EQ(visitor.m_matchedFaceInfo.contains("Image1"), c.taken) << c.files.size();
        EXPECT_EQ(toasts.contains(1280), !c.taken);
    }
    BvRepeatVisitorsDetailInfomation::headSourceSeam() = savedSource;
    BvRepeatVisitorsDetailInfomation::localFilesSeam() = savedFiles;
    PlaybackEnv::seams() = PlaybackEnv::Seams();
}

// A visitor's details show only what the device sent: an absent snap id, score or age is an
// empty field, not a 0 that reads as a value; the panes fill the dialog without a large gap.
TEST(RepeatVisitorsTest, DetailsLeaveOutWhatTheDeviceDidNotSend)
{
    bvtest::ScopedThemeStyleSheet theme;
    struct Case
    {
        QJsonObject snap, face;
        qint64 snapId;
        QString faceId, score, age;
    } cases[] = {
        {QJsonObject{{"Chn", 0}, {"StartTime", 100}}, QJsonObject{{"Name", "Person 1"}}, -1, "", "", ""},
        {QJsonObject{{"Chn", 0}, {"SnapId", 0}, {"Score", 0}}, QJsonObject{{"Age", 0}}, 0, "0", "0", "0"},
        {QJsonObject{{"SnapId", 41}, {"Score", 87}}, QJsonObject{{"Age", 33}}, 41, "41", "87", "33"},
    };
    for (const Case &c : cases) {
        BvRepeatVisitorsObj visitor;
        visitor.setRepresentative(c.snap);
        EXPECT_EQ(visitor.m_nSnapId, c.snapId);
        visitor.m_nMatchedFaceId = 2;
        visitor.m_matchedFaceInfo = c.face;
        DeviceIteminfo dev;
        BvRepeatVisitorsDetailInfomation dlg;
        dlg.m_bMatched = true;
        dlg.updateInfo(&visitor, &dev, true);
        EXPECT_EQ(dlg.fieldText("m_pLineFaceId"), c.faceId);
        EXPECT_EQ(dlg.fieldText("m_pLineScore"), c.score);
        EXPECT_EQ(dlg.fieldText("m_pLineScoreSnaped"), c.score);
        EXPECT_EQ(dlg.fieldText("m_pLineAge"), c.age);
        EXPECT_EQ(dlg.fieldText("m_pLineAgeEditPage"), c.age);
        dlg.show();
        QApplication::processEvents();
        // The last control of each pane ends near the dialog's foot.
        for (const char *last : {"m_AddPic", "m_pAddPicEditPage"}) {
            if (QString(last) == "m_pAddPicEditPage") {
                dlg.OnEditPageClick();
                QApplication::processEvents();
            }
            auto *w = dlg.findChild<QWidget *>(last);
            ASSERT_TRUE(w);
            const int bottom = w->mapTo(&dlg, QPoint(0, w->height())).y();
            EXPECT_GT(bottom, dlg.height() - 120) << last << " ends at " << bottom << " of " << dlg.height();
        }
    }
}

// The page's buttons without text show their pictures (the export button beside Person Details
// among them), so none is an empty square.
TEST(RepeatVisitorsTest, ButtonsWithoutTextShowTheirPictures)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    BvRepeatVisitors page;
    // The export button carries the object name its grey look is given under.
    auto *exportButton = page.findChild<QToolButton *>(QStringLiteral("compareOPBtn"));
    ASSERT_NE(exportButton, nullptr);
    EXPECT_TRUE(bvtest::showsPicture(exportButton));
    for (QAbstractButton *b : page.findChildren<QAbstractButton *>()) {
        // Check boxes and the table's corner carry no picture of their own.
        if (b->text().isEmpty() && !qobject_cast<QCheckBox *>(b) && !b->inherits("QTableCornerButton")) {
            EXPECT_TRUE(bvtest::showsPicture(b)) << b->objectName().toStdString() << " " << b->metaObject()->className();
        }
    }
    // The snapped-face picker's six arrows are the theme's arrow pictures, not characters.
    DeviceIteminfo dev;
    BvRepeatSelSnapedFacePicDialog picker(&dev);
    const std::pair<const char *, const char *> arrows[] = {{"m_pBtnPrevDay", "faceID/prev"}, {"m_pBtnNextDay", "faceID/next"},
                                                            {"m_pBtnFirst", "faceID/first"},  {"m_pBtnPrev", "faceID/prev"},
                                                            {"m_pBtnNext", "faceID/next"},    {"m_pBtnLast", "faceID/last"}};
    for (const auto &arrow : arrows) {
        auto *b = picker.findChild<SSToolButton *>(QLatin1String(arrow.first));
        ASSERT_NE(b, nullptr) << arrow.first;
        EXPECT_TRUE(b->text().isEmpty()) << arrow.first;
        EXPECT_TRUE(bvtest::showsPicture(b)) << arrow.first;
        EXPECT_EQ(b->normalPath(), ResFun::GetPngResUrlByName(QLatin1String(arrow.second), true)) << arrow.first;
        EXPECT_EQ(b->size(), QSize(16, 16)) << arrow.first;
    }
    UnInitXmlLanguage();
}

// The form as the page lays it out, and what a newcomer finds before any search: the inputs at
// their defaults and rules, nothing to page through, and the attribute popup to the right of its
// button, level with its bottom.
TEST(RepeatVisitorsTest, TheFormItsStartAndTheAttributePopup)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    BvRepeatVisitors page;
    const auto child = [&page](const char *name) { return page.findChild<QWidget *>(QLatin1String(name)); };

    // The inputs' grid: (row, column, row span, column span) of each.
    auto *grid = page.findChild<QGridLayout *>("gridLayout");
    ASSERT_NE(grid, nullptr);
    struct Cell
    {
        const char *name;
        int row, column, rowSpan, columnSpan;
    } cells[] = {{"m_pLabTime", 0, 0, 1, 1},        {"m_pDateStart", 0, 1, 1, 3},    {"m_pDateEnd", 1, 1, 1, 3},
                 {"m_pLabMinInterval", 2, 0, 1, 2}, {"m_pBtnAttributes", 2, 3, 1, 1}, {"m_pLabSimilarity", 3, 0, 1, 1},
                 {"m_pBtnGroup", 3, 3, 1, 1}};
    for (const Cell &c : cells) {
        const int at = grid->indexOf(child(c.name));
        ASSERT_GE(at, 0) << c.name;
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({c.row, c.column, c.rowSpan, c.columnSpan})) << c.name;
    }
    // The fields with their units beside them in column 2.
    for (const auto &unit : {std::make_pair("m_pLineInterval", "m_pLabSec"), std::make_pair("m_pLineSimilarity", "m_pLabPercent")}) {
        QWidget *field = child(unit.first);
        ASSERT_TRUE(field && field->parentWidget() == &page);
        QLayout *row = nullptr;
        for (int i = 0; i < grid->count() && !row; ++i)
            if (QLayout *l = grid->itemAt(i)->layout())
                if (l->indexOf(field) >= 0)
                    row = l;
        ASSERT_NE(row, nullptr) << unit.first;
        EXPECT_EQ(row->indexOf(child(unit.second)), 1) << unit.first;
        int r = -1, column = -1, rs = -1, cs = -1;
        grid->getItemPosition(grid->indexOf(row), &r, &column, &rs, &cs);
        EXPECT_EQ(column, 2) << unit.first;
    }
    // The right column: the order and minimum row, the pictures, the paging row, the captures;
    // the pictures take twice the captures' share and the column twice the left one's.
    auto *top = page.findChild<QHBoxLayout *>("horizontalLayout_8");
    auto *right = page.findChild<QVBoxLayout *>("verticalLayout");
    ASSERT_TRUE(top && right);
    EXPECT_EQ(top->stretch(0), 0);
    EXPECT_EQ(top->stretch(1), 2);
    EXPECT_EQ(right->indexOf(child("m_PicWidget")), 1);
    EXPECT_EQ(right->stretch(1), 2);
    EXPECT_EQ(right->indexOf(child("m_pVideoAndInfo")), 3);
    EXPECT_EQ(right->stretch(3), 1);
    // Back, select-all and download on the left of the paging row, the page controls on its right.
    auto *selection = page.findChild<QHBoxLayout *>("horizontalLayout_5");
    auto *paging = page.findChild<QHBoxLayout *>("horizontalLayout_7");
    ASSERT_TRUE(selection && paging);
    EXPECT_EQ(selection->indexOf(child("m_pBtnExit")), 0);
    EXPECT_EQ(selection->indexOf(child("m_pCheckAll")), 1);
    QList<int> order;
    for (const char *name : {"m_pBtnFirst", "m_pBtnPrev", "m_pLinePage", "m_pLabPage", "m_pBtnNext", "m_pBtnLast"})
        order << paging->indexOf(child(name));
    EXPECT_EQ(order, (QList<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(child("m_PicWidget")->property("currentIndex").toInt(), 0) << "the visitor view";

    // Before any search: the inputs are open, the paging is not.
    for (const char *name : {"m_pBtnFirst", "m_pBtnPrev", "m_pLinePage", "m_pLabPage", "m_pBtnNext", "m_pBtnLast"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    for (const char *name : {"m_pBtnSearch", "m_pBtnGroup", "m_pBtnAttributes", "m_pLineSimilarity", "m_pLineInterval",
                             "m_pLineOccurrences", "m_pComboBox", "m_pDateStart", "m_pDateEnd", "compareOPBtn"})
        EXPECT_TRUE(child(name)->isEnabled()) << name;
    EXPECT_TRUE(child("m_pBtnExit")->isHidden());
    EXPECT_TRUE(child("m_pBtnDownLoad")->isHidden());
    EXPECT_TRUE(child("m_pDevname")->isHidden());
    EXPECT_EQ(page.intervalEdit()->text(), "0");
    EXPECT_EQ(page.similarityEdit()->text(), "50");
    EXPECT_EQ(page.occurrencesEdit()->text(), "1");
    EXPECT_EQ(page.pageLabel()->text(), "/1");
    EXPECT_EQ(page.pageField()->text(), "1");
    auto *sort = page.findChild<QComboBox *>("m_pComboBox");
    ASSERT_EQ(sort->count(), 4);
    EXPECT_EQ(sort->currentIndex(), 3);
    EXPECT_EQ(sort->itemData(2).toInt(), 2);
    EXPECT_EQ(sort->itemText(0), LoadStringFromID(1774));
    EXPECT_EQ(page.findChild<QObject *>("AlarmAttendance"), static_cast<QObject *>(page.groupPopup()));

    // What each field takes while it is typed (Intermediate) and as it stands (Acceptable).
    struct Input
    {
        QLineEdit *field;
        QString text;
        QValidator::State state;
    } inputs[] = {{page.similarityEdit(), "100", QValidator::Acceptable}, {page.similarityEdit(), "42", QValidator::Acceptable},
                  {page.similarityEdit(), "101", QValidator::Invalid},    {page.similarityEdit(), "4a", QValidator::Invalid},
                  {page.intervalEdit(), "99999", QValidator::Acceptable}, {page.intervalEdit(), "123456", QValidator::Invalid},
                  {page.occurrencesEdit(), "12", QValidator::Intermediate}, {page.occurrencesEdit(), "-1", QValidator::Invalid},
                  {page.pageField(), "12", QValidator::Acceptable},      {page.pageField(), "0", QValidator::Invalid},
                  {page.pageField(), "012", QValidator::Invalid}};
    for (Input &in : inputs) {
        int pos = 0;
        EXPECT_EQ(in.field->validator()->validate(in.text, pos), in.state)
            << in.field->objectName().toStdString() << " " << in.text.toStdString();
    }

    // The attribute popup opens to the right of its button, its bottom level with the button's.
    page.resize(1400, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto *attributes = page.findChild<QPushButton *>("m_pBtnAttributes");
    attributes->click();
    QWidget *popup = nullptr;
    for (QWidget *w : page.findChildren<QWidget *>())
        if (w->isWindow() && w->isVisible() && w->metaObject()->className() == QByteArray("BvAttributesWidget"))
            popup = w;
    ASSERT_NE(popup, nullptr);
    const QRect button(attributes->mapToGlobal(QPoint(0, 0)), attributes->size());
    // The offscreen platform shifts each window it places by its frame (2 pixels), the same
    // across and down; under the button, as it once opened, would be far off both ways.
    const int across = popup->x() - (button.right() + 1);
    const int down = popup->y() + popup->height() - (button.bottom() + 1);
    EXPECT_EQ(across, down);
    EXPECT_LE(std::abs(across), 4);
    popup->hide();
    UnInitXmlLanguage();
}

// The capture table's last column holds the play buttons, and its header says so.
TEST(RepeatVisitorsTest, ThePlayColumnIsHeadedPlayback)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    BvRepeatVisitorsTableModel model;
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), LoadStringFromID(267));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Playback"));
    UnInitXmlLanguage();
}

// The play button of the capture table: a press only arms it (the row is still selected), a
// release on it asks for that row, elsewhere nothing; other columns have none.
TEST(RepeatVisitorsTest, ThePlayButtonOfACaptureRow)
{
    BvRepeatVisitorsTableModel model;
    model.setInfo({QJsonObject{{"UUId", 1}}, QJsonObject{{"UUId", 2}}}, nullptr);
    BvRepeatVisitorsTableDelegate delegate;
    QSignalSpy plays(&delegate, &BvRepeatVisitorsTableDelegate::playVideo);
    QStyleOptionViewItem cell;
    cell.rect = QRect(0, 30, 100, 30);
    EXPECT_EQ(BvRepeatVisitorsTableDelegate::buttonRect(cell.rect), QRect(37, 32, 25, 25));
    struct Case
    {
        QEvent::Type type;
        QPointF at;
        int column;
        bool answer;
        int plays;
    } cases[] = {{QEvent::MouseButtonPress, {50, 45}, 4, false, 0},
                 {QEvent::MouseButtonRelease, {50, 45}, 4, true, 1},
                 {QEvent::MouseButtonRelease, {5, 45}, 4, true, 1},
                 {QEvent::MouseButtonRelease, {50, 45}, 2, false, 1}};
    for (const Case &c : cases) {
        QMouseEvent e(c.type, c.at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(delegate.editorEvent(&e, &model, cell, model.index(1, c.column)), c.answer);
        EXPECT_EQ(plays.count(), c.plays);
    }
    EXPECT_EQ(plays.at(0).at(0).toInt(), 1);
}

class RepeatVisitorsSimTest : public FaceClientSimTest
{
protected:
    void SetUp() override
    {
        FaceClientSimTest::SetUp();
        zone = std::make_unique<bvtest::ScopedZone>("UTC");
        PlaybackEnv::seams().toast = [this](int id) { toasts.append(id); };
        PlaybackEnv::seams().playbackRight = [](bvChannelData *) { return true; };
        BvRepeatVisitors::checkedSeam() = [this] {
            QList<bvChannelData *> out;
            for (auto &c : channels)
                out << c.get();
            return out;
        };
        BvRepeatVisitorsTableModel::channelNameSeam() = [](DeviceIteminfo *, int chn) { return QStringLiteral("CH%1").arg(chn + 1); };
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            for (DeviceIteminfo *d : devices)
                if (quint64(d->ID) == id)
                    return d;
            return nullptr;
        };
    }
    void TearDown() override
    {
        page.reset();
        BvRepeatVisitors::checkedSeam() = nullptr;
        BvRepeatVisitorsTableModel::channelNameSeam() = nullptr;
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        bvtest::resetNodeServices();
        channels.clear();
        zone.reset();
        FaceClientSimTest::TearDown();
    }
    QStringList args() const
    {
        return {"--ai-faces", "8/h", "--ai-seed", "4", "--ai-repeat", "40,5,3,2", "--ai-repeat-known", "2",
                "--record-every", "60+60"};
    }
    void tick(DeviceIteminfo *d)
    {
        channels.clear();
        for (int ch : {0, 1}) {
            auto c = std::make_unique<bvChannelData>();
            c->m_deviceID = quint64(d->ID);
            c->m_chNo = quint64(ch);
            channels.push_back(std::move(c));
        }
    }
    BvRepeatVisitors *newPage()
    {
        page = std::make_unique<BvRepeatVisitors>();
        const QDateTime now = QDateTime::currentDateTime();
        page->setTimeRange(now.addSecs(-25 * 3600), now.addSecs(3600));
        return page.get();
    }
    bool searched(BvRepeatVisitors *p)
    {
        p->OnSearchClick();
        return waitFor([&] { return !p->isSearching(); }, 60000);
    }
    // The seeded identities counted directly: the four repeat visitors, everyone else once.
    static QList<int> bruteForce(int captures)
    {
        QList<int> out{40, 5, 3, 2};
        for (int i = 0; i < captures - 50; ++i)
            out << 1;
        return out;
    }
    // The seeded universe the expectations are built on: the captures the first search found,
    // however long the page takes from its search to its first filter request while the device
    // keeps capturing.
    static int universe(bvtest::DevSim &sim)
    {
        static const QRegularExpression re(QStringLiteral("repeat-universe captures=(\\d+)"));
        static const QRegularExpression search(QStringLiteral("ai-request road=\\w+ msg=AI_searchSnapedFaces count=(\\d+)"));
        int captures = -1, found = -1;
        for (const QString &l : sim.lines()) {
            const QRegularExpressionMatch m = re.match(l), s = search.match(l);
            if (captures < 0 && m.hasMatch())
                captures = m.captured(1).toInt();
            if (found < 0 && s.hasMatch())
                found = s.captured(1).toInt();
        }
        EXPECT_EQ(captures, found) << "the universe is what the first search found";
        return captures;
    }

    // The waiting indicator on screen, if one is.
    static WaitingDialog *shownWait()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *wait = qobject_cast<WaitingDialog *>(w))
                if (wait->isVisible())
                    return wait;
        return nullptr;
    }

    std::unique_ptr<bvtest::ScopedZone> zone;
    std::vector<std::unique_ptr<bvChannelData>> channels;
    std::unique_ptr<BvRepeatVisitors> page;
};

TEST_F(RepeatVisitorsSimTest, PlainSearchGroupsTheSeededVisitorsAndMatchesTheLibrary)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = channelDevice(sim, args());
    ASSERT_NE(d, nullptr);
    tick(d);
    // The groups of the two library persons: person 1 is in an allow group, person 2 in a deny one.
    d->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Allow list"}, {"Policy", 0}}},
                         {2, QJsonObject{{"Id", 2}, {"Name", "Block list"}, {"Policy", 1}}}};
    BvRepeatVisitors *p = newPage();
    ASSERT_TRUE(searched(p));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.first();
    const int captures = universe(sim);
    ASSERT_GT(captures, 50);
    EXPECT_EQ(counts(p->GetCurInfoLs()), bruteForce(captures));

    // Most appearances first; the two library persons carry their library entries.
    const QList<BvRepeatVisitorsObj *> shown = p->shownVisitors();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.at(0)->appearances(), 40);
    EXPECT_EQ(shown.at(0)->m_nMatchedFaceId, 1);
    EXPECT_FALSE(shown.at(0)->m_bStranger);
    EXPECT_EQ(shown.at(0)->m_matchedFaceInfo.value("Name").toString(), "Person 1");
    EXPECT_EQ(shown.at(1)->m_nMatchedFaceId, 2);
    EXPECT_TRUE(shown.at(2)->m_bStranger);
    // Each matched visitor takes the policy of its library group; a stranger has none.
    EXPECT_EQ(shown.at(0)->m_nAllowDeny, 0);
    EXPECT_EQ(shown.at(1)->m_nAllowDeny, 1);
    EXPECT_EQ(shown.at(2)->m_nAllowDeny, -1);
    EXPECT_FALSE(shown.at(0)->m_snapFaceInfo.value("FaceImage").toString().isEmpty());

    // The tiles say who and how often.
    ASSERT_FALSE(p->wall()->faceTiles().isEmpty());
    BvFaceImageWidget *firstTile = p->wall()->faceTiles().first();
    EXPECT_EQ(firstTile->getTitleText(), "Person 1");
    const QLabel *count = firstTile->findChild<QLabel *>("m_pLabCh");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), LoadStringFromID(1859) + ":40");

    // 30 tiles a page.
    EXPECT_EQ(p->pageCount(), (shown.size() + 29) / 30);
    EXPECT_EQ(p->wall()->faceTiles().size(), qMin(30, shown.size()));
    p->goToPage(p->pageCount());
    EXPECT_EQ(p->wall()->faceTiles().size(), shown.size() - (p->pageCount() - 1) * 30);
    // A page number past the last one says so and changes nothing.
    const int before = p->curPage();
    // Return in the page field goes on to the page, which opens the typed page or says it has none.
    p->pageField()->setText(QString::number(p->pageCount() + 1));
    QTest::keyClick(p->pageField(), Qt::Key_Return);
    EXPECT_TRUE(toasts.contains(195));
    EXPECT_EQ(p->curPage(), before);
    p->pageField()->setText("2");
    QTest::keyClick(p->pageField(), Qt::Key_Enter);
    EXPECT_EQ(p->curPage(), 2);
    p->goToPage(before);

    // The capture table's last column: what a table wider than 480 leaves after 440, else 50.
    for (int width : {600, 400}) {
        p->captureTable()->setFixedWidth(width);
        QResizeEvent resize(p->size(), p->size());
        QApplication::sendEvent(p, &resize);
        EXPECT_EQ(p->captureTable()->columnWidth(4), width > 480 ? width - 440 : 50) << width;
        EXPECT_EQ(p->captureTable()->columnWidth(2), 160);
    }
    p->captureTable()->setMinimumWidth(0);
    p->captureTable()->setMaximumWidth(QWIDGETSIZE_MAX);

    // Minimum appearances: none reaches 999, no page; 3 keeps three visitors; emptied it
    // becomes 1; 0 goes back.
    p->occurrencesEdit()->setText("999");
    EXPECT_TRUE(p->shownVisitors().isEmpty());
    EXPECT_EQ(p->pageLabel()->text(), "/0");
    EXPECT_EQ(p->pageField()->text(), "1");
    EXPECT_TRUE(p->wall()->faceTiles().isEmpty());
    p->occurrencesEdit()->setText("3");
    EXPECT_EQ(p->pageLabel()->text(), "/1");
    EXPECT_EQ(counts(p->shownVisitors()), (QList<int>{40, 5, 3}));
    EXPECT_EQ(p->curPage(), 1);
    p->occurrencesEdit()->setText("0");
    EXPECT_EQ(p->occurrencesEdit()->text(), "3");
    p->occurrencesEdit()->setText("");
    EXPECT_EQ(p->occurrencesEdit()->text(), "1");
    EXPECT_EQ(p->shownVisitors().size(), p->GetCurInfoLs().size());

    // A visitor's 40 captures come 30 a request and fill the table in time order.
    const int byIdBefore = sim.count("ai-request", "msg=AI_getSnapedFacesById");
    ASSERT_TRUE(p->OnPicClickRsp(shown.at(0)->m_key));
    ASSERT_TRUE(waitFor([&] { return !p->isTableBusy(); }));
    EXPECT_EQ(sim.count("ai-request", "msg=AI_getSnapedFacesById") - byIdBefore, 2);
    ASSERT_EQ(p->tableModel()->rowCount(), 40);
    for (int r = 1; r < 40; ++r)
        EXPECT_LE(p->tableModel()->row(r - 1)->m_startTime, p->tableModel()->row(r)->m_startTime);
    EXPECT_TRUE(p->tableModel()->data(p->tableModel()->index(0, 1)).toString().startsWith("CH"));

    // Export: the ticked visitors' captures go to the picture export, all of them at once.
    const auto savedExport = BvRepeatVisitors::exportSeam();
    QList<QJsonObject> exported;
    BvRepeatVisitors::exportSeam() = [&exported](const QList<QJsonObject> &r) { exported = r; };
    p->OnExportClick();
    EXPECT_TRUE(toasts.contains(1277)) << "nothing ticked";
    p->goToPage(1);
    p->wall()->faceTiles().at(1)->setChkState(true);
    p->OnExportClick();
    ASSERT_TRUE(waitFor([&] { return !exported.isEmpty(); }));
    EXPECT_EQ(exported.size(), shown.at(1)->appearances());
    EXPECT_FALSE(exported.first().value("FaceImage").toString().isEmpty());
    BvRepeatVisitors::exportSeam() = savedExport;

    // The export itself asks for one file name and writes every capture under it.
    {
        QTemporaryDir out;
        const auto savedChooser = BvExportFacePicDlg::saveNameHook();
        BvExportFacePicDlg::saveNameHook() = [&out](QWidget *) { return out.filePath("visitor.jpg"); };
        QList<int> outcome;
        BvExportFacePicDlg::toastHook() = [&outcome](int id, const QString &) { outcome << id; };
        bool sawNameForm = false;
        QTimer::singleShot(0, [&sawNameForm] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dlg = w->findChild<BvExportFacePicDlg *>()) {
                    sawNameForm = dlg->pathField() && dlg->isVisible();
                    dlg->choosePathButton()->click();
                    dlg->startButton()->click();
                }
        });
        BvRepeatVisitors::exportSeam()(exported);
        EXPECT_TRUE(sawNameForm);
        EXPECT_EQ(outcome, QList<int>{0});
        const QStringList files = QDir(out.path()).entryList(QDir::Files);
        EXPECT_EQ(files.size(), exported.size());
        EXPECT_TRUE(files.contains("visitor.jpg"));
        EXPECT_TRUE(files.contains(QStringLiteral("visitor_%1.jpg").arg(exported.size() - 1)));
        BvExportFacePicDlg::saveNameHook() = savedChooser;
        BvExportFacePicDlg::toastHook() = nullptr;
    }
    // Start before a name is chosen or typed says so on screen and starts nothing; the box takes
    // typing as well as the chooser's name.
    {
        bool readOnly = true, started = true;
        QString said;
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dlg = w->findChild<BvExportFacePicDlg *>()) {
                    readOnly = dlg->pathField()->isReadOnly();
                    dlg->startButton()->click();
                    started = dlg->exporting() || !dlg->startButton()->isEnabled();
                    if (Widget_Popup *toast = Msg().toastPopup())
                        if (toast->isVisible() && toast->textLabel())
                            said = toast->textLabel()->text();
                    if (auto *frame = qobject_cast<QDialog *>(w))
                        frame->reject();
                }
        });
        BvRepeatVisitors::exportSeam()(exported);
        EXPECT_FALSE(readOnly);
        EXPECT_FALSE(started);
        EXPECT_EQ(said, LoadStringFromID(1766));
    }

    // A double click shows the visitor's captures as tiles, 30 a page, until Back.
    p->OnPicDoubleClickReq(shown.at(0)->m_key);
    EXPECT_TRUE(p->isWaitingForCaptures()) << "the operator waits for the captures";
    ASSERT_TRUE(waitFor([&] { return !p->isTableBusy() && p->isDetailMode(); }));
    EXPECT_FALSE(p->isWaitingForCaptures()) << "and the wait ends with them";
    EXPECT_EQ(p->detailWall()->faceTiles().size(), 30);
    EXPECT_EQ(p->pageCount(), 2);
    // Export in the detail view takes the captures ticked there, whatever the visitor wall holds.
    {
        const auto saved = BvRepeatVisitors::exportSeam();
        QList<QJsonObject> got;
        BvRepeatVisitors::exportSeam() = [&got](const QList<QJsonObject> &r) { got = r; };
        const QList<int> tickSets[] = {{}, {0}, {2, 5, 7}};
        for (const QList<int> &ticks : tickSets) {
            got.clear();
            toasts.clear();
            QList<qint64> want;
            for (int i = 0; i < p->detailWall()->faceTiles().size(); ++i) {
                p->detailWall()->faceTiles().at(i)->setChkState(ticks.contains(i));
                if (ticks.contains(i))
                    want << p->detailWall()->recordOf(p->detailWall()->faceTiles().at(i)).value("UUId").toVariant().toLongLong();
            }
            p->OnExportClick();
            QList<qint64> exportedIds;
            for (const QJsonObject &r : got)
                exportedIds << r.value("UUId").toVariant().toLongLong();
            // The grid lists its ticked tiles in its own order, not the one shown.
            std::sort(exportedIds.begin(), exportedIds.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(exportedIds, want) << ticks.size();
            EXPECT_EQ(toasts.contains(1232), ticks.isEmpty()) << ticks.size();
        }
        p->detailWall()->setAllPicChkStates(false);
        BvRepeatVisitors::exportSeam() = saved;
    }
    p->goToPage(2);
    EXPECT_EQ(p->detailWall()->faceTiles().size(), 10);
    p->OnExitClick();
    EXPECT_FALSE(p->isDetailMode());
    EXPECT_EQ(p->curPage(), 1);
    EXPECT_EQ(p->wall()->faceTiles().size(), qMin(30, p->shownVisitors().size()));

    // The row's play button plays the capture in the page's player; while it plays a tile click
    // says so.
    auto *delegate = qobject_cast<BvRepeatVisitorsTableDelegate *>(p->captureTable()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem cell;
    cell.rect = QRect(0, 0, 100, 30);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 15), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    delegate->editorEvent(&release, p->tableModel(), cell, p->tableModel()->index(0, BvRepeatVisitorsTableDelegate::kPlayColumn));
    ASSERT_TRUE(waitFor([&] { return p->player()->m_bPlaying; }));
    EXPECT_TRUE(sim.waitFor("playback-open", 1, 10000));
    EXPECT_FALSE(p->OnPicClickRsp(shown.at(1)->m_key));
    EXPECT_TRUE(toasts.contains(1377));
    p->player()->OnStopBtnClick();
    // The full-screen player checks the playback right at its own entry.
    PlaybackEnv::seams().playbackRight = [](bvChannelData *) { return false; };
    p->OnFullScreenRsp();
    EXPECT_TRUE(toasts.contains(255));
    PlaybackEnv::seams().playbackRight = [](bvChannelData *) { return true; };

    // A matched visitor's details: the library person and a request for the extra faces.
    d->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Allow list"}}},
                         {4, QJsonObject{{"Id", 4}, {"Name", "Stranger"}}}};
    const auto savedDetail = BvRepeatVisitors::detailRunner();
    const auto savedGroup = BvRepeatVisitorsDetailInfomation::groupDialogRunner();
    int runs = 0;
    BvRepeatVisitors::detailRunner() = [&](BvRepeatVisitorsDetailInfomation *dlg) {
        ++runs;
        EXPECT_EQ(dlg->matchedOrStranger()->currentIndex(), 0);
        EXPECT_EQ(dlg->fieldText("m_pLineName"), "Person 1");
        EXPECT_EQ(dlg->fieldText("m_pLineGroup"), "Allow list");
        EXPECT_EQ(dlg->fieldText("m_pLineAlarm"), "Allow");
        EXPECT_TRUE(sim.waitFor("ai-request", 1, 10000, "msg=AI_getExtraFaces"));
        // An extra picture added on the edit page goes to this visitor's library person.
        auto *strip = dlg->findChild<bvPicSelwidget *>("m_pAddPicEditPage");
        EXPECT_TRUE(strip && waitFor([&] { return strip->extraTiles().size() == 1; })) << "the add tile";
        if (!strip)
            return 1;
        QTemporaryDir dir;
        const QString file = dir.filePath("extra.png");
        QImage face(120, 150, QImage::Format_RGB32);
        face.fill(Qt::darkCyan);
        EXPECT_TRUE(face.save(file));
        const bvPicSelwidget::Seams savedSeams = bvPicSelwidget::seams();
        bvPicSelwidget::seams().chooseSource = [] { return int(AddOptionDialog::LocalFile); };
        bvPicSelwidget::seams().pickFiles = [&] { return QStringList{file}; };
        bvPicSelwidget::seams().confirm = [](int) { return true; };
        QList<int> stripToasts;
        bvPicSelwidget::seams().toast = [&](int id, const QString &, bool) { stripToasts << id; };
        dlg->OnEditPageClick();
        strip->OnPicIsClickReq(-1);
        EXPECT_TRUE(waitFor([&] { return strip->extraTiles().size() == 2 && !strip->isWaiting(); }))
            << "the device took the picture and the strip shows it beside the add tile";
        EXPECT_EQ(stripToasts, QList<int>{1429});
        // The simulator's line may come after the strip showed the answer.
        EXPECT_TRUE(sim.waitFor("ai-request", 2, 10000, "msg=AI_getExtraFaces")) << "asked again after the add";
        bvPicSelwidget::seams() = savedSeams;
        return 1;
    };
    // The visitor's own tile opens them with its button.
    SSToolButton *info = nullptr;
    int infoButtons = 0;
    for (BvFaceImageWidget *tile : p->wall()->faceTiles()) {
        SSToolButton *button = tile->findChild<SSToolButton *>("m_pBtnInfo");
        infoButtons += button && !button->isHidden() ? 1 : 0;
        if (tile->m_id.toString() == shown.at(0)->m_key.toString())
            info = button;
    }
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size(), QSize(20, 20));
    EXPECT_EQ(infoButtons, p->wall()->faceTiles().size()) << "one on every tile";
    info->click();
    EXPECT_EQ(runs, 1);

    // A stranger goes into group 1 of this device with its snapped face.
    BvRepeatVisitorsObj *stranger = shown.at(2);
    ASSERT_TRUE(stranger->m_bStranger);
    BvRepeatVisitorsDetailInfomation::groupDialogRunner() = [](BvRepeatVisitorsAddGroupDialog *g) {
        EXPECT_EQ(g->groups()->count(), 1) << "the stranger group is not offered";
        g->okButton()->click();
        return 1;
    };
    BvRepeatVisitors::detailRunner() = [&](BvRepeatVisitorsDetailInfomation *dlg) {
        EXPECT_EQ(dlg->matchedOrStranger()->currentIndex(), 1);
        // Under the theme's padded fields the add form still gives every row its height.
        {
            bvtest::ScopedThemeStyleSheet theme;
            EXPECT_TRUE(theme.loaded());
            dlg->findChild<QPushButton *>("m_pBtnModifyStrangerPage")->click();
            QWidget *form = dlg->pages()->currentWidget();
            EXPECT_TRUE(form->layout() && dlg->layout());
            if (!form->layout() || !dlg->layout())
                return 0;
            const QMargins m = dlg->layout()->contentsMargins();
            const int needed = m.top() + m.bottom() + dlg->layout()->spacing() +
                               dlg->findChild<QWidget *>("DetailPage")->minimumSizeHint().height() +
                               form->layout()->minimumSize().height();
            EXPECT_GE(dlg->height(), needed) << "no row squeezed below its height";
        }
        EXPECT_EQ(dlg->saveMode(), 1);
        EXPECT_EQ(dlg->groupId(), 1);
        dlg->setFieldText("m_pLineNameEditPage", "Visitor three");
        const auto waiting = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<WaitingDialog *>(w) && w->isVisible())
                    return true;
            return false;
        };
        dlg->OnBtnSaveClick();
        EXPECT_TRUE(waiting()) << "the add shows that it waits for the device";
        EXPECT_TRUE(waitFor([&] { return !dlg->isBusy(); }));
        EXPECT_FALSE(waiting());
        return 1;
    };
    p->OnOpenInfoPageReq(stranger->m_key);
    EXPECT_FALSE(stranger->m_bStranger);
    EXPECT_GT(stranger->m_nMatchedFaceId, 0);
    EXPECT_EQ(stranger->m_matchedFaceInfo.value("Name").toString(), "Visitor three");
    EXPECT_TRUE(sim.waitFor("face-library", 1, 10000, "action=add-person group=1"));
    EXPECT_TRUE(toasts.contains(1282));
    BvRepeatVisitors::detailRunner() = savedDetail;
    BvRepeatVisitorsDetailInfomation::groupDialogRunner() = savedGroup;
}

// The page's own controls around a result: select-all follows the wall, an emptied field shows
// the 0 it sends, the chosen device's deletion takes its tiles and captures, and the page's end
// asks the device to stop searching.
TEST_F(RepeatVisitorsSimTest, SelectAllEmptiedFieldsADeletedDeviceAndTheEnd)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = channelDevice(sim, args());
    ASSERT_NE(d, nullptr);
    tick(d);
    BvRepeatVisitors *p = newPage();
    ASSERT_TRUE(searched(p));
    ASSERT_GE(p->wall()->faceTiles().size(), 3);
    struct Case
    {
        QList<int> ticked;
        Qt::CheckState state;
    };
    const int n = p->wall()->faceTiles().size();
    QList<int> all;
    for (int i = 0; i < n; ++i)
        all << i;
    for (const Case &c : {Case{{}, Qt::Unchecked}, Case{{1}, Qt::PartiallyChecked}, Case{all, Qt::Checked}}) {
        for (int i = 0; i < n; ++i)
            p->wall()->faceTiles().at(i)->setChkState(c.ticked.contains(i));
        EXPECT_EQ(p->checkAll()->checkState(), c.state) << c.ticked.size();
    }
    p->checkAll()->click();  // from all ticked: none
    EXPECT_EQ(p->wall()->selState(), 0);
    p->checkAll()->click();
    EXPECT_EQ(p->wall()->selState(), 2);

    for (QLineEdit *e : {p->similarityEdit(), p->intervalEdit()}) {
        e->setText(QString());
        EXPECT_EQ(e->text(), "0");
    }

    ASSERT_TRUE(p->OnPicClickRsp(p->shownVisitors().at(0)->m_key));
    ASSERT_TRUE(waitFor([&] { return !p->isTableBusy(); }));
    ASSERT_GT(p->tableModel()->rowCount(), 0);
    ASSERT_EQ(p->chosenDevice(), d);
    p->delDevByIDSlot(qulonglong(d->ID) + 1);
    EXPECT_EQ(p->chosenDevice(), d) << "another device's deletion changes nothing";
    p->delDevByIDSlot(qulonglong(d->ID));
    EXPECT_EQ(p->chosenDevice(), nullptr);
    EXPECT_TRUE(p->wall()->faceTiles().isEmpty());
    EXPECT_EQ(p->tableModel()->rowCount(), 0);

    page.reset();
    EXPECT_TRUE(sim.waitFor("ai-request", 1, 10000, "msg=AI_stopSearchSnapedFaces"));
}

// What the operator ticked stays ticked where nothing new is shown: previous on the first page and
// next on the last one, in either view, and leaving the detail view, which gives the visitor wall
// back as it was (its page, its page count, its ticks, the select-all box that speaks of them).
TEST_F(RepeatVisitorsSimTest, TicksOutliveTheDetailViewAndPagingThatGoesNowhere)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = channelDevice(sim, args());
    ASSERT_NE(d, nullptr);
    tick(d);
    BvRepeatVisitors *p = newPage();
    ASSERT_TRUE(searched(p));
    ASSERT_GE(p->pageCount(), 2);
    const QString pages = p->pageLabel()->text();
    const auto ticked = [](BvSearchPicWidget *wall) {
        QList<int> out;
        const QList<BvFaceImageWidget *> tiles = wall->faceTiles();
        for (int i = 0; i < tiles.size(); ++i)
            if (tiles.at(i)->isSel())
                out << i;
        return out;
    };
    const auto tickOnly = [](BvSearchPicWidget *wall, const QList<int> &which) {
        const QList<BvFaceImageWidget *> tiles = wall->faceTiles();
        for (int i = 0; i < tiles.size(); ++i)
            tiles.at(i)->setChkState(which.contains(i));
    };
    auto *prev = p->findChild<QToolButton *>("m_pBtnPrev");
    auto *next = p->findChild<QToolButton *>("m_pBtnNext");
    ASSERT_TRUE(prev && next);
    EXPECT_TRUE(prev->isEnabled() && next->isEnabled()) << "a result opens the paging";

    // The clicks that go nowhere, in the visitor view and then in the detail view of the visitor
    // with 40 captures (two pages there).
    struct Case
    {
        bool detail;
        bool lastPage;
        QToolButton *button;
        QList<int> ticks;
    };
    const BvRepeatVisitorsObj *forty = p->shownVisitors().at(0);
    ASSERT_EQ(forty->appearances(), 40);
    for (const Case &c : {Case{false, true, next, {0}}, Case{false, false, prev, {0, 2}}, Case{true, true, next, {1}},
                          Case{true, false, prev, {3, 4}}}) {
        if (c.detail && !p->isDetailMode()) {
            p->OnPicDoubleClickReq(forty->m_key);
            ASSERT_TRUE(waitFor([&] { return !p->isTableBusy() && p->isDetailMode(); }));
        }
        BvSearchPicWidget *wall = c.detail ? p->detailWall() : p->wall();
        p->goToPage(c.lastPage ? p->pageCount() : 1);
        const QString at = p->pageField()->text();
        tickOnly(wall, c.ticks);
        const QList<BvFaceImageWidget *> tiles = wall->faceTiles();
        if (c.lastPage)
            next->click();
        else
            prev->click();
        EXPECT_EQ(p->pageField()->text(), at) << c.detail << c.lastPage;
        EXPECT_TRUE(wall->faceTiles() == tiles) << "no tile drawn again " << c.detail << c.lastPage;
        EXPECT_EQ(ticked(wall), c.ticks) << c.detail << c.lastPage;
    }

    // Back to the visitors: page 1 as it was left, with its two ticks, and the page count.
    const QList<BvFaceImageWidget *> wallTiles = p->wall()->faceTiles();
    p->findChild<QToolButton *>("m_pBtnExit")->click();
    EXPECT_FALSE(p->isDetailMode());
    EXPECT_TRUE(p->wall()->faceTiles() == wallTiles) << "the wall is not drawn again";
    EXPECT_EQ(ticked(p->wall()), (QList<int>{0, 2}));
    EXPECT_EQ(p->pageField()->text(), "1");
    EXPECT_EQ(p->pageLabel()->text(), pages);
    EXPECT_EQ(p->checkAll()->checkState(), Qt::PartiallyChecked);

    // Left from page 2, the detail view gives page 2 back (ticks there too).
    p->goToPage(2);
    tickOnly(p->wall(), {1});
    p->OnPicDoubleClickReq(p->pageVisitors().at(1)->m_key);
    ASSERT_TRUE(waitFor([&] { return !p->isTableBusy() && p->isDetailMode(); }));
    EXPECT_EQ(p->pageField()->text(), "1");
    p->OnExitClick();
    EXPECT_EQ(p->pageField()->text(), "2");
    EXPECT_EQ(p->curPage(), 2);
    EXPECT_EQ(p->pageLabel()->text(), pages);
    EXPECT_EQ(ticked(p->wall()), QList<int>{1});
}

// The device counts the minimum interval over the set one request gives it: every filter request
// carries the whole remaining set, one at a time, and a visitor's count with an interval is the
// count over all of its captures. Client and device run in a zone far from UTC.
TEST_F(RepeatVisitorsSimTest, AMinimumIntervalCountsOverTheWholeSet)
{
    zone.reset();
    zone = std::make_unique<bvtest::ScopedZone>("Asia/Kolkata");
    bvtest::DevSim sim;
    DeviceIteminfo *d = channelDevice(sim, args());
    ASSERT_NE(d, nullptr);
    tick(d);
    BvRepeatVisitors *p = newPage();
    ASSERT_TRUE(searched(p));
    const int captures = universe(sim);
    ASSERT_EQ(counts(p->GetCurInfoLs()), bruteForce(captures));
    // The library persons' capture times, as the capture table shows them.
    QMap<int, QList<QDateTime>> times;
    for (BvRepeatVisitorsObj *v : p->GetCurInfoLs()) {
        if (v->m_nMatchedFaceId < 1)
            continue;
        ASSERT_TRUE(p->OnPicClickRsp(v->m_key));
        ASSERT_TRUE(waitFor([&] { return !p->isTableBusy(); }));
        for (int r = 0; r < p->tableModel()->rowCount(); ++r)
            times[v->m_nMatchedFaceId] << p->tableModel()->row(r)->m_startTime;
    }
    ASSERT_EQ(times.value(1).size(), 40);
    ASSERT_EQ(times.value(2).size(), 5);

    // Each search's filter requests, as the device logged them: (set, matched) per request.
    static const QRegularExpression re(QStringLiteral("repeat-filter set=(\\d+) matched=(\\d+)"));
    QList<QList<QPair<int, int>>> searches;
    for (const int interval : {600, 3600, 4 * 3600}) {
        p->intervalEdit()->setText(QString::number(interval));
        const int before = sim.count("ai-request", "msg=AI_filterSnapedFaces");
        const int linesBefore = sim.lines().size();
        ASSERT_TRUE(searched(p));
        QList<QPair<int, int>> sets;
        for (const QString &l : sim.lines().mid(linesBefore)) {
            const QRegularExpressionMatch m = re.match(l);
            if (m.hasMatch())
                sets << qMakePair(m.captured(1).toInt(), m.captured(2).toInt());
        }
        searches << sets;
        const int requests = sim.count("ai-request", "msg=AI_filterSnapedFaces") - before;
        EXPECT_EQ(requests, p->filterRequests());
        for (auto it = times.cbegin(); it != times.cend(); ++it) {
            QList<QDateTime> t = it.value();
            std::sort(t.begin(), t.end());
            int expected = 0;
            QDateTime last;
            for (const QDateTime &at : t)
                if (!last.isValid() || last.secsTo(at) >= interval) {
                    ++expected;
                    last = at;
                }
            int got = -1;
            for (const BvRepeatVisitorsObj *v : p->GetCurInfoLs())
                if (v->m_nMatchedFaceId == it.key())
                    got = v->appearances();
            EXPECT_EQ(got, expected) << "person " << it.key() << ", interval " << interval;
        }
    }
    // The first request of a search holds every capture the device has by then (it keeps
    // capturing while the test runs, and keeps its oldest hour when the clock turns one); each
    // next one what is left.
    for (int n = 0; n < searches.size(); ++n) {
        const QList<QPair<int, int>> &sets = searches.at(n);
        ASSERT_FALSE(sets.isEmpty()) << "search " << n;
        EXPECT_GE(sets.first().first, captures) << "search " << n;
        for (int k = 1; k < sets.size(); ++k)
            EXPECT_EQ(sets.at(k).first, sets.at(k - 1).first - sets.at(k - 1).second) << "search " << n << ", request " << k;
    }
}

// The search period is read on the device's wall clock, which runs in the operator's zone: the
// last hour typed finds the last hour's captures, shown at the times typed.
TEST_F(RepeatVisitorsSimTest, TheSearchPeriodIsTheWallClockTyped)
{
    for (const char *tz : {"Asia/Kolkata", "America/New_York"}) {
        zone.reset();
        zone = std::make_unique<bvtest::ScopedZone>(tz);
        bvtest::DevSim sim;
        DeviceIteminfo *d = channelDevice(sim, {"--ai-faces", "30/h", "--ai-seed", "4", "--record-every", "60+60"});
        ASSERT_NE(d, nullptr);
        tick(d);
        BvRepeatVisitors *p = newPage();
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime from = now.addSecs(-3600), to = now.addSecs(60);
        p->setTimeRange(from, to);
        ASSERT_TRUE(searched(p)) << tz;
        ASSERT_FALSE(p->GetCurInfoLs().isEmpty()) << tz;
        // Shown as the device's seconds read in UTC: the wall clock itself.
        const QDateTime wallFrom(from.date(), from.time(), Qt::UTC), wallTo(to.date(), to.time(), Qt::UTC);
        for (const BvRepeatVisitorsObj *v : p->GetCurInfoLs()) {
            EXPECT_GE(v->m_startTime, wallFrom.addSecs(-60)) << tz;
            EXPECT_LE(v->m_startTime, wallTo) << tz;
        }
        page.reset();
        for (DeviceIteminfo *dev : devices) {
            dev->logout(false);
            delete dev;
        }
        devices.clear();
    }
}

// Seeded searches: over the channel thirty visitors of 2 to 12
// appearances among some eight hundred captures; over the HTTP API (slower a request) two among
// the captures of twelve hours. Grouped as the seeded identities say, and every request written reached
// the device.
TEST_F(RepeatVisitorsSimTest, SeededSearchesOnBothRoads)
{
    struct Case
    {
        bool viaHttp;
        const char *rate, *hours;
        int visitors, atLeast;
    } cases[] = {{false, "15/h", "24", 30, 600}, {true, "1/h", "12", 2, 20}};
    for (const Case &c : cases) {
        std::mt19937 rng(93);
        QStringList repeat;
        QList<int> expected;
        for (int v = 0; v < c.visitors; ++v) {
            expected << 2 + int(rng() % 11);
            repeat << QString::number(expected.last());
        }
        const int seeded = std::accumulate(expected.begin(), expected.end(), 0);
        bvtest::DevSim sim;
        const QStringList options{"--ai-faces", c.rate, "--ai-hours", c.hours, "--ai-seed", "9", "--ai-repeat",
                                  repeat.join(','), "--ai-repeat-known", "3", "--record-every", "60+60"};
        DeviceIteminfo *d = c.viaHttp ? webDevice(sim, QStringList(options) << "--channels" << "2") : channelDevice(sim, options);
        ASSERT_NE(d, nullptr);
        tick(d);
        toasts.clear();
        BvRepeatVisitors *p = newPage();
        ASSERT_TRUE(searched(p));
        EXPECT_TRUE(toasts.isEmpty());
        const int captures = universe(sim);
        ASSERT_GT(captures, c.atLeast);
        for (int i = 0; i < captures - seeded; ++i)
            expected << 1;
        std::sort(expected.begin(), expected.end(), std::greater<int>());
        EXPECT_EQ(counts(p->GetCurInfoLs()), expected) << c.viaHttp;
        EXPECT_EQ(p->filterRequests(), captures - seeded + c.visitors) << "one request a visitor found";
        EXPECT_EQ(sim.count("ai-request", "msg=AI_filterSnapedFaces"), p->filterRequests());
        int matched = 0;
        for (const BvRepeatVisitorsObj *v : p->GetCurInfoLs())
            matched += v->m_bStranger ? 0 : 1;
        EXPECT_EQ(matched, std::min(3, c.visitors)) << "the library persons among them";
        page.reset();
        for (DeviceIteminfo *dev : devices) {
            dev->logout(false);
            delete dev;
        }
        devices.clear();
    }
}

TEST_F(RepeatVisitorsSimTest, GroupSearchOverBothRoadsAndARefusal)
{
    struct Case
    {
        bool viaHttp;
        QList<qint64> groups;
        QList<int> expected;
    } cases[] = {{true, {1}, {40}}, {true, {1, 2}, {40, 5}}, {false, {2}, {5}}, {false, {3}, {}}};
    for (const Case &c : cases) {
        bvtest::DevSim sim;
        DeviceIteminfo *d = c.viaHttp ? webDevice(sim, args() << "--channels" << "2") : channelDevice(sim, args());
        ASSERT_NE(d, nullptr);
        tick(d);
        toasts.clear();
        BvRepeatVisitors *p = newPage();
        // The groups are ticked in the page's chooser: the device's cached groups, no stranger group.
        d->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Allow list"}}},
                             {2, QJsonObject{{"Id", 2}, {"Name", "Block list"}}},
                             {3, QJsonObject{{"Id", 3}, {"Name", "VIP"}}},
                             {4, QJsonObject{{"Id", 4}, {"Name", "Stranger"}}}};
        p->OnBtnGroupClick();
        ASSERT_EQ(p->groupChooser()->count(), 4) << "the all row and three groups";
        // The all row ticks every group and clears them again.
        p->groupChooser()->item(0)->setCheckState(Qt::Checked);
        p->groupPopup()->OnListItemClicked(p->groupChooser()->item(0));
        EXPECT_EQ(p->selectedGroups(), (QList<qint64>{1, 2, 3}));
        p->groupChooser()->item(0)->setCheckState(Qt::Unchecked);
        p->groupPopup()->OnListItemClicked(p->groupChooser()->item(0));
        EXPECT_TRUE(p->selectedGroups().isEmpty());
        const QList<qint64> ids{1, 2, 3};
        for (int i = 1; i < p->groupChooser()->count(); ++i)
            if (c.groups.contains(ids.at(i - 1)))
                p->groupChooser()->item(i)->setCheckState(Qt::Checked);
        EXPECT_EQ(p->selectedGroups(), c.groups);
        EXPECT_EQ(p->similarityEdit()->isEnabled(), !c.viaHttp) << "over the HTTP API no similarity";
        ASSERT_TRUE(searched(p));
        EXPECT_TRUE(p->isGroupSearch());
        EXPECT_EQ(counts(p->GetCurInfoLs()), c.expected) << c.viaHttp << " " << c.groups.size();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(toasts.contains(1312)) << "nothing found says so";
        } else {
            EXPECT_EQ(p->GetCurInfoLs().first()->m_matchedFaceInfo.value("Id").toInt(), int(c.groups.first()));
        }
        EXPECT_EQ(sim.count("ai-request", "msg=AI_getAddedFacesId"), c.viaHttp ? 0 : 1);
        page.reset();
        for (DeviceIteminfo *dev : devices) {
            dev->logout(false);
            delete dev;
        }
        devices.clear();
    }

    // A device that refuses: the failure shows and the page can search again.
    bvtest::DevSim sim;
    DeviceIteminfo *d = webDevice(sim, args() << "--channels" << "2" << "--ai-fault" << "result=1");
    ASSERT_NE(d, nullptr);
    tick(d);
    toasts.clear();
    BvRepeatVisitors *p = newPage();
    ASSERT_TRUE(searched(p));
    EXPECT_TRUE(toasts.contains(FaceOperateObj::kFailureText));
    EXPECT_TRUE(p->GetCurInfoLs().isEmpty());
    EXPECT_TRUE(p->findChild<QPushButton *>("m_pBtnSearch")->isEnabled());
}

// The tree stays usable during a search: a click on another device while the answers are out
// changes nothing of the result, whose allow/deny comes from the groups of the device searched.
TEST_F(RepeatVisitorsSimTest, TheAllowDenyComesFromTheDeviceSearchedNotTheOneClickedSince)
{
    struct Case
    {
        bool viaHttp;
        QList<qint64> groups;
    } cases[] = {{true, {1, 2}}, {false, {}}};
    for (const Case &c : cases) {
        bvtest::DevSim sim;
        DeviceIteminfo *d = c.viaHttp ? webDevice(sim, args() << "--channels" << "2") : channelDevice(sim, args());
        ASSERT_NE(d, nullptr);
        tick(d);
        toasts.clear();
        // Person 1 (40 appearances) is in group 1, person 2 (5) in group 2; the other device has
        // the same group ids with the policies the other way round.
        d->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Allow list"}, {"Policy", 0}}},
                             {2, QJsonObject{{"Id", 2}, {"Name", "Block list"}, {"Policy", 1}}}};
        std::unique_ptr<DeviceIteminfo> other(simDevice(1, 99, QStringLiteral("other"), 2));
        other->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Gate"}, {"Policy", 1}}},
                                 {2, QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 0}}}};
        BvRepeatVisitors *p = newPage();
        p->setSelectedGroups(c.groups);
        p->OnSearchClick();
        ASSERT_TRUE(p->isSearching());
        p->onTreeDevice(other.get());
        ASSERT_TRUE(waitFor([&] { return !p->isSearching(); }, 60000));
        EXPECT_TRUE(toasts.isEmpty()) << toasts.first();
        EXPECT_EQ(p->chosenDevice(), other.get()) << "the click itself holds";
        QMap<int, int> policyByCount;
        for (const BvRepeatVisitorsObj *v : p->GetCurInfoLs())
            if (v->appearances() == 40 || v->appearances() == 5)
                policyByCount.insert(v->appearances(), v->m_nAllowDeny);
        EXPECT_EQ(policyByCount, (QMap<int, int>{{40, 0}, {5, 1}})) << c.viaHttp;
        page.reset();
        for (DeviceIteminfo *dev : devices) {
            dev->logout(false);
            delete dev;
        }
        devices.clear();
    }
}

// A device whose captures-by-index answers claim two billion captures each, over a group search
// of 12,000 captures (two requests): the second request starts after the 10,000 captures that
// came, and the visitors hold all of their captures.
TEST_F(RepeatVisitorsSimTest, ACountBeyondTheCapturesThatCameMovesTheFetchByTheCaptures)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = webDevice(sim, args() << "--channels" << "2" << "--ai-faces" << "300" << "--ai-repeat"
                                              << "6000,6000" << "--ai-fault" << "index-count=2000000000");
    ASSERT_NE(d, nullptr);
    tick(d);
    d->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Allow list"}}}, {2, QJsonObject{{"Id", 2}, {"Name", "Block list"}}}};
    BvRepeatVisitors *p = newPage();
    p->setSelectedGroups({1, 2});
    ASSERT_TRUE(searched(p));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.first();
    EXPECT_EQ(counts(p->GetCurInfoLs()), (QList<int>{6000, 6000}));
    EXPECT_EQ(sim.count("ai-request", "msg=AI_getSnapedFaces "), 2);
    EXPECT_EQ(sim.count("ai-request", "count=2000000000 start=10000"), 1);
}

}  // namespace face_client_sim_test

namespace face_client_sim_test {

// The snapped-face picker on the device: a day's captures fetched 200 a request, ten a page;
// single mode keeps one face checked; checked results become compare pictures of the next
// search; and the detail dialog takes its head picture from it.
TEST_F(RepeatVisitorsSimTest, SnappedFacePickerPagesComparesAndGivesTheHeadPicture)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = channelDevice(sim, args());
    ASSERT_NE(d, nullptr);
    BvRepeatSelSnapedFacePicDialog picker(d);
    picker.m_nSelMode = 2;
    const QDateTime now = QDateTime::currentDateTime();
    picker.setTimeRange(now.addSecs(-25 * 3600), now.addSecs(3600));
    ASSERT_EQ(picker.channelList()->count(), 2);
    // The channel popup's all box: none checked, the search says so and asks nothing.
    ASSERT_TRUE(picker.channelPopup()->selectAll()->isChecked());
    picker.channelPopup()->selectAll()->click();
    toasts.clear();
    const int searchesBefore = sim.count("ai-request", "msg=AI_searchSnapedFaces");
    picker.OnSearchBtnClick();
    EXPECT_TRUE(toasts.contains(626));
    EXPECT_EQ(sim.count("ai-request", "msg=AI_searchSnapedFaces"), searchesBefore);
    picker.channelPopup()->selectAll()->click();
    picker.OnSearchBtnClick();
    // While the device searches the waiting indicator shows, modal to the application, without
    // a close button; the answer takes it down.
    {
        WaitingDialog *wait = shownWait();
        ASSERT_NE(wait, nullptr);
        EXPECT_TRUE(picker.isWaiting());
        EXPECT_EQ(wait->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(wait->closeButton()->isHidden());
        EXPECT_FALSE(wait->isStopped());
    }
    ASSERT_TRUE(waitFor([&] { return picker.resultCount() > 0; }, 30000));
    EXPECT_FALSE(picker.isWaiting());
    EXPECT_EQ(shownWait(), nullptr);
    const int count = picker.resultCount();
    EXPECT_EQ(sim.count("ai-request", "msg=AI_getSnapedFaces "), (count + 199) / 200);
    EXPECT_EQ(picker.pageLabel()->text(), QStringLiteral("/%1").arg((count + 9) / 10));
    ASSERT_EQ(picker.grid()->faceTiles().size(), 10);
    picker.lastButton()->click();
    EXPECT_EQ(picker.pageField()->text().toInt(), (count + 9) / 10);
    EXPECT_EQ(picker.grid()->faceTiles().size(), count - ((count + 9) / 10 - 1) * 10);
    picker.nextButton()->click();
    EXPECT_EQ(picker.pageField()->text().toInt(), (count + 9) / 10) << "no page after the last";

    // A checked result becomes a compare picture; the next search compares with it.
    picker.pageField()->setText("1");
    picker.OnPageBtnClick();
    picker.OnPicClickReq(picker.grid()->faceTiles().at(0)->m_id);
    picker.OnSearchBtnClick();
    EXPECT_NE(shownWait(), nullptr) << "the compare faces' registration waits too";
    ASSERT_TRUE(waitFor([&] { return !picker.isWaiting() && picker.resultCount() > 0; }, 30000));
    EXPECT_EQ(shownWait(), nullptr);
    EXPECT_EQ(picker.headPictures().size(), 1);
    // The head pictures sit in the shared strip, checked, with their pictures.
    ASSERT_EQ(picker.headStrip()->faceTiles().size(), 1);
    EXPECT_TRUE(picker.headStrip()->faceTiles().at(0)->isSel());
    EXPECT_TRUE(picker.headStrip()->faceTiles().at(0)->picture()->hasPicture());
    EXPECT_EQ(sim.count("ai-request", "msg=AI_addCompareFaces"), 1);
    EXPECT_TRUE(picker.results().first().contains("Similarity"));
    EXPECT_LT(picker.resultCount(), count);

    // Single mode: a second click leaves only that face checked, and OK takes it.
    picker.m_nSelMode = 1;
    ASSERT_GE(picker.grid()->faceTiles().size(), 2);
    picker.OnPicClickReq(picker.grid()->faceTiles().at(0)->m_id);
    picker.OnPicClickReq(picker.grid()->faceTiles().at(1)->m_id);
    QList<QJsonObject> chosen;
    picker.getSelPic(chosen);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().value("UUId"), picker.grid()->recordOf(picker.grid()->faceTiles().at(1)).value("UUId"));

    // The detail dialog's new head picture from the picker.
    BvRepeatVisitorsObj visitor;
    visitor.m_nMatchedFaceId = 1;
    visitor.m_matchedFaceInfo = QJsonObject{{"Id", 1}, {"Name", "Person 1"}, {"GrpId", 1}};
    BvRepeatVisitorsDetailInfomation dlg;
    dlg.updateInfo(&visitor, d, true);
    const auto savedSource = BvRepeatVisitorsDetailInfomation::headSourceSeam();
    const auto savedRunner = BvRepeatVisitorsDetailInfomation::pickerRunner();
    BvRepeatVisitorsDetailInfomation::headSourceSeam() = [] { return 1; };
    QString picked;
    BvRepeatVisitorsDetailInfomation::pickerRunner() = [&](BvRepeatSelSnapedFacePicDialog *p) {
        p->setTimeRange(now.addSecs(-25 * 3600), now.addSecs(3600));
        p->OnSearchBtnClick();
        EXPECT_TRUE(waitFor([&] { return p->resultCount() > 0; }, 30000));
        p->OnPicClickReq(p->grid()->faceTiles().at(2)->m_id);
        picked = p->grid()->recordOf(p->grid()->faceTiles().at(2)).value("FaceImage").toString();
        return 1;
    };
    dlg.findChild<QPushButton *>("m_pBtnChangeHead")->click();
    EXPECT_FALSE(picked.isEmpty());
    EXPECT_EQ(visitor.m_matchedFaceInfo.value("Image1").toString(), picked);
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    BvRepeatVisitorsDetailInfomation::headSourceSeam() = savedSource;
    BvRepeatVisitorsDetailInfomation::pickerRunner() = savedRunner;
}


// A device that refuses the picker's search: the failure report takes the waiting indicator down
// at once (long before its 15 s guard), and the picker can search again.
TEST_F(RepeatVisitorsSimTest, ThePickersWaitEndsWithAFailedSearch)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = channelDevice(sim, args() << "--ai-fault" << "result=1");
    ASSERT_NE(d, nullptr);
    BvRepeatSelSnapedFacePicDialog picker(d);
    ASSERT_EQ(picker.channelList()->count(), 2);
    picker.OnSearchBtnClick();
    ASSERT_TRUE(picker.isWaiting());
    ASSERT_NE(shownWait(), nullptr);
    EXPECT_TRUE(waitFor([&] { return !picker.isWaiting() && shownWait() == nullptr; }, 10000));
    EXPECT_TRUE(toasts.contains(FaceOperateObj::kFailureText)) << "the refusal is said";
    EXPECT_EQ(picker.resultCount(), 0);
    picker.OnSearchBtnClick();
    EXPECT_TRUE(picker.isWaiting()) << "a new search waits again";
    EXPECT_TRUE(waitFor([&] { return !picker.isWaiting(); }, 10000));
}

}  // namespace face_client_sim_test
