#pragma once
// The device page against the P2P agent stand-in on its fixed port (the test executables that use
// this run in a private network namespace): the agent, what it was asked, and a dialog on the
// device page with its fields typed in.
#include "UsersFixture.h"

#include "common/TestSupport.h"

#include "BvNet/BvNet.h"
#include "BvNet/P2PAgentClient.h"
#include "database/BvDevForCMSLogin.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDoublecheckPross.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "userpages/BvComboBox.h"
#include "userpages/DeviceLoginEnv.h"
#include "userpages/Widget_UserLogin.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QCheckBox>
#include <QLineEdit>

#include <memory>

class DeviceLoginSimFixture : public UsersTest
{
protected:
    static void SetUpTestSuite()
    {
        UsersTest::SetUpTestSuite();
        BvNetInit();
    }

    void SetUp() override
    {
        UsersTest::SetUp();
        // The test's own agent answers; the dialog must not start another one.
        bvDoublecheckPross::setAgentPathOverride(QStringLiteral("/nonexistent/RaZ2ARarive"));
        // Until a test starts its agent, nothing answers there (the agent's own port can belong to
        // another test program running beside this one).
        useAgentPort(bvtest::freeLoopbackPort());
    }
    void TearDown() override
    {
        if (DeviceIteminfo *d = Model_ServiceLocator::getDevForDevLogin())
            d->logout(false);
        // A dialog closed at the end of the test sends the agent its stop request from the event
        // loop: it must reach this agent, not the next test's one on the same port.
        if (agent.running())
            bvtest::waitUntil([this] { return agentSaw().contains("/Stop"); }, 500);
        agent.stop();
        bvDoublecheckPross::setAgentPathOverride(QString());
        useAgentPort(bvnet::kP2PAgentPort);
        if (BvAppSettings *s = BvAppSettings::instance())
            s->lastLoginType.setValue(false);
        UsersTest::TearDown();
    }

    // The login dialog and the network library ask the agent on this port.
    static void useAgentPort(quint16 port)
    {
        Widget_UserLogin::agentBaseUrl() = QStringLiteral("http://127.0.0.1:%1").arg(port);
        bvnet::SetP2PAgentPort(port);
    }

    void startAgent(const QStringList &routes = {})
    {
        QStringList args;
        for (const QString &r : routes)
            args << "--route" << r;
        args << "--port" << "{port}";
        const quint16 port = agent.startOnFreePort(bvtest::runDir() + "/RaZ2ARarive", args);
        ASSERT_NE(port, 0);
        useAgentPort(port);
    }
    // A closed dialog tells the agent to stop (the program's watcher starts it again), and that
    // request leaves from the network thread at a time of its own. A test that closes one dialog
    // and opens another runs a new agent, on a port that the late request cannot reach.
    void restartAgent(const QStringList &routes = {})
    {
        agent.stop();
        startAgent(routes);
    }
    // What the agent was asked so far.
    QByteArray agentSaw()
    {
        agent.process().waitForReadyRead(50);
        seen += agent.output();
        return seen;
    }

    // A dialog on the device page with the fields typed in.
    std::unique_ptr<Widget_UserLogin> dialog(const QString &address, int port, const QString &password,
                                             bool remember)
    {
        auto dlg = std::make_unique<Widget_UserLogin>(nullptr, false);
        dlg->lastLoginByDevice(true);
        dlg->deviceAddressBox()->lineEdit()->setText(address);
        dlg->devicePortEdit()->setText(QString::number(port));
        dlg->deviceUserEdit()->setText(QStringLiteral("admin"));
        dlg->devicePasswordEdit()->setText(password);
        dlg->deviceRememberBox()->setChecked(remember);
        return dlg;
    }
    static bool fieldsEnabled(Widget_UserLogin &dlg)
    {
        return dlg.deviceAddressBox()->isEnabled() && dlg.devicePortEdit()->isEnabled()
               && dlg.deviceUserEdit()->isEnabled() && dlg.devicePasswordEdit()->isEnabled();
    }
    static BvDevForCMSLogins *history() { return DeviceLoginEnv::get().history(); }

    bvtest::HelperProcess agent;
    QByteArray seen;
};
