// The AI alarm tab headless, its replies handed in as the device sends them (a device without an
// HTTP client sends nothing, so each exchange is played by the test): the device list, the
// function buttons of a device's menu, the linkage section, the face-group table with its
// chooser and schedule popup, and the attendance section.
#include "aialarm/bvAlarmWidget.h"
#include "aialarm/bvFDAlarmSchedulewidget.h"
#include "aialarm/bvFDAlarmwidget.h"
#include "aialarm/bvalarmFDdelegate.h"
#include "aialarm/bvalarmFDmodel.h"
#include "aisetup/bvAlarmOutWidget.h"
#include "aisetup/bvSetupCopyWidget.h"
#include "base/XmlLanguage.h"
#include "AiAlarmFixture.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "faceui/BvFaceDevBtn.h"
#include "videowindow/bvScheduleFrame.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace aialarm_widget_test {

using aialarm_test::fixture;

QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

QString ch(int n) { return LoadStringFromID(1573) + QString::number(n); }

QJsonArray alarmMenu(const QStringList &pages)
{
    QJsonArray list;
    for (const QString &p : pages)
        list.append(QJsonObject{{"page", p}});
    return QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", QJsonArray{QJsonObject{{"page", "chn_ai_fd"}}}}},
                      QJsonObject{{"title", "Alarm"}, {"pages", list}}};
}

class AlarmWidgetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    void TearDown() override
    {
        tab.reset();
        qDeleteAll(devices);
    }
    DeviceIteminfo *add(qint64 id, const QString &name, bool faceOp = true, int https = 0, int type = 0)
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = id;
        d->Name = name;
        d->SupportFaceOP = faceOp;
        d->m_IsHttps = https;
        d->DevType = type;
        d->m_bSupportAiCc = d->m_bSupportFaceAttribute = d->m_bSupportAiPidLcd = d->m_bSupportFaceAttendance = true;
        d->m_aiPages = alarmMenu({"alarm_ai_fr", "alarm_ai_attribute", "alarm_ai_cc", "alarm_ai_fa"});
        devices << d;
        return d;
    }
    void open()
    {
        tab = std::make_unique<bvAlarmWidget>(nullptr, nullptr, nullptr, [this] { return devices; });
        tab->resize(1200, 900);
        tab->show();
    }
    void choose(int row) { tab->OnSingleClicked(tab->deviceList()->item(row)); }
    // A function read: its Range then its Get reply.
    void read(int rangeCode, const QJsonObject &range, const QJsonObject &get)
    {
        tab->HttpRespSlot(rangeCode, range, 0);
        tab->HttpRespSlot(rangeCode + 1, get, 0);
    }
    void openCrossCounting()
    {
        add(1, "hall");
        open();
        choose(0);
        tab->OnCrossCountingChick();
        read(21, fixture("linkage-range.json"), fixture("linkage-get.json"));
    }
    QJsonObject sentChannel(int setCode, const char *device)
    {
        return tab->requestBody(setCode)["data"]
            .toObject()["channel_info"]
            .toObject()[QLatin1String(device)]
            .toObject();
    }

    QList<DeviceIteminfo *> devices;
    std::unique_ptr<bvAlarmWidget> tab;
};

TEST_F(AlarmWidgetTest, ListsFaceCapableRecordersAndEnablesTheCopyFromTwo)
{
    add(3, "no face", false);
    add(4, "no http", true, 2);
    add(5, "camera", true, 0, 4);
    add(9, "second");
    add(2, "first");
    open();
    ASSERT_EQ(tab->deviceList()->count(), 2);
    EXPECT_EQ(tab->deviceList()->item(0)->text(), "first");  // ascending ID
    EXPECT_EQ(tab->deviceList()->item(1)->type(), 9);
    EXPECT_TRUE(tab->copyButton()->isEnabled());
    devices.removeLast();
    tab->updataDevLogin();
    EXPECT_FALSE(tab->copyButton()->isEnabled());
    // Rebuilt lists mark offline devices with type 0: choosing one chooses nothing.
    choose(0);
    EXPECT_EQ(tab->currentDevice(), nullptr);
    tab->OnCrossCountingChick();
    EXPECT_EQ(tab->currentType(), 0);
}

TEST_F(AlarmWidgetTest, CopyDialogOffersTheListAndACopyThatCannotSendEndsAsFailed)
{
    add(2, "first");
    add(9, "second");
    open();
    QStringList offered;
    QString preset;
    tab->setDialogRunner([&](QWidget *content, const QString &title) {
        auto *copy = qobject_cast<bvAlarmCopyWidget *>(content);
        EXPECT_EQ(title, LoadStringFromID(1577));
        for (QCheckBox *b : copy->itemBoxes())
            offered << b->text();
        preset = copy->sourceBox()->currentText();
        emit copy->copyRequest("first", {"second"});
        return 0;
    });
    tab->copyDevToDevs();
    EXPECT_EQ(preset, "first");
    EXPECT_TRUE(offered.contains("second"));
    // The source is not logged in: nothing is sent, and the copy says where it stopped.
    EXPECT_FALSE(tab->isCopying());
    EXPECT_TRUE(tab->requestQueue().isEmpty());
    EXPECT_EQ(lastToast(), LoadStringFromID(1565) + ": first");
    EXPECT_EQ(tab->currentDevice(), nullptr);
}

TEST_F(AlarmWidgetTest, FunctionButtonsFollowTheDevicesAlarmMenu)
{
    DeviceIteminfo *d = add(1, "hall");
    // Six mapped pages, an unknown seventh, then CD: the eighth starts row 1 at column 0.
    d->m_aiPages = alarmMenu({"alarm_ai_lpr", "alarm_ai_attribute", "alarm_ai_pvd", "alarm_ai_pid", "alarm_ai_lcd",
                              "alarm_ai_cc", "alarm_bogus", "alarm_ai_cd"});
    open();
    choose(0);
    auto *grid = tab->functionButton(0)->parentWidget()->findChild<QGridLayout *>("gridLayout_3");
    ASSERT_NE(grid, nullptr);
    int row = -1, col = -1, span = 0;
    grid->getItemPosition(grid->indexOf(tab->functionButton(bvAlarmWidget::CD)), &row, &col, &span, &span);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);
    EXPECT_TRUE(tab->functionButton(bvAlarmWidget::FaceDetection)->isVisible());  // "alarm_ai_lpr"
    EXPECT_FALSE(tab->functionButton(bvAlarmWidget::QD)->isVisible());
    EXPECT_EQ(tab->currentType(), 0);  // the face groups are read first
    EXPECT_TRUE(tab->functionButton(0)->isSelected());

    // A menu without "Alarm" changes nothing.
    d->m_aiPages = QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", QJsonArray{}}}};
    choose(0);
    EXPECT_TRUE(tab->functionButton(bvAlarmWidget::CD)->isVisible());
}

TEST_F(AlarmWidgetTest, LinkageShowsAChannelFromItsRange)
{
    openCrossCounting();
    EXPECT_EQ(tab->stack()->currentIndex(), 1);
    BvXPComboBox *channels = tab->channelBox();
    ASSERT_EQ(channels->count(), 3);
    EXPECT_EQ(channels->itemText(1), ch(10));  // text order
    EXPECT_EQ(channels->currentText(), ch(1));
    // 90 s among 0, 45, 60, 90.
    BvXPComboBox *buzzer = tab->comboFor("buzzer");
    EXPECT_EQ(buzzer->count(), 4);
    EXPECT_EQ(buzzer->itemText(0), LoadStringFromID(1098));
    EXPECT_EQ(buzzer->itemText(1), "45" + LoadStringFromID(1587));
    EXPECT_EQ(buzzer->currentText(), "1" + LoadStringFromID(1586) + "30" + LoadStringFromID(1587));
    EXPECT_EQ(tab->comboFor("post_recording")->currentIndex(), 0);  // 77 is not offered
    EXPECT_EQ(tab->comboFor("alarm_type")->currentIndex(), 2);      // "Wear Mask"
    EXPECT_TRUE(tab->switchFor("send_email")->getBtnStatus());
    EXPECT_FALSE(tab->switchFor("full_screen")->isVisible());  // not in the channel's values
    // Nine record channels: the ninth alone on row 2; record off disables them, selection kept.
    const QList<QPushButton *> rec = tab->recordButtons();
    ASSERT_EQ(rec.size(), 9);
    int checked = 0;
    for (QPushButton *b : rec) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());
        checked += b->isChecked();
    }
    EXPECT_EQ(checked, 2);
    EXPECT_FALSE(tab->recordAllBox()->isChecked());

    // A channel with a reason stays in the selector and shows no row.
    tab->currentChannelChange(ch(10));
    EXPECT_FALSE(tab->comboFor("buzzer")->isVisible());
    EXPECT_TRUE(tab->sharedSave()->isVisible());
}

// Each shown row keeps its spacer; clearing the section folds every row spacer to nothing, so a
// channel with fewer rows leaves no empty room where the former rows stood.
TEST_F(AlarmWidgetTest, RowSpacersFollowTheRowsShownAndFoldWhenTheSectionIsCleared)
{
    const auto isOpen = [](QSpacerItem *s) {
        return s->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding && s->sizeHint() == QSize(0, 0);
    };
    const auto isFolded = [](QSpacerItem *s) {
        return s->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed &&
               s->sizePolicy().verticalPolicy() == QSizePolicy::Fixed && s->sizeHint() == QSize(0, 0);
    };
    openCrossCounting();
    const QList<QSpacerItem *> spacers = tab->rowSpacers();
    ASSERT_EQ(spacers.size(), 8);
    const QStringList combos{"buzzer", "latch_time", "post_recording", "alarm_type"};
    EXPECT_TRUE(isOpen(spacers[0])) << "channel row";
    for (int i = 0; i < combos.size(); ++i)
        EXPECT_EQ(isOpen(spacers[1 + i]), tab->comboFor(combos[i])->isVisible()) << combos[i].toStdString();
    EXPECT_TRUE(isOpen(spacers[5]) && isOpen(spacers[6])) << "record-channel row";
    EXPECT_TRUE(isFolded(spacers[7])) << "no hint";

    // A channel with a reason shows only the channel row: the section is cleared first.
    tab->currentChannelChange(ch(10));
    EXPECT_TRUE(isOpen(spacers[0]));
    for (int i = 1; i < spacers.size(); ++i)
        EXPECT_TRUE(isFolded(spacers[i])) << i;
}

// Under the theme the small record-channel buttons show their whole channel number, and a
// chosen channel looks chosen.
TEST_F(AlarmWidgetTest, RecordChannelButtonsShowTheirNumberAndTheirChoice)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    openCrossCounting();
    const QList<QPushButton *> rec = tab->recordButtons();
    ASSERT_FALSE(rec.isEmpty());
    for (QPushButton *b : rec) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        EXPECT_GE(room.width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        const bool was = b->isChecked();
        b->setChecked(false);
        const QImage off = b->grab().toImage();
        b->setChecked(true);
        const QImage on = b->grab().toImage();
        EXPECT_FALSE(off == on) << "channel " << b->text().toStdString() << " looks the same checked";
        b->setChecked(was);
    }
}

TEST_F(AlarmWidgetTest, EditsSurviveChannelChangesAndGoOutTogether)
{
    openCrossCounting();
    tab->comboFor("buzzer")->setCurrentIndex(1);  // 45 s
    tab->comboFor("post_recording")->setCurrentIndex(1);
    tab->switchFor("send_email")->setBtnStatus(false);
    tab->switchFor("record_enable")->setBtnStatus(true);
    for (QPushButton *b : tab->recordButtons())
        b->setChecked(true);
    EXPECT_TRUE(tab->recordAllBox()->isChecked());
    tab->currentChannelChange(ch(2));
    tab->comboFor("buzzer")->setCurrentIndex(0);
    tab->currentChannelChange(ch(1));
    EXPECT_EQ(tab->comboFor("buzzer")->currentIndex(), 1);  // kept in the value map

    tab->OnSharedSaveChick();  // stores the shown channel; the Set would carry both
    const QJsonObject one = sentChannel(23, "CH1"), two = sentChannel(23, "CH2");
    EXPECT_EQ(one["buzzer"].toString(), "45");
    EXPECT_EQ(one["post_recording"].toString(), "60");
    EXPECT_EQ(one["alarm_type"].toString(), "Wear Mask");
    EXPECT_FALSE(one["send_email"].toBool());
    EXPECT_EQ(one["record_channel"].toArray().size(), 9);
    EXPECT_EQ(one["chn_index"].toString(), "CH1");
    EXPECT_EQ(two["buzzer"].toString(), "0");
    EXPECT_FALSE(two.contains("chn_index"));
    EXPECT_FALSE(tab->requestBody(23)["data"].toObject()["channel_info"].toObject().contains("CH10"));

    // Unchecking one button unchecks the select-all box only; unchecking it when all are on clears.
    tab->recordButtons().first()->setChecked(false);
    EXPECT_FALSE(tab->recordAllBox()->isChecked());
    int on = 0;
    for (QPushButton *b : tab->recordButtons())
        on += b->isChecked();
    EXPECT_EQ(on, 8);
    tab->recordAllBox()->setChecked(true);
    tab->recordAllBox()->setChecked(false);
    on = 0;
    for (QPushButton *b : tab->recordButtons())
        on += b->isChecked();
    EXPECT_EQ(on, 0);
}

TEST_F(AlarmWidgetTest, AlarmOutputsChangeOnlyOnOk)
{
    openCrossCounting();
    QStringList offered;
    int answer = -1;  // the close button or Escape
    tab->setDialogRunner([&](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<bvAlarmOutWidget *>(content);
        offered.clear();
        for (QCheckBox *b : chooser->itemBoxes()) {
            offered << b->text();
            b->setChecked(true);
        }
        return answer;
    });
    tab->OnSharedAlarmOutChick();
    EXPECT_EQ(offered, (QStringList{LoadStringFromID(1660) + "->1", ch(2) + "->1"}));
    EXPECT_EQ(sentChannel(23, "CH1")["alarm_out"].toArray(), (QJsonArray{"Local->1"}));
    answer = 0;
    tab->OnSharedAlarmOutChick();
    EXPECT_EQ(sentChannel(23, "CH1")["alarm_out"].toArray(), (QJsonArray{"Local->1", "CH2->1"}));

    // Copy CH1 to CH2 and CH10 through the copy dialog: the targets get the source's values.
    tab->setDialogRunner([](QWidget *content, const QString &) {
        auto *copy = qobject_cast<bvAlarmCopyWidget *>(content);
        emit copy->copyRequest(ch(1), {ch(2), ch(10)});
        return 0;
    });
    tab->OnSharedCopyChick();
    EXPECT_EQ(sentChannel(23, "CH10")["buzzer"].toString(), "90");
    EXPECT_EQ(sentChannel(23, "CH2")["alarm_out"].toArray().size(), 2);
}

TEST_F(AlarmWidgetTest, EscapeOnTheRealOutputChooserKeepsTheOutputs)
{
    openCrossCounting();
    // The chooser in its real frame: every box ticked, then Escape.
    bool escaped = false;
    QTimer::singleShot(0, [&] {
        QWidget *frame = QApplication::activeModalWidget();
        auto *chooser = frame ? frame->findChild<bvAlarmOutWidget *>() : nullptr;
        if (!chooser)
            return;
        for (QCheckBox *b : chooser->itemBoxes())
            b->setChecked(true);
        QTest::keyClick(frame, Qt::Key_Escape);
        escaped = true;
    });
    tab->OnSharedAlarmOutChick();
    EXPECT_TRUE(escaped);
    EXPECT_EQ(sentChannel(23, "CH1")["alarm_out"].toArray(), (QJsonArray{"Local->1"}));
}

TEST_F(AlarmWidgetTest, UnsupportedFunctionShowsTheHint)
{
    DeviceIteminfo *d = add(1, "hall");
    d->m_bSupportAiCc = false;
    open();
    choose(0);
    tab->OnCrossCountingChick();
    EXPECT_EQ(tab->stack()->currentIndex(), 1);
    EXPECT_TRUE(tab->hintLabel()->isVisible());
    EXPECT_EQ(tab->hintLabel()->text(), LoadStringFromID(1147));
    EXPECT_FALSE(tab->sharedSave()->isVisible());
    // Only the hint row keeps room, 5 pixels high; no empty channel row above it.
    EXPECT_EQ(tab->rowSpacers().last()->sizeHint(), QSize(0, 5));
    EXPECT_EQ(tab->rowSpacers().last()->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(tab->rowSpacers().first()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    // Attendance read from one device, then a device without it: nothing of the first stays.
    DeviceIteminfo *other = add(2, "yard");
    other->m_bSupportFaceAttendance = false;
    tab->updataDevLogin();  // rebuilt: both rows now carry type 0 (offline) ...
    QListWidgetItem hall("hall", nullptr, 1), yard("yard", nullptr, 2);  // ... so rows as at start
    tab->OnSingleClicked(&hall);
    tab->OnFaceAttendanceChick();
    tab->HttpRespSlot(24, fixture("attendance-range.json"), 0);
    tab->HttpRespSlot(25, fixture("attendance-get.json"), 0);
    EXPECT_TRUE(tab->attendanceSave()->isVisible());
    tab->OnSingleClicked(&yard);
    tab->OnFaceAttendanceChick();
    EXPECT_FALSE(tab->attendanceSave()->isVisible());
    EXPECT_TRUE(tab->attendanceBoxes("working_days").isEmpty());
    EXPECT_EQ(tab->attendanceHint()->text(), LoadStringFromID(1147));
}

// The name boxes open with their names unselected. From the fourth group on, a group whose
// policy the device fixes ("CanDel" 0) names its policy as text, with no box over it; one that
// can change gets the allow/deny box, which shows no entry for a stranger policy.
TEST_F(AlarmWidgetTest, FaceGroupNamesAreNotSelectedAndFixedPoliciesShowAsText)
{
    add(1, "hall");
    open();
    choose(0);
    QJsonObject reply = fixture("groups-get.json");
    QJsonObject data = reply["data"].toObject();
    QJsonArray groups = data["Group"].toArray();
    const QJsonObject visitors = groups.at(3).toObject();
    const struct {
        const char *name;
        int policy;
        int canDel;
    } more[] = {{"Internal", 1, 0}, {"Guests", 2, 1}};
    for (const auto &m : more) {
        QJsonObject g = visitors;
        g["Id"] = g["Id"].toInt() + groups.size();
        g["Name"] = m.name;
        g["Policy"] = m.policy;
        g["CanDel"] = m.canDel;
        groups.append(g);
    }
    data["Group"] = groups;
    reply["data"] = data;
    tab->HttpRespSlot(27, reply, 0);
    bvalarmFDmodel *model = tab->faceModel();
    QTableView *view = tab->faceTable();
    ASSERT_EQ(model->rowCount(), 6);
    for (int r = 0; r < model->rowCount(); ++r) {
        auto *name = qobject_cast<QLineEdit *>(view->indexWidget(model->index(r, 1)));
        ASSERT_NE(name, nullptr) << r;
        EXPECT_EQ(name->text(), groups.at(r).toObject()["Name"].toString());
        EXPECT_FALSE(name->hasSelectedText()) << r;
    }
    const struct {
        int row;
        bool box;
        int index;     // the box's entry
        QString text;  // else the cell's text
    } cells[] = {{2, false, 0, LoadStringFromID(1023)},  // Stranger
                 {3, true, 1, {}},                       // Visitors: deny
                 {4, false, 0, LoadStringFromID(1022)},  // Internal: deny, fixed
                 {5, true, -1, {}}};                     // Guests: a stranger policy on a group that can change
    for (const auto &c : cells) {
        SCOPED_TRACE(c.row);
        auto *box = qobject_cast<BvXPComboBox *>(view->indexWidget(model->index(c.row, 3)));
        EXPECT_EQ(box != nullptr, c.box);
        if (box)
            EXPECT_EQ(box->currentIndex(), c.index);
        else
            EXPECT_EQ(model->data(model->index(c.row, 3), Qt::DisplayRole).toString(), c.text);
    }
    // The fixed group's policy button still toggles, and its text follows.
    view->repaint();
    const QRect r = view->visualRect(model->index(4, 0));
    QMouseEvent press(QEvent::MouseButtonPress, r.center(), view->viewport()->mapToGlobal(r.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QStyleOptionViewItem opt;
    opt.rect = r;
    EXPECT_TRUE(tab->faceDelegate()->editorEvent(&press, model, opt, model->index(4, 0)));
    EXPECT_EQ(model->data(model->index(4, 3), Qt::DisplayRole).toString(), LoadStringFromID(1021));
}

TEST_F(AlarmWidgetTest, FaceGroupTableEditsRowsAndItsChooserAppliesOnlyOnOk)
{
    add(1, "hall");
    open();
    choose(0);
    tab->HttpRespSlot(27, fixture("groups-get.json"), 0);
    bvalarmFDmodel *model = tab->faceModel();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_TRUE(tab->faceSave()->isVisible());
    EXPECT_EQ(model->data(model->index(0, 3), Qt::DisplayRole).toString(), LoadStringFromID(1021));  // CanDel 0
    QTableView *view = tab->faceTable();
    EXPECT_EQ(view->indexWidget(model->index(2, 3)), nullptr);  // rows 0..2 have no policy combo
    ASSERT_NE(view->indexWidget(model->index(3, 3)), nullptr);
    auto *sim2 = qobject_cast<BvFaceAlarmSimilarity *>(view->indexWidget(model->index(2, 4)));
    ASSERT_NE(sim2, nullptr);
    EXPECT_EQ(sim2->compareLabel()->text(), "<=");
    auto *sim1 = qobject_cast<BvFaceAlarmSimilarity *>(view->indexWidget(model->index(1, 4)));
    EXPECT_EQ(sim1->spin()->value(), 99);  // 100 shown within the spin box's range
    EXPECT_EQ(model->rows()[1]["Similarity"].toInt(), 100);
    sim1->spin()->setValue(65);
    EXPECT_EQ(model->rows()[1]["Similarity"].toInt(), 65);

    // Clicks in the middle of a cell: the policy button of row 3 toggles deny to allow; rows 0..2 not.
    view->repaint();
    auto click = [&](int row, int col) {
        const QPoint at = view->visualRect(model->index(row, col)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QStyleOptionViewItem opt;
        opt.rect = view->visualRect(model->index(row, col));
        return tab->faceDelegate()->editorEvent(&press, model, opt, model->index(row, col));
    };
    EXPECT_TRUE(click(3, 0));
    EXPECT_EQ(model->rows()[3]["Policy"].toInt(), 0);
    EXPECT_FALSE(click(1, 0));
    EXPECT_EQ(model->rows()[1]["Policy"].toInt(), 1);

    // Alarm channels of row 3 (16 channels): Escape keeps, OK with 1 and 9 writes bit 0 twice.
    int answer = -1;
    QStringList names;
    tab->faceDelegate()->setDialogRunner([&](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<bvAlarmOutWidget *>(content);
        names.clear();
        for (QCheckBox *b : chooser->itemBoxes()) {
            names << b->text();
            b->setChecked(b->text() == ch(1) || b->text() == ch(9));
        }
        return answer;
    });
    EXPECT_TRUE(click(3, 7));
    EXPECT_EQ(names.size(), 16);
    EXPECT_EQ(model->rows()[3]["EnableChnAlarm"].toJsonArray(), (QJsonArray{255, 1}));
    answer = 0;
    click(3, 7);
    EXPECT_EQ(model->rows()[3]["EnableChnAlarm"].toJsonArray(), (QJsonArray{1, 1}));
    const QJsonArray sent = tab->requestBody(28)["data"].toObject()["Group"].toArray();
    EXPECT_EQ(sent[3].toObject()["EnableChnAlarm"].toArray(), (QJsonArray{1, 1}));
    EXPECT_EQ(sent[1].toObject()["Similarity"].toInt(), 65);

    // The schedule popup: Monday copied to every day, then closed with Cancel: the row keeps it.
    tab->faceDelegate()->setDialogRunner([&](QWidget *content, const QString &) {
        auto *popup = qobject_cast<bvFDAlarmSchedulewidget *>(content);
        popup->fromDay()->setCurrentIndex(1);
        popup->toDay()->setCurrentIndex(7);
        popup->copyDayFromDay();
        return -1;
    });
    EXPECT_TRUE(click(0, 6));
    const QJsonArray week =
        model->rows()[0]["PolicyConfigs"].toJsonArray()[0].toObject()["AlarmSchedule"].toArray()[0].toArray();
    for (const QJsonValue &day : week)
        EXPECT_EQ(day.toArray(), (QJsonArray{1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(model->rows()[0]["PolicyConfigs"].toJsonArray()[0].toObject().contains("ChnAlarmOut"));
}

TEST_F(AlarmWidgetTest, SchedulePopupCopiesDaysAndChannels)
{
    QJsonArray schedule;
    for (int c = 0; c < 11; ++c) {
        QJsonArray week;
        for (int d = 0; d < 7; ++d)
            week.append(QJsonArray{c, d, 0, 0, 0, 0});
        schedule.append(week);
    }
    bvFDAlarmSchedulewidget popup;
    popup.setScheduleData(QJsonObject{{"AlarmSchedule", schedule}, {"ChnAlarmOut", QJsonArray{}}});
    EXPECT_EQ(popup.channelBox()->itemText(1), ch(10));  // text order in the lists
    EXPECT_EQ(popup.toChannel()->currentText(), LoadStringFromID(14));
    EXPECT_EQ(popup.toDay()->count(), 8);
    // Unchanged, the write-back gives the same integers by channel number.
    EXPECT_EQ(popup.getScheduleData()["AlarmSchedule"].toArray(), schedule);
    EXPECT_TRUE(popup.getScheduleData().contains("ChnAlarmOut"));
    popup.setCurChannel(ch(3));
    EXPECT_EQ(popup.curChannel(), ch(3));
    popup.setCurChannel("nothing");
    EXPECT_EQ(popup.curChannel(), ch(3));
    // Channel 1 onto all: every channel then holds channel 1's week.
    popup.copyChannelFromChannel();
    const QJsonArray all = popup.getScheduleData()["AlarmSchedule"].toArray();
    for (const QJsonValue &w : all)
        EXPECT_EQ(w, schedule[0]);
    // A week per channel beyond what a recorder has is not taken.
    QJsonArray weeks;
    for (int i = 0; i < aialarm::kMaxChannels + 10; ++i)
        weeks.append(QJsonArray());
    bvFDAlarmSchedulewidget big;
    big.setScheduleData(QJsonObject{{"AlarmSchedule", weeks}});
    EXPECT_EQ(big.channels().size(), aialarm::kMaxChannels);
    // A grid edit lands in the current channel.
    aialarm::Schedule cells{};
    cells[5] = 1;
    popup.saveChannelConfig(cells.data());
    EXPECT_EQ(popup.channels()[ch(3)][5], 1);
    EXPECT_EQ(popup.channels()[ch(4)][5], 0);
}

TEST_F(AlarmWidgetTest, LinkagePopupShowsWhatThePolicyHoldsAndWritesItBack)
{
    const QString s = LoadStringFromID(1587);
    {
        // Only "SaveImg" and "ChnBuzzerOpt": the latch box and the four bitmap switches stay hidden.
        bvFDAlarmwidget popup;
        popup.show();
        popup.analysisAlarmInfo(
            QJsonObject{{"ChnAlarmOut", QJsonArray{QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray()}},
                        {"SaveImg", QJsonArray{2, 0, 0, 0}},
                        {"ChnBuzzerOpt", QJsonArray{7, 4, 0, 0}},
                        {"Other", 1}},
            0);
        EXPECT_EQ(popup.setChannel(), (QStringList{ch(1), ch(2), ch(3), ch(4)}));
        EXPECT_TRUE(popup.buzzerBox()->isVisible());
        EXPECT_FALSE(popup.latchBox()->isVisible());
        EXPECT_FALSE(popup.switchFor("SendEmail")->isVisible());
        EXPECT_EQ(popup.buzzerBox()->currentText(), QString());  // 7 is no buzzer choice
        EXPECT_FALSE(popup.switchFor("SavePicture")->getBtnStatus());
        QJsonObject back = popup.getObject();
        EXPECT_EQ(back["ChnBuzzerOpt"].toArray()[0].toInt(), 0);
        EXPECT_EQ(back["SaveImg"].toArray()[0].toInt(), 2);  // bit value 2 kept
        EXPECT_FALSE(back.contains("Other"));
        popup.currentChannelChange(1);
        EXPECT_EQ(popup.buzzerBox()->currentText(), "60" + s);
        popup.switchFor("SavePicture")->setBtnStatus(true);
        popup.switchFor("SaveBackground")->setBtnStatus(true);
        popup.currentChannelChange(0);
        popup.currentChannelChange(1);
        EXPECT_TRUE(popup.switchFor("SavePicture")->getBtnStatus());  // kept across the change
        back = popup.getObject();
        EXPECT_EQ(back["ChnBuzzerOpt"].toArray()[1].toInt(), 4);
        EXPECT_EQ(back["SaveImg"].toArray()[1].toInt(), 5);
    }
    // Ten channels: channel 10's bit is bit value 2 of element 1; latch 4 reads 5 s.
    QJsonArray ten, latch;
    for (int i = 0; i < 10; ++i) {
        ten.append(QJsonArray{QJsonArray{0}});
        latch.append(i == 2 ? 4 : 0);
    }
    ten[2] = QJsonArray{QJsonArray{2}, QJsonArray{0, 2}};  // channel 3: local output 2, output 1 of IP channel 10
    bvFDAlarmwidget popup;
    popup.show();
    const QJsonArray week{QJsonArray{1, 2, 3, 4, 5, 6}};
    popup.analysisAlarmInfo(QJsonObject{{"ChnAlarmOut", ten},
                                        {"LatchTimeOpt", latch},
                                        {"SendEmail", QJsonArray{0, 0}},
                                        {"Record", QJsonArray{4, 0}},
                                        {"AlarmSchedule", QJsonArray{QJsonArray(), QJsonArray(), week}},
                                        {"ShowHide", 3}},
                            9);
    EXPECT_TRUE(popup.switchFor("UploadToCloud")->isVisible());  // one bitmap key shows all four
    popup.switchFor("SendEmail")->setBtnStatus(true);
    QJsonObject back = popup.getObject();
    EXPECT_EQ(back["SendEmail"].toArray(), (QJsonArray{0, 2}));
    EXPECT_FALSE(back.contains("UploadToCloud"));
    popup.currentChannelChange(2);
    EXPECT_EQ(popup.latchBox()->currentText(), "5" + s);

    // The outputs of channel 3 preselected; confirming with only local output 1 ticked sets it and
    // clears the others listed.
    popup.getTriggerList({"Local->1", "Local->2", "IP" + ch(10) + "->1"});
    popup.getTriggerList({});  // an empty list keeps the names
    EXPECT_EQ(popup.getSelectedList({"Local->1", "Local->2", "IP" + ch(10) + "->1"}),
              (QStringList{"Local->2", "IP" + ch(10) + "->1"}));
    int answer = -1;
    popup.setDialogRunner([&](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<bvAlarmOutWidget *>(content);
        if (!chooser)
            return -1;
        for (QCheckBox *b : chooser->itemBoxes())
            b->setChecked(b->text() == "Local->1");
        return answer;
    });
    popup.OnTriggerAlarmOutClick();
    EXPECT_EQ(popup.getObject()["ChnAlarmOut"].toArray()[2], ten[2]);  // cancelled: unchanged
    answer = 0;
    popup.OnTriggerAlarmOutClick();
    EXPECT_EQ(popup.getObject()["ChnAlarmOut"].toArray()[2], (QJsonArray{QJsonArray{1}, QJsonArray{0, 0}}));

    // Channel 3 onto 1 and 4: latch, outputs, schedule and bitmap bits; "ShowHide" stays.
    popup.copyChannelToChannels(ch(3), {ch(1), ch(4), "none"});
    back = popup.getObject();
    EXPECT_EQ(back["LatchTimeOpt"].toArray()[0].toInt(), 4);
    EXPECT_EQ(back["LatchTimeOpt"].toArray()[3].toInt(), 4);
    EXPECT_EQ(back["ChnAlarmOut"].toArray()[3], back["ChnAlarmOut"].toArray()[2]);
    EXPECT_EQ(back["AlarmSchedule"].toArray()[0], week);
    EXPECT_EQ(back["AlarmSchedule"].toArray()[3], week);  // grown to reach channel 4
    EXPECT_EQ(back["Record"].toArray()[0].toInt(), 4 | 1 | 8);
    EXPECT_EQ(back["ShowHide"].toInt(), 3);
}

TEST_F(AlarmWidgetTest, AttendanceSwitchedOffKeepsDaysChannelsAndGroups)
{
    add(1, "hall");
    open();
    choose(0);
    ASSERT_TRUE(tab->currentDevice());
    // The group boxes name the device's groups; a group it names not keeps its id.
    tab->currentDevice()->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}},
                                            {3, QJsonObject{{"Id", 3}, {"Name", "Guests"}}}};
    tab->OnFaceAttendanceChick();
    read(24, fixture("attendance-range.json"), fixture("attendance-get.json"));
    EXPECT_EQ(tab->stack()->currentIndex(), 2);
    // The mode row (day, week or month) is no light setting.
    QStringList labels;
    for (QLabel *l : tab->stack()->currentWidget()->findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Mode"))) << labels.join(", ").toStdString();
    EXPECT_TRUE(labels.filter(QStringLiteral("Light")).isEmpty()) << labels.join(", ").toStdString();
    const QList<QCheckBox *> days = tab->attendanceBoxes("working_days");
    ASSERT_EQ(days.size(), 7);
    int on = 0;
    for (QCheckBox *b : days)
        on += b->isChecked();
    EXPECT_EQ(on, 5);
    EXPECT_FALSE(tab->attendanceAllBox("working_days")->isChecked());
    tab->attendanceAllBox("working_days")->setChecked(true);
    on = 0;
    for (QCheckBox *b : days)
        on += b->isChecked();
    EXPECT_EQ(on, 7);
    days.first()->setChecked(false);  // Monday: the others stay
    EXPECT_FALSE(tab->attendanceAllBox("working_days")->isChecked());
    on = 0;
    for (QCheckBox *b : days)
        on += b->isChecked();
    EXPECT_EQ(on, 6);

    // Ten channels: eight on row 0; groups: "3" disabled, counted, not ticked.
    EXPECT_EQ(tab->attendanceBoxes("channel").size(), 10);
    EXPECT_EQ(tab->attendanceBoxes("channel").at(9)->text(), ch(10));
    const QList<QCheckBox *> groups = tab->attendanceBoxes("group");
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0]->text(), "Staff");
    EXPECT_EQ(groups[1]->text(), "2");
    EXPECT_EQ(groups[2]->text(), "Guests");
    EXPECT_TRUE(groups[0]->isChecked());
    EXPECT_FALSE(groups[2]->isEnabled());
    EXPECT_FALSE(tab->attendanceAllBox("group")->isChecked());
    groups[1]->setChecked(true);
    EXPECT_TRUE(tab->attendanceAllBox("group")->isChecked());
    // "Holiday" is no day: Sunday shown and written; the e-mail time that does not parse stays.
    EXPECT_EQ(tab->subModeBox()->currentText(), LoadStringFromID(1325));
    EXPECT_EQ(tab->attendance()["mode_week"].toString(), "Sun.");
    EXPECT_EQ(tab->onWorkEdit()->time(), QTime(8, 30));

    tab->attendanceSwitch()->setBtnStatus(false);
    for (QCheckBox *b : days)
        EXPECT_FALSE(b->isEnabled());
    tab->attendanceSave()->click();  // saves into the record; there is no client to send it
    const QJsonObject info = tab->requestBody(26)["data"].toObject()["fd_atd_info"].toObject();
    EXPECT_FALSE(info["enable"].toBool());
    EXPECT_EQ(info["working_days"].toArray().size(), 6);
    EXPECT_EQ(info["channel"].toArray(), (QJsonArray{"CH1", "CH10"}));
    EXPECT_EQ(info["group"].toArray(), (QJsonArray{"1", "2"}));
    EXPECT_EQ(info["on_duty_time"].toString(), "08:30:00");

    // Month with a day not offered: the first choice is shown and written.
    tab->modeBox()->setCurrentText(LoadStringFromID(1002));
    EXPECT_EQ(tab->subModeBox()->currentText(), "1");
    EXPECT_EQ(tab->attendance()["mode_month_day"].toString(), "1");
    tab->modeBox()->setCurrentText(LoadStringFromID(999));
    EXPECT_FALSE(tab->subModeBox()->isVisible());
}

TEST_F(AlarmWidgetTest, AnOfflineDeviceIsToldAndNothingChanges)
{
    openCrossCounting();
    // The device is not logged in: the refresh says so at once and the maps keep what they held;
    // a late failure reply then finds no read pending and changes nothing either.
    tab->OnSharedRefreshChick();
    EXPECT_EQ(lastToast(), LoadStringFromID(1310));
    EXPECT_FALSE(tab->isWaiting());
    tab->HttpRespSlot(21, QJsonObject(), 0);
    EXPECT_EQ(tab->valueMap(bvAlarmWidget::CrossCounting).size(), 2);
    EXPECT_TRUE(tab->comboFor("buzzer")->isVisible());
}

}  // namespace aialarm_widget_test
