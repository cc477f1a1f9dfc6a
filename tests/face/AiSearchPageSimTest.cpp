// The AI search page against the simulator's AI backend, headless: two devices (one over the
// face-parameter channel, one over the HTTP API) with two channels ticked; the last hour's count
// per tab, 30 tiles a page newest first, Next and Last, a tile's details, comparison with a local
// JPEG, the human and vehicle search by type, and a refusal that releases the page.
#include "FaceSimFixture.h"

#include "aisearch/BvFaceID.h"
#include "base/XmlLanguage.h"
#include "common/NodeTestServices.h"
#include "common/TreeRows.h"
#include "face/FaceRecords.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/BvAttributesWidget.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/BvExportFacePicDlg.h"
#include "faceui/BvFaceDevBtn.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/bvAttendanceFaceImageWidget.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "faceui/BvFacePlaybackWidget.h"
#include "faceui/BvSearchPicWidget.h"
#include "faceui/GroupWidget.h"
#include "faceui/SelChannelWidget.h"
#include "faceui/SelDevFacePicDialog.h"
#include "faceui/bvPicSelwidget.h"
#include "database/bvDbRows.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/PreviewDevList.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/datetime/BvDateTimeEdit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QJsonDocument>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTest>
#include <QMenu>

#include <algorithm>
#include <climits>

namespace face_client_sim_test {

class AiSearchPageSimTest : public FaceClientSimTest
{
protected:
    void SetUp() override
    {
        FaceClientSimTest::SetUp();
        zone = std::make_unique<bvtest::ScopedZone>("UTC");
        PlaybackEnv::seams().toast = [this](int id) { toasts.append(id); };
        BvFaceID::checkedSeam() = [this](bool) {
            QList<bvChannelData *> out;
            for (auto &c : channels)
                out << c.get();
            return out;
        };
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            for (DeviceIteminfo *d : devices)
                if (quint64(d->ID) == id)
                    return d;
            return nullptr;
        };
    }
    void TearDown() override
    {
        pages.clear();
        BvFaceID::checkedSeam() = nullptr;
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        bvtest::resetNodeServices();
        channels.clear();
        zone.reset();
        FaceClientSimTest::TearDown();
    }
    void tick(DeviceIteminfo *d, int chNo)
    {
        auto c = std::make_unique<bvChannelData>();
        c->m_deviceID = quint64(d->ID);
        c->m_chNo = quint64(chNo);
        channels.push_back(std::move(c));
    }
    BvFaceID *page(bool face)
    {
        pages.push_back(std::make_unique<BvFaceID>(face, nullptr));
        BvFaceID *p = pages.back().get();
        p->createFaceDevBtnRsp(face);
        const QDateTime now = QDateTime::currentDateTime();
        p->setTimeRange(now.addSecs(-3600), now);
        return p;
    }
    bool settled(BvFaceID *p, int tiles)
    {
        return waitFor([&] { return !p->isWaiting() && p->grid()->faceTiles().size() == tiles; }, 30000);
    }
    static QList<quint32> times(BvFaceID *p)
    {
        QList<quint32> out;
        for (BvFaceImageWidget *i : p->grid()->faceTiles())
            out << quint32(p->grid()->recordOf(i).value("StartTime").toVariant().toULongLong());
        return out;
    }
    static void press(BvFaceID *p, const char *text)
    {
        for (QToolButton *b : p->findChildren<QToolButton *>())
            if (b->text() == QLatin1String(text) || b->objectName() == QLatin1String(text)) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << text;
    }

    // The pickers' two recorders, one on each road, with snapped faces of the last hour: through
    // the channel, and through the HTTP API with face operations.
    void pickerDevices(bvtest::DevSim &viaChannel, bvtest::DevSim &viaHttp, DeviceIteminfo *&a, DeviceIteminfo *&b)
    {
        const QStringList ai{"--ai-faces", "40/h", "--ai-seed", "5"};
        a = channelDevice(viaChannel, ai);
        b = a ? webDevice(viaHttp, ai + QStringList{"--face-ops"}) : nullptr;
    }

    std::unique_ptr<bvtest::ScopedZone> zone;
    std::vector<std::unique_ptr<bvChannelData>> channels;
    std::vector<std::unique_ptr<BvFaceID>> pages;
};

TEST_F(AiSearchPageSimTest, TheLastHourPagesNewestFirstWithDetailsAndComparison)
{
    bvtest::DevSim viaChannel, viaHttp;
    const QStringList ai{"--ai-faces", "50/h", "--ai-seed", "3"};
    DeviceIteminfo *a = channelDevice(viaChannel, ai);
    ASSERT_NE(a, nullptr);
    DeviceIteminfo *b = webDevice(viaHttp, ai);
    ASSERT_NE(b, nullptr);
    for (DeviceIteminfo *d : {a, b}) {
        tick(d, 0);
        tick(d, 1);
    }
    BvFaceID *p = page(true);
    ASSERT_EQ(p->tabs().size(), 2);
    // Oldest first at the start; chosen before any search, newest first takes effect with it.
    EXPECT_EQ(p->sortBox()->currentData().toInt(), 0);
    p->sortBox()->setCurrentIndex(1);
    p->OnSearchBtnClick();
    ASSERT_TRUE(settled(p, 30));
    ASSERT_TRUE(waitFor([&] { return p->tabs().at(1)->text().startsWith("side["); }));
    const int count = p->faceInfo(a).allPics.size();
    EXPECT_GE(count, 80) << "50 an hour on two channels";
    EXPECT_EQ(p->tabs().at(0)->text(), QStringLiteral("front[%1]").arg(count));
    EXPECT_EQ(p->pageCount(), FaceRecords::pageCount(count));
    EXPECT_EQ(p->curPage(), 1);

    // Newest first: the first tile is the latest capture of all, and the page runs backwards.
    quint32 latest = 0;
    for (const QJsonValue &r : p->faceInfo(a).allPics)
        latest = qMax(latest, quint32(r.toObject().value("StartTime").toVariant().toULongLong()));
    QList<quint32> shown = times(p);
    EXPECT_EQ(shown.first(), latest);
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    for (BvFaceImageWidget *i : p->grid()->faceTiles())
        EXPECT_TRUE(i->picture()->hasPicture()) << "every tile shown has its picture";

    press(p, "m_pBtnNext");
    ASSERT_TRUE(settled(p, 30));
    EXPECT_EQ(p->curPage(), 2);
    // Two channels can capture in the same second, so the page border may hold a tie.
    EXPECT_LE(times(p).first(), shown.last());
    press(p, "m_pBtnLast");
    ASSERT_TRUE(settled(p, 30)) << "the last page repeats items of the one before";
    EXPECT_EQ(p->curPage(), p->pageCount());

    // A tile's details.
    BvFaceImageWidget *tile = p->grid()->faceTiles().at(3);
    p->picClickRsp(tile->m_id);
    EXPECT_TRUE(p->detailText().startsWith(QStringLiteral("front|CH"))) << p->detailText().toStdString();
    EXPECT_TRUE(p->detailText().contains(tile->getTitleText()));
    EXPECT_EQ(p->infoStacked()->currentWidget()->objectName(), "m_pFaceInfo");
    // The small player is set to the capture's channel and time, ready to play.
    ASSERT_NE(p->player()->channel(), nullptr);
    EXPECT_EQ(int(p->player()->channel()->m_chNo), p->grid()->recordOf(tile).value("Chn").toInt());
    EXPECT_EQ(p->player()->beginTime().toSecsSinceEpoch(), p->grid()->recordOf(tile).value("StartTime").toVariant().toLongLong());
    EXPECT_TRUE(p->player()->playButton()->isEnabled());

    // The other tab's device answered over the HTTP API; its page shows on a switch.
    p->tabs().at(1)->btnClicked();
    ASSERT_TRUE(settled(p, 30));
    EXPECT_EQ(p->currentDevice(), b);

    // A local JPEG as compare picture, uploaded to both devices; the comparison finds matches.
    QTemporaryDir dir;
    QImage img(96, 112, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString jpeg = dir.filePath("me.jpg");
    ASSERT_TRUE(img.save(jpeg, "JPEG"));
    QSignalSpy answersA(FaceOperateObj::ofDevice(a), &FaceOperateObj::FaceID_Req);
    QSignalSpy answersB(FaceOperateObj::ofDevice(b), &FaceOperateObj::FaceID_Req);
    // Under load a picture answer of the pages before can still come in: only the upload's count.
    const auto msgIds = [](const QSignalSpy &spy) {
        QStringList ids;
        for (const QList<QVariant> &args : spy)
            ids << args.at(0).toJsonObject().value("data").toObject().value("MsgId").toString();
        return ids;
    };
    const QString upload = QStringLiteral("FaceID_Add_ComparePic_VMS");
    EXPECT_FALSE(p->deleteButton()->isEnabled()) << "nothing to take out yet";
    // One to thirty files: none or 31 are refused with the reason, and nothing is sent.
    for (int n : {0, 31}) {
        toasts.clear();
        EXPECT_FALSE(p->addComparePictureFiles(QVector<QString>(n, jpeg).toList()));
        EXPECT_EQ(toasts, QList<int>{1861}) << n;
    }
    EXPECT_FALSE(p->isWaiting());
    toasts.clear();
    ASSERT_TRUE(p->addComparePictureFiles({jpeg, dir.filePath("missing.jpg")}));
    // Both devices answer the upload; the second's picture (the same MD5) is held already.
    ASSERT_TRUE(waitFor([&] {
        return msgIds(answersA).count(upload) == 1 && msgIds(answersB).count(upload) == 1 && !p->isWaiting();
    })) << "answers " << msgIds(answersA).join(',').toStdString() << " and " << msgIds(answersB).join(',').toStdString()
        << ", waiting " << p->isWaiting();
    EXPECT_EQ(p->compareStrip()->count(), 1);
    QToolButton *minus = p->deleteButton();
    EXPECT_TRUE(minus->isEnabled()) << "a checked compare picture can be taken out";
    // A picture the device holds already offers no sending again.
    const int before = msgIds(p->currentDevice() == a ? answersA : answersB).count(upload);
    QTest::mousePress(p->compareStrip()->tiles().first(), Qt::RightButton);
    p->compareStrip()->uploadMenu()->actions().first()->trigger();
    EXPECT_FALSE(p->isWaiting());
    QTest::qWait(300);
    EXPECT_EQ(msgIds(p->currentDevice() == a ? answersA : answersB).count(upload), before);
    p->setSimilarity(70);
    p->OnSearchBtnClick();
    ASSERT_TRUE(waitFor([&] {
        return !p->isWaiting() && !p->grid()->faceTiles().isEmpty()
               && p->grid()->recordOf(p->grid()->faceTiles().first()).contains("Similarity");
    }, 30000));
    for (BvFaceImageWidget *i : p->grid()->faceTiles()) {
        EXPECT_TRUE(i->similarityLabel()->text().endsWith('%'));
        EXPECT_GE(p->grid()->recordOf(i).value("Similarity").toInt(), 70);
    }
    EXPECT_EQ(FaceOperateObj::s_SearchType, 1);

    // A quick comparison of one capture: compared at once, nothing uploaded, the strip as it was.
    const int uploads = msgIds(answersA).count(upload) + msgIds(answersB).count(upload);
    const int held = p->compareStrip()->count();
    p->QuickCompareRsp(p->grid()->faceTiles().first()->m_id);
    EXPECT_TRUE(p->isWaiting());
    ASSERT_TRUE(waitFor([&] {
        return !p->isWaiting() && !p->grid()->faceTiles().isEmpty()
               && p->grid()->recordOf(p->grid()->faceTiles().first()).contains("Similarity");
    }, 30000));
    EXPECT_EQ(p->compareStrip()->count(), held);
    EXPECT_EQ(msgIds(answersA).count(upload) + msgIds(answersB).count(upload), uploads);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.first();
}

TEST_F(AiSearchPageSimTest, ObjectsByTypeAndARefusalReleasesThePage)
{
    bvtest::DevSim viaHttp;
    DeviceIteminfo *b = webDevice(viaHttp, {"--ai-objects", "120/h", "--ai-faces", "20"});
    ASSERT_NE(b, nullptr);
    tick(b, 0);
    BvFaceID *objects = page(false);
    BvFaceID *faces = page(true);  // a second page on the same device takes nothing of the first's
    objects->setObjectKinds(true, false, 1);
    objects->OnHVSearchBtnClick();
    ASSERT_TRUE(waitFor([&] { return !objects->isWaiting() && !objects->grid()->faceTiles().isEmpty(); }, 30000));
    for (const QJsonObject &r : objects->hvInfo(b).pagePics)
        EXPECT_EQ(r.value("Type").toInt(), 3) << "human, perimeter intrusion";
    // An object's details: its capture id and its kind.
    BvFaceImageWidget *first = objects->grid()->faceTiles().first();
    objects->picClickRsp(first->m_id);
    const QStringList detail = objects->detailText().split('|');
    ASSERT_EQ(detail.size(), 5);
    EXPECT_EQ(detail.at(3), QString::number(objects->grid()->recordOf(first).value("SnapId").toVariant().toLongLong()));
    EXPECT_EQ(detail.at(4), LoadStringFromID(1414));
    EXPECT_EQ(objects->infoStacked()->currentWidget()->objectName(), "m_pHumanInfo");
    // Neither kind ticked: the reason, and the grid and the shown object's details go together.
    objects->setObjectKinds(false, false, 1);
    toasts.clear();
    objects->OnHVSearchBtnClick();
    EXPECT_EQ(toasts, QList<int>{1426});
    EXPECT_TRUE(objects->grid()->faceTiles().isEmpty());
    EXPECT_EQ(objects->detailText(), QStringLiteral("||||"));
    objects->setObjectKinds(true, false, 1);
    objects->OnHVSearchBtnClick();
    ASSERT_TRUE(waitFor([&] { return !objects->isWaiting() && !objects->grid()->faceTiles().isEmpty(); }, 30000));
    EXPECT_TRUE(faces->grid()->faceTiles().isEmpty());
    EXPECT_TRUE(faces->faceInfo(b).allPics.isEmpty());

    faces->OnSearchBtnClick();
    ASSERT_TRUE(waitFor([&] { return !faces->isWaiting() && !faces->grid()->faceTiles().isEmpty(); }, 30000));
    EXPECT_TRUE(objects->hvInfo(b).allPics.size() > 0) << "the object page keeps its results";

    // Failures, refused and unreadable: the text, and the last search's results leave the page.
    for (const char *fault : {"result=1", "nonjson"}) {
        SCOPED_TRACE(fault);
        faces->OnSearchBtnClick();
        ASSERT_TRUE(waitFor([&] { return !faces->isWaiting() && !faces->grid()->faceTiles().isEmpty(); }, 30000));
        ASSERT_TRUE(viaHttp.control(QStringLiteral("ai-fault %1").arg(fault)));
        toasts.clear();
        faces->OnSearchBtnClick();
        ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }, 30000));
        EXPECT_TRUE(waitFor([&] { return !faces->isWaiting(); }));
        EXPECT_EQ(this->toasts, QList<int>{1312}) << "the client's failure text";
        EXPECT_TRUE(faces->findChildren<QPushButton *>().first()->isEnabled());
        EXPECT_TRUE(faces->grid()->faceTiles().isEmpty());
        EXPECT_TRUE(faces->faceInfo(b).allPics.isEmpty());
        EXPECT_EQ(faces->pageEdit()->text(), "0");
        ASSERT_TRUE(viaHttp.control("ai-fault none"));
    }

    // A start after the end is refused with its reason, on both pages; nothing goes out.
    const int asked = viaHttp.lines().filter("ai-request").size();
    const QDateTime now = QDateTime::currentDateTime();
    for (BvFaceID *p : {faces, objects}) {
        p->setTimeRange(now, now.addSecs(-60));
        toasts.clear();
        if (p == faces)
            p->OnSearchBtnClick();
        else
            p->OnHVSearchBtnClick();
        EXPECT_EQ(toasts, QList<int>{1349});
        EXPECT_FALSE(p->isWaiting());
    }
    EXPECT_EQ(viaHttp.lines().filter("ai-request").size(), asked);
}

// An answer finds its device among the checked channels' devices: each device once, in the
// order of its first checked channel; a client of no checked device finds none.
TEST_F(AiSearchPageSimTest, TheCheckedChannelsGiveEachDeviceOnceInTheirOrder)
{
    bvtest::DevSim viaChannel, viaHttp;
    DeviceIteminfo *a = channelDevice(viaChannel, {"--ai-faces", "5/h"});
    DeviceIteminfo *b = webDevice(viaHttp, {"--ai-faces", "5/h"});
    ASSERT_TRUE(a && b);
    BvFaceID *p = page(true);
    tick(b, 1);
    tick(a, 1);
    tick(b, 2);
    QList<DeviceIteminfo *> found;
    p->Get_AllDeviceItemInfo(found, 0);
    EXPECT_EQ(found, (QList<DeviceIteminfo *>{b, a}));
    EXPECT_EQ(p->Get_DeviceItemInfo(FaceOperateObj::ofDevice(a), 0), a);
    EXPECT_EQ(p->Get_DeviceItemInfo(nullptr, 0), nullptr);
    channels.erase(channels.begin() + 1);  // a's channel unticked
    EXPECT_EQ(p->Get_DeviceItemInfo(FaceOperateObj::ofDevice(a), 0), nullptr);
}

TEST_F(AiSearchPageSimTest, AClosedTabTakesItsDeviceOutOfTheTreeAndOutOfLaterSearches)
{
    bvtest::DevSim viaChannel, viaHttp;
    DeviceIteminfo *a = channelDevice(viaChannel, {"--ai-faces", "50/h"});
    DeviceIteminfo *b = webDevice(viaHttp, {"--ai-faces", "50/h"});
    ASSERT_TRUE(a && b);
    a->GroupID = 10;
    b->GroupID = 20;
    // The device tree with both devices' channels ticked on the face page.
    bvTreeModel tree;
    tree.hooks().toast = [](int) {};
    const auto channel = [](quint64 id, quint64 grp, qint64 dev, quint64 no) {
        return bvtest::channelRow(id, grp, quint64(dev), no, QString::number(id));
    };
    ASSERT_TRUE(bvtest::buildTree(tree,
                                  {bvtest::groupRow(1, "1", 0), bvtest::groupRow(2, "2", 0, 2), bvtest::groupRow(10, "10", 1),
                                   bvtest::groupRow(20, "20", 1)},
                                  {channel(1000, 10, a->ID, 0), channel(1001, 10, a->ID, 1), channel(2000, 20, b->ID, 0),
                                   channel(2001, 20, b->ID, 1)}));
    for (quint64 g : {10, 20}) {
        tree.getGroupByGrpID(g)->m_offline = 0;
        ASSERT_TRUE(tree.setData(tree.getModelIndex(tree.getGroupByGrpID(g)), Qt::Checked, FaceCheckRole));
    }
    ASSERT_EQ(tree.faceCheckList().size(), 4);
    bvTreeServices::setTreeModel(&tree);
    BvFaceID::checkedSeam() = nullptr;

    BvFaceID *p = page(true);
    ASSERT_EQ(p->tabs().size(), 2);
    emit p->tabs().at(1)->closeTabReq();
    ASSERT_EQ(p->tabs().size(), 1);
    EXPECT_EQ(tree.getGroupByGrpID(20)->checkState(FaceCheckRole), int(Qt::Unchecked));
    EXPECT_EQ(tree.getGroupByGrpID(10)->checkState(FaceCheckRole), int(Qt::Checked));
    ASSERT_EQ(tree.faceCheckList().size(), 2);
    for (bvChannelData *c : tree.faceCheckList())
        EXPECT_EQ(c->m_deviceID, quint64(a->ID));

    // The next search goes to the device left only.
    const int asked = viaHttp.lines().filter("ai-request").size();
    p->OnSearchBtnClick();
    ASSERT_TRUE(settled(p, 30));
    EXPECT_EQ(p->tabs().size(), 1);
    EXPECT_EQ(viaHttp.lines().filter("ai-request").size(), asked);
    pages.clear();
    bvTreeServices::setTreeModel(nullptr);
}

// Unticking a device's channels rebuilds the tabs: the shown device's results, details and
// pager leave with its tab and the first tab left shows its own device's results; unticking a
// device that is not shown leaves the shown results as they were.
TEST_F(AiSearchPageSimTest, UntickingTheShownDeviceTakesItsResultsAwayWithItsTab)
{
    bvtest::DevSim viaChannel, viaHttp;
    DeviceIteminfo *a = channelDevice(viaChannel, {"--ai-faces", "50/h", "--ai-seed", "3"});
    DeviceIteminfo *b = webDevice(viaHttp, {"--ai-faces", "50/h", "--ai-seed", "7"});
    ASSERT_TRUE(a && b);
    const auto shownRecords = [](BvFaceID *p) {
        QSet<QString> out;
        for (BvFaceImageWidget *i : p->grid()->faceTiles())
            out << QString::fromUtf8(QJsonDocument(p->grid()->recordOf(i)).toJson(QJsonDocument::Compact));
        return out;
    };
    const auto pageOf = [](const QList<QJsonObject> &records) {
        QSet<QString> out;
        for (const QJsonObject &r : records)
            out << QString::fromUtf8(QJsonDocument(r).toJson(QJsonDocument::Compact));
        return out;
    };
    const auto untick = [this](DeviceIteminfo *d) {
        channels.erase(std::remove_if(channels.begin(), channels.end(),
                                      [d](const std::unique_ptr<bvChannelData> &c) { return c->m_deviceID == quint64(d->ID); }),
                       channels.end());
    };
    const auto searched = [&](BvFaceID *p) {
        p->OnSearchBtnClick();
        return settled(p, 30) && waitFor([&] { return p->faceInfo(b).pagePics.size() == 30; }, 30000);
    };

    const struct {
        const char *name;
        bool untickShown;  // a's channels (shown) or b's (not shown)
    } cases[] = {{"shown device unticked", true}, {"other device unticked", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        channels.clear();
        for (DeviceIteminfo *d : {a, b}) {
            tick(d, 0);
            tick(d, 1);
        }
        BvFaceID *p = page(true);
        ASSERT_TRUE(searched(p));
        ASSERT_EQ(p->currentDevice(), a);
        press(p, "m_pBtnNext");
        ASSERT_TRUE(settled(p, 30));
        ASSERT_EQ(p->curPage(), 2);
        p->picClickRsp(p->grid()->faceTiles().first()->m_id);
        ASSERT_NE(p->detailText(), QStringLiteral("|||"));
        const QSet<QString> aPage = shownRecords(p);

        untick(c.untickShown ? a : b);
        p->createFaceDevBtnRsp(true);
        ASSERT_EQ(p->tabs().size(), 1);
        if (!c.untickShown) {
            EXPECT_EQ(p->currentDevice(), a);
            EXPECT_EQ(shownRecords(p), aPage) << "the shown results stay";
            EXPECT_NE(p->detailText(), QStringLiteral("|||"));
            EXPECT_EQ(p->curPage(), 2);
            continue;
        }
        EXPECT_EQ(p->currentDevice(), b);
        EXPECT_TRUE(p->tabs().first()->isSelected());
        EXPECT_EQ(p->detailText(), QStringLiteral("|||")) << "a's capture leaves the details";
        EXPECT_FALSE(p->player()->playButton()->isEnabled());
        const int bCount = p->faceInfo(b).allPics.size();
        EXPECT_EQ(p->pageCount(), FaceRecords::pageCount(bCount)) << "the pager counts b's results";
        EXPECT_EQ(p->pageLabel()->text(), QStringLiteral("/%1").arg(FaceRecords::pageCount(bCount)));
        EXPECT_EQ(p->pageEdit()->text(), "1");
        ASSERT_TRUE(settled(p, 30));
        EXPECT_EQ(shownRecords(p), pageOf(p->faceInfo(b).pagePics)) << "the tiles are b's";
        EXPECT_NE(shownRecords(p), aPage);
        // A tile is b's capture: its click shows b's details; paging asks b.
        p->picClickRsp(p->grid()->faceTiles().first()->m_id);
        EXPECT_TRUE(p->detailText().startsWith(QStringLiteral("side|CH"))) << p->detailText().toStdString();
        const int asked = viaHttp.lines().filter("ai-request").size();
        press(p, "m_pBtnNext");
        ASSERT_TRUE(settled(p, 30));
        EXPECT_EQ(p->curPage(), 2);
        EXPECT_GT(viaHttp.lines().filter("ai-request").size(), asked);

        // Nothing ticked: no tab, no results, the pager at its start, and the group button says why.
        untick(b);
        p->createFaceDevBtnRsp(true);
        EXPECT_TRUE(p->tabs().isEmpty());
        EXPECT_TRUE(p->grid()->faceTiles().isEmpty());
        EXPECT_EQ(p->detailText(), QStringLiteral("|||"));
        EXPECT_EQ(p->pageEdit()->text(), "1");
        EXPECT_EQ(p->pageLabel()->text(), "/1");
        toasts.clear();
        p->OnAlarmGrpClick();
        EXPECT_EQ(toasts, QList<int>{642});
    }
}

// A search that finds nothing, faces and objects alike: the tab counts 0, the grid is empty,
// "No data found" (not the failure text) says so and the pager stands on page 1 of 1 (the search
// went well: no page 0).
TEST_F(AiSearchPageSimTest, ASearchThatFindsNothingLeavesThePagerOnItsOnlyPage)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = webDevice(sim, {"--ai-faces", "60/h", "--ai-objects", "60/h"});
    ASSERT_NE(d, nullptr);
    tick(d, 0);
    for (bool face : {true, false}) {
        SCOPED_TRACE(face ? "faces" : "objects");
        BvFaceID *p = page(face);
        const auto search = [&] {
            toasts.clear();
            if (face)
                p->OnSearchBtnClick();
            else
                p->OnHVSearchBtnClick();
        };
        search();
        ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && !p->grid()->faceTiles().isEmpty(); }, 30000))
            << "the last hour has captures";
        const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
        p->setTimeRange(longAgo, longAgo.addSecs(3600));
        search();
        ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty() && !p->isWaiting(); }, 30000));
        EXPECT_EQ(toasts, QList<int>{BvFaceID::kNothingFoundText});
        EXPECT_EQ(p->tabs().first()->text(), QStringLiteral("side[0]"));
        EXPECT_TRUE(p->grid()->faceTiles().isEmpty());
        EXPECT_EQ(p->pageEdit()->text(), "1");
        EXPECT_EQ(p->pageLabel()->text(), "/1");
        EXPECT_EQ(p->pageCount(), 1);
        EXPECT_TRUE(face ? p->faceInfo(d).allPics.isEmpty() : p->hvInfo(d).allPics.isEmpty())
            << "the earlier search's results are not kept as if found now";
    }
}

TEST_F(AiSearchPageSimTest, AttributesNarrowTheSearchAndCheckedResultsExportAsPictureFiles)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = webDevice(sim, {"--ai-faces", "60/h", "--ai-seed", "5"});
    ASSERT_NE(d, nullptr);
    tick(d, 0);
    tick(d, 1);
    BvFaceID *p = page(true);
    p->OnSearchBtnClick();
    ASSERT_TRUE(settled(p, 30));
    const int all = p->faceInfo(d).allPics.size();

    // Gender "Male" only: fewer results, each of them male.
    p->attributes()->options(BvAttributesWidget::Gender).at(0)->setChecked(true);
    p->OnSearchBtnClick();
    ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && p->faceInfo(d).allPics.size() < all; }, 30000));
    ASSERT_TRUE(settled(p, 30));
    for (BvFaceImageWidget *i : p->grid()->faceTiles())
        EXPECT_EQ(p->grid()->recordOf(i).value("Gender").toInt(-1), 0);
    EXPECT_GT(p->faceInfo(d).allPics.size(), 0);

    // Select-all follows the tiles: all, then one taken out.
    QList<BvExportFacePicDlg *> runs;
    BvFaceID::exportRunner() = [&](BvExportFacePicDlg *dlg) { runs << dlg; };
    p->OnExportClick();
    EXPECT_TRUE(runs.isEmpty()) << "nothing checked, no dialog";
    EXPECT_EQ(toasts.value(toasts.size() - 1), 1232);
    p->resultsCheckAll()->click();
    QList<QJsonObject> checked;
    p->grid()->getSelPic(checked);
    EXPECT_EQ(checked.size(), 30);
    EXPECT_EQ(p->resultsCheckAll()->checkState(), Qt::Checked);
    p->grid()->faceTiles().first()->setChkState(false);
    EXPECT_EQ(p->resultsCheckAll()->checkState(), Qt::PartiallyChecked);

    p->OnExportClick();
    ASSERT_EQ(runs.size(), 1);
    std::unique_ptr<BvExportFacePicDlg> dlg(runs.first());
    // Through the dialog's buttons: a name without a picture extension is refused with the
    // reason and writes nothing; then one name chosen: the first picture under it, the others
    // with "_1" to "_28".
    QTemporaryDir dir;
    QSignalSpy done(dlg.get(), &BvExportFacePicDlg::exportDone);
    QList<int> told;
    BvExportFacePicDlg::toastHook() = [&told](int id, const QString &) { told << id; };
    QString answer = dir.filePath("faces");
    const auto savedChooser = BvExportFacePicDlg::saveNameHook();
    BvExportFacePicDlg::saveNameHook() = [&answer](QWidget *) { return answer; };
    dlg->choosePathButton()->click();
    dlg->startButton()->click();
    EXPECT_EQ(told, (QList<int>{BvExportFacePicDlg::kUnusableNameText, 1766}));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    answer = dir.filePath("faces.jpg");
    dlg->choosePathButton()->click();
    told.clear();
    dlg->startButton()->click();
    ASSERT_TRUE(waitFor([&] { return done.count() == 1; }, 30000));
    EXPECT_EQ(told, QList<int>{0}) << "the path shown as the success";
    BvExportFacePicDlg::saveNameHook() = savedChooser;
    BvExportFacePicDlg::toastHook() = nullptr;
    EXPECT_EQ(done.at(0).at(0).toInt(), 0) << "all written";
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 29);
    EXPECT_TRUE(files.contains("faces.jpg"));
    EXPECT_TRUE(files.contains("faces_28.jpg"));
    QImage written(dir.filePath("faces_1.jpg"));
    EXPECT_FALSE(written.isNull()) << "the file is the picture";
    BvFaceID::exportRunner() = nullptr;

    // The checked results compared at once: uploaded (the device holds one picture for equal
    // ones), then the comparison's matches with their similarity.
    p->OnMCompareBtnClick();
    ASSERT_TRUE(waitFor([&] {
        return !p->isWaiting() && !p->grid()->faceTiles().isEmpty()
               && p->grid()->recordOf(p->grid()->faceTiles().first()).contains("Similarity");
    }, 30000));
    EXPECT_EQ(p->compareStrip()->count(), 1);
}

TEST_F(AiSearchPageSimTest, ChosenFaceGroupsFillTheCompareStripTwelveAPage)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = webDevice(sim, {"--ai-faces", "10/h", "--ai-persons", "30"});
    ASSERT_NE(d, nullptr);
    tick(d, 0);
    BvFaceID *p = page(true);
    ASSERT_EQ(p->currentDevice(), d);
    QList<int> offered;
    BvFaceID::groupDialogRunner() = [&](GroupWidget *w) {
        for (QCheckBox *b : w->boxes())
            offered << b->property("groupId").toInt();
        w->boxes().at(0)->setChecked(true);  // group 1: persons 1, 4, ... 28
        w->boxes().at(1)->setChecked(true);  // group 2: persons 2, 5, ... 29
        return 1;
    };
    // Groups never fetched: none to offer.
    p->OnAlarmGrpClick();
    EXPECT_EQ(toasts.value(toasts.size() - 1), 1296);
    EXPECT_TRUE(offered.isEmpty());

    shared->getGroupInfo(d, "FDGroup_getInitGroupConfig_VMS", FaceOperateObj::kInitGroupIndex);
    ASSERT_TRUE(waitFor([&] { return d->m_faceGroupsLoaded; }));
    p->OnAlarmGrpClick();
    EXPECT_EQ(offered, (QList<int>{1, 2, 3})) << "the stranger group is not offered";
    ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && p->compareStrip()->count() == 12; }));
    EXPECT_EQ(p->comparePictureCount(), 20);
    EXPECT_EQ(p->comparePageCount(), 2);
    QList<int> ids;
    for (bvAttendanceFaceImageWidget *t : p->compareStrip()->tiles())
        ids << p->compareStrip()->recordOf(t).value("Id").toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17})) << "the lowest ids first, in the order shown";

    // A click unchecks a picture; the select-all box and the delete button follow the strip's checks.
    QToolButton *minus = p->deleteButton();
    EXPECT_TRUE(minus->isEnabled());
    bvAttendanceFaceImageWidget *second = p->compareStrip()->tiles().at(1);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(second->isSel());
    EXPECT_TRUE(second->selectRes()) << "the clicked picture is outlined";

    // The second page fetches what it lacks, then shows it; back on page 1 the unchecked
    // picture is still unchecked.
    p->goToComparePage(2);
    ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && p->compareStrip()->count() == 8; }));
    EXPECT_EQ(p->comparePage(), 2);
    p->goToComparePage(3);
    EXPECT_EQ(p->comparePage(), 2) << "no third page";
    p->goToComparePage(1);
    ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && p->compareStrip()->count() == 12; }));
    QList<int> unchecked;
    for (bvAttendanceFaceImageWidget *t : p->compareStrip()->tiles())
        if (!t->isSel())
            unchecked << p->compareStrip()->recordOf(t).value("Id").toInt();
    EXPECT_EQ(unchecked, QList<int>{2});
    p->compareStrip()->setAllPicChkStates(false);
    EXPECT_FALSE(minus->isEnabled()) << "nothing checked, nothing to take out";
    QTest::mouseClick(p->compareStrip()->tiles().at(0), Qt::LeftButton);
    minus->click();
    EXPECT_EQ(p->comparePictureCount(), 19) << "the checked picture left the store";
    ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && p->compareStrip()->count() == 12; }));
    EXPECT_EQ(p->compareStrip()->recordOf(p->compareStrip()->tiles().at(0)).value("Id").toInt(), 2);

    // The choice is kept: the dialog opens with the same checks; cancelling changes nothing.
    QList<bool> checks;
    BvFaceID::groupDialogRunner() = [&](GroupWidget *w) {
        for (QCheckBox *b : w->boxes())
            checks << b->isChecked();
        return 0;
    };
    p->OnAlarmGrpClick();
    EXPECT_EQ(checks, (QList<bool>{true, true, false}));
    EXPECT_EQ(p->comparePictureCount(), 19);
    BvFaceID::groupDialogRunner() = nullptr;
}

}  // namespace face_client_sim_test

namespace face_client_sim_test {

// The device-picture picker on both roads: snapped faces of the last hour paged 30 at a time,
// checked tiles gathered in the strip (taken out again by unchecking or Cancel, read back after
// removals, OK only with a checked one), the library faces of a group with the chosen ones shown
// checked, and the chosen pictures uploaded as compare pictures by the add button.
TEST_F(AiSearchPageSimTest, DevicePicturesArePickedAndUploadedForComparison)
{
    bvtest::DevSim viaChannel, viaHttp;
    DeviceIteminfo *a = nullptr, *b = nullptr;
    pickerDevices(viaChannel, viaHttp, a, b);
    ASSERT_NE(b, nullptr);
    for (DeviceIteminfo *d : {a, b}) {
        d->ChannelNum = 2;
        tick(d, 0);
        tick(d, 1);
    }
    const auto settledPicker = [&](SelDevFacePicDialog &dlg, int tiles) {
        return waitFor([&] { return !dlg.isWaiting() && dlg.grid()->faceTiles().size() == tiles; }, 30000);
    };
    for (DeviceIteminfo *d : {a, b}) {
        SCOPED_TRACE(d->Name.toStdString());
        // One hour for both searches: the device's captures keep coming, and a slow run would
        // otherwise count a different hour than the dialog shows.
        const QDateTime end = QDateTime::currentDateTime().addSecs(-1);
        const int expected = searchLastHour(d, end).count;
        ASSERT_GT(expected, 30);
        SelDevFacePicDialog dlg(d);
        bvChannelData snapped;
        snapped.m_deviceID = quint64(d->ID);
        snapped.m_bSnappedFaces = true;
        dlg.doTreeItemClicked(&snapped);
        ASSERT_TRUE(waitFor([&] { return !dlg.isWaiting(); }, 30000));
        EXPECT_EQ(dlg.currentStackPage(), 1);
        EXPECT_EQ(dlg.channels()->list()->count(), 2);
        const char *pictures[] = {"faceID/first", "faceID/prev", "faceID/next", "faceID/last"};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(dlg.pageButton(i)->styleSheet().contains(QLatin1String(pictures[i]))) << pictures[i];
        dlg.channelsButton()->click();
        EXPECT_EQ(dlg.channels()->size(), QSize(dlg.channelsButton()->width(), 450));
        dlg.channels()->hide();
        // A start after the end: the reason, and nothing asked.
        dlg.startEdit()->setDateTime(end);
        dlg.endEdit()->setDateTime(end.addSecs(-3600));
        toasts.clear();
        dlg.OnSearchSnappedFaces();
        EXPECT_EQ(toasts, QList<int>{1349});
        EXPECT_FALSE(dlg.isWaiting());
        dlg.startEdit()->setDateTime(end.addSecs(-3600));
        dlg.endEdit()->setDateTime(end);
        dlg.OnSearchSnappedFaces();
        ASSERT_TRUE(settledPicker(dlg, 30));
        const int pages = (expected + 29) / 30;
        EXPECT_EQ(dlg.pageLabel()->text(), QStringLiteral("/%1").arg(pages));
        dlg.pageButton(3)->click();
        ASSERT_TRUE(settledPicker(dlg, expected - 30 * (pages - 1)));
        EXPECT_EQ(dlg.pageEdit()->text(), QString::number(pages));
        dlg.pageButton(2)->click();  // next on the last page does nothing
        EXPECT_FALSE(dlg.isWaiting());

        dlg.pageButton(0)->click();
        ASSERT_TRUE(settledPicker(dlg, 30));
        EXPECT_EQ(dlg.pageEdit()->text(), "1");

        // Checking copies a face to the strip, checked; unchecking takes that same face out, and a
        // face chosen after a removal is read back with the others.
        qRegisterMetaType<ResultType>("ResultType");
        QSignalSpy done(&dlg, &Widget_DialogBase::doneRequest);
        dlg.okButton()->click();
        EXPECT_EQ(done.count(), 0);  // nothing chosen
        const QList<BvFaceImageWidget *> tiles = dlg.grid()->faceTiles();
        for (int i : {0, 1, 2})
            tiles.at(i)->setChkState(true);
        tiles.at(1)->setChkState(false);
        tiles.at(3)->setChkState(true);
        const auto uuidOf = [&](int i) { return dlg.grid()->recordOf(tiles.at(i)).value("UUId"); };
        const auto chosenUUIds = [&] {
            QList<QJsonObject> out;
            bool flag = true;
            dlg.getSelPic(out, flag);
            QList<QJsonValue> ids;
            for (const QJsonObject &o : qAsConst(out))
                ids << o.value("UUId");
            return ids;
        };
        EXPECT_EQ(chosenUUIds(), (QList<QJsonValue>{uuidOf(0), uuidOf(2), uuidOf(3)}));
        // The strip's all box off: nothing checked, so OK and Cancel do nothing.
        dlg.stripSelectAll()->click();
        dlg.okButton()->click();
        dlg.cancelButton()->click();
        EXPECT_EQ(done.count(), 0);
        EXPECT_EQ(dlg.strip()->faceTiles().size(), 3);
        // Cancel takes the checked picture out of the strip and leaves the dialog open.
        dlg.strip()->faceTiles().at(1)->setChkState(true);
        dlg.cancelButton()->click();
        EXPECT_EQ(done.count(), 0);
        dlg.stripSelectAll()->click();
        EXPECT_EQ(chosenUUIds(), (QList<QJsonValue>{uuidOf(0), uuidOf(3)}));
        dlg.okButton()->click();
        ASSERT_EQ(done.count(), 1);
        EXPECT_EQ(done.at(0).at(0).toInt(), 1);

        // A face group's library faces; a face already in the strip comes checked.
        bvChannelData group;
        group.m_deviceID = quint64(d->ID);
        group.m_chNo = 1;
        dlg.doTreeItemClicked(&group);
        ASSERT_TRUE(waitFor([&] { return !dlg.isWaiting() && !dlg.grid()->faceTiles().isEmpty(); }, 30000));
        EXPECT_EQ(dlg.currentStackPage(), 0);
        dlg.grid()->faceTiles().at(0)->setChkState(true);
        dlg.doTreeItemClicked(&group);
        ASSERT_TRUE(waitFor([&] { return !dlg.isWaiting() && !dlg.grid()->faceTiles().isEmpty(); }, 30000));
        EXPECT_TRUE(dlg.grid()->faceTiles().at(0)->isSel());
        EXPECT_EQ(dlg.strip()->faceTiles().size(), 3);
        dlg.grid()->faceTiles().at(0)->setChkState(false);  // out of the strip by its "Id"
        EXPECT_EQ(dlg.strip()->faceTiles().size(), 2);
        dlg.grid()->faceTiles().at(0)->setChkState(true);
        QList<QJsonObject> chosen;
        bool flag = true;
        dlg.getSelPic(chosen, flag);
        ASSERT_EQ(chosen.size(), 3);
        EXPECT_TRUE(chosen.at(0).value("bFaceImage").toBool());
        EXPECT_FALSE(chosen.at(2).value("bFaceImage").toBool());
        EXPECT_TRUE(flag);
        EXPECT_FALSE(FaceRecords::decodePicture(chosen.at(2).value("Image1").toString()).isNull());

        // No channel ticked: text 626 and nothing asked.
        dlg.doTreeItemClicked(&snapped);
        ASSERT_TRUE(waitFor([&] { return !dlg.isWaiting(); }, 30000));
        dlg.channels()->setChkChannels({});
        toasts.clear();
        dlg.OnSearchSnappedFaces();
        EXPECT_EQ(toasts, QList<int>{626});
        EXPECT_FALSE(dlg.isWaiting());
        toasts.clear();
    }

    // The add button with the device source: the chosen pictures become compare pictures on both devices.
    BvFaceID *p = page(true);
    QList<QJsonObject> picked;
    {
        SelDevFacePicDialog dlg(a);
        bvChannelData snapped;
        snapped.m_deviceID = quint64(a->ID);
        snapped.m_bSnappedFaces = true;
        dlg.doTreeItemClicked(&snapped);
        ASSERT_TRUE(waitFor([&] { return !dlg.isWaiting() && !dlg.grid()->faceTiles().isEmpty(); }, 30000));
        dlg.grid()->faceTiles().at(0)->setChkState(true);
        // A library face too: the device keeps no feature with it.
        bvChannelData group;
        group.m_deviceID = quint64(a->ID);
        group.m_chNo = 1;
        dlg.doTreeItemClicked(&group);
        ASSERT_TRUE(waitFor([&] { return !dlg.isWaiting() && !dlg.grid()->faceTiles().isEmpty(); }, 30000));
        dlg.grid()->faceTiles().at(0)->setChkState(true);
        bool flag = false;
        dlg.getSelPic(picked, flag);
    }
    ASSERT_EQ(picked.size(), 2);
    ASSERT_FALSE(picked.at(1).contains("Feature"));
    int engineWhilePicking = -1;
    BvFaceID::sourceSeam() = [] { return int(AddOptionDialog::DeviceCapture); };
    BvFaceID::devicePickSeam() = [&](DeviceIteminfo *) {
        engineWhilePicking = FaceOperateObj::s_EngineType;
        return picked;
    };
    p->OnAddBtnClick();
    BvFaceID::sourceSeam() = nullptr;
    BvFaceID::devicePickSeam() = nullptr;
    EXPECT_EQ(engineWhilePicking, 1);
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && p->compareStrip()->count() == 2; }, 30000));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.first();
    // Both pictures went out with each upload, the library face's feature as null, never left out.
    const auto sent = [&](const char *feature) {
        const QString match = QStringLiteral("feature=%1").arg(QLatin1String(feature));
        return viaChannel.count("ai-compare-face", match) + viaHttp.count("ai-compare-face", match);
    };
    EXPECT_GE(sent("set"), 1);
    EXPECT_EQ(sent("null"), sent("set"));
    EXPECT_EQ(sent("absent"), 0);
}

// The picker's channel pop-up follows the device clicked in its tree: clicks on the same
// device's entries (its snapped faces again, one of its groups) keep the channels the user
// ticked; a click on another device lists that device's channels, all ticked, and so does the
// way back.
TEST_F(AiSearchPageSimTest, ThePickersChannelChecksStayUntilAnotherDeviceIsClicked)
{
    bvtest::DevSim viaChannel, viaHttp;
    DeviceIteminfo *a = nullptr, *b = nullptr;
    pickerDevices(viaChannel, viaHttp, a, b);
    ASSERT_NE(b, nullptr);
    a->ChannelNum = 3;
    b->ChannelNum = 2;
    bvTreeModel tree;
    tree.hooks().toast = [](int) {};
    tree.hooks().devices = [a, b] { return QList<DeviceIteminfo *>{a, b}; };
    tree.hooks().supportsFace = [](DeviceIteminfo *) { return true; };
    tree.hooks().faceGroups = [](DeviceIteminfo *) {
        QMap<int, QJsonObject> groups;
        groups.insert(1, QJsonObject{{"Name", "Staff"}, {"Id", 1}});
        return groups;
    };
    bvTreeServices::setTreeModel(&tree);
    {
        SelDevFacePicDialog dlg(a);
        dlg.resize(1130, 760);
        dlg.show();
        ASSERT_TRUE(waitFor([&] { return !dlg.isWaiting(); }, 30000));
        auto *view = dlg.findChild<QTreeView *>(QStringLiteral("faceTree"));
        ASSERT_NE(view, nullptr);
        view->expandAll();
        // The tree's row of a device's entry, clicked as the user clicks it.
        const auto click = [&](DeviceIteminfo *d, const char *entry) {
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QModelIndex device = view->model()->index(r, 0);
                if (view->isRowHidden(r, QModelIndex()) || device.data().toString() != d->Name)
                    continue;
                for (int e = 0; e < view->model()->rowCount(device); ++e) {
                    const QModelIndex at = view->model()->index(e, 0, device);
                    if (at.data().toString() == QLatin1String(entry)) {
                        const QRect rect = view->visualRect(at);
                        if (!rect.isValid())
                            break;
                        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
                        return waitFor([&] { return !dlg.isWaiting(); }, 30000);
                    }
                }
            }
            ADD_FAILURE() << "no row " << entry << " of " << d->Name.toStdString();
            return false;
        };
        const auto ticked = [&] {
            QList<int> rows;
            dlg.channels()->getChkChannels(rows);
            return rows;
        };
        EXPECT_EQ(dlg.currentDevice(), a);
        EXPECT_EQ(dlg.channels()->list()->count(), 3);
        EXPECT_EQ(ticked(), (QList<int>{0, 1, 2}));
        dlg.channels()->setChkChannels({0, 2});

        const struct {
            const char *what;
            DeviceIteminfo *device;
            const char *entry;
            int rows;
            QList<int> ticked;
        } steps[] = {
            {"the same snapped faces", a, "Snapped faces", 3, {0, 2}},
            {"a group of the same device", a, "Staff", 3, {0, 2}},
            {"another device", b, "Snapped faces", 2, {0, 1}},
            {"back to the first", a, "Snapped faces", 3, {0, 1, 2}},
        };
        for (const auto &s : steps) {
            SCOPED_TRACE(s.what);
            ASSERT_TRUE(click(s.device, s.entry));
            EXPECT_EQ(dlg.currentDevice(), s.device);
            EXPECT_EQ(dlg.channels()->list()->count(), s.rows);
            EXPECT_EQ(ticked(), s.ticked);
        }
    }
    bvTreeServices::setTreeModel(nullptr);
}

// The upload's answer holds one record per picture sent, in the order sent: every record that
// pairs with a sent picture is kept (also beyond 64), a picture the device refused (its record
// not an object) leaves the others paired with their own pictures, and the user is told how
// many the device did not add. With no device to reach, the failure is said at once.
TEST_F(AiSearchPageSimTest, UploadAnswersPairEachRecordWithItsOwnPicture)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    QStringList said;
    PlaybackEnv::seams().toastText = [&](const QString &text) { said << text; };
    bvtest::DevSim sim;
    DeviceIteminfo *d = webDevice(sim, {"--ai-faces", "10/h"});
    ASSERT_NE(d, nullptr);
    tick(d, 0);
    // Pictures that differ, so the device gives each its own MD5.
    const auto picture = [](int i) {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((i * 37) % 360, 200, 60 + (i * 13) % 180));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG");
        return QString::fromLatin1(bytes.toBase64());
    };
    const struct {
        const char *name;
        int pictures;
        const char *fault;
        QList<int> kept;  // places (from 0) of the pictures that become compare pictures
        QString told;
    } cases[] = {
        {"seventy pictures", 70, "none", {}, QString()},
        {"the second of three refused", 3, "compare-refuse=2", {0, 2},
         QStringLiteral("The device did not add 1 of the 3 pictures.")},
    };
    int offset = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pages.clear();
        said.clear();
        toasts.clear();
        ASSERT_TRUE(sim.control(QStringLiteral("ai-fault %1").arg(QLatin1String(c.fault))));
        BvFaceID *p = page(true);
        QList<QJsonObject> picked;
        for (int i = 0; i < c.pictures; ++i)
            picked << QJsonObject{{"FaceImage", picture(offset + i)}, {"Feature", "f"}};
        offset += c.pictures;
        BvFaceID::sourceSeam() = [] { return int(AddOptionDialog::DeviceCapture); };
        BvFaceID::devicePickSeam() = [&](DeviceIteminfo *) { return picked; };
        p->OnAddBtnClick();
        BvFaceID::sourceSeam() = nullptr;
        BvFaceID::devicePickSeam() = nullptr;
        QList<int> kept = c.kept;
        if (kept.isEmpty())
            for (int i = 0; i < c.pictures; ++i)
                kept << i;
        ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && p->comparePictureCount() > 0; }, 30000));
        EXPECT_EQ(p->comparePictureCount(), kept.size());
        EXPECT_EQ(p->compareStrip()->count(), qMin(12, kept.size()));
        EXPECT_EQ(said.join('|').toStdString(), c.told.toStdString());
        EXPECT_TRUE(toasts.isEmpty());
        // Each kept picture carries the number of the picture it was sent as: the first sent
        // has the smallest, and the device's copy of the picture is that same picture.
        const QList<QJsonObject> shown = p->compareStrip()->getSelPic(false);
        int first = INT_MAX;
        for (const QJsonObject &r : shown)
            first = qMin(first, r.value("UIid").toInt());
        QList<int> places;
        for (const QJsonObject &r : shown) {
            const int place = r.value("UIid").toInt() - first;
            places << place;
            EXPECT_TRUE(r.value("Image1").toString() == picked.value(place).value("FaceImage").toString())
                << "the picture sent as " << place << " is another";
        }
        std::sort(places.begin(), places.end());
        EXPECT_EQ(places, kept.mid(0, 12));
    }
    ASSERT_TRUE(sim.control("ai-fault none"));

    // No device to reach: the device of the ticked channel has no face client.
    channels.clear();
    DeviceIteminfo *away = device(sim.port(), "123456");
    away->ID = 21;
    away->m_IsHttps = 2;
    tick(away, 0);
    pages.clear();
    toasts.clear();
    BvFaceID *p = page(true);
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("me.jpg");
    ASSERT_TRUE(QImage::fromData(QByteArray::fromBase64(picture(0).toLatin1())).save(jpeg, "JPEG"));
    BvFaceID::sourceSeam() = [] { return int(AddOptionDialog::LocalFile); };
    const auto savedChooser = BvFaceID::localChooserSeam();
    BvFaceID::localChooserSeam() = [&](BvFileDialog &chooser) { chooser.selectedFiles = QStringList{jpeg}; };
    p->addButton()->click();
    BvFaceID::localChooserSeam() = savedChooser;
    BvFaceID::sourceSeam() = nullptr;
    EXPECT_EQ(toasts, QList<int>{FaceOperateObj::kFailureText});
    EXPECT_FALSE(p->isWaiting());
    EXPECT_EQ(p->comparePictureCount(), 0);
    PlaybackEnv::seams().toastText = nullptr;
    UnInitXmlLanguage();
}

// The add button's local source asks the project's file dialog for one or more JPEG or PNG
// files from the desktop; the chosen ones are uploaded and come back as compare pictures.
TEST_F(AiSearchPageSimTest, LocalComparePicturesAreChosenWithTheProjectsFileDialog)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = webDevice(sim, {"--ai-faces", "10/h"});
    ASSERT_NE(d, nullptr);
    tick(d, 0);
    BvFaceID *p = page(true);
    QTemporaryDir dir;
    QImage img(96, 112, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    const QString jpeg = dir.filePath("me.jpg");
    ASSERT_TRUE(img.save(jpeg, "JPEG"));
    QList<BvFileDialog *> asked;
    BvFaceID::sourceSeam() = [] { return int(AddOptionDialog::LocalFile); };
    const auto savedChooser = BvFaceID::localChooserSeam();
    const struct {
        QStringList chosen;
        int toast;  // -1: none
        int strip;
    } cases[] = {{{}, 1861, 0}, {{jpeg}, -1, 1}};
    for (const auto &c : cases) {
        BvFaceID::localChooserSeam() = [&](BvFileDialog &chooser) {
            EXPECT_EQ(chooser.fileMode, QFileDialog::ExistingFiles);
            EXPECT_EQ(chooser.nameFilter, "*.jpg *.jpeg *.png ");
            EXPECT_EQ(chooser.directory, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
            chooser.selectedFiles = c.chosen;
        };
        toasts.clear();
        p->addButton()->click();
        if (c.toast >= 0) {
            EXPECT_EQ(toasts, QList<int>{c.toast}) << "nothing chosen";
            EXPECT_FALSE(p->isWaiting());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !p->isWaiting() && p->compareStrip()->count() == c.strip; }, 30000));
        EXPECT_TRUE(toasts.isEmpty());
    }
    BvFaceID::localChooserSeam() = savedChooser;
    BvFaceID::sourceSeam() = nullptr;
}

// The source chooser: each button ends it at once with its choice; closed, it stays -1.
// The form's buttons are pictures (add, delete, export) styled as "compareOPBtn", and the times
// are the search pages' own date-time editors in English.
TEST(FaceSearchCriteriaTest, TheFormsButtonsArePicturesAndTheTimesTheSearchEditors)
{
    BvFaceID p(true, nullptr);
    const struct {
        QToolButton *button;
        const char *picture;
    } buttons[] = {{p.addButton(), "Equipmentmanagement/AddDevice"},
                   {p.deleteButton(), "Equipmentmanagement/DeleteDevice"},
                   {p.exportButton(), "Equipmentmanagement/Export"}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.picture);
        EXPECT_TRUE(b.button->text().isEmpty());
        EXPECT_EQ(b.button->objectName(), "compareOPBtn");
        EXPECT_EQ(b.button->iconSize(), QSize(24, 24));
        EXPECT_FALSE(b.button->icon().pixmap(24, 24).isNull()) << "the picture is there";
        EXPECT_EQ(b.button->minimumWidth(), 40);
        EXPECT_EQ(b.button->maximumHeight(), 24);
    }
    EXPECT_EQ(p.exportButton()->toolTip(), LoadStringFromID(1266));
    EXPECT_EQ(p.compareCheckAll()->text(), LoadStringFromID(795));
    auto *start = qobject_cast<BvDateTimeEdit *>(p.startEdit());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->displayFormat(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_TRUE(start->calendarPopup());
    EXPECT_EQ(start->locale().language(), QLocale::English);
    EXPECT_GE(start->minimumWidth(), 180);
}

TEST(FaceSearchCriteriaTest, SimilarityBoxAndSliderFollowEachOther)
{
    BvFaceID p(true, nullptr);
    EXPECT_EQ(p.similaritySlider()->value(), 70);
    EXPECT_EQ(p.similarityEdit()->text(), "70");
    EXPECT_EQ(p.filterEdit()->placeholderText(), LoadStringFromID(764));
    p.similarityEdit()->setText("85");
    EXPECT_EQ(p.similaritySlider()->value(), 85);
    p.similaritySlider()->setValue(42);
    EXPECT_EQ(p.similarityEdit()->text(), "42");
    p.similarityEdit()->clear();
    EXPECT_EQ(p.similaritySlider()->value(), 0);
    EXPECT_EQ(p.similarityEdit()->text(), "0");
    // Letters and 101 are refused while typing; Enter takes the box's number.
    p.similarityEdit()->clear();
    QTest::keyClicks(p.similarityEdit(), "1a01");
    EXPECT_NE(p.similarityEdit()->text(), "101");
    p.similarityEdit()->setText("63");
    QTest::keyClick(p.similarityEdit(), Qt::Key_Return);
    EXPECT_EQ(p.similaritySlider()->value(), 63);
    EXPECT_EQ(p.similarityEdit()->text(), "63");

    // The page boxes refuse a page that is none.
    QList<int> toasts;
    PlaybackEnv::seams().toast = [&toasts](int id) { toasts.append(id); };
    p.comparePageEdit()->setText("0");
    QTest::keyClick(p.comparePageEdit(), Qt::Key_Return);
    p.pageEdit()->setText("5");
    QTest::keyClick(p.pageEdit(), Qt::Key_Return);
    EXPECT_EQ(toasts, (QList<int>{195, 195}));
    PlaybackEnv::seams() = PlaybackEnv::Seams();
}

TEST(AddOptionDialogTest, EachButtonEndsWithItsChoice)
{
    const struct
    {
        bool local;
        int option;
    } cases[] = {{true, AddOptionDialog::LocalFile}, {false, AddOptionDialog::DeviceCapture}};
    for (const auto &c : cases) {
        AddOptionDialog dlg;
        EXPECT_EQ(dlg.m_nOption, AddOptionDialog::None);
        qRegisterMetaType<ResultType>("ResultType");
        QSignalSpy done(&dlg, &Widget_DialogBase::doneRequest);
        (c.local ? dlg.localButton() : dlg.captureButton())->click();
        ASSERT_EQ(done.count(), 1);
        EXPECT_EQ(done.at(0).at(0).toInt(), 1);
        EXPECT_EQ(dlg.m_nOption, c.option);
    }
}

}  // namespace face_client_sim_test
