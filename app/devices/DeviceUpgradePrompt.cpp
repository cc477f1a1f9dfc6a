/*
 * Builds the firmware prompt, wraps it in a dialog and wires it to its device: the user's answer
 * travels from prompt to device, upgrade progress travels back. The destructor cuts the one stored
 * connection, from the device's parameter worker.
 */
#include "devices/DeviceUpgradePrompt.h"

#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/BvDeviceUpdateWidget.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/Dialog_Base.h"

DeviceUpgradeDialog::DeviceUpgradeDialog(DeviceIteminfo *dev, const DeviceUpgradePrompt &p)
{
    auto *prompt = new BvDeviceUpdateWidget(p.ftp, nullptr);
    if (p.paramProgress && dev->paramWrap())
        m_progress = QObject::connect(dev->paramWrap(), &BvDevParamWrap::updateUpgradeStatus, prompt,
                                      &BvDeviceUpdateWidget::upgradeStatusResp);
    if (p.offer) {
        QObject::connect(prompt, &BvDeviceUpdateWidget::postUpgradeToDev, dev, &DeviceIteminfo::upgradeDevice);
        QObject::connect(dev, &DeviceIteminfo::updateProcessBar, prompt, &BvDeviceUpdateWidget::upgradeStatusResp);
    }
    QObject::connect(dev, &DeviceIteminfo::upgradeOnline, prompt, &BvDeviceUpdateWidget::OnBtnOKClicked);
    m_dialog = std::make_unique<Dialog_Base>(prompt, LoadStringFromID(568));
    if (!p.info.isEmpty())
        prompt->SetInfo(p.info);
    else
        prompt->SetLabel(p.lines[0], p.lines[1], p.lines[2], p.lines[3]);
}

// Without paramProgress or a paramWrap, m_progress is still a default-constructed handle, and
// disconnecting that does nothing.
DeviceUpgradeDialog::~DeviceUpgradeDialog() { QObject::disconnect(m_progress); }
