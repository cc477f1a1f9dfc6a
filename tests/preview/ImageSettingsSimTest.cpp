// The live window's "Light and Color Settings" against the simulator: colour values read over
// the private protocol, a drag written as its latest value only, the light and siren writes of
// a camera, and the HTTP API's colour answers.
#include "LiveSimFixture.h"
#include "WebDeviceSim.h"
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "common/NodeTestServices.h"
#include "sdkwrapper/QPicDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"
#include "videowindow/PreviewVideoSetting.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

namespace image_settings_sim_test {

// Apart from the case without a channel, each test starts its own simulator with the options that
// shape the device, logs in, and only then opens the dialog. Results are judged from two sides:
// the dialog's widgets and the simulator's log of requests, read with count. Answers arrive
// asynchronously, so a check that needs one stands behind a waitUntil.
class ImageSettingsSimTest : public LiveSimFixture
{
protected:
    // This hides the base class's static function of the same name, so the base set-up runs only
    // because it is called here by hand. Registering ResultType lets Qt carry it as an argument in
    // queued signals.
    static void SetUpTestSuite()
    {
        LiveSimFixture::SetUpTestSuite();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        qRegisterMetaType<ResultType>("ResultType");
    }
    // The caller owns the dialog, and resetting the pointer closes it in the middle of a test.
    // Nothing here calls show, so tests ask isHidden, isEnabled or the texts rather than
    // isVisible. Changes to dev that the dialog should see must be made before this call.
    std::unique_ptr<PreviewVideoSetting> open(int channel)
    {
        auto d = std::make_unique<PreviewVideoSetting>();
        d->setChannel(dev->conn(), ch(channel));
        return d;
    }
    // The simulator's colour record of channel 0 patterns byte i as i * 7 + 508.
    static int served(int offset) { return (offset * 7 + 508) & 0xFF; }
};

}  // namespace image_settings_sim_test

using image_settings_sim_test::ImageSettingsSimTest;

TEST_F(ImageSettingsSimTest, ColourIsReadOverTheParameterWorkerAndADragWritesItsLatestValue)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--device-kind", "3"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    // Started before the dialog opens, so the measured time is never shorter than the time the
    // pictures had. The bound on the picture count below therefore cannot be too tight.
    QElapsedTimer opened;
    opened.start();
    auto d = open(0);
    // The spy is attached after open, so it records only what is signalled from here on. The last
    // entry is the current state: true when the frame may close, false while something is pending.
    QSignalSpy closable(d.get(), &Widget_DialogBase::doneClose);
    EXPECT_NE(d->previewHandle(), nullptr) << "the dialog's own live picture";
    // This check and the next come before the first wait, while the colour values are still
    // outstanding. The group must start locked, or a user could write positions that never came
    // from the device.
    EXPECT_FALSE(d->colorGroup()->isEnabled()) << "nothing is changed before the device's values are shown";
    EXPECT_FALSE(d->hasLightTab()) << "a recorder channel without floodlight";
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->colorGroup()->isEnabled(); }, 10000));
    EXPECT_EQ(d->brightnessSlider()->maximum(), 255) << "a recorder's range";
    // Worked through the pattern, byte 8 gives 8 * 7 + 508 = 564, and its low byte is 52. Bytes 9,
    // 10 and 11 give 59, 66 and 73. The four sliders thus have different values, and a mixed-up
    // field would show.
    EXPECT_EQ(d->colorSlider()->value(), served(8));
    EXPECT_EQ(d->brightnessSlider()->value(), served(9));
    EXPECT_EQ(d->contrastSlider()->value(), served(10));
    EXPECT_EQ(d->saturationSlider()->value(), served(11));
    ASSERT_FALSE(closable.isEmpty());
    EXPECT_TRUE(closable.last().at(0).toBool()) << "loading done: the frame may close";
    EXPECT_TRUE(d->infoText().isEmpty());
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->picturesShown() >= 3; }, 10000));
    // The extra one stands for the first picture, which needs no interval before it. After 450 ms
    // the bound is 450 / 200 + 1 = 3, which fits pictures at 0, 200 and 400 ms.
    EXPECT_LE(d->picturesShown(), int(opened.elapsed() / 200) + 1) << "at most one picture per 200 ms";
    EXPECT_FALSE(d->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    {
        // A wide picture fills the whole picture area, as the camera's frame maps onto it.
        QImage wide(640, 360, QImage::Format_RGB32);
        wide.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(wide.save(&buffer, "PNG"));
        // The event is handed over directly with sendEvent, so it has been handled when the call
        // returns and the label can be checked without a wait. The bytes in png stay alive for
        // that whole time.
        QPicDataEvent picture(1037, png.constData(), png.size(), 0, nullptr);
        QCoreApplication::sendEvent(d.get(), &picture);
        // Scaling 640 by 360 with its proportions kept would give 352 by 198. The full 352 by 288
        // shows that the picture is stretched, so label positions convert to the device with one
        // fixed factor per axis.
        EXPECT_EQ(d->pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(352, 288));
    }

    // A drag from 10 to 50 before the send timer runs is one write of 50, then 50 to 90 one of 90.
    bvtest::DevSim &sim = *simPtr;
    const QString colour = QStringLiteral("code=508 ");
    for (int half = 0; half < 2; ++half) {
        // The first round steps through 10, 15 and so on to 50, the second through 50 to 90. The
        // second round's first step equals the slider's present value and changes nothing, so its
        // burst really begins at 55.
        for (int v = 10 + 40 * half; v <= 50 + 40 * half; v += 5)
            d->brightnessSlider()->setValue(v);
        EXPECT_FALSE(closable.last().at(0).toBool()) << "a write waits: the frame stays open";
        ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("param-set", colour) >= half + 1; }, 10000));
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->infoText() == LoadStringFromID(18); }, 10000));
    }
    // The condition is never true, so this simply lets 400 ms pass. A surplus write that was still
    // waiting would go out in that time and raise the count above 2.
    bvtest::waitUntil([] { return false; }, 400);
    EXPECT_EQ(sim.count("param-set", colour), 2) << "only the latest value of each burst went out";
    EXPECT_TRUE(closable.last().at(0).toBool());

    // The first dialog is gone before the second opens, so the 90 read below must come from the
    // device and not from a widget that still holds it.
    d.reset();
    auto again = open(0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return again->colorGroup()->isEnabled(); }, 10000));
    EXPECT_EQ(again->brightnessSlider()->value(), 90) << "the device kept the last value";
    EXPECT_EQ(again->contrastSlider()->value(), served(10)) << "the other values are untouched";
}

TEST_F(ImageSettingsSimTest, ACamerasFloodlightAndSirenAreWrittenFromTheirSliders)
{
    // With these options the light tab offers slider rows for light and siren. The recorder
    // channel tested further down gets a level list and a mode list instead, so the four row
    // checks below pin down which layout was chosen.
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "4", "--page-control2", "0x08000000"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    auto d = open(0);
    ASSERT_TRUE(d->hasLightTab());
    EXPECT_TRUE(d->lightSliderRowShown());
    EXPECT_TRUE(d->sirenSliderRowShown());
    EXPECT_FALSE(d->lightLevelListShown());
    EXPECT_FALSE(d->modeListShown());
    // Light and colour are unlocked separately, each by its own answer. Waiting for both means
    // loading is over before the first change, and the result text seen later belongs to a write.
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->lightGroup()->isEnabled() && d->colorGroup()->isEnabled(); },
                                  10000));
    bvtest::DevSim &sim = *simPtr;
    const QString light = QStringLiteral("code=715 ");
    // Only the level is moved here. The switch must follow by itself, because a level sent with
    // the siren still off would have no effect the user could notice.
    d->sirenValue()->setValue(7);
    EXPECT_EQ(d->sirenControl()->currentIndex(), 1) << "moving the level turns the siren on";
    ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("param-set", light) >= 1; }, 10000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->infoText() == LoadStringFromID(18); }, 10000));
    // Siren and light are written under the same code, so the second write is recognised by the
    // count reaching 2. Waiting for the first result keeps the two changes from being gathered
    // into a single write, which would leave the count at 1.
    d->lightValue()->setValue(80);
    EXPECT_EQ(d->lightControl()->currentIndex(), 1);
    ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("param-set", light) >= 2; }, 10000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->infoText() == LoadStringFromID(18); }, 10000));

    d.reset();
    auto again = open(0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return again->lightGroup()->isEnabled(); }, 10000));
    // The siren level was written before the light level, so finding 7 here also shows that the
    // later light write carried the siren's values along instead of resetting them.
    EXPECT_EQ(again->sirenValue()->value(), 7);
    EXPECT_EQ(again->sirenControl()->currentIndex(), 1);
    EXPECT_EQ(again->lightValue()->value(), 80);
    EXPECT_EQ(again->lightControl()->currentIndex(), 1);
}

TEST_F(ImageSettingsSimTest, ClosingWhileAWriteIsUnderWayDropsItsAnswer)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "3", "--control"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    auto d = open(0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->colorGroup()->isEnabled(); }, 10000));
    // The hold is placed after the colour values have arrived; set earlier, it could stall the
    // loading itself. From here on the device takes the write but keeps its answer back until the
    // matching release.
    ASSERT_TRUE(simPtr->control("hold 216"));
    d->contrastSlider()->setValue(33);
    // The dialog may only be destroyed once the device has received the write. Otherwise the write
    // might never go out, and there would be no late answer to drop.
    ASSERT_TRUE(bvtest::waitUntil([&] { return simPtr->count("param-set", "code=508 ") >= 1; }, 10000));
    d.reset();  // the answer is still held by the device
    ASSERT_TRUE(simPtr->control("release 216"));
    // The released answer arrives during these 300 ms, when its dialog no longer exists. There is
    // no value to compare: the test passes if handling the late answer touches nothing that was
    // destroyed.
    bvtest::waitUntil([] { return false; }, 300);
}

TEST_F(ImageSettingsSimTest, OverTheHttpApiColourRangesValuesDefaultsAndWritesReachTheDevice)
{
    for (bool withDefault : {true, false}) {
        SCOPED_TRACE(withDefault);
        QStringList args{"--channels", "1", "--device-kind", "3", "--http-api", "on", "--http-port", "0",
                         "--color-max", "200"};
        if (!withDefault)
            args << "--color-no-default";
        ASSERT_TRUE(newSim().start(args));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        // The type and the web session are set up after the login but before open, since setting
        // the channel starts the reading and the way to the device is chosen from what is there at
        // that moment.
        dev->DevType = 3;
        ASSERT_TRUE(bvtest::attachWebSession(*simPtr, *dev));
        bvtest::DevSim &sim = *simPtr;
        auto d = open(0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->colorGroup()->isEnabled(); }, 10000));
        EXPECT_EQ(sim.count("color-range", "channel=CH1"), 1);
        EXPECT_EQ(sim.count("color-get", "channel=CH1"), 1) << "the values are asked after the ranges";
        EXPECT_EQ(d->colorSlider()->maximum(), 200);
        EXPECT_EQ(d->brightnessSlider()->value(), 128);
        // isHidden reports whether the button itself was hidden. isVisible would be false in both
        // passes, because the dialog around it is not shown.
        EXPECT_EQ(d->defaultButton()->isHidden(), !withDefault);
        // Without defaults there is nothing to restore, so this pass ends here. As on the long
        // path, the dialog is destroyed before endCase ends the device it works with.
        if (!withDefault) {
            d.reset();
            endCase();
            continue;
        }
        // Two changes in a row stand for a drag. Only the second may reach the device, so the
        // write is looked up by hue=30, together with the brightness of 128 that was read and
        // never moved.
        d->colorSlider()->setValue(20);
        d->colorSlider()->setValue(30);
        ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("color-set") >= 1; }, 10000));
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->infoText() == LoadStringFromID(18); }, 10000));
        EXPECT_EQ(sim.count("color-set", "hue=30 bright=128"), 1) << "one write of the latest value";

        // The on-screen name over the HTTP API.
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->nameGroup()->isEnabled(); }, 10000));
        d->nameEdit()->setText("Door");
        d->applyButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->applyButton()->isEnabled(); }, 10000));
        EXPECT_EQ(sim.count("web-osd-set", "CH1=Door"), 1);

        // The button doubles as the progress sign: it is locked while the request runs and comes
        // back with the answer. The hue was left at 30 above, so the 128 seen afterwards can only
        // come from the restored values.
        d->defaultButton()->click();
        EXPECT_FALSE(d->defaultButton()->isEnabled());
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->defaultButton()->isEnabled(); }, 10000));
        EXPECT_EQ(d->colorSlider()->value(), 128) << "the restored value is shown";
        EXPECT_EQ(d->infoText(), LoadStringFromID(18));
        d.reset();
        endCase();
    }
}

TEST_F(ImageSettingsSimTest, ARecorderChannelPicksItsFloodlightLevelFromTheList)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "3", "--channel-abilities", "0x4000000"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    auto d = open(0);
    ASSERT_TRUE(d->hasLightTab());
    EXPECT_TRUE(d->lightLevelListShown());
    EXPECT_TRUE(d->modeListShown());
    EXPECT_FALSE(d->lightSliderRowShown());
    EXPECT_FALSE(d->sirenSliderRowShown());
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->lightGroup()->isEnabled(); }, 10000));
    bvtest::DevSim &sim = *simPtr;
    const QString light = QStringLiteral("code=715 ");
    for (int entry : {0, 1, 2}) {
        SCOPED_TRACE(entry);
        // The count is taken anew in each round because the log keeps growing. The test then asks
        // for more than this number, not for exactly one more, since the list is changed twice and
        // either one or two writes may result.
        const int sets = sim.count("param-set", light);
        // From another entry, so that the list reports a change.
        d->lightLevel()->setCurrentIndex((entry + 1) % 3);
        // For entry 0 the list goes to 1 and then to 0; for entry 2 it goes to 0 and then to 2.
        // Setting the index it already has would emit no change signal, and nothing would be
        // written.
        d->lightLevel()->setCurrentIndex(entry);
        ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("param-set", light) > sets; }, 10000));
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->infoText() == LoadStringFromID(18); }, 10000));
        // This second dialog reads the level back from the device while the first stays open for
        // the next round. Comparing the first dialog's own list would only repeat what was just
        // set.
        auto again = open(0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return again->lightGroup()->isEnabled(); }, 10000));
        EXPECT_EQ(again->lightLevel()->currentIndex(), entry) << "40, 70 and 90 read back as the entries that wrote them";
    }
}

TEST_F(ImageSettingsSimTest, WithoutAChannelTheDialogIsDisabledAndAsksNothing)
{
    // No simulator and no login are needed: with a null connection and a null channel, setChannel
    // must return with the dialog disabled and without a live picture.
    PreviewVideoSetting d;
    d.setChannel(nullptr, nullptr);
    EXPECT_FALSE(d.isEnabled());
    EXPECT_EQ(d.previewHandle(), nullptr);
}

namespace image_settings_sim_test {

// Drags a label of the picture so that its top-left corner lands on `to` (picture pixels).
void dragLabel(QLabel *label, const QPoint &to)
{
    const QPoint grip(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    // Mouse positions are relative to the label, so the target is converted before the label
    // moves. For a label at (10, 10) and a target of (100, 50) this gives (91, 41). Less the grip
    // of (1, 1), that is a move by (90, 40), which ends at (100, 50).
    const QPoint at = to - label->pos() + grip;
    // As in a real drag, a move names no button as its cause but lists the left one as held down.
    // The release below is the reverse: the left button is the cause and none is held any more.
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &release);
}

}  // namespace image_settings_sim_test

TEST_F(ImageSettingsSimTest, TheNameAndClockArePlacedByDraggingAndWrittenForThisChannelOnly)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--device-kind", "3"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    QString otherName;
    {
        // The neighbour's name is read before anything is written, in a dialog that closes with
        // this block. It is the reference for the last check of the test.
        auto other = open(1);
        ASSERT_TRUE(bvtest::waitUntil([&] { return other->nameGroup()->isEnabled(); }, 10000));
        otherName = other->nameEdit()->text();
    }
    auto d = open(0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->nameGroup()->isEnabled(); }, 10000));
    EXPECT_FALSE(d->nameEdit()->text().isEmpty());
    // A child widget counts as visible only when its window is shown. The second half therefore
    // lets the check hold for a dialog that was never shown.
    EXPECT_TRUE(d->nameLabel()->isVisible() || !d->isVisible());
    // The clock over the picture writes its date with dashes, whichever order the format names.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(\\d\\d-\\d\\d-\\d{4}|\\d{4}-\\d\\d-\\d\\d) \\d\\d:\\d\\d:\\d\\d"))
                    .match(d->timeLabel()->text())
                    .hasMatch())
        << d->timeLabel()->text().toStdString();

    // 75 two-byte characters: cut before the character that would not fit its field.
    const QString longName(75, QChar(0x00E9));
    d->nameEdit()->setText(longName);
    image_settings_sim_test::dragLabel(d->nameLabel(), QPoint(100, 50));
    EXPECT_EQ(d->nameLabel()->pos(), QPoint(100, 50));
    // The target lies far outside the picture, so the drag must stop at the edge. The name was
    // dragged to a place inside the picture, and only that one is compared exactly after
    // reopening.
    image_settings_sim_test::dragLabel(d->timeLabel(), QPoint(5000, 5000));
    EXPECT_LE(d->timeLabel()->x() + d->timeLabel()->width(), d->pictureLabel()->width()) << "kept inside the picture";
    d->applyButton()->click();
    EXPECT_FALSE(d->applyButton()->isEnabled());
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->applyButton()->isEnabled(); }, 10000));
    EXPECT_EQ(d->infoText(), LoadStringFromID(18));
    // Editing again, the result of the last save goes from the information line.
    QTest::keyClick(d->nameEdit(), Qt::Key_End);
    // Key presses are used because QLineEdit emits textEdited for typing but not for setText. One
    // character less leaves 74, still more than the field can hold, so the stored name is cut at
    // the same place as before.
    QTest::keyClick(d->nameEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(d->infoText().isEmpty()) << d->infoText().toStdString();
    d->applyButton()->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->applyButton()->isEnabled(); }, 10000));
    EXPECT_EQ(d->infoText(), LoadStringFromID(18));

    d.reset();
    auto again = open(0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return again->nameGroup()->isEnabled(); }, 10000));
    EXPECT_EQ(again->nameLabel()->pos(), QPoint(100, 50)) << "(200, 100) on the device, (100, 50) on the picture";
    // Either field size is accepted: 38 bytes are 19 characters of two bytes and 126 bytes are 63.
    // An odd size would mean that a character was cut in half.
    const QByteArray stored = again->nameEdit()->text().toUtf8();
    EXPECT_TRUE(stored.size() == 38 || stored.size() == 126) << stored.size();
    EXPECT_EQ(QString::fromUtf8(stored), longName.left(stored.size() / 2)) << "whole characters only";
    again.reset();
    auto other = open(1);
    ASSERT_TRUE(bvtest::waitUntil([&] { return other->nameGroup()->isEnabled(); }, 10000));
    EXPECT_EQ(other->nameEdit()->text(), otherName) << "the other channel is written back as it was";
}

namespace image_settings_sim_test {

// The channel's display object as the device holds it now (a query of its own, past the dialog).
QJsonObject heldDisplay(DeviceIteminfo *d, int channel)
{
    // The vector starts out filled with zeros, and the QByteArray below is built up to the first
    // zero byte, so a shorter answer ends by itself. The buffer of 4 MiB has to hold the list of
    // all channels.
    std::vector<char> buf(4 << 20);
    const char *query = R"({"data": "", "message": 573, "type": 1000})";
    if (qt_query_param(d->FactoryType, d->conn()->devHandle(), query, buf.data(), int(buf.size())) != 0)
        return QJsonObject();
    // An index beyond the list gives an undefined value and so an empty object, the same result as
    // a failed query. Callers must check for a key or for emptiness before they compare values.
    return QJsonDocument::fromJson(QByteArray(buf.data())).array().at(channel).toObject();
}

// Writes `channel`'s display object of the device's whole list with `key` set to `value`.
bool setHeldDisplay(DeviceIteminfo *d, int channel, const char *key, int value)
{
    std::vector<char> buf(4 << 20);
    const char *query = R"({"data": "", "message": 573, "type": 1000})";
    if (qt_query_param(d->FactoryType, d->conn()->devHandle(), query, buf.data(), int(buf.size())) != 0)
        return false;
    // The device takes the list as a whole, so it is read, changed in one place and written back.
    // The other channels return exactly as they were read. The channel must exist, because replace
    // needs a valid index.
    QJsonArray all = QJsonDocument::fromJson(QByteArray(buf.data())).array();
    QJsonObject o = all.at(channel).toObject();
    o.insert(QLatin1String(key), value);
    all.replace(channel, o);
    const char *header = R"({"data": "", "message": 573, "type": 2000})";
    return qt_set_param(d->FactoryType, d->conn()->devHandle(), header, QJsonDocument(all).toJson().constData()) == 0;
}

}  // namespace image_settings_sim_test

// Apply writes the name, the clock and the display settings it carries: a reading that the
// device changed while the dialog was open (here its frame-rate overlay) is not set back.
TEST_F(ImageSettingsSimTest, ApplyDoesNotSetBackWhatItDoesNotCarry)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--device-kind", "3"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    auto d = open(0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->nameGroup()->isEnabled(); }, 10000));
    const QJsonObject opened = image_settings_sim_test::heldDisplay(dev.get(), 0);
    ASSERT_TRUE(opened.contains("ShowLiveFpsFlag"));
    // The flag is flipped from whatever the device holds: 0 becomes 1, anything else becomes 0.
    // The value is thus certain to differ from the one the dialog read when it opened.
    const int changed = opened.value("ShowLiveFpsFlag").toInt() ? 0 : 1;
    // This write goes past the dialog after it has loaded, so its own copy of the flag is now out
    // of date. If Apply sent that whole copy back, the old value would return and the check on the
    // flag would fail.
    ASSERT_TRUE(image_settings_sim_test::setHeldDisplay(dev.get(), 0, "ShowLiveFpsFlag", changed));
    d->nameEdit()->setText("Gate");
    d->showName()->setChecked(false);
    d->applyButton()->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->applyButton()->isEnabled(); }, 10000));
    ASSERT_EQ(d->infoText(), LoadStringFromID(18));
    const QJsonObject held = image_settings_sim_test::heldDisplay(dev.get(), 0);
    EXPECT_EQ(held.value("ShowLiveFpsFlag").toInt(), changed);
    EXPECT_EQ(held.value("ChnName").toString(), QStringLiteral("Gate"));
    EXPECT_EQ(held.value("ChnNameFlag").toInt(), 0);
    // The two name fields checked above had to change. This flag and the keys below were not
    // edited in the dialog, so they must equal the reading taken before Apply.
    EXPECT_EQ(held.value("NewNameFlag"), opened.value("NewNameFlag"));
    for (const char *key : {"Transparent", "Covert", "WaterMark", "ChnName2", "MulitRowOsdContent2", "ColorArr"})
        EXPECT_EQ(held.value(key), opened.value(key)) << key;
}

// After a written name the label is kept inside the picture at its new width (a label wider
// than the picture starts at its left edge), and the next Apply sends that place; the write
// leaves the channel's other display settings as the device had them.
TEST_F(ImageSettingsSimTest, TheWrittenNameStaysInsideThePictureAndTheNextApplySendsItsPlace)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "3"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    const QJsonObject before = image_settings_sim_test::heldDisplay(dev.get(), 0);
    ASSERT_FALSE(before.isEmpty());
    auto d = open(0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->nameGroup()->isEnabled(); }, 10000));
    QLabel *label = d->nameLabel();
    const int picture = d->pictureLabel()->width();
    const struct { const char *what; QString name; } rows[] = {
        {"a name that fits", QString(12, 'W')},
        {"a name wider than the picture", QString(39, 'W')},
    };
    // The order of the rows matters. The short name leaves a label that can be dragged flush with
    // the right edge in the second round, and the wide one must come last for the width check
    // after the loop.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The label stands at the right edge with its old text, so a longer name makes it grow out
        // of the picture. Only then does Apply have to move it back.
        image_settings_sim_test::dragLabel(label, QPoint(5000, 40));
        ASSERT_EQ(label->x() + label->width(), picture) << "flush with the right edge";
        d->nameEdit()->setText(row.name);
        d->applyButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->applyButton()->isEnabled(); }, 10000));
        ASSERT_EQ(d->infoText(), LoadStringFromID(18));
        ASSERT_EQ(label->text(), row.name);
        // In a picture 352 wide, a label of 100 moves to 352 - 100 = 252. One of 400 would give
        // -48, and the maximum puts it at 0, so its beginning stays readable and its end is cut
        // off.
        const int x = qMax(0, picture - label->width());
        EXPECT_EQ(label->pos(), QPoint(x, 40));
        // Unchanged, the next Apply writes where the label stands.
        d->applyButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->applyButton()->isEnabled(); }, 10000));
        const QJsonObject held = image_settings_sim_test::heldDisplay(dev.get(), 0);
        // The device counts positions on a grid of 704 by 576. With a picture of 352 by 288, x =
        // 252 becomes 504 and y = 40 becomes 80. Multiplying before dividing keeps the integer
        // result exact to the last step.
        EXPECT_EQ(held.value("ChnNamePos_X").toInt(), x * 704 / picture);
        EXPECT_EQ(held.value("ChnNamePos_Y").toInt(), 40 * 576 / d->pictureLabel()->height());
        EXPECT_EQ(held.value("ChnName").toString(), row.name);
        for (const char *key : {"Transparent", "FontSize", "ChnName2", "ChnNamePosX2", "MulitRowOsdContent", "ColorArr"})
            EXPECT_EQ(held.value(key), before.value(key)) << key;
    }
    EXPECT_GT(label->width(), picture) << "the second name is wider than the picture";
}

// The limit counts bytes, not characters. Fifty plain letters are cut to 39, while 25 letters of
// two bytes keep 19 and use 38 bytes. Of two characters with three bytes each, a limit of 5 leaves
// one. A name below the limit comes back unchanged.
TEST(ImageSettingsNames, NamesAreCutAtACharacterBoundary)
{
    EXPECT_EQ(PreviewVideoSetting::utf8Cut(QString(50, 'a'), 39).size(), 39);
    EXPECT_EQ(PreviewVideoSetting::utf8Cut(QString(25, QChar(0x00E9)), 39).size(), 38);
    EXPECT_EQ(PreviewVideoSetting::utf8Cut(QString::fromUtf8("\xe5\x89\x8d\xe9\x96\x80"), 5).size(), 3);
    EXPECT_EQ(PreviewVideoSetting::utf8Cut(QString::fromUtf8("ab"), 39), QByteArray("ab"));
}

TEST_F(ImageSettingsSimTest, ARecordersClockFlagGoesIntoRecordingsTooAndSyncRenamesTheTreeChannel)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "6"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    dev->DevType = 6;
    // Both states are written and read back in a fresh dialog, off first and then on. Whatever the
    // device started with, at least one of the passes is a real change.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        auto d = open(0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->nameGroup()->isEnabled(); }, 10000));
        d->showTime()->setChecked(shown);
        d->applyButton()->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->applyButton()->isEnabled(); }, 10000));
        d.reset();
        auto again = open(0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return again->nameGroup()->isEnabled(); }, 10000));
        EXPECT_EQ(again->showTime()->isChecked(), shown) << "read back from the recordings' flag";
    }

    auto d = open(0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->nameGroup()->isEnabled(); }, 10000));
    // Sync works on the channel in the tree, with no Apply in between, so the name is compared
    // straight after the click. The empty case comes first, while the original name is still there
    // to be lost.
    const QString before = ch(0)->itemName();
    d->nameEdit()->clear();
    d->syncButton()->click();
    EXPECT_EQ(ch(0)->itemName(), before) << "an empty name is not copied";
    d->nameEdit()->setText("Yard");
    d->syncButton()->click();
    EXPECT_EQ(ch(0)->itemName(), QStringLiteral("Yard"));
    EXPECT_FALSE(d->infoText().isEmpty());
}

TEST_F(ImageSettingsSimTest, OverTheHttpApiTheSirenLevelIsSentAtOnceWithItsOperation)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "4", "--page-control2", "0x08000000",
                                "--http-api", "on", "--http-port", "0", "--light-adjustable"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(bvtest::attachWebSession(*simPtr, *dev));
    auto d = open(0);
    ASSERT_TRUE(d->hasLightTab());
    EXPECT_TRUE(d->sirenSliderRowShown());
    EXPECT_FALSE(d->lightLevelListShown()) << "the HTTP API takes the sliders";
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->lightGroup()->isEnabled(); }, 10000));
    EXPECT_EQ(d->lightValue()->value(), 50) << "the device's level";
    bvtest::DevSim &sim = *simPtr;
    d->sirenValue()->setValue(7);
    ASSERT_TRUE(bvtest::waitUntil([&] { return sim.count("light-set") >= 1; }, 10000));
    // The three texts are searched one by one, so the order of the keys in the JSON does not
    // matter. A count of exactly 1 for each also rules out a repeated write of the same level.
    EXPECT_EQ(sim.count("light-set", "\"audioAlarm_switch\":true"), 1);
    EXPECT_EQ(sim.count("light-set", "\"audioAlarm_value\":7"), 1);
    EXPECT_EQ(sim.count("light-set", "\"operation_type\":\"AudioAlarm\""), 1);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->infoText() == LoadStringFromID(18); }, 10000));
}

TEST_F(ImageSettingsSimTest, TheColourRangeFollowsTheDeviceType)
{
    // The simulator is started the same way for each row, and only the DevType set after the login
    // differs. The maximum must therefore follow from that field, which has to be in place before
    // the dialog opens.
    const struct
    {
        int devType;
        int maximum;
    } cases[] = {{0, 63}, {2, 99}, {4, 255}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.devType);
        ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "3"}));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        dev->DevType = c.devType;
        auto d = open(0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->colorGroup()->isEnabled(); }, 10000));
        EXPECT_EQ(d->colorSlider()->maximum(), c.maximum);
        EXPECT_EQ(d->saturationSlider()->maximum(), c.maximum);
        d.reset();
        endCase();
    }
}

TEST_F(ImageSettingsSimTest, AFailedAnswerLeavesItsTabLockedAndLoadingEndsWithTheFailureText)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "3", "--control"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    // The device object's own query after its login goes first; then the dialog's first query,
    // that of the on-screen texts, fails.
    ASSERT_TRUE(bvtest::waitUntil([&] { return simPtr->count("param-query", "code=502 ") >= 1; }, 10000));
    // The prepared failure is used up by the next query that arrives. Without the wait above, the
    // login's own query could take it, and the dialog would load without an error.
    ASSERT_TRUE(simPtr->control("reply 1 main=211"));
    auto d = open(0);
    QSignalSpy closable(d.get(), &Widget_DialogBase::doneClose);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->infoText() == LoadStringFromID(51); }, 10000));
    // A failed part stays locked, since its fields show nothing read from the device and Apply
    // would write them. The parts are independent, so the colour group still opens.
    EXPECT_FALSE(d->nameGroup()->isEnabled());
    EXPECT_TRUE(d->colorGroup()->isEnabled()) << "the colour answer came";
    ASSERT_FALSE(closable.isEmpty());
    EXPECT_TRUE(closable.last().at(0).toBool()) << "loading ended: the frame may close";
}

TEST_F(ImageSettingsSimTest, WithoutItsHttpClientTheHttpPartsFailAtOnceAndTheFrameMayClose)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "3", "--http-api", "on", "--http-port", "0"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    // The channel's device object speaks the HTTP API but was never connected: it has no
    // HTTP client.
    DeviceIteminfo bare(false);
    // The number has to match the one the replaced lookup answers to and the one written into the
    // channel below. That is how the dialog finds this object instead of the logged-in device.
    bare.ID = 8;
    bare.DevType = 3;
    bare.FactoryType = dev->FactoryType;
    bare.m_IsHttps = 0;
    ASSERT_EQ(bare.http(), nullptr);
    const auto lookup = bvtest::nodeServices().deviceByIdFn;
    bvtest::nodeServices().deviceByIdFn = [&](quint64 id) -> DeviceIteminfo * { return id == 8 ? &bare : lookup(id); };
    // Destroying this guard puts the old lookup back, also when an ASSERT leaves the test early.
    // It is declared after bare and lookup, which the replacement refers to, so it is destroyed
    // before them and no dangling reference stays installed.
    struct LookupBack
    {
        std::function<DeviceIteminfo *(quint64)> f;
        ~LookupBack() { bvtest::nodeServices().deviceByIdFn = f; }
    } lookupBack{lookup};
    ch(0)->m_deviceID = 8;
    auto d = open(0);
    QSignalSpy closable(d.get(), &Widget_DialogBase::doneClose);
    ASSERT_TRUE(bvtest::waitUntil([&] { return !closable.isEmpty() && closable.last().at(0).toBool(); }, 10000))
        << "loading ends: the frame may close";
    EXPECT_EQ(d->infoText(), LoadStringFromID(51));
    EXPECT_FALSE(d->colorGroup()->isEnabled()) << "no values were shown";
    // Counts of zero show that the parts failed inside the program, without a request reaching the
    // simulator. The failure text and the permission to close must not depend on a network
    // timeout.
    EXPECT_EQ(simPtr->count("color-range"), 0);
    EXPECT_EQ(simPtr->count("color-get"), 0);
    d.reset();
}

TEST_F(ImageSettingsSimTest, ARelayedDevicesPictureStopsAtItsLimitAndADirectOneRunsOn)
{
    // The limit is a static shared by all dialogs, so the guard restores it even when an ASSERT
    // ends the test early. Otherwise later tests would lose their picture after 50 ms.
    struct LimitBack
    {
        ~LimitBack() { PreviewVideoSetting::s_relayLimitMs = 300000; }
    } limitBack;
    PreviewVideoSetting::s_relayLimitMs = 50;
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "3"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    {
        // A direct login: the limit does not apply, pictures keep coming after it.
        auto d = open(0);
        ASSERT_NE(d->previewHandle(), nullptr);
        // With at least 200 ms between pictures, the second one comes well after the limit of 50
        // ms. A live handle at that point shows that the limit was not applied, not merely that it
        // had not yet run out.
        ASSERT_TRUE(bvtest::waitUntil([&] { return d->picturesShown() >= 2; }, 10000));
        EXPECT_NE(d->previewHandle(), nullptr);
    }
    const int loginStatus = dev->m_nLoginStatus;
    const QString id = dev->DeviceID;
    dev->DeviceID = QStringLiteral("BvV0123456789");
    dev->m_nLoginStatus = 14;  // reached through the relay
    auto d = open(0);
    // The picture has to start before it can be stopped. Without this check, a stream that never
    // opened would look the same as one ended by the limit.
    ASSERT_NE(d->previewHandle(), nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->previewHandle() == nullptr; }, 10000));
    Widget_Popup *p = Msg().toastPopup();
    ASSERT_TRUE(p && p->textLabel());
    EXPECT_EQ(p->textLabel()->text(), LoadStringFromID(996));
    d.reset();
    // The dialog is gone before the status and the ID are put back, so it never sees them change.
    // The fixture then finishes with the device as it was after the login.
    dev->m_nLoginStatus = loginStatus;
    dev->DeviceID = id;
}

// The dialog's picture is the sub stream, except model P735T4's main stream in the edition that
// ships it.
TEST_F(ImageSettingsSimTest, ThePictureIsTheSubStreamSaveModelP735T4InItsEdition)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--device-kind", "3"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    const auto savedEdition = bvtest::nodeServices().editionFlagFn;
    // The stream counts add up over the rows because one simulator serves all three. Their sums
    // are 1, 2 and 3, one new stream per row, and only the row with both the edition and the model
    // adds a main stream.
    const struct
    {
        bool edition;
        const char *model;
        int subOpened, mainOpened;  // streams opened so far, by type
    } cases[] = {{false, "P735T4", 1, 0}, {true, "N8", 2, 0}, {true, "P735T4", 2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        // The flag is copied into the function, which stays installed beyond this pass of the
        // loop. Only flag 2 is ever answered with true, so other edition questions get no.
        bvtest::nodeServices().editionFlagFn = [edition = c.edition](int flag) { return edition && flag == 2; };
        dev->paramWrap()->m_DeviceNameType = QLatin1String(c.model);
        auto d = open(0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return !d->pictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }, 10000));
        // The total is awaited first and the types are compared afterwards. A stream of the wrong
        // type is then reported as a wrong count at once, not as a wait that ran out.
        ASSERT_TRUE(simPtr->waitFor("open-stream", c.subOpened + c.mainOpened, 5000));
        EXPECT_EQ(simPtr->count("open-stream", QStringLiteral("type=1 ")), c.subOpened);
        EXPECT_EQ(simPtr->count("open-stream", QStringLiteral("type=0 ")), c.mainOpened);
    }
    bvtest::nodeServices().editionFlagFn = savedEdition;
}
