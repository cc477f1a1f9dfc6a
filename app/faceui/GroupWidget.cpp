#include "faceui/GroupWidget.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

GroupWidget::GroupWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("GroupWidget"));
    setMinimumWidth(320);
    auto *lay = new QVBoxLayout(this);
    m_deviceBox = new QComboBox(this);
    lay->addWidget(m_deviceBox);
    m_boxLayout = new QVBoxLayout;
    lay->addLayout(m_boxLayout);
    lay->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(LoadStringFromID(12227), this);
    auto *cancel = new QPushButton(LoadStringFromID(12228), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &GroupWidget::accept);
    connect(cancel, &QPushButton::clicked, this, [this] { emit doneRequest(0, nullptr); });
    connect(m_deviceBox, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (i >= 0 && i < m_devices.size())
            showDevice(m_devices.at(i));
    });
}

void GroupWidget::InitsingerWidget(DeviceGroups groupsPerDevice, DeviceIteminfo *device, GroupChecks groupsOfDevice)
{
    m_groups = groupsPerDevice;
    if (device)
        m_groups.insert(device, groupsOfDevice);
    m_devices = m_groups.keys();
    m_deviceBox->clear();
    for (DeviceIteminfo *d : qAsConst(m_devices))
        m_deviceBox->addItem(d ? d->Name : QString());
    m_deviceBox->setVisible(m_devices.size() > 1);
    m_device = nullptr;
    showDevice(device);
}

void GroupWidget::keepChecks()
{
    if (!m_device)
        return;
    GroupChecks &checks = m_groups[m_device];
    for (QCheckBox *b : qAsConst(m_boxes))
        checks.insert(b->property("groupId").toLongLong(), b->isChecked());
}

void GroupWidget::showDevice(DeviceIteminfo *device)
{
    keepChecks();
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_device = m_groups.contains(device) ? device : nullptr;
    if (!m_device)
        return;
    m_deviceBox->setCurrentIndex(m_devices.indexOf(m_device));
    const GroupChecks checks = m_groups.value(m_device);
    for (auto it = checks.cbegin(); it != checks.cend(); ++it) {
        const QString name = m_device->m_faceGroupMap.value(it.key()).value(QLatin1String("Name")).toString();
        auto *box = new QCheckBox(name.isEmpty() ? QString::number(it.key()) : name, this);
        box->setProperty("groupId", it.key());
        box->setChecked(it.value());
        m_boxLayout->addWidget(box);
        m_boxes << box;
    }
}

void GroupWidget::getSelGrpIds(DeviceGroups &groupsPerDevice, QList<qint64> &ids, DeviceIteminfo *&device)
{
    keepChecks();
    groupsPerDevice = m_groups;
    device = m_device;
    const GroupChecks checks = m_groups.value(m_device);
    for (auto it = checks.cbegin(); it != checks.cend(); ++it)
        if (it.value())
            ids << it.key();
}
