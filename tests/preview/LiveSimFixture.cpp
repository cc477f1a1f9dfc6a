/*
 * Runs live-view tests on a device logged in to a simulator over loopback. SetUp installs the
 * hooks and the device tree, then a test calls newSim, starts the simulator and calls loginDevice,
 * which fills the device and channels. endCase drops these again, so a test can repeat that
 * sequence for several cases, and TearDown runs it once more before putting the shared services
 * back.
 */
#include "LiveSimFixture.h"
#include "common/NodeTestServices.h"
#include "common/DeviceTestServices.h"

#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "settings/BvAppSettings.h"

#include <QSet>
#include <QWidget>

void LiveSimFixture::SetUpTestSuite()
{
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
}

void LiveSimFixture::SetUp()
{
    DatabaseTest::SetUp();
    ASSERT_TRUE(openMain());
    bvnet::testing::SetRetryPauseMs(300);
    bvnet::testing::ForgetSrpDevicesInMemory();
    DeviceTreePort::setInstance(&tree);
    // Tree mode and plain channel names: the device objects' neutral answers.
    bvtest::resetDeviceServices();
    // Saved after the reset and before the hooks go in, so the copy TearDown restores holds no
    // lambda bound to this fixture.
    savedEnv = bvtest::nodeServices();
    DeviceIteminfo::installNodeHooks();
    // Reads dev at call time: the lookup yields null before loginDevice and after endCase.
    bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
        return dev && quint64(dev->ID) == id ? dev.get() : nullptr;
    };
}

void LiveSimFixture::useCaseMediaFolders()
{
    QString error;
    ASSERT_TRUE(bvDatabaseSetup::openLocal(paths(), &error)) << error.toStdString();
    BvAppSettings *s = BvAppSettings::instance();
    ASSERT_NE(s, nullptr);
    m_savedPicture = s->picture.value();
    m_savedVideo = s->video.value();
    m_mediaFolders = true;
    s->picture.setValue(m_dir.filePath("pictures"));
    s->video.setValue(m_dir.filePath("videos"));
}

void LiveSimFixture::TearDown()
{
    // Virtual, so a subclass drops its windows here too, while the hooks and tree are still
    // installed.
    endCase();
    if (m_mediaFolders) {
        BvAppSettings *s = BvAppSettings::instance();
        s->picture.setValue(m_savedPicture);
        s->video.setValue(m_savedVideo);
        m_mediaFolders = false;
    }
    bvtest::nodeServices() = savedEnv;
    DeviceTreePort::setInstance(nullptr);
    bvtest::resetDeviceServices();
    bvnet::testing::SetRetryPauseMs(5000);
    DatabaseTest::TearDown();
}

bvtest::DevSim &LiveSimFixture::newSim()
{
    simPtr = std::make_unique<bvtest::DevSim>();
    bvnet::testing::ForgetSrpDevicesInMemory();
    return *simPtr;
}

// A nonzero httpPort wins over privatePort; with both 0 the port comes from simPtr, so newSim must
// have run. A failed ASSERT leaves only this function, so callers check HasFatalFailure
// themselves.
void LiveSimFixture::loginDevice(int count, int httpPort, quint16 privatePort)
{
    dev = std::make_unique<DeviceIteminfo>(true, nullptr);
    dev->ID = 7;
    dev->GroupID = 70;
    dev->Name = QStringLiteral("gate");
    dev->Address = httpPort ? QStringLiteral("127.0.0.1") : QStringLiteral("127.000.000.001");
    dev->Port = quint16(httpPort ? httpPort : privatePort ? privatePort : simPtr->port());
    dev->User = QStringLiteral("admin");
    dev->Password = QStringLiteral("123456");
    dev->EnableHttpCheck = httpPort != 0;
    dev->login(false, true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->isOnlineDev() && dev->paramWrap(); }, 20000));
    // The channel status report follows the login; stops read it.
    bvtest::waitUntil([&] {
        for (int i = 0; i < count; ++i)
            if (dev->getChState(i) != 2)
                return false;
        return true;
    }, 5000);
    for (int i = 0; i < count; ++i) {
        channels.push_back(std::make_unique<bvChannelData>());
        bvChannelData *c = channels.back().get();
        c->m_deviceID = 7;
        c->m_chNo = quint64(i);
        c->m_streamType = 0;
        c->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    }
}

void LiveSimFixture::endCase()
{
    // The device logs out while its simulator still exists. Pointers obtained from ch() are
    // invalid afterwards.
    if (dev) {
        dev->logout(false);
        dev.reset();
    }
    channels.clear();
    simPtr.reset();
}

bool LiveSimFixture::showsClip(QWidget *screen)
{
    const QImage shot = screen->grab().toImage();
    QSet<QRgb> colours;
    // Samples every fourth pixel and keeps the top four bits of each colour component, so 0x12 and
    // 0x1F count as one shade. A single sample in the idle shade is enough to fail.
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y) & 0xF0F0F0);
    return colours.size() >= 6 && !colours.contains(VideoScreen::kIdleColour & 0xF0F0F0);
}

void LiveMediaSimFixture::SetUpTestSuite()
{
    bvtest::processSettingsFolder();
    LiveSimFixture::SetUpTestSuite();
}

void LiveMediaSimFixture::SetUp()
{
    LiveSimFixture::SetUp();
    useCaseMediaFolders();
}

PreviewVideoFrame *LiveCellsFixture::frame(int i)
{
    if (!wall) {
        wall = std::make_unique<QWidget>();
        wall->resize(800, 600);
        wall->show();
    }
    // Fills up to the index asked for: frame(5) on an empty wall makes six, the last at x 200, y
    // 150.
    while (int(frames.size()) <= i) {
        auto *f = new PreviewVideoFrame(wall.get());
        f->video()->setVideoScreen(wall.get());
        f->setGeometry(int(frames.size() % 4) * 200, int(frames.size() / 4) * 150, 200, 150);
        f->show();
        frames.push_back(f);
    }
    return frames[size_t(i)];
}

void LiveCellsFixture::endCase()
{
    // The wall deletes its child frames, so the raw pointers are cleared right after it.
    wall.reset();
    frames.clear();
    LiveSimFixture::endCase();
}
