// A counting group's map: the editor's zoom, pan and camera drag in the base frame, the names
// under the cameras, and the live page reading and saving a map in the device's reference
// frame.
#include "SceneTestSupport.h"

#include "aiscene/bvSceneSingleEmap.h"
#include "aiscenepage/bvEditSceneGroupEmapWidget.h"
#include "aiscenepage/bvSceneGroupChannel.h"
#include "aiscenepage/bvSceneGroupEmap.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "devices/DeviceIteminfo.h"
#include "emap/Widget_emap_movePanel.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QToolButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using scene_test::json;

namespace scene_emap_test {

// Encodes a plain picture of the given size as PNG bytes, the form the tests put into m_imageData
// and, in base64, into a device reply. The size is what matters to the callers, since the fit rate
// follows from it.
QByteArray picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // QImage leaves its pixels uninitialised, so the fill makes the bytes the same on each run.
    image.fill(Qt::darkGreen);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return out;
}

// Fixture with one map record and the editor that shows it. The window is 800 x 450 and the
// picture 1600 x 900, so the whole picture fits at 50 % and one unit of the 320 x 180 base frame
// is 2.5 window pixels. Tests that change the record call init() again to bring the change in.
class SceneEmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        editor.resize(800, 450);
        record.m_imageData = picture(QSize(1600, 900));
        editor.init(&record);
    }
    // The zoom is driven through the move panel's own slider, so a test that sets a value goes the
    // way the operator's hand does.
    QSlider *slider() const { return editor.movePanel()->getSlider(); }
    // Members are destroyed in reverse order: the editor, which was given a pointer to the record,
    // goes before the record, and the record before the owner it was constructed with.
    QObject owner;
    bvSceneSingleEmap record{&owner};
    bvEditSceneGroupEmapWidget editor;
};

TEST_F(SceneEmapTest, ZoomRatesFollowTheSliderButtonsAndWheelWithinTwentyToTwoHundred)
{
    slider()->setValue(50);
    EXPECT_EQ(editor.outputRect(), QRectF(0, 0, 800, 450)) << "fit: the whole picture";
    EXPECT_EQ(editor.viewRect(), QRectF(0, 0, 320, 180));
    slider()->setValue(100);
    EXPECT_EQ(editor.outputRect(), QRectF(0, 0, 800, 450));
    // At 100 % the 800 pixel window covers half of the 1600 pixel picture, so the view is half the
    // base frame: 320 * 50 / 100 = 160 wide and 180 * 50 / 100 = 90 high.
    EXPECT_EQ(editor.viewRect(), QRectF(0, 0, 160, 90));
    EXPECT_EQ(editor.inputRect(), QRectF(0, 0, 800, 450));

    struct Case
    {
        const char *control;
        // The buttons step by 7 and one wheel notch by 10. The last case starts at 21, where a
        // full step down would give 14, and has to stop at 20.
        int from, to;
    } cases[] = {{"larger", 100, 107}, {"smaller", 100, 93}, {"wheel up", 100, 110}, {"wheel down", 100, 90}, {"smaller", 21, 20}};
    for (const Case &c : cases) {
        // Setting the start value here keeps a case independent of where the one before it ended.
        slider()->setValue(c.from);
        const QString what = c.control;
        if (what == "larger")
            editor.largerres();
        else if (what == "smaller")
            editor.smaller();
        else {
            // An angle delta of 120 is one notch of a usual wheel; the pixel delta stays empty, as
            // with a plain mouse.
            QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, what == "wheel up" ? 120 : -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent() returns after the event is handled, so the slider can be read straight
            // away.
            QCoreApplication::sendEvent(&editor, &wheel);
        }
        EXPECT_EQ(slider()->value(), c.to) << c.control << " from " << c.from;
    }
    // A picture ten times larger than the editor fits at 20 %, the slider's lowest.
    record.m_imageData = picture(QSize(8000, 4500));
    editor.init(&record);
    // The true fit would be 800 / 8000 = 10 %, below the range, so the rate is held at 20.
    editor.fullScreen();
    EXPECT_EQ(slider()->value(), 20);
}

TEST_F(SceneEmapTest, PanningStopsAtTheBaseFramesRightEdgeAndCornerPressesDoNothing)
{
    // The map opens whole at its stored rate; the first zoom change brings the rate's view.
    EXPECT_EQ(editor.viewRect(), QRectF(0, 0, 320, 180));
    // A slider reports a value only when it changes. Going to 99 first makes the step to 100 a
    // real change whatever the slider held.
    slider()->setValue(99);
    slider()->setValue(100);
    // Far more steps than there is room for: the view is 160 wide and can move by 159, which is 53
    // steps of the 3 units seen in the step to the left below.
    for (int i = 0; i < 100; ++i)
        editor.forwordToRight();
    // The right edge stops at 319, one unit short of the frame's width of 320, which leaves x at
    // 159.
    EXPECT_DOUBLE_EQ(editor.viewRect().right(), 319.0);
    editor.forwordToLeft();
    EXPECT_DOUBLE_EQ(editor.viewRect().x(), 159.0 - 3);

    const QRectF before = editor.viewRect();
    QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(700, 400));
    // The move is built by hand so that it carries the held left button. Had the press counted,
    // these 100 pixels each way would have shifted the view.
    QMouseEvent move(QEvent::MouseMove, QPointF(600, 300), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &move);
    EXPECT_EQ(editor.viewRect(), before) << "a press in the corner area pans nothing";
    QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent drag(QEvent::MouseMove, QPointF(140, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &drag);
    // The picture follows the mouse, so a drag to the right moves the view to the left. 40 window
    // pixels are 40 * 160 / 800 = 8 base units, which takes x from 156 to 148.
    EXPECT_DOUBLE_EQ(editor.viewRect().x(), before.x() - 40 * 160.0 / 800);
}

TEST_F(SceneEmapTest, CamerasMoveOnlyInEditModeAndStoreBaseFramePositions)
{
    auto *cam = new bvEditSceneObject(&owner);
    cam->m_pos = QPointF(10, 10);
    cam->m_label = QStringLiteral("CH12345");
    record.m_listCamPos << cam;
    record.m_dScale = 0.5;
    editor.init(&record);
    ASSERT_EQ(editor.hotSpots().size(), 1);
    bvEditScene_emap_Object *spot = editor.hotSpots().first();
    EXPECT_EQ(editor.outputRect(), QRectF(0, 0, 800, 450));
    // The press goes to the camera's own widget and selects it; the moves that follow go to the
    // editor and are in the editor's coordinates.
    QTest::mousePress(spot, Qt::LeftButton);
    ASSERT_TRUE(spot->isPressed());
    QMouseEvent move(QEvent::MouseMove, QPointF(420, 245), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &move);
    EXPECT_EQ(cam->m_pos, QPointF(10, 10)) << "edit mode off";
    const QRectF view = editor.viewRect();
    QCoreApplication::sendEvent(&editor, &move);
    EXPECT_EQ(editor.viewRect(), view) << "no pan while a camera is selected";
    editor.m_bEditMode = true;
    QCoreApplication::sendEvent(&editor, &move);
    // The mouse position in base units: 420 * 320 / 800 = 168 and 245 * 180 / 450 = 98.
    EXPECT_EQ(cam->m_pos, QPointF(168, 98));
    // The widget's corner is put 20 pixels left of and above the mouse, while the stored position
    // is that of the mouse itself.
    EXPECT_EQ(spot->pos(), QPoint(400, 225));

    EXPECT_EQ(bvEditScene_emap_Object::shownName("CH123456"), "CH123456");
    // Eight characters still fit. The ninth cuts the name to its first five plus three dots, which
    // makes eight again.
    EXPECT_EQ(bvEditScene_emap_Object::shownName("CH1234567"), "CH123...");
}

TEST(SceneEmapExchangeTest, MapRepliesConvertToTheBaseFrameAndSavesConvertBack)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    bvSceneGroupChannel page;
    page.resize(1200, 800);
    page.show();
    // The groups have to arrive before the map: they tell which cameras belong to the group shown,
    // and the counts of those cameras come from here.
    page.analyseGetCCScenario(json(R"({"result":"success","data":{"CCScenarioRTInfo":[{"Channels":[],
        "Groups":[{"GroupId":0,"ChnDetail":[{"ChnId":1,"EnterCnt":4,"ExitCnt":1},{"ChnId":2}]}]}]}})"), true);
    page.setCurScreen(1);
    const QString png = QString::fromLatin1(picture(QSize(64, 36)).toBase64());
    // The reference frame of 640 x 360 is twice the base frame each way, so 320, 90 becomes 160,
    // 45. Channel 7 is in no group of the reply above.
    page.analyseGroupEmapCCScenario(QJsonObject{{"data", QJsonObject{{"RefWidth", 640}, {"RefHeight", 360}, {"MapImage", png},
        {"CamPos", QJsonArray{QJsonObject{{"ChnId", 1}, {"XPos", 320}, {"YPos", 90}}, QJsonObject{{"ChnId", 7}, {"XPos", 1}}}}}}});
    bvSceneSingleEmap *map = page.singleEmap();
    ASSERT_EQ(map->m_listCamPos.size(), 1) << "a camera of another group is dropped";
    EXPECT_EQ(map->m_listCamPos[0]->m_pos, QPointF(160, 45));
    // The map reply carries no counts; the 4 was looked up in the group's channel details.
    EXPECT_EQ(map->m_listCamPos[0]->m_enterCnt, 4);
    EXPECT_TRUE(page.groupEmap()->isEditable());

    QJsonObject body;
    ASSERT_TRUE(page.groupEmapBody(body));
    EXPECT_FALSE(body.contains("version"));
    QJsonObject cam = body["data"].toObject()["CamPos"].toArray()[0].toObject();
    // On the way out the rate is multiplied back in: 160 * 2 = 320.
    EXPECT_EQ(cam["XPos"].toDouble(), 320);
    // The picture goes into the body only when m_bImageChanged is set, as it is further down.
    EXPECT_FALSE(body["data"].toObject().contains("MapImage"));

    // The fraction shows how a save rounds: the position is cut to 160 before the rate is applied,
    // giving 160 * 3.125 = 500. Rounding to 161 would give 503.125.
    map->m_listCamPos[0]->m_pos = QPointF(160.9, 45);
    map->m_dRefWidth = 1000;
    // The rate is stored beside the reference width, so the test sets both to keep them in step.
    map->m_dRateX = 1000 / 320.0;
    map->m_bImageChanged = true;
    ASSERT_TRUE(page.groupEmapBody(body));
    cam = body["data"].toObject()["CamPos"].toArray()[0].toObject();
    EXPECT_EQ(cam["XPos"].toDouble(), 500);
    EXPECT_TRUE(body["data"].toObject().contains("MapImage"));

    // A reference size of 0 divides nothing by 0.
    page.analyseGroupEmapCCScenario(QJsonObject{{"data", QJsonObject{{"RefWidth", 0}, {"RefHeight", 0},
        {"CamPos", QJsonArray{QJsonObject{{"ChnId", 2}, {"XPos", 50}, {"YPos", 20}}}}}}});
    ASSERT_FALSE(map->m_listCamPos.isEmpty());
    // With no usable reference size the device's position is taken over as it stands, at a rate of
    // 1.
    EXPECT_EQ(map->m_listCamPos.last()->m_pos, QPointF(50, 20));
}

// The map shown belongs to the group the list shows: when a refill of the list or a change of
// device leaves another group (or none) current, the old map goes, so it is never saved under
// the new group's id.
TEST(SceneEmapExchangeTest, AnotherGroupOrDeviceTakingOverTakesTheMapShownAway)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    bvSceneGroupChannel page;
    page.resize(1200, 800);
    page.show();
    DeviceIteminfo first(true, nullptr), second(true, nullptr);
    first.ID = 1;
    second.ID = 2;
    page.setCurDevice(&first);
    // Group 1 has no channels and is therefore not listed, so the list's entry 1 is group 2.
    const char twoGroups[] = R"({"result":"success","data":{"CCScenarioRTInfo":[{"Channels":[],"Groups":[
        {"GroupId":0,"ChnDetail":[{"ChnId":1}]},{"GroupId":1,"ChnDetail":[]},{"GroupId":2,"ChnDetail":[{"ChnId":3}]}]}]}})";
    // Here group 1 has a channel. The list needs a third entry, which forces the refill that the
    // twoGroups reply does not.
    const char threeGroups[] = R"({"result":"success","data":{"CCScenarioRTInfo":[{"Channels":[],"Groups":[
        {"GroupId":0,"ChnDetail":[{"ChnId":1}]},{"GroupId":1,"ChnDetail":[{"ChnId":2}]},{"GroupId":2,"ChnDetail":[{"ChnId":3}]}]}]}})";
    const QJsonObject mapOfGroup2{{"data", QJsonObject{{"RefWidth", 320}, {"RefHeight", 180},
        {"CamPos", QJsonArray{QJsonObject{{"ChnId", 3}, {"XPos", 10}, {"YPos", 20}}}}}}};
    // Brings the page to group 2's map in the order it depends on: groups, group view, map mode,
    // choice of entry, map reply. A failed ASSERT inside leaves just the lambda, so the caller's
    // checks still run.
    auto showGroup2Map = [&] {
        page.analyseGetCCScenario(json(twoGroups), true);
        page.setCurScreen(1);
        page.button("m_pBtnMap")->click();
        page.groupList()->setCurrentIndex(1);
        page.analyseGroupEmapCCScenario(mapOfGroup2);
        ASSERT_EQ(page.groupList()->currentData().toULongLong(), 2u);
        ASSERT_TRUE(page.groupEmap()->isEditable());
        ASSERT_EQ(page.singleEmap()->m_listCamPos.size(), 1);
    };

    showGroup2Map();
    page.analyseGetCCScenario(json(twoGroups), true);
    EXPECT_TRUE(page.groupEmap()->isEditable()) << "the same groups leave the list and its map alone";
    EXPECT_EQ(page.groupList()->currentData().toULongLong(), 2u);

    page.analyseGetCCScenario(json(threeGroups), true);
    EXPECT_EQ(page.groupList()->currentData().toULongLong(), 0u) << "the refilled list starts at its first group";
    EXPECT_FALSE(page.groupEmap()->isEditable());
    EXPECT_TRUE(page.singleEmap()->m_listCamPos.isEmpty());
    QJsonObject body;
    // Either outcome is accepted, a refusal or a body without cameras; what must not happen is
    // group 2's camera going out under id 0.
    if (page.groupEmapBody(body)) {
        EXPECT_TRUE(body["data"].toObject()["CamPos"].toArray().isEmpty()) << "group 2's cameras are not sent as group 0's";
    }

    // The second round builds the map up again under the first device, so that the switch to the
    // second one is what has to take it away.
    page.setCurDevice(nullptr);
    page.setCurDevice(&first);
    showGroup2Map();
    page.setCurDevice(&second);
    EXPECT_EQ(page.groupList()->count(), 0);
    EXPECT_FALSE(page.groupEmap()->isEditable()) << "another device does not show the old one's map";
    EXPECT_TRUE(page.singleEmap()->m_listCamPos.isEmpty());
    // With an empty list there is no group to save a map for, so no body is built.
    EXPECT_FALSE(page.groupEmapBody(body));
}

}  // namespace scene_emap_test
