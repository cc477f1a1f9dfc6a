// Password recovery started from a row of the online tab, inside the private network namespace
// beside the simulator's multicast device and HTTP side: the row's device is found by its
// MAC (then its address), asked for its recovery data, and takes the new password the page sends.
#include "DevicePageFixture.h"
#include "Toast.h"

#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "base/XmlLanguage.h"
#include "bvAdapter/bvMulticastDriver.h"
#include "bvAdapter/bvMulticastSearch.h"
#include "devicemanage/SealedRecoveryMemory.h"
#include "devicemanage/Widget_Device_Online.h"
#include "devicemanage/recoverPswUsePage.h"
#include "tree/BvEquipment.h"
#include "tree/BvOnlineDevicesDelegate.h"
#include "tree/BvOnlineDevicesModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

class OnlineRecoveryTest : public DevicePageTest
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }

    // The page's first search once its transport is up: `rows` devices found.
    static void searchOnce(Widget_Device_Online &page, int rows)
    {
        page.setTimeouts(20000, 1500, 4000);
        bool ready = false;
        QObject::connect(page.driver()->transport(), &bvMulticastSearch::ready, [&] { ready = true; });
        ASSERT_TRUE(bvtest::waitUntil([&] { return ready; }, 5000));
        QSignalSpy searched(&page, &Widget_Device_Online::searchCompleted);
        page.refresh();
        ASSERT_TRUE(searched.count() || searched.wait(20000));
        ASSERT_EQ(BvOnlineDevicesModel::getOnlineDeviceModel()->rowCount(), rows);
    }

    // `stripped`: the device offered sealing in an earlier search and now answers without it.
    // `https`: the device also answers on port 443; `httpsGone`: it did in an earlier run and
    // now does not.
    void recoverFromTheRow(bool sealed, bool stripped = false, bool https = false, bool httpsGone = false)
    {
        SealedRecoveryMemory::instance().forgetAllInMemory();
        SealedRecoveryMemory::https().forgetAllInMemory();
        if (stripped)
            SealedRecoveryMemory::instance().remember("00:5A:11:00:00:01");
        if (httpsGone)
            SealedRecoveryMemory::https().remember("00:5A:11:00:00:01");
        QStringList args{"--http-port", "18080", "--http-api", "on", "--fl-recovery", "SuperPwd",
                         "--password-enc", sealed ? "1" : "0", "--mcast-devices",
                         R"([{"dev_id":"CAM1","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:01"}])"};
        if (https)
            args << "--https-port" << "443";
        ASSERT_TRUE(sim.start(args));
        Widget_Device_Online page;
        searchOnce(page, 1);
        ASSERT_FALSE(HasFatalFailure());

        int pages = 0;
        answer = [&pages](Dialog_Base *frame) {
            auto *form = qobject_cast<recoverPswUsePage *>(frame->getMainWidget());
            if (!form)
                return -1;
            ++pages;
            int result = -1;
            QObject::connect(form, &Widget_DialogBase::doneRequest, [&result](int r, QObject *) { result = r; });
            form->m_pModeCombo->setCurrentText(LoadStringFromID(1933));
            form->m_pSuperCodeEdit->setText("SUPER-1234");
            form->m_pNewPwdEdit3->setText("Found#2024");
            form->m_pComfirmPwdEdit3->setText("Found#2024");
            form->m_pOkButton->click();
            return result;
        };
        Msg() << QString();
        auto *delegate = qobject_cast<BvOnlineDevicesDelegate *>(page.view()->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        emit delegate->RecoverPwd(0);
        const QString recovered =
            QStringLiteral("step=recover mode=SuperPwd result=success sealed=%1").arg(sealed ? 1 : 0);
        if (stripped || httpsGone) {
            const int refusal = httpsGone ? 9103 : 9102;
            EXPECT_TRUE(bvtest::waitUntil([refusal] { return lastToast() == LoadStringFromID(refusal); }, 5000))
                << lastToast().toStdString();
            EXPECT_EQ(pages, 0);
            EXPECT_EQ(sim.count("first-login", "step=recover"), 0);
            answer = nullptr;
            return;
        }
        // The page's requests go out on this thread's event loop: wait with it running.
        EXPECT_TRUE(bvtest::waitUntil([&] { return sim.count("first-login", recovered) == 1; }, 15000));
        EXPECT_TRUE(bvtest::waitUntil([] { return lastToast() == LoadStringFromID(276); }, 5000)) << lastToast().toStdString();
        EXPECT_EQ(pages, 1);
        // Over HTTPS when the device answers there, else over plain HTTP on its web port.
        const QString set = QStringLiteral("method=POST path=/API/RecoverPassword/Authorization/Set");
        EXPECT_EQ(sim.count("http-request", QStringLiteral("tls=1 ") + set), https ? 1 : 0);
        EXPECT_EQ(sim.count("http-request", QStringLiteral("tls=0 ") + set), https ? 0 : 1);
        EXPECT_EQ(SealedRecoveryMemory::https().offeredBefore("00:5a:11:00:00:01"), https);
        answer = nullptr;
    }

    bvtest::DevSim sim;
};

TEST_F(OnlineRecoveryTest, RowRecoversAPlainFoundDevice)
{
    recoverFromTheRow(false);
}

TEST_F(OnlineRecoveryTest, RowRecoversASealedFoundDevice)
{
    recoverFromTheRow(true);
    EXPECT_TRUE(SealedRecoveryMemory::instance().offeredBefore("00:5a:11:00:00:01")) << "remembered from its range";
}

TEST_F(OnlineRecoveryTest, FoundDeviceThatStoppedOfferingSealingIsRefused)
{
    recoverFromTheRow(false, true);
}

TEST_F(OnlineRecoveryTest, RowRecoversOverHttpsWhenTheDeviceAnswersThere)
{
    recoverFromTheRow(true, false, true);
}

TEST_F(OnlineRecoveryTest, FoundDeviceThatStoppedAnsweringOverHttpsIsRefused)
{
    recoverFromTheRow(true, false, false, true);
}

// Two devices found at one address (the library's search, each with its own web port and MAC):
// the recovery of a row asks the device of that row, not the first one found at the address.
TEST_F(OnlineRecoveryTest, RowOfOneOfTwoDevicesAtOneAddressAsksThatDevice)
{
    SealedRecoveryMemory::instance().forgetAllInMemory();
    SealedRecoveryMemory::https().forgetAllInMemory();
    bvtest::DevSim other;
    ASSERT_TRUE(sim.start({"--http-port", "18080", "--http-api", "on", "--fl-recovery", "SuperPwd", "--search",
                           "0.0.0.0", "--mac", "00:1a:2b:00:00:a1"}));
    ASSERT_TRUE(other.start({"--http-port", "18081", "--http-api", "on", "--fl-recovery", "SuperPwd", "--search",
                             "0.0.0.0", "--mac", "00:1a:2b:00:00:b2"}));
    Widget_Device_Online page;
    searchOnce(page, 2);
    ASSERT_FALSE(HasFatalFailure());
    auto rowOf = [](const QString &mac) {
        const QList<BvEquipment *> rows = BvOnlineDevicesModel::getOnlineDeviceModel()->toList();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i)->m_mac.compare(mac, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    int pages = 0;
    answer = [&pages](Dialog_Base *frame) {
        pages += qobject_cast<recoverPswUsePage *>(frame->getMainWidget()) ? 1 : 0;
        return -1;
    };
    auto *delegate = qobject_cast<BvOnlineDevicesDelegate *>(page.view()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const struct
    {
        const char *mac;
        bvtest::DevSim *asked;
        bvtest::DevSim *notAsked;
    } cases[] = {{"00:1a:2b:00:00:a1", &sim, &other}, {"00:1a:2b:00:00:b2", &other, &sim}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mac);
        const int before = c.notAsked->count("first-login", "step=auth-range");
        const int pagesBefore = pages;
        const int row = rowOf(QString::fromLatin1(c.mac));
        ASSERT_GE(row, 0);
        emit delegate->RecoverPwd(row);
        EXPECT_TRUE(bvtest::waitUntil([&] { return pages == pagesBefore + 1; }, 15000));
        EXPECT_EQ(c.asked->count("first-login", "step=auth-range"), 1);
        EXPECT_EQ(c.notAsked->count("first-login", "step=auth-range"), before);
    }
    answer = nullptr;
}
