// The live face-alarm list's menu (entries by the item's kind, the feed paused and resumed, the
// rights and a device gone before the action), the person dialog's modes as a table (what each
// shows from the alarm, the attribute texts, the age field, what OK may send), and the picture
// export under one chosen name on the dialog's worker.
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "base/XmlLanguage.h"
#include "face/FaceOperateObj.h"
#include "face/PreViewFaceList.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/BvExportFacePicDlg.h"
#include "faceui/FaceItemInfo.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProgressBar>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace face_alarm_menu_test {

QJsonObject alarm(quint64 device, QJsonObject fields)
{
    fields.insert("UniquelyId", QStringLiteral("%1-0-{00000000-0000-0000-0000-000000000000}").arg(device));
    if (!fields.contains("alarmType"))
        fields.insert("alarmType", "FaceInfo");
    return fields;
}

class FaceAlarmMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bvtest::DeviceTestServices &s = bvtest::resetDeviceServices();
        s.useAll();
        s.useRegistry();
        s.allDevicesFn = [this] {
            QList<DeviceIteminfo *> out;
            for (auto &d : devices)
                out << d.get();
            return out;
        };
        for (qint64 id : {100, 200}) {
            devices.push_back(std::make_unique<DeviceIteminfo>());
            devices.back()->ID = id;
        }
        FaceOperateObj::toastHook() = [this](int id) { toasts << id; };
        feed = std::make_unique<FaceOperateObj>(dir.path());
        list = std::make_unique<PreViewFaceList>(nullptr, feed.get());
        list->resize(262, 800);
        PreViewFaceList::MenuActions &a = PreViewFaceList::menuActions();
        a.modify = [this](DeviceIteminfo *d, const QJsonObject &o) { calls << QString("modify %1 %2").arg(d->ID).arg(o.value("Id").toInt()); };
        a.addToGroup = [this](DeviceIteminfo *d, const QJsonObject &) { calls << QString("add %1").arg(d->ID); };
        a.showInfo = [this](DeviceIteminfo *d, const QJsonObject &, int mode, bool matched) {
            calls << QString("show %1 %2 %3").arg(d->ID).arg(mode).arg(matched);
        };
        a.playback = [this](DeviceIteminfo *d, const QJsonObject &) { calls << QString("play %1").arg(d->ID); };
        a.mayChangeFaces = [this] { return mayChange; };
    }
    void TearDown() override
    {
        PreViewFaceList::menuActions() = PreViewFaceList::MenuActions();
        FaceOperateObj::toastHook() = nullptr;
        list.reset();
        feed.reset();
        bvtest::resetDeviceServices();
    }
    void press(int row, Qt::MouseButton button)
    {
        const QRect r = list->visualItemRect(list->item(row));
        QMouseEvent e(QEvent::MouseButtonPress, r.center(), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &e);
    }
    QStringList visibleEntries() const
    {
        QStringList out;
        const char *names[] = {"modify", "add", "show", "play"};
        for (int i = 0; i < 4; ++i)
            if (list->action(PreViewFaceList::Action(i))->isVisible())
                out << names[i];
        return out;
    }
    QTemporaryDir dir;
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    std::unique_ptr<FaceOperateObj> feed;
    std::unique_ptr<PreViewFaceList> list;
    QStringList calls;
    QList<int> toasts;
    bool mayChange = true;
};

TEST_F(FaceAlarmMenuTest, EntriesFollowTheItemsKindAndEachActionResumesTheFeed)
{
    list->receiveFaceAlarm(alarm(200, {{"alarmType", "SnapedObjInfo"}, {"Type", 1}}));  // row 2
    list->receiveFaceAlarm(alarm(100, {{"Id", -1}}));                                     // row 1
    list->receiveFaceAlarm(alarm(100, {{"GrpId", 2}, {"Id", 5}}));                        // row 0
    ASSERT_EQ(list->count(), 3);
    QSignalSpy paused(list.get(), &PreViewFaceList::mouseMoveinList);
    QSignalSpy resumed(list.get(), &PreViewFaceList::mouseMoveoutList);
    EXPECT_FALSE(list->prepareMenu());  // nothing pressed yet
    press(1, Qt::LeftButton);
    EXPECT_FALSE(list->prepareMenu());  // a left press chooses no alarm
    EXPECT_EQ(paused.count(), 0);

    const struct {
        int row;
        QStringList entries;
        PreViewFaceList::Action act;
        const char *call;
    } cases[] = {
        {0, {"modify", "show", "play"}, PreViewFaceList::ModifyAction, "modify 100 5"},
        {1, {"add", "show", "play"}, PreViewFaceList::AddAction, "add 100"},
        {2, {"show", "play"}, PreViewFaceList::ShowAction, "show 200 3 0"},
        {0, {"modify", "show", "play"}, PreViewFaceList::ShowAction, "show 100 2 1"},
        {1, {"add", "show", "play"}, PreViewFaceList::PlaybackAction, "play 100"},
    };
    for (const auto &c : cases) {
        calls.clear();
        const int before = resumed.count();
        press(c.row, Qt::RightButton);
        ASSERT_TRUE(list->prepareMenu()) << c.row;
        EXPECT_EQ(visibleEntries(), c.entries) << c.row;
        list->action(c.act)->trigger();
        EXPECT_EQ(calls, QStringList{c.call});
        EXPECT_EQ(resumed.count(), before + 1);
    }
    EXPECT_EQ(paused.count(), int(std::size(cases)));  // a current item existed at every right press
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(FaceAlarmMenuTest, ChangesNeedTheFaceRightAndAGoneDeviceActsOnNothing)
{
    list->receiveFaceAlarm(alarm(100, {{"GrpId", 2}, {"Id", 5}}));
    list->receiveFaceAlarm(alarm(200, {{"Id", -1}}));
    mayChange = false;
    press(0, Qt::RightButton);
    list->action(PreViewFaceList::AddAction)->trigger();
    press(1, Qt::RightButton);
    list->action(PreViewFaceList::ModifyAction)->trigger();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(toasts, (QList<int>{183, 183}));
    list->action(PreViewFaceList::ShowAction)->trigger();  // reading needs no face right
    EXPECT_EQ(calls, QStringList{"show 100 2 1"});

    // The device goes while its alarm is the menu's: the action finds no device.
    mayChange = true;
    calls.clear();
    toasts.clear();
    devices.at(0).reset();
    list->action(PreViewFaceList::PlaybackAction)->trigger();
    list->action(PreViewFaceList::ModifyAction)->trigger();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(toasts, (QList<int>{61, 61}));
    // Without installed dialogs the list offers only what exists.
    PreViewFaceList::menuActions() = PreViewFaceList::MenuActions();
    press(0, Qt::RightButton);
    EXPECT_FALSE(list->prepareMenu());
}

TEST(FacePersonDialogTest, DetailsOfEachKindOfAlarm)
{
    const struct {
        const char *what;
        int mode;
        bool matched;
        QJsonObject face;
        const char *channel, *start, *type, *similarity;
        QList<bool> attrShown;  // gender, age, glasses, mask, expression
        QStringList attrText;
        bool addTo, person;
    } cases[] = {
        {"unmatched face", 2, false,
         {{"Chn", 0}, {"StartTime", 0}, {"EndTime", 86399}, {"Type", 0}, {"fAttrAge", -1}, {"Expression", 2}, {"GlassesType", 0}, {"MouthMask", 1}},
         "CH1", "1970-01-01 00:00:00", "1431", "", {false, true, true, true, true},
         {"", "Unkown", "158", "1478", "1481"}, true, false},
        {"matched face", 2, true,
         {{"Chn", 3}, {"StartTime", 1700000000}, {"Type", 0}, {"Similarity", 87.456}, {"GrpId", 9}, {"Gender", 1}, {"fAttrAge", 33}},
         "CH4", "2023-11-14 22:13:20", "1431", "87.46%", {true, true, false, false, false},
         {"1470", "33", "", "", ""}, false, true},
        {"object", 3, false,
         {{"Chn", 1}, {"StartTime", 60}, {"Type", 1}, {"Gender", 1}},
         "CH2", "1970-01-01 00:01:00", "1006", "", {false, false, false, false, false},
         {"", "", "", "", ""}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FaceItemInfo dlg(c.mode, nullptr, c.face);
        dlg.InitShowInfoWidget(c.matched);
        EXPECT_EQ(dlg.m_LabSnapCh->text(), c.channel);
        EXPECT_EQ(dlg.m_LabSnapStartTime->text(), c.start);
        EXPECT_EQ(dlg.m_LabCapType->text(), LoadStringFromID(QString(c.type).toInt()));
        EXPECT_EQ(dlg.m_LabSimilarity->text(), c.similarity);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(!dlg.m_attrValue[i]->isHidden(), c.attrShown[i]) << i;
            if (c.attrShown[i]) {
                const QString want = c.attrText[i];
                bool number = false;
                const int id = want.toInt(&number);
                EXPECT_EQ(dlg.m_attrValue[i]->text(), number && id > 100 ? LoadStringFromID(id) : want) << i;
            }
        }
        EXPECT_EQ(!dlg.m_BtnAddTo->isHidden(), c.addTo);
        EXPECT_EQ(!dlg.m_RightWidget->isHidden(), c.person);
        EXPECT_FALSE(dlg.m_EdtName->isEnabled());
    }
    // A group the device's table lacks reads as policy 0; one of policy 3 reads as nothing.
    DeviceIteminfo dev;
    dev.m_faceGroupMap = {{9, QJsonObject{{"Name", "VIP"}, {"Policy", 3}}}};
    FaceItemInfo known(2, &dev, QJsonObject{{"GrpId", 9}, {"Type", 0}});
    known.InitShowInfoWidget(true);
    EXPECT_EQ(known.m_LabGroup->text(), "VIP");
    EXPECT_TRUE(known.m_LabAlarmPolicy->text().isEmpty());
    FaceItemInfo unknown(2, &dev, QJsonObject{{"GrpId", 4}, {"Type", 0}});
    unknown.InitShowInfoWidget(true);
    EXPECT_TRUE(unknown.m_LabGroup->text().isEmpty());
    EXPECT_EQ(unknown.m_LabAlarmPolicy->text(), LoadStringFromID(1021));
}

TEST(FacePersonDialogTest, AgeFieldAndWhatOkMaySend)
{
    FaceItemInfo modify(FaceItemInfo::Modify, nullptr, QJsonObject{{"Id", 5}});
    modify.InitModifyWidget();
    EXPECT_TRUE(modify.m_LeftWidget->isHidden());
    EXPECT_EQ(modify.m_BtnExitModify->text(), LoadStringFromID(755));
    const QValidator *v = modify.m_EdtAge->validator();
    ASSERT_TRUE(v);
    for (const auto &age : {std::make_pair("255", true), std::make_pair("199", true), std::make_pair("42", true),
                            std::make_pair("256", false), std::make_pair("300", false)}) {
        QString text = age.first;
        int pos = 0;
        EXPECT_EQ(v->validate(text, pos) == QValidator::Acceptable, age.second) << age.first;
    }
    // Before the details came, a modification has nothing to send.
    modify.m_EdtName->setText("Ana");
    EXPECT_TRUE(modify.personToSend().isEmpty());
    modify.InitdetailsInfo(QJsonObject{{"FaceInfo", QJsonArray{}}});
    EXPECT_TRUE(modify.personToSend().isEmpty());  // an empty list changes nothing
    modify.InitdetailsInfo(QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{
                                                       {"Id", 5}, {"GrpId", 2}, {"Name", "Ana"}, {"Sex", 1}, {"Age", 30}, {"FaceImage", "QUJD"},
                                                       {"Remark", QString(100, QLatin1Char('r'))}}}}});
    EXPECT_EQ(modify.m_ComSex->currentIndex(), 1);
    modify.m_EdtAge->clear();
    const QJsonObject sent = modify.personToSend();
    EXPECT_EQ(sent.value("Age").toInt(-1), 0);  // an empty age goes as 0
    EXPECT_EQ(sent.value("Id").toInt(), 5);
    EXPECT_EQ(sent.value("GrpId").toInt(), 2);
    EXPECT_EQ(sent.value("Image1").toString(), "QUJD");
    EXPECT_TRUE(sent.value("Feature").isNull());
    // A long remark the device keeps goes back whole.
    EXPECT_EQ(sent.value("Remark").toString(), QString(100, QLatin1Char('r')));

    FaceItemInfo add(FaceItemInfo::AddTo, nullptr, QJsonObject{{"Chn", 1}, {"Image2", "WFla"}, {"Feature", "f"}});
    add.InitAddToWidget(7);
    EXPECT_EQ(add.faceRecord().value("GrpId").toInt(), 7);
    const QJsonObject person = add.personToSend();
    EXPECT_EQ(person.value("GrpId").toInt(), 7);
    EXPECT_EQ(person.value("Image1").toString(), "WFla");
    EXPECT_EQ(person.value("Feature").toString(), "f");
    QList<int> toasts;
    FaceItemInfo::toastHook() = [&](int id) { toasts << id; };
    add.OnBtnOKClicked();  // no name
    EXPECT_EQ(toasts, QList<int>{287});
    FaceItemInfo::toastHook() = nullptr;
    FaceItemInfo details(FaceItemInfo::FaceDetails, nullptr, QJsonObject());
    EXPECT_TRUE(details.personToSend().isEmpty());
}

QString jpegBase64(int n)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 50) % 360, 200, 200));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return QString::fromLatin1(bytes.toBase64());
}

TEST(FacePictureExportTest, PicturesGoUnderTheChosenNameWithProgressAndAnOutcome)
{
    QTemporaryDir dir;
    const struct {
        const char *chosen;
        int records;
        int broken;  // records whose picture is no image
        QStringList files;
        QList<int> progress;
        int outcome;
    } cases[] = {
        {"pics/face.jpg", 3, 0, {"face.jpg", "face_1.jpg", "face_2.jpg"}, {33, 66, 100}, 0},
        {"pics/a.b.png", 2, 0, {"a.png", "a_1.png"}, {50, 100}, 0},
        {"gone/face.jpg", 2, 0, {}, {50, 100}, 1421},  // a folder that is not there
        {"pics/part.png", 7, 1, {"part.png", "part_1.png", "part_2.png", "part_3.png", "part_4.png", "part_5.png"},
         {14, 28, 42, 57, 71, 85, 100}, 1422},
    };
    QList<int> toasts;
    BvExportFacePicDlg::toastHook() = [&](int id, const QString &) { toasts << id; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.filePath("pics")));
        QList<QJsonObject> records;
        for (int i = 0; i < c.records; ++i)
            records << QJsonObject{{"FaceImage", i == c.records - 1 && c.broken ? QString("bm90IGEgcGljdHVyZQ==") : jpegBase64(i)}};
        BvExportFacePicDlg dlg(records);
        QList<int> seen;
        QObject::connect(dlg.progressBar(), &QProgressBar::valueChanged, [&](int v) { if (v) seen << v; });
        QSignalSpy done(&dlg, &BvExportFacePicDlg::exportDone);
        toasts.clear();
        ASSERT_TRUE(dlg.startExport(dir.filePath(c.chosen)));
        ASSERT_TRUE(done.wait(10000));
        EXPECT_EQ(done.at(0).at(0).toInt(), c.outcome);
        EXPECT_EQ(toasts, QList<int>{c.outcome});
        EXPECT_EQ(seen, c.progress);
        QStringList files = QDir(dir.filePath("pics")).entryList(QDir::Files, QDir::Name);
        QStringList want = c.files;
        want.sort();
        EXPECT_EQ(files, want);
        for (const QString &f : files)
            EXPECT_FALSE(QImage(dir.filePath("pics/" + f)).isNull());
    }
    // An empty name starts nothing; a name no picture format takes is refused with the reason
    // before anything is written; an upper-case extension is as good as its lower-case one.
    BvExportFacePicDlg dlg({QJsonObject{{"FaceImage", jpegBase64(1)}}});
    toasts.clear();
    EXPECT_FALSE(dlg.startExport(QString()));
    EXPECT_EQ(toasts, QList<int>{1766});
    const struct {
        const char *chosen;
        bool usable;
    } names[] = {{"pics/noext", false}, {"pics/notes.txt", false}, {"pics/.png", false}, {"pics/dot.", false},
                 {"pics/Face.JPG", true}, {"pics/face.bmp", true}, {"pics/a.b.png", true}};
    for (const auto &n : names) {
        SCOPED_TRACE(n.chosen);
        EXPECT_EQ(BvExportFacePicDlg::usableName(dir.filePath(n.chosen)), n.usable);
        if (n.usable)
            continue;
        toasts.clear();
        EXPECT_FALSE(dlg.startExport(dir.filePath(n.chosen)));
        EXPECT_EQ(toasts, QList<int>{BvExportFacePicDlg::kUnusableNameText});
        EXPECT_FALSE(dlg.exporting());
    }
    QList<QJsonObject> many;
    for (int i = 0; i < 200; ++i)
        many << QJsonObject{{"FaceImage", jpegBase64(i)}};
    BvExportFacePicDlg stopped(many);
    QSignalSpy done(&stopped, &BvExportFacePicDlg::exportDone);
    toasts.clear();
    ASSERT_TRUE(stopped.startExport(dir.filePath("pics/s.png")));
    stopped.stopExport();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(done.at(0).at(0).toInt(), 1423);
    EXPECT_LT(stopped.handled(), 200);
    BvExportFacePicDlg::toastHook() = nullptr;
}

TEST(FacePictureExportTest, PictureMemberFollowsTheKindOfRecords)
{
    const QJsonObject all{{"Image", "P"}, {"FaceImage", "F"}, {"ObjectImage", "O"},
                          {"picture", QJsonObject{{"image", "N"}}}};
    const struct {
        QJsonObject record;
        bool face, playBack;
        const char *want;
    } cases[] = {
        {all, true, false, "F"},
        {all, false, false, "O"},
        {all, true, true, "P"},
        {all, false, true, "P"},
        {QJsonObject{{"Image", QJsonValue::Null}, {"picture", QJsonObject{{"image", "N"}}}}, true, true, "N"},
        {QJsonObject{{"picture", QJsonObject{{"image", "N"}}}}, false, true, "N"},
        {QJsonObject{{"FaceImage", "F"}}, true, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BvExportFacePicDlg::pictureText(c.record, c.face, c.playBack), QString::fromLatin1(c.want))
            << c.face << c.playBack;
}

// The name box takes typing: a typed name is exported under like a chosen one, after the same
// checks; a typed name without its folder is refused, since it would land wherever the program
// was started from.
TEST(FacePictureExportTest, TheNameBoxTakesTyping)
{
    QTemporaryDir dir;
    QList<int> toasts;
    BvExportFacePicDlg::toastHook() = [&](int id, const QString &) { toasts << id; };
    const QList<QJsonObject> records{QJsonObject{{"FaceImage", jpegBase64(1)}}, QJsonObject{{"FaceImage", jpegBase64(2)}}};
    const struct {
        QString typed;
        int refusal;  // 0: exported
    } cases[] = {{QStringLiteral("face.png"), BvExportFacePicDlg::kNoFolderText},
                 {dir.filePath("face"), BvExportFacePicDlg::kUnusableNameText},
                 {dir.filePath("typed.png"), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        BvExportFacePicDlg dlg(records);
        QSignalSpy ended(&dlg, &BvExportFacePicDlg::exportDone);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QTest::mouseClick(dlg.pathField(), Qt::LeftButton);
        QTest::keyClicks(dlg.pathField(), c.typed);
        EXPECT_EQ(dlg.pathField()->text(), c.typed);
        EXPECT_EQ(dlg.pathField()->toolTip(), c.typed);
        toasts.clear();
        dlg.startButton()->click();
        if (c.refusal) {
            EXPECT_EQ(toasts, QList<int>{c.refusal});
            EXPECT_FALSE(dlg.exporting());
            EXPECT_TRUE(dlg.startButton()->isEnabled());
            continue;
        }
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(toasts, QList<int>{0});
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"typed.png", "typed_1.png"}));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter("face").isEmpty());
    EXPECT_FALSE(QFileInfo::exists("face.png"));
    BvExportFacePicDlg::toastHook() = nullptr;
}

TEST(FacePictureExportTest, TheDialogChoosesANameStartsCancelsAndEndsItsFrame)
{
    QTemporaryDir dir;
    QList<int> toasts;
    QStringList paths;
    BvExportFacePicDlg::toastHook() = [&](int id, const QString &path) { toasts << id; paths << path; };
    QString answer;
    const auto savedChooser = BvExportFacePicDlg::saveNameHook();
    BvExportFacePicDlg::saveNameHook() = [&](QWidget *) { return answer; };

    QList<QJsonObject> records;
    for (int i = 0; i < 3; ++i)
        records << QJsonObject{{"FaceImage", jpegBase64(i)}};
    BvExportFacePicDlg dlg(records);
    QList<int> results;
    QObject::connect(&dlg, &Widget_DialogBase::doneRequest, [&](int r, QObject *) { results << r; });
    QSignalSpy ended(&dlg, &BvExportFacePicDlg::exportDone);
    EXPECT_FALSE(dlg.pathField()->isReadOnly());
    EXPECT_TRUE(dlg.startButton()->isEnabled());
    EXPECT_TRUE(dlg.choosePathButton()->isEnabled());
    EXPECT_FALSE(dlg.cancelButton()->isEnabled());
    EXPECT_EQ(dlg.startButton()->objectName(), "compareOPBtn");

    // Start before a name: text 1766, nothing starts. A cancelled chooser: text 1420, no change.
    dlg.startButton()->click();
    dlg.choosePathButton()->click();
    EXPECT_EQ(toasts, (QList<int>{1766, 1420}));
    EXPECT_TRUE(dlg.pathField()->text().isEmpty());
    EXPECT_TRUE(dlg.startButton()->isEnabled());

    // A chosen name without a picture extension: the reason at once, the field stays empty.
    answer = dir.filePath("face");
    toasts.clear();
    dlg.choosePathButton()->click();
    EXPECT_EQ(toasts, QList<int>{BvExportFacePicDlg::kUnusableNameText});
    EXPECT_TRUE(dlg.pathField()->text().isEmpty());

    const QString chosen = dir.filePath("face.jpg");
    answer = chosen;
    dlg.choosePathButton()->click();
    EXPECT_EQ(dlg.pathField()->text(), chosen);
    EXPECT_EQ(dlg.pathField()->toolTip(), chosen);
    toasts.clear();
    paths.clear();
    dlg.startButton()->click();
    EXPECT_FALSE(dlg.startButton()->isEnabled());
    EXPECT_FALSE(dlg.choosePathButton()->isEnabled());
    EXPECT_TRUE(dlg.cancelButton()->isEnabled());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(results, QList<int>{1});
    EXPECT_EQ(toasts, QList<int>{0});
    EXPECT_EQ(paths, QStringList{chosen});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"face.jpg", "face_1.jpg", "face_2.jpg"}));

    // Cancel during a long export: the buttons come back, the stop text shows, the frame ends.
    QList<QJsonObject> many;
    for (int i = 0; i < 200; ++i)
        many << QJsonObject{{"FaceImage", jpegBase64(i)}};
    BvExportFacePicDlg stopped(many);
    QList<int> stoppedResults;
    QObject::connect(&stopped, &Widget_DialogBase::doneRequest, [&](int r, QObject *) { stoppedResults << r; });
    QSignalSpy stoppedEnd(&stopped, &BvExportFacePicDlg::exportDone);
    answer = dir.filePath("s.png");
    stopped.choosePathButton()->click();
    toasts.clear();
    stopped.startButton()->click();
    stopped.cancelButton()->click();
    EXPECT_TRUE(stopped.startButton()->isEnabled());
    EXPECT_TRUE(stopped.choosePathButton()->isEnabled());
    EXPECT_FALSE(stopped.cancelButton()->isEnabled());
    ASSERT_TRUE(stoppedEnd.wait(10000));
    EXPECT_EQ(toasts, QList<int>{1423});
    EXPECT_EQ(stoppedResults, QList<int>{1});
    EXPECT_LT(stopped.handled(), 200);

    BvExportFacePicDlg::saveNameHook() = savedChooser;
    BvExportFacePicDlg::toastHook() = nullptr;
}

}  // namespace face_alarm_menu_test

#include "common/TestSupport.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

// Each end of an export that wrote pictures says where they are: their folder, and after a
// whole export the first and last names; also for an extension the path link did not take
// (.jpeg), and after a stop. An export that wrote nothing says so alone.
TEST(FacePictureExportTest, TheEndSaysWhereThePicturesWent)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    QTemporaryDir dir;
    const QString pics = QDir::toNativeSeparators(dir.filePath("pics"));
    const struct {
        const char *chosen;
        int records;
        int broken;
        bool stopAfterFirst;
        QString said;
    } cases[] = {
        {"pics/face.jpg", 3, 0, false, QStringLiteral("Exported to %1: face.jpg to face_2.jpg").arg(pics)},
        {"pics/one.png", 1, 0, false, QStringLiteral("Exported to %1: one.png").arg(pics)},
        {"pics/face.jpeg", 2, 0, false, QStringLiteral("Exported to %1: face.jpeg to face_1.jpeg").arg(pics)},
        {"pics/part.png", 3, 1, false,
         QStringLiteral("Some pictures could not be exported. The others are in %1.").arg(pics)},
        {"pics/s.png", 50, 0, true,
         QStringLiteral("The export was stopped. The pictures exported so far are in %1.").arg(pics)},
        {"gone/face.jpg", 2, 0, false, LoadStringFromID(1421)},
    };
    ASSERT_FALSE(LoadStringFromID(13620).isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.filePath("pics")));
        QList<QJsonObject> records;
        for (int i = 0; i < c.records; ++i)
            records << QJsonObject{{"FaceImage", i == c.records - 1 && c.broken ? QString("bm90IGEgcGljdHVyZQ==") : face_alarm_menu_test::jpegBase64(i)}};
        BvExportFacePicDlg dlg(records);
        if (c.stopAfterFirst)  // on the worker, as the first picture is done: one written, the next not
            QObject::connect(&dlg, &BvExportFacePicDlg::exportPicPro, &dlg, [&dlg] { dlg.stopExport(); },
                             Qt::DirectConnection);
        QSignalSpy done(&dlg, &BvExportFacePicDlg::exportDone);
        ASSERT_TRUE(dlg.startExport(dir.filePath(c.chosen)));
        ASSERT_TRUE(done.wait(10000));
        Widget_Popup *toast = Msg().toastPopup();
        ASSERT_NE(toast, nullptr);
        ASSERT_NE(toast->textLabel(), nullptr);
        QString said = toast->textLabel()->text();
        said.remove(QChar(0x200B));  // the break chances after the separators
        EXPECT_EQ(said.toStdString(), c.said.toStdString());
        if (c.stopAfterFirst) {
            EXPECT_EQ(QDir(dir.filePath("pics")).entryList(QDir::Files), QStringList{"s.png"});
        }
    }
    UnInitXmlLanguage();
}
