// The activation form driving real requests, inside the private network namespace beside the
// simulator's multicast devices: what the form refuses never reaches a device, and bv-lanprobe
// lists, activates and moves devices.
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "base/XmlLanguage.h"
#include "bvAdapter/bvMulticastDriver.h"
#include "bvAdapter/bvMulticastSearch.h"
#include "devicemanage/DeviceInitializeRun.h"
#include "devicemanage/widget_Device_Initialize.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using bvtest::DevSim;
using bvtest::waitUntil;

namespace {

// CAM1 carries no activated flag, so it is the one the tests activate; NVR1 starts out activated
// and serves the case of changing the address of a device already in use.
const char kDevices[] = R"([{"dev_id":"CAM1"},{"dev_id":"NVR1","category":1,"activated":true}])";

// The form run only hands back a result, and the test itself passes an accepted one to the driver.
// The zero count after the refusal therefore shows that the form sends nothing on its own.
TEST(LanActivation, FormRefusalSendsNothingAndAcceptanceActivates)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    DevSim sim;
    ASSERT_TRUE(sim.start({"--mcast-devices", kDevices}));
    bvMulticastDriver driver;
    driver.setTimeouts(1000, 5000);
    bool ready = false;
    QObject::connect(driver.transport(), &bvMulticastSearch::ready, [&] { ready = true; });
    // The search starts only once the transport has reported ready.
    ASSERT_TRUE(waitUntil([&] { return ready; }, 5000));
    QSignalSpy done(&driver, &bvMulticastDriver::searchFinished);
    ASSERT_TRUE(driver.startSearch());
    ASSERT_TRUE(done.wait(5000));
    DevinceInfo cam;
    for (const auto &d : driver.devices())
        if (d.devId == "CAM1")
            cam = d;
    // If CAM1 was not found, cam is still default-built and the test stops here.
    ASSERT_EQ(cam.devId, "CAM1");

    // The password is captured by value because the returned callback runs after this call has
    // ended.
    auto fillAndSave = [](const QString &pw) {
        return [pw](widget_Device_Initialize *f) {
            f->m_pLinePassword->setText(pw);
            f->m_pLineConfirm->setText(pw);
            f->m_pBtnModify->click();
            // A refused save leaves the form open; closing its window lets the form run return.
            if (f->isVisible())
                f->window()->close();
        };
    };
    // Against the device's rule (two classes): refused in the form.
    DeviceInitializeResult r = runDeviceInitialize(cam, nullptr, fillAndSave("onlyletters"));
    EXPECT_FALSE(r.accepted);
    EXPECT_FALSE(driver.requestPending());
    // The condition is never true, so this just waits 300 ms, time for a stray request to reach
    // the simulator before the count.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(sim.count("mcast-set-pwd"), 0);

    // Letters plus digits make the two classes the device asks for.
    r = runDeviceInitialize(cam, nullptr, fillAndSave("letters123"));
    ASSERT_TRUE(r.accepted);
    // The spy is attached before the request so that the answer cannot be missed.
    QSignalSpy act(&driver, &bvMulticastDriver::activationResult);
    ASSERT_TRUE(driver.modifyPassword(r.user, r.password, cam, r.changeNet));
    ASSERT_TRUE(act.wait(5000));
    EXPECT_EQ(act.at(0).at(1).toInt(), 0);
    EXPECT_EQ(sim.count("mcast-set-pwd", "code=0"), 1);
    UnInitXmlLanguage();
}

// bv-lanprobe as the operator runs it; its output lines.
QStringList probe(const QStringList &args, int *exitCode)
{
    bvtest::HelperProcess p;
    // If the tool does not start, exitCode stays untouched and the list is empty.
    if (!p.start(bvtest::toolsDir() + "/bv-lanprobe", QStringList{"--window-ms", "800", "--answer-ms", "4000"} + args))
        return {};
    p.process().waitForFinished(30000);
    *exitCode = p.process().exitCode();
    return QString::fromUtf8(p.output()).split('\n', Qt::SkipEmptyParts);
}

QStringList grep(const QStringList &lines, const QString &what)
{
    // Keeps lines containing the text anywhere, so a size of 1 means exactly one line matched.
    return lines.filter(what);
}

TEST(LanActivation, ProbeListsActivatesAndMovesDevices)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--mcast-devices", kDevices}));
    int rc = -1;
    QStringList out = probe({}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(grep(out, "found 2").size(), 1) << out.join('\n').toStdString();
    // Must be an ASSERT, as the next check indexes the first match.
    ASSERT_EQ(grep(out, "device id=CAM1 type=IPC ip=192.168.1.100").size(), 1) << out.join('\n').toStdString();
    EXPECT_TRUE(grep(out, "device id=CAM1")[0].contains("tip=\"Length: 8 to 16"));

    // Five characters, below the minimum of 8 in the tip.
    out = probe({"--activate", "CAM1", "--password", "short"}, &rc);
    EXPECT_EQ(rc, 3);
    EXPECT_EQ(grep(out, "refused by the form").size(), 1);

    // The refused run left CAM1 unactivated in the same simulator, so one run can now activate it,
    // move it and list it at 10.9.8.7.
    out = probe({"--activate", "CAM1", "--password", "abcd12345", "--ip", "10.9.8.7", "--mask", "255.0.0.0",
                 "--gateway", "10.0.0.1", "--search-again"}, &rc);
    EXPECT_EQ(rc, 0) << out.join('\n').toStdString();
    EXPECT_EQ(grep(out, "activation code=0").size(), 1);
    EXPECT_EQ(grep(out, "network change code=0 ip=10.9.8.7").size(), 1);
    EXPECT_EQ(grep(out, "device id=CAM1 type=IPC ip=10.9.8.7 mask=255.0.0.0").size(), 1);

    // Here the device itself refuses: the tool prints its code 3 and exits with 4, unlike the
    // form's 3.
    out = probe({"--change", "NVR1", "--password", "wrong-pass1", "--ip", "10.9.8.8", "--mask", "255.0.0.0",
                 "--gateway", "10.0.0.1"}, &rc);
    EXPECT_EQ(rc, 4);
    EXPECT_EQ(grep(out, "network change code=3").size(), 1);
}

}  // namespace
