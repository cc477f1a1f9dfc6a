// What the main window reads of the single-device login's capability record. A file of its own
// outside the unity build: the capability record's header and the network SDK's headers define
// the same alarm record.
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "shell/MainWindow.h"
#include "shell/Model_ServiceLocator.h"

bool MainWindow::loginDeviceHasSdCard()
{
    const DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
    const BvDevParamWrap *caps = dev ? dev->paramWrap() : nullptr;
    return caps && caps->isIPCSupportSDCard();
}

void MainWindow::hideAlarmKindsTheDeviceLacks()
{
    if (Model_ServiceLocator::bv_nLoginType != 1)
        return;
    const DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
    const BvDevParamWrap *caps = dev ? dev->paramWrap() : nullptr;
    if (!caps)
        return;
    if (!caps->isSupportIOAlarm())
        emit HideIoAlarm();
    if (!caps->isSupportPir())
        emit HidePirAlarm();
}
