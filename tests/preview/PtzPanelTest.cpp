// The PTZ panel and its direction disc: the hit test with its release rule and the shared
// centre toggle, the speed rule, presets, cruise, lens settings, coaxial mode and capabilities.
#include "BuildPaths.h"
#include "NumberedTexts.h"

#include "preview/PTZControlWidget.h"
#include "preview/PTZPushButton.h"
#include "preview/PtzFocusAnswers.h"

#include <QFile>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QApplication>
#include <QTest>

#include "widgets/buttons/SSPushButton.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <gtest/gtest.h>

namespace ptz_panel_test {

// The disc tests pass points to discPTZCtrl and compare what posPtzCurise sends, stored as one
// DiscSignal per emission. The panel tests work the widgets and slots of a PTZControlWidget, play
// the device's part by calling its success and data methods, and count the outgoing signals with
// QSignalSpy. The last test parses stored JSON answers without a widget. The centre toggle and the
// clear confirmation are static, so the fixtures set them before a test runs.
struct DiscSignal
{
    int code;
    bool start;
    QString name;
};

// A 144 x 144 disc recording its signals, with the centre toggle at its start value.
class PtzDiscTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The toggle is shared by all discs. After an odd number of centre clicks elsewhere, the
        // first click here would send a stop instead of a start.
        PTZPushButton::setCentreToggle(true);
        // The points in the tests are written for this size, with the centre at (72, 72).
        disc.setFixedSize(144, 144);
        QObject::connect(&disc, &PTZPushButton::posPtzCurise,
                         [this](int c, bool s, const QString &n) { sent.push_back({c, s, n}); });
    }
    PTZPushButton disc;
    std::vector<DiscSignal> sent;
};

TEST_F(PtzDiscTest, HitTestTable)
{
    struct Case
    {
        QPoint at;
        int area;
    };
    // Areas run clockwise from 1 at the top to 9 at the upper left, with 5 kept for the centre; 0
    // means no area. Some points probe borders: (93, 72) lies 21 pixels from the centre and is
    // already outside area 5, (72, 40) falls in the gap between centre and ring, and (72, 0)
    // misses the ring while (72, 1) hits it.
    const Case cases[] = {
        {{72, 72}, 5},  {{72, 10}, 1},   {{120, 30}, 2}, {{130, 72}, 3}, {{120, 114}, 4},
        {{72, 134}, 6}, {{24, 114}, 7},  {{14, 72}, 8},  {{24, 30}, 9},  {{72, 40}, 0},
        {{5, 5}, 0},    {{93, 72}, 0},   {{72, 0}, 0},   {{72, 1}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PTZPushButton::hitArea(c.at, 144, 144), c.area) << c.at.x() << "," << c.at.y();
}

TEST_F(PtzDiscTest, DirectionPressAndReleaseAtTheSamePoint)
{
    disc.discPTZCtrl({72, 10}, true);
    // The shown cell has the number of the pressed area and goes back to 0 on release.
    EXPECT_EQ(disc.shownCell(), 1);
    disc.discPTZCtrl({72, 10}, false);
    EXPECT_EQ(disc.shownCell(), 0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 1);
    EXPECT_TRUE(sent[0].start);
    EXPECT_EQ(sent[0].name, QStringLiteral("Ptz_Cmd_Up"));
    EXPECT_EQ(sent[1].code, 1);
    EXPECT_FALSE(sent[1].start);
    // A direction must not flip the toggle; only the centre uses it.
    EXPECT_TRUE(PTZPushButton::centreToggle());
}

TEST_F(PtzDiscTest, AReleaseAnywhereStopsThePressedDirection)
{
    // The points are another direction, the gap, a corner and the centre. The centre matters most,
    // since a release handled there as a click of its own would flip the toggle.
    const QPoint releases[] = {{130, 72}, {72, 40}, {5, 5}, {72, 72}};
    for (const QPoint &r : releases) {
        sent.clear();
        disc.discPTZCtrl({72, 10}, true);
        disc.discPTZCtrl(r, false);
        ASSERT_EQ(sent.size(), 2u) << r.x() << "," << r.y();
        // The stop carries the code of the press: up at (72, 10), then a release at (130, 72),
        // gives 1 and not 3. Otherwise the camera would get a stop for a movement it never
        // started.
        EXPECT_EQ(sent[1].code, 1);
        EXPECT_FALSE(sent[1].start);
        EXPECT_EQ(sent[1].name, QStringLiteral("Ptz_Cmd_Up"));
        EXPECT_EQ(disc.shownCell(), 0);
        EXPECT_TRUE(PTZPushButton::centreToggle()) << "the toggle never drifts";
    }
}

TEST_F(PtzDiscTest, CentreAlternatesStartAndStop)
{
    disc.discPTZCtrl({72, 72}, true);
    EXPECT_EQ(disc.shownCell(), 5);
    disc.discPTZCtrl({72, 72}, false);
    EXPECT_EQ(disc.shownCell(), 0);
    disc.discPTZCtrl({72, 72}, true);
    disc.discPTZCtrl({72, 72}, false);
    // Four calls give two signals: a centre click sends one, start on the first click and stop on
    // the second, unlike a direction, which sends on press and on release.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 5);
    EXPECT_TRUE(sent[0].start);
    EXPECT_EQ(sent[0].name, QStringLiteral("Ptz_Cmd_CircleCenter"));
    EXPECT_FALSE(sent[1].start);
}

TEST_F(PtzDiscTest, PressOutsideEveryAreaDoesNothing)
{
    disc.discPTZCtrl({72, 40}, true);
    // With no direction pressed, a release has nothing to stop and sends nothing.
    disc.discPTZCtrl({72, 40}, false);
    disc.discPTZCtrl({5, 5}, true);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(disc.shownCell(), 0);
}

TEST_F(PtzDiscTest, MouseEventsReachTheHitTest)
{
    // This goes through the widget's own mouse handling instead of calling discPTZCtrl directly,
    // so it also checks that the event position is passed on.
    QTest::mousePress(&disc, Qt::LeftButton, {}, QPoint(130, 72));
    QTest::mouseRelease(&disc, Qt::LeftButton, {}, QPoint(130, 72));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 3);
}

// A panel with its signals recorded and the clear confirmation answered by the test.
class PtzPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = PTZControlWidget::confirmClear();
        // confirmClear() returns a reference to the stored function, so assigning replaces it for
        // all panels. The replacement returns at once, so no dialog waits for a user. `answer` is
        // read at the time of the call, and a test may change it between two clears.
        PTZControlWidget::confirmClear() = [this](QWidget *) {
            ++confirms;
            return answer;
        };
        panel = std::make_unique<PTZControlWidget>();
        panel->resize(260, 700);
        panel->show();
    }
    // The replacement captures this fixture and must be gone before the fixture is.
    void TearDown() override { PTZControlWidget::confirmClear() = saved; }
    const PTZControlWidget::Form &ui() const { return panel->form(); }
    // The preset methods act on the table's current row, so a test selects one first.
    void selectRow(int row) { ui().presettable->setCurrentCell(row, 0); }
    void setSpeed(int v) { ui().ptzhorizontalSlider->setValue(v); }

    // Declared before the panel, the text table is loaded before the panel is built and unloaded
    // only after the panel is destroyed.
    NumberedTexts texts;
    std::function<bool(QWidget *)> saved;
    std::unique_ptr<PTZControlWidget> panel;
    int confirms = 0;
    bool answer = true;
};

TEST_F(PtzPanelTest, ASpeedAbove100SendsOnlyTheLensButtons)
{
    panel->setDisable(false);
    // A slider clamps to its range, so the maximum is raised to 120 first; with a maximum of 100
    // the value 101 would be stored as 100. The non-empty capability objects bring up the controls
    // that are tried below.
    panel->analyPTZData(QJsonDocument::fromJson(R"({"speed": {"min": 0, "max": 120},
        "zoom_minus_add": {"a": 1}, "preset_point": {"a": 1}, "ptz_direction_control": {"a": 1}})").object());
    setSpeed(101);
    ASSERT_EQ(ui().ptzhorizontalSlider->value(), 101);
    QSignalSpy normal(panel.get(), &PTZControlWidget::ptzNormalCtrl);
    QSignalSpy preset(panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    QSignalSpy cruise(panel.get(), &PTZControlWidget::ptzCruiseCtrl);
    // From here to CuriseStop nothing may be sent: direction, zoom, preset and cruise are all held
    // back at speed 101.
    ui().PtzDisc->discPTZCtrl({72, 10}, true);
    ui().PtzDisc->discPTZCtrl({72, 10}, false);
    QTest::mousePress(ui().PTZZoomIn, Qt::LeftButton);
    QTest::mouseRelease(ui().PTZZoomIn, Qt::LeftButton);
    panel->presetSite();
    panel->presetCall();
    panel->CurisePlay();
    panel->CuriseStop();
    EXPECT_EQ(normal.count(), 0);
    EXPECT_EQ(preset.count(), 0);
    EXPECT_EQ(cruise.count(), 0);
    ui().btn_Refresh->click();
    ui().btn_AutoFocus->click();
    // The two lens buttons send one signal per click, with code 0 and the speed passed on
    // unclamped as the third argument.
    ASSERT_EQ(normal.count(), 2);
    EXPECT_EQ(normal.at(0).at(0).toInt(), 0);
    EXPECT_EQ(normal.at(0).at(2).toInt(), 101);
    EXPECT_EQ(normal.at(0).at(3).toString(), QStringLiteral("Ptz_Btn_Refresh"));
    EXPECT_EQ(normal.at(1).at(3).toString(), QStringLiteral("Ptz_Btn_AutoFocus"));
}

TEST_F(PtzPanelTest, ReservedPresetsAreNeverSet)
{
    QSignalSpy preset(panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    // Row 34 directly follows the reserved 32 and 33 and is used below to show that a free row
    // does send.
    for (int row : {32, 33, 91, 95, 98}) {
        selectRow(row);
        panel->presetSite();
    }
    EXPECT_EQ(preset.count(), 0);
    ui().PTZ_Intervals->setValue(7);
    selectRow(34);
    panel->presetSite();
    ASSERT_EQ(preset.count(), 1);
    // The arguments are row, command, dwell and speed. Command 16 sets a preset, 17 clears it and
    // 18 calls it; 50 is the slider's value when a test leaves it alone.
    EXPECT_EQ(preset.at(0), (QList<QVariant>{34, 16, 7, 50}));
}

TEST_F(PtzPanelTest, ASecondSetKeepsTheFirstDwell)
{
    ui().PTZ_Intervals->setValue(4);
    panel->presetEditSuccess(4);
    ui().PTZ_Intervals->setValue(10);
    // The row is already set, so this second success changes neither its text nor its stored dwell
    // and adds no second entry to m_presetRows.
    panel->presetEditSuccess(4);
    EXPECT_EQ(ui().presettable->item(4, 1)->text(), QStringLiteral("4s"));
    EXPECT_EQ(ui().presettable->item(4, 1)->data(Qt::UserRole).toInt(), 4);
    // Column 2 marks a row as set with text 202; it is empty for a row that is not set.
    EXPECT_EQ(ui().presettable->item(4, 2)->text(), NumberedTexts::text(202));
    EXPECT_EQ(panel->m_presetRows, std::vector<int>{4});
    QSignalSpy preset(panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    selectRow(4);
    panel->presetCall();
    ASSERT_EQ(preset.count(), 1);
    // The call sends the dwell stored with the row, 4, although the spin box now stands at 10.
    EXPECT_EQ(preset.at(0), (QList<QVariant>{4, 18, 4, 50}));
}

TEST_F(PtzPanelTest, ClearAsksOnlyForASetRow)
{
    QSignalSpy preset(panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    selectRow(2);
    panel->presetClear();
    // Row 2 is not set yet, so there is nothing to clear: no question is asked and no request goes
    // out.
    EXPECT_EQ(confirms, 0);
    EXPECT_EQ(preset.count(), 0);

    ui().PTZ_Intervals->setValue(6);
    panel->presetEditSuccess(2);
    // A refused confirmation is asked for once and sends nothing.
    answer = false;
    panel->presetClear();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(preset.count(), 0);
    answer = true;
    panel->presetClear();
    ASSERT_EQ(preset.count(), 1);
    EXPECT_EQ(preset.at(0), (QList<QVariant>{2, 17, 6, 50}));

    // The device's success empties the row's texts and takes it out of m_presetRows.
    panel->presetDeleteSuccess(2);
    EXPECT_TRUE(ui().presettable->item(2, 2)->text().isEmpty());
    EXPECT_TRUE(panel->m_presetRows.empty());
    // A row not in the list: texts emptied, list unchanged.
    panel->presetEditSuccess(7);
    // The map counts presets from 1, so key 4 fills row 3. That row shows a dwell but is not in
    // m_presetRows, which is the case the delete below needs.
    panel->SetAllCruise({{4, 9}});
    panel->presetDeleteSuccess(3);
    EXPECT_TRUE(ui().presettable->item(3, 1)->text().isEmpty());
    EXPECT_EQ(panel->m_presetRows, std::vector<int>{7});
}

TEST_F(PtzPanelTest, SetAllCruiseShowsTheMapAndLeavesTheRest)
{
    panel->presetEditSuccess(5);
    // Keys 1 and 3 land in rows 0 and 2. Row 5, set just before, is missing from the map and loses
    // its status text.
    panel->SetAllCruise({{1, 5}, {3, 10}});
    EXPECT_EQ(ui().presettable->item(0, 1)->text(), QStringLiteral("5s"));
    EXPECT_EQ(ui().presettable->item(2, 1)->text(), QStringLiteral("10s"));
    EXPECT_EQ(ui().presettable->item(0, 2)->text(), NumberedTexts::text(202));
    EXPECT_TRUE(ui().presettable->item(1, 1)->text().isEmpty());
    EXPECT_TRUE(ui().presettable->item(5, 2)->text().isEmpty());
    EXPECT_EQ(panel->m_presetRows, std::vector<int>{5}) << "the list is not touched";
    // The 3 is the dwell stored by presetEditSuccess(5) from the spin box, which this test leaves
    // at its start value.
    EXPECT_EQ(ui().presettable->item(5, 1)->data(Qt::UserRole).toInt(), 3) << "nor the user data";
}

TEST_F(PtzPanelTest, CruiseUsesTheFirstAndTheCurrentRowsDwell)
{
    ui().PTZ_Intervals->setValue(8);
    panel->presetEditSuccess(0);
    ui().PTZ_Intervals->setValue(12);
    panel->presetEditSuccess(3);
    QSignalSpy cruise(panel.get(), &PTZControlWidget::ptzCruiseCtrl);
    selectRow(3);
    panel->CurisePlay();
    panel->CuriseStop();
    ASSERT_EQ(cruise.count(), 2);
    // With row 3 current, play still sends 8, the dwell of row 0, while stop sends 12, the dwell
    // of row 3. The last argument is the speed.
    EXPECT_EQ(cruise.at(0), (QList<QVariant>{8, true, 50}));
    EXPECT_EQ(cruise.at(1), (QList<QVariant>{12, false, 50}));
    // A running cruise can only be stopped, so play is disabled and stop enabled.
    panel->startCruise(true);
    EXPECT_FALSE(ui().m_patrol_play->isEnabled());
    EXPECT_TRUE(ui().m_patrol_stop->isEnabled());

    QSignalSpy preset(panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    panel->clearAllCruise();
    // Clearing all sends one clear command per set row, with that row's own dwell.
    ASSERT_EQ(preset.count(), 2);
    EXPECT_EQ(preset.at(0), (QList<QVariant>{0, 17, 8, 50}));
    EXPECT_EQ(preset.at(1), (QList<QVariant>{3, 17, 12, 50}));
}

TEST_F(PtzPanelTest, LensSettingsWithTheOlderKeys)
{
    QSignalSpy json(panel.get(), &PTZControlWidget::setPTZJsonData);
    QSignalSpy text(panel.get(), &PTZControlWidget::setPTZconSig);
    // The key names decide how changes are sent later: with FocusMode and TDNAF they go out as
    // three numbers by setPTZJsonData, with AFMode and TDNAFSwitch as JSON text by setPTZconSig.
    panel->setCHPTZ(QJsonDocument::fromJson(R"({"FocusMode": 1, "PowerMode": 2, "TDNAF": 0})").object());
    EXPECT_EQ(ui().m_comboBoxAFMode->currentText(), QStringLiteral("MANUAL"));
    EXPECT_EQ(ui().m_comboBoxPowerMode->currentText(), QStringLiteral("WIDE"));
    EXPECT_EQ(ui().m_comboBoxTDNAF->currentText(), QStringLiteral("OFF"));
    // Filling the combo boxes changes their index, which must not be taken for a user's choice and
    // sent back to the device.
    EXPECT_EQ(json.count() + text.count(), 0) << "no echo";
    EXPECT_TRUE(panel->m_ctrlEnabled);
    EXPECT_FALSE(ui().m_comboBoxTDNAF->isEnabled());
    ui().m_comboBoxPowerMode->setCurrentIndex(1);
    ASSERT_EQ(json.count(), 1);
    // One change sends all three settings in the order focus, power, TDNAF: only power went from 2
    // to 1.
    EXPECT_EQ(json.at(0), (QList<QVariant>{1, 1, 0}));
    EXPECT_EQ(text.count(), 0);
}

TEST_F(PtzPanelTest, LensSettingsWithTheNewerKeys)
{
    QSignalSpy text(panel.get(), &PTZControlWidget::setPTZconSig);
    // AFMode 0 locks the disc, the zoom and the preset area. The focus mode box itself has to stay
    // enabled, or the user could not leave this mode.
    panel->setCHPTZ(QJsonDocument::fromJson(R"({"AFMode": 0, "PowerMode": 1, "TDNAFSwitch": 1})").object());
    EXPECT_FALSE(ui().PtzDisc->isEnabled());
    EXPECT_FALSE(ui().PTZZoomIn->isEnabled());
    EXPECT_FALSE(ui().PTZwidget->isEnabled());
    EXPECT_TRUE(ui().m_comboBoxAFMode->isEnabled());
    EXPECT_EQ(text.count(), 0);
    // Index 2 unlocks the controls at once, without waiting for an answer, and sends one text.
    ui().m_comboBoxAFMode->setCurrentIndex(2);
    EXPECT_TRUE(ui().PtzDisc->isEnabled());
    ASSERT_EQ(text.count(), 1);
    // The text is parsed before comparing, so neither key order nor spacing matters to this check.
    const QJsonObject sent = QJsonDocument::fromJson(text.at(0).at(0).toString().toUtf8()).object();
    EXPECT_EQ(sent, QJsonDocument::fromJson(R"({"AFMode": 2, "PowerMode": 1, "TDNAFSwitch": 1})").object());
    EXPECT_TRUE(text.at(0).at(0).toString().contains(QLatin1Char('\n'))) << "indented form";

    // An empty object means no lens settings: the box is hidden, and the lock tied to the focus
    // mode must not remain.
    panel->setCHPTZ(QJsonObject());
    EXPECT_TRUE(ui().m_comboBoxAFMode->isHidden());
    EXPECT_TRUE(panel->m_ctrlEnabled);
}

TEST_F(PtzPanelTest, CoaxialModeSendsPressesOnly)
{
    panel->analyPTZData(QJsonDocument::fromJson(R"({"utc_protocol": {"items": ["HDCVI", "AHD"]}})").object());
    EXPECT_FALSE(ui().m_ComUtcProtocol->isHidden());
    // A "Null" entry is put before the two given protocols, so AHD, second in the list, has index
    // 2 and data 2.
    ASSERT_EQ(ui().m_ComUtcProtocol->count(), 3);
    EXPECT_EQ(ui().m_ComUtcProtocol->itemText(0), QStringLiteral("Null"));
    EXPECT_EQ(ui().m_ComUtcProtocol->itemData(2).toInt(), 2);
    // Index 0 is the "Null" entry and means that coaxial mode is off.
    EXPECT_FALSE(panel->utcMode());
    ui().m_ComUtcProtocol->setCurrentIndex(2);
    EXPECT_TRUE(panel->utcMode());
    QSignalSpy utc(panel.get(), &PTZControlWidget::setPtzUtcProtocol);
    QSignalSpy normal(panel.get(), &PTZControlWidget::ptzNormalCtrl);
    ui().PtzDisc->discPTZCtrl({72, 10}, true);
    ui().PtzDisc->discPTZCtrl({72, 10}, false);
    // Press and release together give one signal, with the direction code and the protocol's name.
    // The release is dropped, and nothing goes out by the normal way.
    ASSERT_EQ(utc.count(), 1);
    EXPECT_EQ(utc.at(0), (QList<QVariant>{1, QStringLiteral("AHD")}));
    EXPECT_EQ(normal.count(), 0);
    // Back on "Null", press and release are both sent by ptzNormalCtrl again.
    ui().m_ComUtcProtocol->setCurrentIndex(0);
    ui().PtzDisc->discPTZCtrl({72, 10}, true);
    ui().PtzDisc->discPTZCtrl({72, 10}, false);
    EXPECT_EQ(normal.count(), 2);
    EXPECT_EQ(utc.count(), 1);
}

TEST_F(PtzPanelTest, CapabilitiesShowTheirControlsAndTheSpeedRange)
{
    // A capability counts only when its object has members. Here focus_minus_add has one and shows
    // its button, preset_point is empty, and direction and zoom are not given at all, so their
    // controls are hidden.
    panel->analyPTZData(QJsonDocument::fromJson(R"({"speed": {"min": 1, "max": 7}, "preset_point": {},
        "focus_minus_add": {"x": 1}})").object());
    EXPECT_EQ(ui().ptzhorizontalSlider->minimum(), 1);
    EXPECT_EQ(ui().ptzhorizontalSlider->maximum(), 7);
    EXPECT_TRUE(ui().PTZwidget->isHidden()) << "an empty preset_point";
    EXPECT_TRUE(ui().PtzDisc->isHidden());
    EXPECT_FALSE(ui().PTZFocusFar->isHidden());
    EXPECT_TRUE(ui().PTZZoomIn->isHidden());
    EXPECT_TRUE(panel->m_ctrlEnabled);
}

TEST_F(PtzPanelTest, HoldingZoomInSendsStartThenAStopPerMoveAndOnRelease)
{
    panel->setDisable(false);
    QSignalSpy normal(panel.get(), &PTZControlWidget::ptzNormalCtrl);
    QTest::mousePress(ui().PTZZoomIn, Qt::LeftButton);
    // A move has no button that caused it, hence NoButton, while the left button is reported as
    // held. Sending the event directly makes sure that exactly two moves arrive.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui().PTZZoomIn, &move);
    QApplication::sendEvent(ui().PTZZoomIn, &move);
    QTest::mouseRelease(ui().PTZZoomIn, Qt::LeftButton);
    // One start from the press, one stop for each of the two moves and one stop from the release.
    ASSERT_EQ(normal.count(), 4);
    // The arguments are code, start flag, speed and command name.
    EXPECT_EQ(normal.at(0), (QList<QVariant>{10, true, 50, QStringLiteral("Ptz_Cmd_ZoomAdd")}));
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(normal.at(i).at(1).toBool());
    // Closed until the page enables it.
    panel->m_ctrlEnabled = false;
    // While m_ctrlEnabled is false the press is ignored, so the count stays at 4.
    QTest::mousePress(ui().PTZZoomIn, Qt::LeftButton);
    EXPECT_EQ(normal.count(), 4);
}

TEST_F(PtzPanelTest, IpcIntervalRange)
{
    // The value 3 lies below the new minimum of 5, so switching the range has to lift it to 5.
    ui().PTZ_Intervals->setValue(3);
    panel->setIpcMinInterval(true);
    EXPECT_EQ(ui().PTZ_Intervals->value(), 5);
    EXPECT_EQ(ui().PTZ_Intervals->maximum(), 240);
    EXPECT_EQ(ui().label_8->text(), QStringLiteral("(5~240)S"));
    // Switching back restores both ends of the range, and the label follows.
    panel->setIpcMinInterval(false);
    EXPECT_EQ(ui().PTZ_Intervals->minimum(), 1);
    EXPECT_EQ(ui().label_8->text(), QStringLiteral("(1~255)S"));
}

}  // namespace ptz_panel_test

namespace ptz_focus_answers_test {

// Reads a stored answer and returns its data part if the answer is of the given message type. A
// file that cannot be opened gives an empty object, just as a rejected answer does.
QJsonObject focusFixture(const char *name, const char *msgType)
{
    QFile f(QStringLiteral(BV_SOURCE_DIR "/tests/fixtures/preview-ptz/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? PtzFocusAnswers::data(f.readAll(), msgType) : QJsonObject();
}

TEST(PtzFocusAnswersTest, FixturesReadByTheirCase)
{
    // Both entries of this fixture are for channel 0, so channel 1 has none and yields an empty
    // object.
    const QJsonObject two = focusFixture("query-two-entries-same-channel.json", "getAfocusInfo");
    EXPECT_EQ(PtzFocusAnswers::entryFor(two, 0).value("AFMode").toInt(), 2) << "the last entry wins";
    EXPECT_TRUE(PtzFocusAnswers::entryFor(two, 1).isEmpty());
    // The same file asked for under the other message type gives nothing: an answer to a query
    // must not pass for an answer to a set.
    EXPECT_TRUE(focusFixture("query-two-entries-same-channel.json", "setAfocusInfo").isEmpty());
    EXPECT_EQ(focusFixture("set-success.json", "setAfocusInfo").value("result").toString(), QStringLiteral("success"));
    // Text that breaks off is not valid JSON and gives no data, while deep nesting in the next
    // fixture is still read.
    EXPECT_TRUE(focusFixture("truncated.json", "getAfocusInfo").isEmpty());
    EXPECT_FALSE(focusFixture("deep-nesting.json", "getAfocusInfo").isEmpty());
    // Two "msgType" members make the answer ambiguous: it is no answer of either kind.
    EXPECT_TRUE(focusFixture("repeated-key.json", "getAfocusInfo").isEmpty());
    EXPECT_TRUE(focusFixture("repeated-key.json", "setAfocusInfo").isEmpty());
}

}  // namespace ptz_focus_answers_test
