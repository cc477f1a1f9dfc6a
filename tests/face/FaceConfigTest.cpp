// The face configuration pages without a device: group names, result codes, the one-model rule
// of the recognition switches (as rules and through the delegate's switches), paging, head
// pictures (wrong type, corrupt, oversized, scaled), the move-to-group choices, the
// apply-to-device rows, and the window's tabs built when first shown.
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "aisetup/bvSetupWidget.h"
#include "attendancerules/bvAttendanceWidget.h"
#include "faceconfig/BvFaceConfig.h"
#include "common/NodeTestServices.h"
#include "faceconfig/BvSelectFaceGroupDialog.h"
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvFaceConfigWidget.h"
#include "faceconfig/bvRecognition.h"
#include "faceconfig/bvChangeGroupFace.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/BvApplyToDeviceDelegate.h"
#include "faceui/BvFaceConfigAddFaceDialog.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/BvPersonGrid.h"
#include "faceui/BvFaceConfigDataBaseDelegate.h"
#include "faceui/BvFaceConfigDateBaseModel.h"
#include "faceui/BvFaceConfigDelegates.h"
#include "faceui/BvFaceConfigModels.h"
#include "faceui/AddFaceToGrpWidget.h"
#include "faceui/BvRepeatVisitorsFaceImage.h"
#include "faceui/bvPicSelwidget.h"
#include "face/FaceOperateObj.h"
#include "face/PreViewFaceListItem.h"
#include "widgets/buttons/SSToolButton.h"
#include "faceui/FaceLibraryRules.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/switches/BvAlarmConfigBtn.h"
#include "common/ThemeStyleSheet.h"

#include <QTabBar>
#include <QSet>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QLabel>
#include <QListWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace face_config_test {

using namespace FaceLibraryRules;

// Builds records that carry a "Name" and nothing else, so the naming cases depend on names alone
// and not on ids or other group fields.
QList<QJsonObject> named(const QStringList &names)
{
    QList<QJsonObject> out;
    for (const QString &n : names)
        out << QJsonObject{{"Name", n}};
    return out;
}

// The number is not the lowest free one: with just "Group 2" present the answer is "Group 3",
// though "Group 1" is unused. The number of groups counts as well as their names: one group called
// "Staff Group" gives "Group 2", and four groups without a number give "Group 5". Matching is
// exact, so "group 2" takes no number; it merely counts as one group, which again gives "Group 2".
TEST(FaceGroupNameTest, FirstFreeGroupNumber)
{
    const struct {
        QStringList names;
        const char *expected;
    } cases[] = {
        {{}, "Group 1"},
        {{"Group 1", "Group 2"}, "Group 3"},
        {{"Group 2"}, "Group 3"},
        {{"Group 3", "Group 4"}, "Group 5"},
        {{"Staff Group"}, "Group 2"},
        {{"group 2"}, "Group 2"},
        {{"Allow list", "Block list", "VIP", "Stranger"}, "Group 5"},
        {{"Group 5", "Allow list", "Block list", "VIP"}, "Group 6"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nextGroupName(named(c.names)), QString::fromLatin1(c.expected)) << c.names.join(',').toStdString();
}

// Two separate marks make a stranger group: id 4, whatever the name, or the exact name "Stranger"
// under another id. The lower-case spelling is an ordinary group, and the choosers tested further
// down rely on the same distinction.
TEST(FaceGroupNameTest, StrangerAndLookupByExactName)
{
    EXPECT_TRUE(isStranger(4, QJsonObject{{"Name", "Staff"}}));
    EXPECT_TRUE(isStranger(9, QJsonObject{{"Name", "Stranger"}}));
    EXPECT_FALSE(isStranger(9, QJsonObject{{"Name", "stranger"}}));
    // Ids 7 and 9 share the name "Family". The map iterates by ascending id, and the lookup is
    // expected to settle on the lower one, 7. A longer name that merely starts the same must not
    // match, and a name that differs in case gives -1.
    const QMap<qint64, QJsonObject> groups{{7, {{"Name", "Family"}}}, {3, {{"Name", "Family 2"}}}, {9, {{"Name", "Family"}}}};
    EXPECT_EQ(groupIdByName(groups, "Family"), 7);
    EXPECT_EQ(groupIdByName(groups, "Family 2"), 3);
    EXPECT_EQ(groupIdByName(groups, "family"), -1);
}

// A result may arrive as a bare number or as an array with one entry per item. firstResult gives
// the number or the first entry, and -1 where there is none: an empty array, an absent value, a
// string or a boolean. allZero needs at least one entry, so an empty answer is not read as
// success, and {0, 5} fails it although its first entry is 0.
TEST(FaceResultTest, NumbersAndArraysReadAlike)
{
    const struct {
        QJsonValue v;
        int first;
        bool allZero;
    } cases[] = {
        {QJsonValue(0), 0, true},
        {QJsonValue(5), 5, false},
        {QJsonArray{0}, 0, true},
        {QJsonArray{0, 5}, 0, false},
        {QJsonArray{3, 0}, 3, false},
        {QJsonArray{}, -1, false},
        {QJsonValue(QJsonValue::Undefined), -1, false},
        {QJsonValue("0"), -1, false},
        {QJsonValue(true), -1, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(firstResult(c.v), c.first);
        EXPECT_EQ(allZero(c.v), c.allZero);
    }
}

// Toasts saying that something worked carry the success mark; faults never do.
TEST(FaceResultTest, OnlyTextsOfSuccessLookLikeSuccess)
{
    // The ids are listed by hand on both sides, so a text newly meant to carry the success mark
    // has to be entered in the rule and here. Id 0, no text at all, counts as no success.
    for (int id : {212, 1281, 1847, 1308, 1309, 1013, 1014})
        EXPECT_TRUE(FaceLibraryRules::isSuccessText(id)) << id;
    for (int id : {1019, 1020, 1283, 1312, 1315, 229, 0})
        EXPECT_FALSE(FaceLibraryRules::isSuccessText(id)) << id;
}

// The heading comes first, then each device as "name: result", joined by "; " in the order given.
// A full stop at the end of a device's text is dropped, so "Modified successfully." appears
// without it before the semicolon. With no devices the heading stands alone, without a trailing
// space.
TEST(FaceResultTest, ASavesSummaryNamesEveryDeviceWithItsResult)
{
    using FaceLibraryRules::DeviceOutcome;
    const struct {
        QList<DeviceOutcome> devices;
        QString said;
    } cases[] = {
        {{}, "Failed to add."},
        {{{"west", "Failed to add", false}}, "Failed to add. west: Failed to add"},
        {{{"north", "Modified successfully.", true}, {"west", "Failed to Edit", false}},
         "Failed to add. north: Modified successfully; west: Failed to Edit"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FaceLibraryRules::saveSummary("Failed to add.", c.devices), c.said);
}

// Rows with equal keys belong to one model. Switching a row on switches on all rows of its key and
// switches off the others: with keys A, A, B, turning on row 2 changes {on, on, off} into {off,
// off, on}. Switching off touches that single row. Empty keys compare equal too, so three of them
// go on together, and a row beyond the list, such as 5 of 2, leaves the states unchanged.
TEST(FaceModelRuleTest, OneRecognitionModelAtATime)
{
    using V = QVector<bool>;
    const struct {
        QStringList keys;
        V before;
        int row;
        bool on;
        V after;
    } cases[] = {
        {{"A", "A", "B"}, {false, false, false}, 0, true, {true, true, false}},
        {{"A", "A", "B"}, {true, true, false}, 2, true, {false, false, true}},
        {{"A", "A", "B"}, {true, true, false}, 0, false, {false, true, false}},
        {{"", "", ""}, {false, false, false}, 1, true, {true, true, true}},
        {{"A", "B"}, {true, false}, 5, true, {true, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(switchModel(c.keys, c.before, c.row, c.on), c.after);
    // The reason is a text id, and 0 means the switch may be used. A key of blanks counts as no
    // model.
    EXPECT_EQ(modelLockReason("FR-A", true), kTextAutoSelectLock);
    EXPECT_EQ(modelLockReason("  ", false), kTextNoModelLock);
    EXPECT_EQ(modelLockReason("FR-A", false), 0);
}

// Pages are numbered from 0 and hold 30 entries. For 5000 entries there are 167 pages, and the
// last, 166, starts at 166 * 30 = 4980 with the 20 that remain. An exact 30 must not open a second
// page, and an empty list has no pages but still gives an empty slice for page 0.
TEST(FacePagingTest, PagesOfThirty)
{
    const struct {
        int count, page, pages, start, n;
    } cases[] = {
        {0, 0, 0, 0, 0}, {30, 0, 1, 0, 30}, {31, 0, 2, 0, 30}, {31, 1, 2, 30, 1}, {5000, 166, 167, 4980, 20},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pageCount(c.count), c.pages);
        const Slice s = pageSlice(c.count, c.page);
        EXPECT_EQ(s.start, c.start);
        EXPECT_EQ(s.count, c.n);
    }
}

// Makes a real picture file in memory, in whichever format Qt is asked for, so the tests need no
// files on disk. The buffer writes straight into the returned array.
QByteArray encoded(const QSize &size, const char *format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

// A JPEG whose frame header claims a size no pixel of which is ever decoded.
QByteArray claimedJpeg(quint16 w, quint16 h)
{
    QByteArray jpeg = encoded(QSize(8, 8), "JPEG");
    // Looks for the baseline frame marker, the bytes ff c0; the explicit length 2 keeps the search
    // to exactly those bytes. After the marker come two length bytes and one precision byte, which
    // puts the height at offset 5 and the width at offset 7, both big-endian. If the marker were
    // not found the valid 8 x 8 picture would come back, and the "huge claim" case would fail
    // instead of writing at a wrong place.
    const int sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (sof > 0) {
        qToBigEndian(h, reinterpret_cast<uchar *>(jpeg.data() + sof + 5));
        qToBigEndian(w, reinterpret_cast<uchar *>(jpeg.data() + sof + 7));
    }
    return jpeg;
}

// Covers what devicePicture refuses and what it makes of the rest. The kind of file is judged
// before its content: bytes without a known signature are a wrong type, while a JPEG signature
// followed by rubbish is unreadable. A claimed 20000 x 20000 is too large although the file itself
// is tiny.
TEST(FacePictureTest, TypeSizeAndScaling)
{
    const QByteArray small = encoded(QSize(96, 112), "JPEG");
    // The byte strings for the GIF and the corrupt JPEG are given with their lengths, 10 and 11.
    // The GIF header contains zero bytes, and without a length it would be cut at the first of
    // them.
    const struct {
        const char *what;
        QByteArray file;
        bool ok;
        int text;
    } cases[] = {
        {"jpeg as it is", small, true, 0},
        {"png", encoded(QSize(120, 140), "PNG"), true, 0},
        {"gif", QByteArray("GIF89a\x01\x00\x01\x00", 10), false, kTextWrongType},
        {"text", "hello", false, kTextWrongType},
        {"corrupt jpeg", QByteArray("\xff\xd8\xff\xe0garbage", 11), false, kTextUnreadable},
        {"huge claim", claimedJpeg(20000, 20000), false, kTextTooLarge},
        {"big picture", encoded(QSize(3000, 2000), "PNG"), true, 0},
    };
    for (const auto &c : cases) {
        const Picture p = devicePicture(c.file);
        EXPECT_EQ(p.ok, c.ok) << c.what;
        EXPECT_EQ(p.textId, c.text) << c.what;
        // A refused picture has only its text id to check; the size and format limits below apply
        // to accepted ones.
        if (!p.ok)
            continue;
        const QImage img = QImage::fromData(p.bytes);
        EXPECT_FALSE(img.isNull()) << c.what;
        // The limit is on the longer side, so a 3000 x 2000 picture has to be scaled down while a
        // small one already fits. The byte limit is checked on its own, since a picture within the
        // side limit can still be too heavy.
        EXPECT_LE(qMax(img.width(), img.height()), kDeviceSide) << c.what;
        EXPECT_LE(p.bytes.size(), kDeviceBytes) << c.what;
        // Whatever came in, what goes to the device starts with the JPEG signature, so the PNG
        // cases also prove a conversion.
        EXPECT_TRUE(p.bytes.startsWith("\xff\xd8\xff")) << c.what;
    }
    // A JPEG already within the limits passes through byte for byte. Encoding it again would lose
    // quality for nothing, and this comparison would notice.
    EXPECT_EQ(devicePicture(small).bytes, small);
    EXPECT_EQ(devicePictureFromFile("/nonexistent/face.jpg").textId, kTextUnreadable);
}

// Shared ground for the widget tests: the environment's toast and device list are replaced by the
// two fields below, so a test reads the messages as ids in order and decides which devices exist.
// The replacements capture the fixture and must not outlive it.
class FaceConfigWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FaceConfigEnv::seams().toast = [this](int id) { toasts << id; };
        FaceConfigEnv::seams().devices = [this] { return devices; };
    }
    void TearDown() override
    {
        // The seams go back to their defaults before the devices are deleted, so nothing can be
        // handed a deleted device through them. Widgets local to a test body are gone by now,
        // which is why they may hold plain device pointers.
        FaceConfigEnv::seams() = FaceConfigEnv::Seams();
        qDeleteAll(devices);
    }
    // Adds a device that the face pages accept: face operations supported and m_IsHttps 0. Tests
    // for excluded or online devices change the returned object before building a model or widget
    // from it. The fixture keeps ownership, so callers must not delete it.
    DeviceIteminfo *add(qint64 id, const QString &name)
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = id;
        d->Name = name;
        d->SupportFaceOP = true;
        d->m_IsHttps = 0;
        devices << d;
        return d;
    }
    QList<DeviceIteminfo *> devices;
    QList<int> toasts;
};

// Drives the switches as the page does: the delegate reports a changed button, the connected
// lambda hands row and state to the model, and the model applies the rule to all rows. The
// expectations read the model, so they also prove that the signal arrived.
TEST_F(FaceConfigWidgetTest, SwitchesFollowTheOneModelRuleAndSayWhyTheyAreLocked)
{
    BvFaceModelConfiguration model;
    std::vector<std::unique_ptr<Configuration>> rows;
    QList<Configuration *> records;
    for (const char *m : {"A", "A", "B", ""}) {
        auto c = std::make_unique<Configuration>();
        c->face_recognition = QString::fromLatin1(m);
        // True for the first record alone, because the list is still empty at that moment; the
        // start state is therefore on, off, off, off.
        c->enable_face_recognition = records.isEmpty();
        // The raw pointer is taken before the unique_ptr is moved. Moving the owner does not move
        // the object, so these pointers stay good for as long as the model keeps its rows.
        records << c.get();
        rows.push_back(std::move(c));
    }
    model.initData(std::move(rows));
    QTableView view;
    view.setModel(&model);
    auto *delegate = new bvFaceConfigurationDelegate(&view);
    view.setItemDelegate(delegate);
    // Without this link a switch would change its own look and nothing else. The row is found from
    // the button, since the signal carries no index.
    QObject::connect(delegate, &bvFaceConfigurationDelegate::setModelDatesig, &view, [&](BvAlarmConfigBtn *b) {
        model.setEnabled(bvFaceConfigurationDelegate::rowOf(b), b->getBtnStatus());
    });
    // The switches are editors of column 3, and a view creates editors on request only. They have
    // to be open before the records are handed over, as the list checked next must hold one button
    // per row.
    for (int r = 0; r < model.rowCount(); ++r)
        view.openPersistentEditor(model.index(r, 3));
    delegate->setCurBtndata(records);
    ASSERT_EQ(delegate->m_btnList.size(), 4);
    auto states = [&] {
        QVector<bool> s;
        for (const auto &c : model.rows())
            s << c->enable_face_recognition;
        return s;
    };
    EXPECT_EQ(states(), (QVector<bool>{true, false, false, false}));  // opening changes nothing
    // Row 2 is the only "B", so row 0 goes off. Turning on row 1 afterwards brings back both "A"
    // rows, although only one of them was touched.
    delegate->m_btnList.at(2).btn->setBtnStatus(true);
    EXPECT_EQ(states(), (QVector<bool>{false, false, true, false}));
    delegate->m_btnList.at(1).btn->setBtnStatus(true);
    EXPECT_EQ(states(), (QVector<bool>{true, true, false, false}));
    // The last record has an empty model name, so its switch is locked and its tooltip gives the
    // reason.
    EXPECT_FALSE(delegate->m_btnList.at(3).btn->isEnabled());
    EXPECT_EQ(delegate->m_btnList.at(3).btn->toolTip(), LoadStringFromID(kTextNoModelLock));
    // Automatic selection locks every switch, and its reason replaces the missing-model one even
    // on row 3. Turning it off again must free the rows that do have a model, checked on row 0.
    delegate->setAutoSelectmodel(true);
    for (const auto &s : delegate->m_btnList) {
        EXPECT_FALSE(s.btn->isEnabled());
        EXPECT_EQ(s.btn->toolTip(), LoadStringFromID(kTextAutoSelectLock));
    }
    delegate->setAutoSelectmodel(false);
    EXPECT_TRUE(delegate->m_btnList.at(0).btn->isEnabled());
}

// Of the five groups two are held back: id 4, although it is called "C", and id 7 because of its
// name. "Family 2" stays, as a similar name is no reason to drop it.
TEST_F(FaceConfigWidgetTest, MoveDialogOffersNoStrangerGroup)
{
    DeviceIteminfo *d = add(1, "north");
    d->m_faceGroupMap = {{1, {{"Id", 1}, {"Name", "A"}}}, {2, {{"Id", 2}, {"Name", "Family"}}},
                         {4, {{"Id", 4}, {"Name", "C"}}}, {7, {{"Id", 7}, {"Name", "Stranger"}}},
                         {8, {{"Id", 8}, {"Name", "Family 2"}}}};
    BvSelectFaceGroupDialog dlg(nullptr, d);
    QStringList shown;
    for (int i = 0; i < dlg.groups()->count(); ++i)
        shown << dlg.groups()->itemText(i);
    EXPECT_EQ(shown, (QStringList{"A", "Family", "Family 2"}));
    QList<int> done;
    QObject::connect(&dlg, &BvSelectFaceGroupDialog::doneRequest, [&](int r, QObject *) { done << r; });
    // Index 1 is "Family", so confirming must store its id, 2. Confirming reports 1 and cancelling
    // reports -1 through the same signal, which the list of results shows in order.
    dlg.groups()->setCurrentIndex(1);
    dlg.moveToclicked();
    EXPECT_EQ(dlg.m_nMoveToGroupId, 2);
    dlg.cancelclicked();
    EXPECT_EQ(done, (QList<int>{1, -1}));
    // A device without groups leaves nothing to move to: the target stays -1 and message 1314 is
    // raised. It is the only toast expected in the whole test, so the first dialog must have been
    // silent.
    d->m_faceGroupMap.clear();
    BvSelectFaceGroupDialog none(nullptr, d);
    none.moveToclicked();
    EXPECT_EQ(none.m_nMoveToGroupId, -1);
    EXPECT_EQ(toasts, QList<int>{1314});
}

// The devices are added in the order 2, 1, 3, yet device 1, the current one, has to be row 0, and
// it alone starts checked. The device without face support gets no row at all.
TEST_F(FaceConfigWidgetTest, ApplyRowsCheckTheCurrentDeviceAndReportTheHeaderState)
{
    add(2, "south");
    add(1, "north");
    add(3, "plain")->SupportFaceOP = false;
    BvApplyToDeviceModel model;
    model.currentDeviceId = 1;
    // The spy is set up before init, because filling the table already reports a header state.
    QSignalSpy header(&model, &BvApplyToDeviceModel::checkStateToHeaderView);
    model.init(FaceConfigEnv::devices());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowsList().at(0).name, "north");
    EXPECT_EQ(model.getChkLs(), QList<int>{0});
    EXPECT_FALSE(model.rowsList().at(0).usable);  // not logged in
    model.headerViewStateToTable(2);
    model.setData(model.index(0, 0), 0, BvApplyToDeviceModel::CheckRole);
    model.headerViewStateToTable(0);
    QList<int> states;
    for (const auto &s : header)
        states << s.at(0).toInt();
    // The states are numbered like Qt's check states. One of two rows checked by init gives 1,
    // checking all from the header gives 2, clearing row 0 gives 1 again, and clearing all from
    // the header gives 0.
    EXPECT_EQ(states, (QList<int>{1, 2, 1, 0}));
}

// Pixels of the rectangle within `tolerance` of the colour.
int pixelsNear(const QImage &img, const QRect &r, const QColor &colour, int tolerance = 40)
{
    // The distance is the sum of the three channel differences, so slightly blended edge pixels
    // still count. QRect's bottom and right are the last row and column inside it, hence the
    // inclusive loops. The rectangle has to lie within the picture.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

// Checks the painted result rather than the model: the table is drawn with the theme applied and
// the wanted colours are counted cell by cell.
TEST_F(FaceConfigWidgetTest, ApplyTableDrawsTheOnlineIconAndTheNumberedCheckBoxUnderTheTheme)
{
    // Declared ahead of the widgets so that it is destroyed after them; they are drawn and torn
    // down with the sheet still in force. The assertion stops the test early if no sheet was
    // loaded, since all the colours below come from it.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    {
        DeviceIteminfo *on = add(1, "north");
        on->m_bLogined = true;
        // The logged-in device also gets its operate object. The second device has neither, which
        // makes it the offline row.
        new FaceOperateObj(on);
        add(2, "south");  // offline
        BvApplyToDeviceModel model;
        model.currentDeviceId = 1;
        model.init(FaceConfigEnv::devices());
        QTableView view;
        view.setModel(&model);
        view.setItemDelegate(new BvApplyToDeviceDelegate(&view));
        view.verticalHeader()->hide();
        for (int c = 0; c < 4; ++c)
            view.setColumnWidth(c, 100);
        view.resize(460, 160);
        view.show();
        // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole
        // view; a header or frame in the picture would shift every cell.
        const QImage shot = view.viewport()->grab().toImage();
        // The online green and the tick green are close: their channels differ by 8 + 24 + 6 = 38,
        // within the default tolerance of 40. Counting over the whole table would mix them up, so
        // each count is limited to one cell or box.
        const QColor text(0xd7, 0xdd, 0xe2), online(0x3d, 0xdc, 0x84), offline(0x8a, 0x94, 0x90), tick(0x35, 0xc4, 0x8a);
        const auto cell = [&](int r, int c) { return view.visualRect(model.index(r, c)); };
        // The state cell: the icon, never the flag's number in the text colour.
        EXPECT_GT(pixelsNear(shot, cell(0, 2), online), 20);
        EXPECT_EQ(pixelsNear(shot, cell(1, 2), online), 0);
        EXPECT_GT(pixelsNear(shot, cell(1, 2), offline), 10);
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(pixelsNear(shot, cell(r, 2), text), 0) << r;
        EXPECT_GT(pixelsNear(shot, cell(0, 1), text), 5);  // the name shows: the colour is findable
        // The check column: the box's picture and the row number in the light text colour.
        BvApplyToDeviceDelegate delegate;
        for (int r = 0; r < 2; ++r) {
            QStyleOptionViewItem opt;
            opt.rect = cell(r, 0);
            // The box's place is asked of the delegate, so the check follows a changed layout. For
            // the unticked row the background is sampled 3 pixels left of the box, and the limit
            // of area minus 10 means that at least 11 pixels inside have to differ from it, enough
            // for an outline.
            const QRect box = delegate.getCheckBoxRect(opt);
            // Ticked: the theme's green; unticked: an empty box, still drawn apart from the row.
            if (r == 0)
                EXPECT_GT(pixelsNear(shot, box, tick), 10);
            else
                EXPECT_LT(pixelsNear(shot, box, shot.pixelColor(box.left() - 3, box.top()), 60), box.width() * box.height() - 10);
            // The row number stands to the right of the box, so a strip 20 pixels wide is searched
            // there. Thin digits are mostly blended edge pixels, which is why the tolerance is as
            // wide as 120 and a handful of hits is enough.
            EXPECT_GT(pixelsNear(shot, QRect(box.right() + 7, box.top(), 20, box.height()), text, 120), 3) << r;
        }
    }
}

// Policy 0 is drawn as a green square, 1 as red and 2 as black. The third group has "CanDel" 0 and
// serves as the case without a delete button.
TEST(FaceGroupTableTest, PolicySquaresAndRowButtonsShowUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    {
        BvFaceGroupsConfigModel model;
        model.initData({QJsonObject{{"Id", 1}, {"Name", "Allow"}, {"Policy", 0}, {"CanDel", 1}, {"Enabled", 1}},
                        QJsonObject{{"Id", 2}, {"Name", "Deny"}, {"Policy", 1}, {"CanDel", 1}, {"Enabled", 1}},
                        QJsonObject{{"Id", 4}, {"Name", "Stranger"}, {"Policy", 2}, {"CanDel", 0}, {"Enabled", 1}}});
        QTableView view;
        view.setModel(&model);
        view.setItemDelegate(new BvFaceGroupsDelegate(&view));
        view.verticalHeader()->hide();
        view.verticalHeader()->setDefaultSectionSize(36);
        for (int c = 0; c < 5; ++c)
            view.setColumnWidth(c, 80);
        view.resize(420, 160);
        view.show();
        const QImage shot = view.viewport()->grab().toImage();
        // Square and buttons share one geometry function, fed with the cell's rectangle. Painting
        // and hit-testing are both checked against it.
        const auto square = [&](int r, int c) { return BvFaceGroupsDelegate::buttonRect(view.visualRect(model.index(r, c))); };
        EXPECT_GT(pixelsNear(shot, square(0, 0), QColor(0, 128, 0)), 200) << "allow: green";
        EXPECT_GT(pixelsNear(shot, square(1, 0), QColor(255, 0, 0)), 200) << "deny: red";
        // The black square keeps the theme's button frame around it on the dark row.
        const QColor row = shot.pixelColor(view.visualRect(model.index(2, 0)).topLeft() + QPoint(3, 3));
        // Black on a dark row needs the narrow tolerance of 10; with the default 40 the row's own
        // colour could be taken for the square.
        EXPECT_GT(pixelsNear(shot, square(2, 0), QColor(0, 0, 0), 10), 200);
        // Counts what is row colour or black in the square widened by one pixel on each side. The
        // total has to stay below 27 * 27 = 729, which leaves pixels of some other colour: the
        // frame.
        EXPECT_LT(pixelsNear(shot, square(2, 0).adjusted(-1, -1, 1, 1), row, 10) + pixelsNear(shot, square(2, 0), QColor(0, 0, 0), 10),
                  27 * 27);
        // The delete and edit buttons are the theme's light sprites, not the style's default.
        const QColor glyph(0xd8, 0xe6, 0xdf);
        EXPECT_GT(pixelsNear(shot, square(0, 2), glyph, 80), 5);
        EXPECT_GT(pixelsNear(shot, square(0, 3), glyph, 80), 5);
        EXPECT_EQ(pixelsNear(shot, square(2, 2), glyph, 80), 0) << "no delete button where the group cannot go";
        // A pointing hand over a drawn button only, taken back by the next event elsewhere.
        auto *delegate = qobject_cast<BvFaceGroupsDelegate *>(view.itemDelegate());
        QStyleOptionViewItem opt;
        opt.widget = view.viewport();
        // Hands a mouse move directly to the delegate and returns the cursor that results, so no
        // real pointer is needed. The option's rectangle has to be set to the same cell as the
        // index, because the button's place is worked out from it, and the cursor is read from the
        // viewport given as the option's widget.
        const auto moveTo = [&](int r, int c, const QPoint &at) {
            opt.rect = view.visualRect(model.index(r, c));
            QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            delegate->editorEvent(&move, &model, opt, model.index(r, c));
            return view.viewport()->cursor().shape();
        };
        EXPECT_EQ(moveTo(0, 2, square(0, 2).center()), Qt::PointingHandCursor);
        // Still the delete cell, but its corner lies outside the button. The hand set by the
        // previous call has to be taken back here, so the delegate may not just set it and leave
        // it.
        EXPECT_EQ(moveTo(0, 2, view.visualRect(model.index(0, 2)).topLeft()), Qt::ArrowCursor) << "beside it";
        EXPECT_EQ(moveTo(0, 3, square(0, 3).center()), Qt::PointingHandCursor);
        EXPECT_EQ(moveTo(0, 1, view.visualRect(model.index(0, 1)).center()), Qt::ArrowCursor) << "the name cell";
    }
}

// The state column has to show different icons for the online and the offline device, and the last
// column two buttons. The second half plays mouse events on those buttons and checks tooltip,
// pressed look and signals.
TEST_F(FaceConfigWidgetTest, DatabaseTableDrawsItsStateIconAndButtonsUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    {
        DeviceIteminfo *on = add(1, "north");
        on->m_bLogined = true;
        new FaceOperateObj(on);
        add(2, "south");
        BvFaceConfigDateBaseModel model;
        model.initData(FaceConfigEnv::devices());
        ASSERT_EQ(model.rowCount(), 2);
        QTableView view;
        view.setModel(&model);
        view.setItemDelegate(new BvFaceConfigDataBaseDelegate(&view));
        view.verticalHeader()->hide();
        for (int c = 0; c < 4; ++c)
            view.setColumnWidth(c, 100);
        view.resize(460, 160);
        view.show();
        const QImage shot = view.viewport()->grab().toImage();
        const auto cell = [&](int r, int c) { return view.visualRect(model.index(r, c)); };
        EXPECT_GT(pixelsNear(shot, cell(0, 2), QColor(0x3d, 0xdc, 0x84)), 4) << "online";
        EXPECT_GT(pixelsNear(shot, cell(1, 2), QColor(0x8a, 0x94, 0x90)), 4) << "offline";
        EXPECT_EQ(pixelsNear(shot, cell(1, 2), QColor(0x3d, 0xdc, 0x84)), 0);
        // The buttons are thin light sprites with blended edges, hence the wider tolerance of 80.
        EXPECT_GT(pixelsNear(shot, cell(0, 3), QColor(0xd8, 0xe6, 0xdf), 80), 10) << "upload and download";
        // Moving over a button names it.
        auto *delegate = qobject_cast<BvFaceConfigDataBaseDelegate *>(view.itemDelegate());
        QStyleOptionViewItem opt;
        opt.rect = cell(0, 3);
        opt.widget = view.viewport();
        // Button 0 is upload and button 1 is download; both sit in the one cell, so only the
        // position tells them apart.
        for (int which : {0, 1}) {
            const QPoint at = BvFaceConfigDataBaseDelegate::buttonRect(opt.rect, which).center();
            QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            delegate->editorEvent(&move, &model, opt, model.index(0, 3));
            EXPECT_EQ(QToolTip::text(), LoadStringFromID(which == 0 ? 815 : 1375));
            // A press looks pressed on the upload button only; both releases are clicks.
            QSignalSpy up(delegate, &BvFaceConfigDataBaseDelegate::uploadData);
            // Both spies are created anew for each button, so the counts below belong to one press
            // and release alone and also show that the other button's signal stayed silent.
            QSignalSpy down(delegate, &BvFaceConfigDataBaseDelegate::downloadData);
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                // The last buttons argument is the state after the event: the left button is held
                // during the press and no longer during the release, although it is the button
                // that caused the event.
                QMouseEvent e(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                delegate->editorEvent(&e, &model, opt, model.index(0, 3));
                if (type == QEvent::MouseButtonPress) {
                    EXPECT_EQ(delegate->buttonState(), which == 0 ? 1 : -1) << which;
                }
            }
            EXPECT_EQ(up.count(), which == 0 ? 1 : 0);
            EXPECT_EQ(down.count(), which == 1 ? 1 : 0);
        }
    }
}

// The cases build on each other: each starts from the checks the one before it left, beginning
// with row 0 checked as the current device. Moving or removing a case changes what the later ones
// should expect.
TEST_F(FaceConfigWidgetTest, ApplyTableTogglesOnlyOnALeftPressInsideTheCheckBox)
{
    add(1, "north");
    add(2, "south");
    add(3, "west");
    BvApplyToDeviceModel model;
    model.currentDeviceId = 1;
    model.init(FaceConfigEnv::devices());
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(new BvApplyToDeviceDelegate(&view));
    view.verticalHeader()->hide();
    view.setColumnWidth(0, 100);
    view.resize(460, 160);
    view.show();
    // Set up after init, unlike in the header test above, so the state reported while filling is
    // not among those counted at the end.
    QSignalSpy header(&model, &BvApplyToDeviceModel::checkStateToHeaderView);
    BvApplyToDeviceDelegate delegate;
    const auto boxOf = [&](int r) {
        QStyleOptionViewItem opt;
        opt.rect = view.visualRect(model.index(r, 0));
        return delegate.getCheckBoxRect(opt);
    };
    // Sends a full click through the view, so its own event handling takes part. The release has
    // to do nothing; if it toggled as well, every click would undo itself.
    const auto press = [&](const QPoint &at, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(view.viewport(), b, Qt::NoModifier, at);
        QTest::mouseRelease(view.viewport(), b, Qt::NoModifier, at);
    };
    const struct {
        const char *what;
        QPoint at;
        Qt::MouseButton button;
        QList<int> checked;
    } cases[] = {
        {"inside row 2's box", boxOf(1).center(), Qt::LeftButton, {0, 1}},
        {"beside the box, same cell", QPoint(view.visualRect(model.index(1, 0)).right() - 3, boxOf(1).center().y()), Qt::LeftButton, {0, 1}},
        {"in the name cell", view.visualRect(model.index(2, 1)).center(), Qt::LeftButton, {0, 1}},
        {"right button inside the box", boxOf(2).center(), Qt::RightButton, {0, 1}},
        {"inside row 3's box", boxOf(2).center(), Qt::LeftButton, {0, 1, 2}},
        {"inside row 1's box again", boxOf(0).center(), Qt::LeftButton, {1, 2}},
    };
    for (const auto &c : cases) {
        press(c.at, c.button);
        EXPECT_EQ(model.getChkLs(), c.checked) << c.what;
    }
    QList<int> states;
    for (const auto &s : header)
        states << s.at(0).toInt();
    // Six clicks give three reports: two of three rows checked is 1, all three is 2, and two again
    // is 1. The clicks that miss the box or use the right button must not report anything.
    EXPECT_EQ(states, (QList<int>{1, 2, 1}));
    // The check lives in a role of its own. Were it also given as Qt's check state or as display
    // text, a standard item delegate would have something of its own to draw in that cell.
    EXPECT_TRUE(model.index(1, 0).data(BvApplyToDeviceModel::CheckRole).toBool());
    EXPECT_FALSE(model.index(1, 0).data(Qt::CheckStateRole).isValid()) << "the delegate draws the box";
    EXPECT_FALSE(model.index(1, 0).data(Qt::DisplayRole).isValid());
    EXPECT_EQ(model.index(1, 2).data(Qt::DisplayRole), QVariant(0));  // the usable flag, drawn as an icon
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    model.clearChk();
    EXPECT_TRUE(model.getChkLs().isEmpty());
    // A fill without the opener's row leaves the header box as it was; asked, it is told.
    header.clear();
    // No device has id 99, so init checks no row and stays silent towards the header. A caller
    // that needs the header box brought up to date has to call updateHeaderView, which then
    // reports 0.
    model.currentDeviceId = 99;
    model.init(FaceConfigEnv::devices());
    EXPECT_EQ(header.count(), 0);
    model.updateHeaderView();
    ASSERT_EQ(header.count(), 1);
    EXPECT_EQ(header.at(0).at(0).toInt(), 0);
}

// The window's background follows the edition, flag 81 before flag 65.
TEST(FaceConfigWindowTest, EditionsGiveTheWindowColour)
{
    struct Case
    {
        QSet<int> flags;
        QColor colour;
    } cases[] = {{{}, QColor(245, 247, 248)},
                 {{65}, QColor(185, 185, 185)},
                 {{81}, QColor(119, 119, 119)},
                 {{65, 81}, QColor(119, 119, 119)}};
    for (const Case &c : cases) {
        // The flag lookup has to be in place before the window is constructed, since the colour is
        // checked straight afterwards. The lambda refers to the current case, so it is good for
        // this pass of the loop only.
        bvtest::nodeServices().editionFlagFn = [&c](int flag) { return c.flags.contains(flag); };
        BvFaceConfig window;
        EXPECT_TRUE(window.autoFillBackground());
        // All three groups are compared, because a colour set on the active one alone would change
        // as soon as the window lost focus or was disabled.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(window.palette().color(g, QPalette::Window), c.colour) << c.flags.size();
        EXPECT_EQ(window.tabWidget()->tabBar()->objectName(), "tabbar");
    }
    // The lookup is shared by the whole test program and still refers to a case that no longer
    // exists; leaving it would affect later tests.
    bvtest::resetNodeServices();
}

// Of the four devices only "north" may be listed. The other three each fail one condition:
// m_IsHttps 2, DevType 4, or no face support.
TEST_F(FaceConfigWidgetTest, TabsAreBuiltWhenFirstShownAndTheListSkipsWhatCannotBeConfigured)
{
    add(1, "north");
    add(2, "channel only")->m_IsHttps = 2;
    add(3, "camera")->DevType = 4;
    add(4, "plain")->SupportFaceOP = false;
    BvFaceConfig window;
    ASSERT_EQ(window.tabWidget()->count(), BvFaceConfig::tabs().size());
    // The first tab is there from the start, as it is the one shown; the others are null until
    // they are chosen, so callers of page() have to allow for null.
    auto *tab = qobject_cast<bvRecognition *>(window.page(0));
    ASSERT_TRUE(tab);
    // The database table: its four columns' widths, the last stretching, and no editing.
    QTableView *db = tab->databaseView();
    EXPECT_EQ(db->objectName(), "m_pDataView");
    EXPECT_EQ(db->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(db->columnWidth(c), (QList<int>{100, 150, 300}).at(c)) << c;
    EXPECT_TRUE(db->horizontalHeader()->stretchLastSection());
    for (int i = 1; i < window.tabWidget()->count(); ++i)
        EXPECT_EQ(window.page(i), nullptr);
    window.tabWidget()->setCurrentIndex(2);
    EXPECT_NE(window.page(2), nullptr);
    EXPECT_EQ(window.page(1), nullptr);
    // Leaving the tab and coming back must find the same widget. A rebuilt page would lose
    // whatever had been entered on it.
    QWidget *built = window.page(2);
    window.tabWidget()->setCurrentIndex(0);
    window.tabWidget()->setCurrentIndex(2);
    EXPECT_EQ(window.page(2), built);
    // Called while tab 1 has not been built, so saving has to cope with a window whose pages exist
    // only in part.
    window.savedata();
    window.setBaseCurDev(devices.first());
    // Opens the attendance tab, building it if needed, and goes to its personnel page at stack
    // index 4. After moving to another page and another tab the second call has to end at the same
    // place, with the same widget.
    window.quickOpenPage();
    QWidget *attendance = window.page(BvFaceConfig::kAttendanceTab);
    EXPECT_NE(attendance, nullptr);
    EXPECT_EQ(window.tabWidget()->currentIndex(), BvFaceConfig::kAttendanceTab);
    auto *rules = qobject_cast<bvAttendanceWidget *>(attendance);
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->stack()->currentIndex(), 4);  // the personnel page
    rules->OnBasicPageClick();
    window.tabWidget()->setCurrentIndex(0);
    window.quickOpenPage();
    EXPECT_EQ(window.page(BvFaceConfig::kAttendanceTab), attendance);
    EXPECT_EQ(rules->stack()->currentIndex(), 4);  // the personnel page
    ASSERT_EQ(tab->deviceList()->count(), 1);
    EXPECT_EQ(tab->deviceList()->item(0)->text(), "north");
    // Nothing chosen yet: the model page names the missing device, the group page too.
    tab->pageButton(0)->click();
    tab->pageButton(1)->click();
    tab->pageButton(2)->click();
    // Three clicks leave two messages. The list has not been cleared since the test began, so this
    // also proves that building tabs, saving and quick opening raised none.
    EXPECT_EQ(toasts, (QList<int>{642, 485}));
    for (int i = 0; i < 3; ++i) {  // the theme's page pictures, no text
        EXPECT_TRUE(tab->pageButton(i)->text().isEmpty()) << i;
        EXPECT_FALSE(tab->pageButton(i)->icon().isNull()) << i;
        // Just the button clicked last is marked as selected; the marks of the first two have to
        // be taken back.
        EXPECT_EQ(tab->pageButton(i)->property("selected").toBool(), i == 2) << i;
    }
    EXPECT_TRUE(tab->deviceList()->isHidden());
    // An offline device is chosen: nothing is sent, the page says why and does not wait.
    tab->pageButton(0)->click();
    // Cleared after returning to the first page, so that only the answer to choosing the device is
    // counted.
    toasts.clear();
    tab->OnSingleClicked(tab->deviceList()->item(0));
    EXPECT_EQ(toasts, QList<int>{1310});
    // With nothing sent no answer will come, so a page that started to wait here would have
    // nothing to end it.
    EXPECT_FALSE(tab->waiting());

    // The AI setup tab lists the same devices.
    window.tabWidget()->setCurrentIndex(1);
    // The page exists now because its tab was made current just before. The cast fails on a null
    // page as well as on one of another type, and the assertion stops before either is used.
    auto *setup = qobject_cast<bvSetupWidget *>(window.page(1));
    ASSERT_TRUE(setup);
    ASSERT_EQ(setup->deviceList()->count(), 1);
    EXPECT_EQ(setup->deviceList()->item(0)->text(), "north");
}

// A small valid picture. Some tests compare its bytes with ==, which relies on the encoder giving
// the same bytes for the same picture each time.
QByteArray pngBytes() { return encoded(QSize(8, 8), "PNG"); }

// Delivers one mouse event to the widget at once, without an event loop. Despite the name it sends
// releases too, as the type is the caller's choice. The point (5, 5) must be inside the widget and
// not on a child that matters, since the event goes to this widget regardless.
void press(QWidget *w, QEvent::Type type, Qt::MouseButton button)
{
    QMouseEvent e(type, QPointF(5, 5), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Only the left button counts. A second press without a release between is not a new click, so
// {LeftPress, LeftPress} gives one and {LeftPress, LeftRelease, LeftPress} gives two. A tile that
// is not clickable still looks pressed but sends nothing, and hover is independent of the pressed
// state.
TEST(FaceTileTest, PressesHoverAndSelectionSetTheStatesOnceAndOnlyTheAddTileReportsClicks)
{
    // Each step: an event on the tile, then the expected pressed/hover state and clicks so far.
    enum Step { LeftPress, RightPress, MiddlePress, LeftRelease, Enter, Leave };
    const struct {
        bool clickable;
        QVector<Step> steps;
        bool pressed, hover;
        int clicks;
    } cases[] = {
        {true, {RightPress, MiddlePress}, false, false, 0},
        {true, {LeftPress}, true, false, 1},
        {true, {LeftPress, LeftPress}, true, false, 1},  // no release between: one click
        {true, {LeftPress, LeftRelease, LeftPress}, true, false, 2},
        {true, {LeftRelease}, false, false, 0},
        {false, {LeftPress}, true, false, 0},  // a face tile: pressed, but silent
        {true, {Leave}, false, false, 0},
        {true, {Enter, Enter}, false, true, 0},
        {true, {Enter, Leave}, false, false, 0},
    };
    for (const auto &c : cases) {
        // A new tile for each case, so no state or click carries over from the one before.
        BvRepeatVisitorsFaceImage tile(pngBytes());
        tile.clickable = c.clickable;
        tile.id = c.clickable ? -1 : 12;
        QSignalSpy clicks(&tile, &BvRepeatVisitorsFaceImage::RepeatPicIsClick);
        for (Step s : c.steps) {
            switch (s) {
            case LeftPress: press(&tile, QEvent::MouseButtonPress, Qt::LeftButton); break;
            case RightPress: press(&tile, QEvent::MouseButtonPress, Qt::RightButton); break;
            case MiddlePress: press(&tile, QEvent::MouseButtonPress, Qt::MiddleButton); break;
            case LeftRelease: press(&tile, QEvent::MouseButtonRelease, Qt::LeftButton); break;
            case Enter: {
                QEvent e(QEvent::Enter);
                QCoreApplication::sendEvent(&tile, &e);
                break;
            }
            case Leave: {
                QEvent e(QEvent::Leave);
                QCoreApplication::sendEvent(&tile, &e);
                break;
            }
            }
        }
        // The case's position in the table, from the distance between its address and the array's
        // start. It works because c is a reference into the array; with a copy the subtraction
        // would be meaningless.
        const std::string at = std::to_string(&c - cases);
        EXPECT_EQ(tile.property("pressed").toBool(), c.pressed) << at;
        EXPECT_EQ(tile.property("hover").toBool(), c.hover) << at;
        ASSERT_EQ(clicks.count(), c.clicks) << at;
        // The signal carries the tile's id, and -1 is the add tile's. A receiver can tell from it
        // that a picture is to be added.
        for (const auto &args : clicks)
            EXPECT_EQ(args.at(0).toInt(), -1) << at;
        EXPECT_FALSE(tile.property("selected").toBool()) << at;
    }
}

// A tile whose bytes are no picture, or are missing, must remain removable. Its picture area keeps
// the full 154 x 150, so the tile does not collapse, and the delete button still reports.
TEST(FaceTileTest, DeleteButtonReportsTheTileEvenWithoutAPicture)
{
    for (const QByteArray &bytes : {pngBytes(), QByteArray("not a picture"), QByteArray()}) {
        BvRepeatVisitorsFaceImage tile(bytes);
        EXPECT_EQ(tile.picture()->hasPicture(), bytes == pngBytes());
        EXPECT_EQ(tile.picture()->size(), QSize(154, 150));
        QSignalSpy del(&tile, &BvRepeatVisitorsFaceImage::DelPicReq);
        tile.deleteButton()->click();
        ASSERT_EQ(del.count(), 1);
        // The signal carries the tile itself, not its id, so the receiver knows exactly which one
        // to remove even if ids are missing or repeated.
        EXPECT_EQ(del.at(0).at(0).value<BvRepeatVisitorsFaceImage *>(), &tile);
        tile.ShowBtn(false);
        EXPECT_TRUE(tile.deleteButton()->isHidden());
        tile.setSelectRes(true);
        EXPECT_TRUE(tile.property("selected").toBool());
        tile.setSelectRes(false);
        EXPECT_FALSE(tile.property("selected").toBool());
    }
}

// In the first case id 4 is dropped although it is called "C", and "Stranger" by its name, while
// "stranger" with a small letter stays and is the one picked, id 9. The second shows that the
// order is by id and not by name: 2 comes before 3. In the last two nothing can be offered.
TEST_F(FaceConfigWidgetTest, GroupChooserListsAllButTheStrangerGroupAndConfirmsTheCurrentOne)
{
    DeviceIteminfo *d = add(1, "north");
    const struct {
        QMap<qint64, QJsonObject> groups;
        QStringList shown;
        int pick;
        int chosen;  // after the button; -1 when it cannot be pressed
    } cases[] = {
        {{{1, {{"Name", "Staff"}}}, {4, {{"Name", "C"}}}, {7, {{"Name", "Stranger"}}}, {9, {{"Name", "stranger"}}}},
         {"Staff", "stranger"}, 1, 9},
        {{{3, {{"Name", "Группа 3"}}}, {2, {{"Name", "Visitors B"}}}}, {"Visitors B", "Группа 3"}, 0, 2},
        {{{4, {{"Name", "X"}}}, {5, {{"Name", "Stranger"}}}}, {}, 0, -1},
        {{}, {}, 0, -1},
    };
    for (const auto &c : cases) {
        // Set before the chooser is constructed, because the box's entries are checked straight
        // afterwards. The id stays -1 until the button confirms a choice; the mere selection in
        // the box does not count.
        d->m_faceGroupMap = c.groups;
        AddFaceToGrpWidget chooser(d);
        EXPECT_EQ(chooser.getGrpId(), -1);
        QStringList shown;
        for (int i = 0; i < chooser.groupBox()->count(); ++i)
            shown << chooser.groupBox()->itemText(i);
        EXPECT_EQ(shown, c.shown);
        QList<int> done;
        QObject::connect(&chooser, &AddFaceToGrpWidget::doneRequest, [&](int r, QObject *) { done << r; });
        chooser.groupBox()->setCurrentIndex(c.pick);
        chooser.addButton()->click();
        // Clicking a disabled button does nothing, so with no groups there is neither an id nor a
        // done signal. Otherwise the id belongs to the picked entry, and done reports 1 once.
        EXPECT_EQ(chooser.getGrpId(), c.chosen);
        EXPECT_EQ(done, c.chosen < 0 ? QList<int>{} : QList<int>{1});
    }
}

// Edit mode adds one tile for adding, so two faces make three tiles and none make one. Delete
// buttons show in Edit mode only, and the arrows are enabled only if there are faces. The second
// record's image is not a picture, yet it still gets its tile.
TEST_F(FaceConfigWidgetTest, ExtraFaceStripShowsItsModesAndHearsOnlyItsOwnAnswers)
{
    DeviceIteminfo *d = add(1, "north");
    const QString pic = QString::fromLatin1(pngBytes().toBase64());
    const QList<QJsonObject> faces{{{"Id", 5}, {"Image", pic}}, {{"Id", 6}, {"Image", "%%%"}}};
    const struct {
        QList<QJsonObject> pics;
        int mode;
        int tiles;
        bool addTile, deleteShown, arrows;
    } cases[] = {
        {faces, bvPicSelwidget::ViewOnly, 2, false, false, true},
        {faces, bvPicSelwidget::Edit, 3, true, true, true},
        {{}, bvPicSelwidget::Edit, 1, true, false, false},
        {{}, bvPicSelwidget::ViewOnly, 0, false, false, false},
    };
    bvPicSelwidget strip;
    strip.RepeatAddPicWidget(faces, bvPicSelwidget::Edit, d);  // every case rebuilds over these
    for (const auto &c : cases) {
        strip.RepeatAddPicWidget(c.pics, c.mode, d);
        const QList<BvRepeatVisitorsFaceImage *> tiles = strip.extraTiles();
        ASSERT_EQ(tiles.size(), c.tiles) << c.mode;
        EXPECT_EQ(strip.addTile() != nullptr, c.addTile);
        if (c.addTile) {
            // The add tile comes after all the faces, so code going through the tiles by position
            // can match them to the records up to the last one.
            EXPECT_EQ(tiles.last(), strip.addTile());
        }
        if (!c.pics.isEmpty()) {
            EXPECT_EQ(tiles.at(0)->id, 5);
            EXPECT_FALSE(tiles.at(0)->clickable);
            EXPECT_EQ(!tiles.at(0)->deleteButton()->isHidden(), c.deleteShown);
            EXPECT_TRUE(tiles.at(0)->picture()->hasPicture());
            EXPECT_FALSE(tiles.at(1)->picture()->hasPicture());
        }
        EXPECT_EQ(strip.forwardButton()->isEnabled(), c.arrows);
    }

    // A declined removal leaves the tile; answers nobody here asked for change nothing.
    strip.RepeatAddPicWidget(faces, bvPicSelwidget::Edit, d);
    // The removal question is answered with no; the tile has to stay and the strip must not begin
    // to wait.
    bvPicSelwidget::seams().confirm = [](int) { return false; };
    QList<int> shown;
    bvPicSelwidget::seams().toast = [&](int id, const QString &, bool) { shown << id; };
    strip.extraTiles().at(0)->deleteButton()->click();
    EXPECT_EQ(strip.extraTiles().size(), 3);
    QSignalSpy added(&strip, &bvPicSelwidget::AddPicFinish), removed(&strip, &bvPicSelwidget::DelPicFinish);
    // These answers report success, but this strip has sent no request. It has to ignore them: no
    // finished signal, no message and no waiting state.
    for (const char *id : {"RepeatDetail_AddExtraFaces_VMS", "Repeat_DeleteExtraFaces_VMS", "Repeat_Other_VMS"})
        strip.RepeatVisitor_rspSlot(QJsonObject{{"data", QJsonObject{{"MsgId", id}, {"Result", QJsonArray{0}}}}});
    EXPECT_EQ(added.count() + removed.count(), 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(strip.isWaiting());
    // The seams are static and the toast refers to a local list, so they have to be reset before
    // the test ends.
    bvPicSelwidget::seams() = bvPicSelwidget::Seams();
}

// A record without "bFaceImage" counts as a snapped face, just like one with true; only an
// explicit false switches to "Image1". The new record gets Id -1 and the given face's id.
TEST_F(FaceConfigWidgetTest, ExtraFacesFromTheDevicesSnappedFaces)
{
    // A snapped face gives its own picture; a registered one ("bFaceImage" false) the library's.
    const struct {
        QJsonObject chosen;
        const char *image;
    } cases[] = {
        {{{"FaceImage", "F"}, {"Image1", "L"}}, "F"},
        {{{"FaceImage", "F"}, {"Image1", "L"}, {"bFaceImage", true}}, "F"},
        {{{"FaceImage", "F"}, {"Image1", "L"}, {"bFaceImage", false}}, "L"},
    };
    for (const auto &c : cases) {
        const QJsonObject r = bvPicSelwidget::captureRecord(c.chosen, QJsonValue(42));
        EXPECT_EQ(r, (QJsonObject{{"Id", -1}, {"FaceId", 42}, {"Image", c.image}}));
    }
    // The add tile offers the device's snapped faces: OK with none chosen says so and sends
    // nothing, a cancel says nothing; the engine type is back to 0 either way.
    DeviceIteminfo *d = add(1, "north");
    bvPicSelwidget strip;
    strip.FaceConfigAddEtrFace({}, d, QJsonObject{{"Id", 42}});
    QList<int> shown, asked, engine;
    bvPicSelwidget::seams().chooseSource = [] { return int(AddOptionDialog::DeviceCapture); };
    bvPicSelwidget::seams().confirm = [&](int id) { asked << id; return true; };
    bvPicSelwidget::seams().toast = [&](int id, const QString &, bool) { shown << id; };
    // Runs the same click twice, the dialog ending first with OK and then with cancel, nothing
    // being chosen either time.
    for (int result : {1, 0}) {
        bvPicSelwidget::seams().runCapture = [&, result](BvRepeatSelSnapedFacePicDialog *) {
            // The engine type is read while the dialog runs, where it has to be 1. It is a static
            // value shared by all users of the class, so it must be back at 0 after either ending,
            // which the line after the click checks.
            engine << FaceOperateObj::s_EngineType;
            return result;
        };
        strip.OnPicIsClickReq(-1);
        EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    }
    EXPECT_EQ(engine, (QList<int>{1, 1}));
    // Two runs give one message, the one for OK. No question is asked and the list of pictures to
    // add stays empty.
    EXPECT_EQ(shown, QList<int>{1280});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(strip.m_AddPicList.isEmpty());
    bvPicSelwidget::seams() = bvPicSelwidget::Seams();
}

// Exactly one snapshot is accepted. Two give message 1280, cancelling gives none, and a record
// that is no picture is refused as a wrong type. For the library face the "FaceImage" value is a
// dummy, so the case passes only if "Image1" is used.
TEST_F(FaceConfigWidgetTest, HeadPictureComesFromAFileOrExactlyOneDeviceSnapshot)
{
    DeviceIteminfo *d = add(1, "north");
    const QString pic = QString::fromLatin1(pngBytes().toBase64());
    const struct {
        const char *what;
        QList<QJsonObject> picked;
        QList<int> toasts;
        bool taken;
    } cases[] = {
        {"cancelled", {}, {}, false},
        {"two", {QJsonObject{{"FaceImage", pic}}, QJsonObject{{"FaceImage", pic}}}, {1280}, false},
        {"snapshot", {QJsonObject{{"FaceImage", pic}}}, {}, true},
        {"library face", {QJsonObject{{"bFaceImage", false}, {"Image1", pic}, {"FaceImage", "x"}}}, {}, true},
        {"not a picture", {QJsonObject{{"FaceImage", "bm90IGEgcGljdHVyZQ=="}}}, {FaceLibraryRules::kTextWrongType}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bvChangeGroupFace editor(nullptr, d);
        QList<DeviceIteminfo *> asked;
        // Stands in for the device's picture dialog: it notes which device was asked and returns
        // the records of the case.
        FaceConfigEnv::seams().pickDevicePictures = [&](DeviceIteminfo *dev) { asked << dev; return c.picked; };
        toasts.clear();
        // The picture tile's second entry asks the device.
        editor.pictureTile()->remoteAction()->trigger();
        EXPECT_EQ(asked, QList<DeviceIteminfo *>{d});
        // The device has no groups, so message 1314 may come first and is skipped. With {1314,
        // 1280} the index is 0 and the rest is {1280}; without 1314 the index is -1, and mid(0)
        // keeps the whole list.
        EXPECT_EQ(toasts.mid(toasts.indexOf(1314) + 1), c.toasts);
        EXPECT_EQ(!editor.newPicture().value("Image1").toString().isEmpty(), c.taken);
        // Acceptance has to show in both places: the picture is in the data to be saved, and the
        // tile no longer holds the placeholder. A refused picture may change neither.
        EXPECT_EQ(editor.pictureTile()->getPicName() != bvFaceConfigWidget::placeholderPicture(), c.taken);
    }
    // The first entry takes a local file, checked like any picture; a chooser left without one
    // file picks nothing and says so.
    bvChangeGroupFace editor(nullptr, d);
    EXPECT_TRUE(qobject_cast<BvApplyToDeviceDelegate *>(editor.deviceTable()->itemDelegate()));
    int chooser = 0;
    // An empty path is what an abandoned file chooser returns. Unlike cancelling the device's
    // dialog, it does raise a message.
    FaceConfigEnv::seams().pickPicture = [&] { ++chooser; return QString(); };
    toasts.clear();
    editor.pictureTile()->localAction()->trigger();
    EXPECT_EQ(chooser, 1);
    EXPECT_TRUE(editor.newPicture().isEmpty());
    EXPECT_EQ(toasts, QList<int>{1280});
}

// Follows the editor through its states: empty as built, filled from a person, emptied by the add
// tile, and finally its add button with the three possible starting conditions.
TEST_F(FaceConfigWidgetTest, MemberEditorFormTextsAndItsAddButton)
{
    DeviceIteminfo *d = add(1, "north");
    d->m_faceGroupMap.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    d->m_faceGroupMap.insert(4, QJsonObject{{"Id", 4}, {"Name", "Stranger"}});
    d->m_faceGroupMap.insert(7, QJsonObject{{"Id", 7}, {"Name", "VIP"}});
    bvChangeGroupFace editor(nullptr, d);
    QStringList labels;
    for (QLabel *l : editor.findChildren<QLabel *>())
        labels << l->text();
    for (int id : {761, 1035, 1036, 1037, 1038, 1039, 1041, 1042, 1040, 907, 1346, 1044, 1046, 1693, 1691})
        EXPECT_TRUE(labels.contains(LoadStringFromID(id))) << id;
    EXPECT_TRUE(labels.contains(LoadStringFromID(1031) + ' ' + LoadStringFromID(1034)));
    EXPECT_EQ(editor.pageLabel()->text(), "/1");
    EXPECT_EQ(editor.pageField()->text(), "1");
    // The table buttons share one style name; the add button is there, hidden.
    QMap<QString, bool> buttons;
    // The editor is never shown here, so isVisible would be false for every button. isVisibleTo
    // asks whether a button would show together with the editor, which tells the deliberately
    // hidden one apart.
    for (QPushButton *b : editor.findChildren<QPushButton *>(QStringLiteral("tablebtn")))
        buttons.insert(b->text(), b->isVisibleTo(&editor));
    EXPECT_EQ(buttons, (QMap<QString, bool>{{LoadStringFromID(767), false},
                                             {LoadStringFromID(1342), true},
                                             {LoadStringFromID(54), true},
                                             {LoadStringFromID(224), true}}));
    // The group box offers the groups less the stranger group, its items numbered in order.
    ASSERT_EQ(editor.groupBox()->count(), 2);
    EXPECT_EQ(editor.groupBox()->itemText(1), "VIP");
    // The item data is the position in the box, 1, and not the group's id, which is 7. Code that
    // needs the id must not take it from here.
    EXPECT_EQ(editor.groupBox()->itemData(1).toInt(), 1);
    EXPECT_FALSE(editor.groupBox()->isVisibleTo(&editor));
    EXPECT_TRUE(editor.grid()->addTile()->hasPicture());
    // A person fills the form; the add tile empties it again.
    editor.initDataByObj(QJsonObject{{"Id", 5}, {"GrpId", 7}, {"Name", "Ann"}, {"Age", 30}, {"Sex", 1},
                                     {"Image1", QString::fromLatin1(pngBytes().toBase64())}});
    EXPECT_TRUE(editor.groupBox()->isVisibleTo(&editor));
    EXPECT_EQ(editor.groupBox()->currentText(), "VIP");
    EXPECT_EQ(editor.ageField()->text(), "30");
    // An empty record from the grid is how the add tile speaks. It has to leave edit mode and
    // reset everything the person had filled, age to "0" and the picture to the placeholder;
    // leftovers would end up in the next new member.
    emit editor.grid()->showinfo(QJsonObject());
    EXPECT_FALSE(editor.editMode());
    EXPECT_TRUE(editor.nameField()->text().isEmpty());
    EXPECT_EQ(editor.ageField()->text(), "0");
    EXPECT_FALSE(editor.groupBox()->isVisibleTo(&editor));
    EXPECT_FALSE(editor.extraFaces()->isVisibleTo(&editor));
    EXPECT_EQ(editor.pictureTile()->getPicName(), bvFaceConfigWidget::placeholderPicture());
    EXPECT_EQ(editor.deviceTable()->horizontalHeader()->height(), 30);
    EXPECT_EQ(editor.deviceTable()->selectionBehavior(), QAbstractItemView::SelectRows);

    // Add: without a device, without groups, then the add dialog titled 767 in its add mode.
    QList<QString> titles;
    QList<int> modes;
    // Takes the place of showing a modal dialog, which would block the test. It owns the content
    // it is given, so the mode is read before the content is deleted; -1 is returned as the
    // dialog's result.
    FaceConfigEnv::seams().runDialog = [&](QWidget *content, const QString &title) {
        titles << title;
        if (auto *dlg = qobject_cast<BvFaceConfigAddFaceDialog *>(content))
            modes << dlg->mode;
        delete content;
        return -1;
    };
    bvChangeGroupFace lone(nullptr, nullptr);
    DeviceIteminfo *bare = add(2, "south");
    bvChangeGroupFace empty(nullptr, bare);
    // Constructing the editors may raise messages of its own, so the list is cleared before the
    // three calls.
    toasts.clear();
    lone.OnAddBtnClick();
    empty.OnAddBtnClick();
    editor.OnAddBtnClick();
    // No device gives 642 and a device without groups gives 1314. Only the third editor opens a
    // dialog, so there is exactly one title and one mode.
    EXPECT_EQ(toasts, (QList<int>{642, 1314}));
    EXPECT_EQ(titles, QList<QString>{LoadStringFromID(767)});
    EXPECT_EQ(modes, QList<int>{0});
}

// A full page keeps every tile whole: the page's grid is at least 750 high and as high as its rows.
TEST_F(FaceConfigWidgetTest, AFullPageOfMembersLaysItsTilesSideBySideWithoutOverlap)
{
    // Thirty persons are a full page, and with the add tile there are 31 rectangles to compare in
    // pairs. The same editor is used first with none and then with all of them, so the layout also
    // has to adapt to a change.
    DeviceIteminfo *d = add(1, "north");
    d->m_faceGroupMap.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    bvChangeGroupFace editor(nullptr, d);
    QList<QJsonObject> persons;
    for (int i = 0; i < 30; ++i)
        persons << QJsonObject{{"Id", i + 1}, {"Name", QStringLiteral("Member %1").arg(i + 1)}};
    for (int n : {0, 30}) {
        editor.grid()->setPersons(persons.mid(0, n));
        editor.resize(1290, 800);  // the page's scroll area about its least height, as in its dialog
        editor.show();
        // Layout work is posted as events, and the inner grid's new size leads to another round
        // for the scroll area around it. A single pass could measure positions that are not final.
        for (int i = 0; i < 5; ++i)  // the grid's layout, then the scroll area's
            QApplication::processEvents();
        // The rectangles are relative to each widget's parent, so comparing them makes sense only
        // while the add tile and the person tiles share one.
        QList<QRect> shown{editor.grid()->addTile()->geometry()};
        for (BvPersonTile *t : editor.grid()->tiles())
            shown << t->geometry();
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown.at(i).intersects(shown.at(j))) << n << ": tiles " << i << " and " << j;
        EXPECT_GE(editor.grid()->height(), 750) << n;
    }
}

// A new tile starts with the placeholder, which is itself a real PNG. So hasPicture alone does not
// tell whether a person's picture was chosen; the bytes have to be compared with the placeholder.
TEST(FacePictureTileTest, ShowsThePlaceholderAPictureOrTheBackgroundAndOffersTwoSources)
{
    bvFaceConfigWidget tile;
    tile.resize(134, 173);
    EXPECT_TRUE(tile.hasPicture());
    EXPECT_TRUE(tile.getPicName().startsWith("\x89PNG"));
    const struct {
        const char *what;
        QByteArray bytes;
        bool shown;
    } cases[] = {
        {"png", pngBytes(), true},
        {"empty", QByteArray(), false},
        {"not a picture", QByteArray("not a picture"), false},
    };
    for (const auto &c : cases) {
        // The bytes are kept as given even if they cannot be shown, and hasPicture says whether
        // they could be decoded. An empty array clears the tile instead of bringing the
        // placeholder back.
        tile.setPicName(c.bytes);
        EXPECT_EQ(tile.hasPicture(), c.shown) << c.what;
        EXPECT_EQ(tile.getPicName(), c.bytes) << c.what;
    }
    ASSERT_EQ(tile.menu()->actions().size(), 2);
    EXPECT_EQ(tile.localAction()->text(), LoadStringFromID(791));
    EXPECT_EQ(tile.remoteAction()->text(), LoadStringFromID(792));
    QSignalSpy local(&tile, &bvFaceConfigWidget::getLocalPicture);
    QSignalSpy remote(&tile, &bvFaceConfigWidget::getRemotePicture);
    tile.remoteAction()->trigger();
    EXPECT_EQ(local.count(), 0);
    EXPECT_EQ(remote.count(), 1);
    // Left and right releases open the menu; a middle one does not.
    tile.show();
    const struct {
        Qt::MouseButton button;
        bool opens;
    } clicks[] = {{Qt::MiddleButton, false}, {Qt::RightButton, true}, {Qt::LeftButton, true}};
    for (const auto &c : clicks) {
        // The menu opened by the previous case is closed first; otherwise the next one would find
        // it visible without having opened it.
        tile.menu()->hide();
        // A release alone is sent, with no press before it, so the menu has to open on the
        // release.
        QTest::mouseRelease(&tile, c.button, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(tile.menu()->isVisible(), c.opens) << int(c.button);
    }
    tile.menu()->hide();
}

TEST(FacePicturesThemeTest, EveryFacePictureShowsUnderTheThemeStyleSheet)
{
    // The theme gives every widget an opaque background: no picture may be covered by a child
    // or drawn where the sheet paints over it.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    {
        // Solid red is not otherwise expected in these tiles, and PNG is lossless, so red pixels
        // in the grab can only come from the picture. Of its 64 * 64 = 4096 pixels more than 200
        // must show, which allows for scaling and borders.
        QImage red(64, 64, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        red.save(&b, "PNG");
        const QString base64 = QString::fromLatin1(png.toBase64());
        bvFaceConfigWidget tile;
        tile.setPicName(png);
        BvFaceImageWidget face(png, 1);
        BvRepeatVisitorsFaceImage extra(png);
        BvPersonTile person(QJsonObject{{"Id", 3}, {"Name", "Ann"}, {"Image1", base64}});
        // The alarm item takes its picture from "Image2", while the member tile takes it from
        // "Image1".
        PreViewFaceListItem alarm(QJsonObject{{"alarmType", "FaceInfo"}, {"Id", -1}, {"GrpId", -1}, {"Image2", base64}});
        const struct {
            const char *what;
            QWidget *w;
        } shown[] = {{"picture tile", &tile}, {"face tile", &face}, {"extra face", &extra}, {"member tile", &person},
                     {"face alarm", &alarm}};
        for (const auto &c : shown) {
            c.w->show();
            const QImage shot = c.w->grab().toImage();
            EXPECT_GT(pixelsNear(shot, shot.rect(), QColor(Qt::red)), 200) << c.what;
        }
    }
}

// Goes through the life of a strip of face tiles, then of head pictures. Each step continues from
// the tiles left by the one before, so the counts depend on the order.
TEST(FaceStripTest, FaceTilesAreAddedOnceNumberedCheckedReadBackAndRemoved)
{
    const QString pic = QString::fromLatin1(pngBytes().toBase64());
    const QJsonObject a{{"Id", 1}, {"FaceImage", pic}, {"bFaceImage", true}};
    const QJsonObject b{{"SnapId", 7}, {"Image1", pic}};
    const QJsonObject c{{"Id", 3}, {"Image1", "%%%"}};
    bvPicSelwidget strip;
    QSignalSpy changed(&strip, &bvPicSelwidget::CurPicSel);
    // With true the call replaces what is shown, with false it adds to it. In the second call a is
    // recognised and skipped, which makes c number 3, not 4.
    strip.AddPicWidget({a, b}, true);
    strip.AddPicWidget({a, c}, false);  // a is shown already
    const QList<BvFaceImageWidget *> tiles = strip.faceTiles();
    ASSERT_EQ(tiles.size(), 3);
    QStringList titles;
    for (BvFaceImageWidget *t : tiles)
        titles << t->titleText();
    EXPECT_EQ(titles, (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(tiles.at(0)->picture()->hasPicture());
    EXPECT_TRUE(tiles.at(1)->picture()->hasPicture());
    EXPECT_FALSE(tiles.at(2)->picture()->hasPicture());
    QList<QJsonObject> sel;
    // New tiles start checked, so all three come back, as the very records that were put in. The
    // list is refilled and not added to: the same variable holds just a and c after the next call.
    strip.getSelPic(sel);
    EXPECT_EQ(sel, (QList<QJsonObject>{a, b, c}));
    tiles.at(1)->setChkState(false);  // a tile of the replacing call reports its change
    EXPECT_EQ(changed.count(), 1);
    strip.getSelPic(sel);
    EXPECT_EQ(sel, (QList<QJsonObject>{a, c}));

    // Removal by Id, by SnapId when the record has no Id, then the checked ones.
    strip.delPicById(QJsonObject{{"Id", 3}});
    strip.delPicById(QJsonObject{{"SnapId", 7}});
    EXPECT_EQ(strip.faceTiles().size(), 1);
    // With nothing checked, removing the checked tiles must remove none; then with everything
    // checked the strip becomes empty.
    strip.selPic(false);
    strip.delSelPic();
    EXPECT_EQ(strip.faceTiles().size(), 1);
    strip.selPic(true);
    strip.delSelPic();
    EXPECT_TRUE(strip.faceTiles().isEmpty());

    // Head pictures: numbered with the name, the id value kept; the single add takes the second
    // of several records.
    const QJsonObject p1{{"Id", 11}, {"Name", "Ana"}, {"Image1", pic}}, p2{{"Id", 12}, {"FaceImage", pic}};
    // The title is the number followed directly by the name, so the first is "1Ana" and the one
    // without a name is "2". Either "Image1" or "FaceImage" may supply the picture.
    strip.AddHeadPicByMore({p1, p2});
    titles.clear();
    for (BvFaceImageWidget *t : strip.faceTiles())
        titles << t->titleText();
    EXPECT_EQ(titles, (QStringList{"1Ana", "2"}));
    EXPECT_EQ(strip.faceTiles().at(1)->m_id, QVariant(12));
    EXPECT_TRUE(strip.faceTiles().at(1)->picture()->hasPicture());
    QSignalSpy head(&strip, &bvPicSelwidget::HeadPicSelReq);
    // Both tiles start checked, so the call with id 11 unchecks the first and reports it once.
    strip.setChkStatus(QVariant(11));
    EXPECT_FALSE(strip.faceTiles().at(0)->isSel());
    EXPECT_EQ(head.count(), 1);
    // Given p1 and a record with Id 13, the second is the one added, as tile 3. A list with p1
    // alone adds nothing, since it is already there.
    strip.AddHeadPicBySingle({p1, QJsonObject{{"Id", 13}, {"Image1", pic}}});
    EXPECT_EQ(strip.faceTiles().size(), 3);
    EXPECT_EQ(strip.faceTiles().at(2)->titleText(), "3");
    strip.AddHeadPicBySingle({p1});  // shown already
    EXPECT_EQ(strip.faceTiles().size(), 3);
    // The highlight belongs to one tile at a time: marking the third has to clear the second. It
    // is separate from the check state used for reading back.
    strip.SetSelPicEffect(strip.faceTiles().at(1));
    EXPECT_TRUE(strip.faceTiles().at(1)->isSelectRes());
    strip.SetSelPicEffect(strip.faceTiles().at(2));
    EXPECT_FALSE(strip.faceTiles().at(1)->isSelectRes());
}

// Tiles taken out of the strip, then more added: no two tiles share a number, and every checked
// tile is read back, by number.
TEST(FaceStripTest, NumbersStayUniqueAfterRemovalsAndEveryCheckedPictureIsReadBack)
{
    const QString pic = QString::fromLatin1(pngBytes().toBase64());
    const auto rec = [&pic](int id) { return QJsonObject{{"Id", id}, {"Image1", pic}}; };
    // Unchecks all tiles and checks one, so that the following delSelPic removes that tile alone.
    // The others stay unchecked, which is why the steps call selPic(true) afterwards.
    const auto checkOnly = [](bvPicSelwidget &s, int row) {
        s.selPic(false);
        s.faceTiles().at(row)->setChkState(true);
    };
    const struct {
        const char *what;
        std::function<void(bvPicSelwidget &)> steps;
        QStringList titles;
        QList<int> chosen;  // ids of getSelPic, in order
    } cases[] = {
        {"first of three removed by id, one added",
         [&](bvPicSelwidget &s) {
             // Tiles keep their numbers when another is removed, so 2 and 3 remain and the new one
             // gets 4. Counting the tiles would give 2 + 1 = 3, a number already taken.
             s.AddPicWidget({rec(1), rec(2), rec(3)}, false);
             s.delPicById(rec(1));
             s.AddPicWidget({rec(4)}, false);
         },
         {"2", "3", "4"}, {2, 3, 4}},
        {"middle one removed as the checked one, two added one by one",
         [&](bvPicSelwidget &s) {
             // Removing number 2 leaves a gap that is not filled: the next two get 4 and 5, each
             // one above the highest present.
             s.AddPicWidget({rec(1), rec(2), rec(3)}, false);
             checkOnly(s, 1);
             s.delSelPic();
             s.selPic(true);
             s.AddPicWidget({rec(4)}, false);
             s.AddPicWidget({rec(5)}, false);
         },
         {"1", "3", "4", "5"}, {1, 3, 4, 5}},
        {"last removed by its record, one added",
         [&](bvPicSelwidget &s) {
             // With the last tile gone the highest number left is 1, so 2 is given out again.
             // Numbers are unique among the tiles shown, not over the life of the strip.
             s.AddPicWidget({rec(1), rec(2)}, false);
             s.delSelPic(rec(2));
             s.AddPicWidget({rec(3)}, false);
         },
         {"1", "2"}, {1, 3}},
        {"a replacing add numbers from 1 again",
         [&](bvPicSelwidget &s) {
             // A replacing call forgets the earlier tiles, so records 2 and 3 become numbers 1 and
             // 2 although they were shown before under other numbers.
             s.AddPicWidget({rec(1), rec(2), rec(3)}, false);
             s.delPicById(rec(1));
             s.AddPicWidget({rec(2), rec(3)}, true);
         },
         {"1", "2"}, {2, 3}},
        {"head pictures: first of three removed, a single one added",
         [&](bvPicSelwidget &s) {
             // Head pictures follow the same numbering, also when added through the single call,
             // which here gets a list of one record and uses that one.
             s.AddHeadPicByMore({rec(1), rec(2), rec(3)});
             checkOnly(s, 0);
             s.delSelPic();
             s.selPic(true);
             s.AddHeadPicBySingle({rec(4)});
         },
         {"2", "3", "4"}, {2, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bvPicSelwidget strip;
        c.steps(strip);
        QStringList titles;
        QSet<int> numbers;
        for (BvFaceImageWidget *t : strip.faceTiles()) {
            titles << t->titleText();
            numbers << t->m_nNum;
        }
        EXPECT_EQ(titles, c.titles);
        // A set drops repeated values, so equal sizes mean that no two tiles share a number. It
        // checks the stored number, while the titles above check the text shown.
        EXPECT_EQ(numbers.size(), strip.faceTiles().size());
        QList<QJsonObject> sel;
        strip.getSelPic(sel);
        QList<int> ids;
        for (const QJsonObject &o : qAsConst(sel))
            ids << o.value("Id").toInt();
        // Compares the ids in order, so a checked picture that is lost, repeated or read back out
        // of sequence fails the case.
        EXPECT_EQ(ids, c.chosen);
    }
}

}  // namespace face_config_test
