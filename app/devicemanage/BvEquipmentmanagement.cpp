#include "devicemanage/BvEquipmentmanagement.h"

#include "base/XmlLanguage.h"
#include "devicemanage/CustomGroupWidget.h"
#include "devicemanage/DeviceManageEnv.h"
#include "devicemanage/Widget_Device_Online.h"
#include "devicemanage/widget_device_group.h"
#include "devicemanage/widget_device_table.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QGridLayout>
#include <QTabWidget>

#include <functional>

namespace {

std::function<void(WaitingDialog *)> &equipmentWaitRunner()
{
    static std::function<void(WaitingDialog *)> r;
    return r;
}

}  // namespace

void BvEquipmentmanagement::setWaitRunner(std::function<void(WaitingDialog *)> runner)
{
    equipmentWaitRunner() = std::move(runner);
}

BvEquipmentmanagement::BvEquipmentmanagement(QWidget *parent, BvEquipmentModel *registry) : QWidget(parent)
{
    if (registry)
        DeviceManageEnv::setRegistry(registry);
    const QColor background = DeviceManageEnv::edition(81)   ? QColor(119, 119, 119)
                              : DeviceManageEnv::edition(65) ? QColor(185, 185, 185)
                                                             : QColor(245, 247, 248);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *grid = new QGridLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setMinimumSize(1000, 380);
    m_tabs->setTabShape(QTabWidget::Rounded);
    grid->addWidget(m_tabs);
    m_table = new widget_device_table(this);
    m_groups = new widget_device_group(this);
    m_custom = new CustomGroupWidget(this);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    m_tabs->addTab(m_table, LoadStringFromID(575));
    m_online = new Widget_Device_Online(this);
    m_tabs->addTab(m_online, LoadStringFromID(576));
    m_tabs->addTab(m_groups, LoadStringFromID(577));
    if (DeviceManageEnv::edition(7) || DeviceManageEnv::edition(6) || DeviceManageEnv::edition(99))
        m_tabs->addTab(m_custom, LoadStringFromID(1873));
    else
        m_custom->hide();
    m_tabs->setCurrentIndex(0);

    connect(m_tabs, &QTabWidget::currentChanged, this, &BvEquipmentmanagement::TabWidgetCurIndexChanged);
    connect(m_table, &widget_device_table::StartWaitForDialgRequest, this, &BvEquipmentmanagement::startWaitForDialg);
    connect(m_table, &widget_device_table::StopWaitForDialgRequest, this, &BvEquipmentmanagement::stopWaitForDialg);
    connect(m_table, &widget_device_table::UpdataChannelTable, m_groups, &widget_device_group::updatachnTable);
    connect(m_groups, &widget_device_group::StartWaitForDialgRequest, this, &BvEquipmentmanagement::startWaitForDialg);
    connect(m_groups, &widget_device_group::StopWaitForDialgRequest, this, &BvEquipmentmanagement::stopWaitForDialg);
    connect(m_custom, &CustomGroupWidget::StartWaitForDialgRequest, this, &BvEquipmentmanagement::startWaitForDialg);
    connect(m_custom, &CustomGroupWidget::StopWaitForDialgRequest, this, &BvEquipmentmanagement::stopWaitForDialg);
    connect(m_online, &Widget_Device_Online::StopWaitForDialgRequest, this, &BvEquipmentmanagement::stopWaitForDialg);
    connect(m_online, &Widget_Device_Online::AddOnlineDeviceRequest, this, [this] {
        m_table->addOnlineDevice(m_online->getAddDeviceLs(), m_online->getCenterPos());
        m_online->updateDeviceLsStatus();
    });
}

BvEquipmentmanagement::~BvEquipmentmanagement()
{
    closeRemoteWindow();
    stopWaitForDialg();
}

void BvEquipmentmanagement::closeRemoteWindow()
{
    m_table->closeRemoteWin();
}

void BvEquipmentmanagement::TabWidgetCurIndexChanged(int index)
{
    // The LAN search starts on the first visit of its tab only.
    if (index == 1 && m_online->m_bRefreshOnShow) {
        m_online->m_bRefreshOnShow = false;
        m_online->refresh();
    }
}

void BvEquipmentmanagement::startWaitForDialg(int x, int y)
{
    if (m_wait)
        return;
    m_wait = new WaitingDialog(this, 1);
    m_wait->move(x - m_wait->width() / 2, y - m_wait->height() / 2);
    m_wait->Start();
    m_wait->activateWindow();
    if (equipmentWaitRunner()) {
        equipmentWaitRunner()(m_wait);
        return;
    }
    m_wait->exec();
}

void BvEquipmentmanagement::stopWaitForDialg()
{
    if (!m_wait)
        return;
    WaitingDialog *w = m_wait;
    m_wait = nullptr;
    w->setParent(nullptr);
    w->dismiss();
}

bool BvEquipmentmanagement::canBeClosed() const { return !m_online || m_online->canBeCloseOrNot(); }
