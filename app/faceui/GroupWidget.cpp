#include "faceui/GroupWidget.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvGroupData.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr qint64 kStrangerGroup = 4;
}

GroupWidget::GroupWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("GroupWidget"));
    setFixedSize(650, 350);
}

void GroupWidget::InitsingerWidget(DeviceGroups groupsPerDevice, DeviceIteminfo *device, GroupChecks groupsOfDevice)
{
    Q_UNUSED(groupsOfDevice)
    m_groups = groupsPerDevice;
    if (!device && !m_groups.isEmpty())
        device = m_groups.firstKey();
    m_device = device;

    m_grid = new QGridLayout;
    fillBoxes(m_device, true);

    m_list = new QListWidget(this);
    m_list->setFixedWidth(150);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_list, &QListWidget::itemClicked, this, &GroupWidget::ChangeListItem);
    bvTreeModel *tree = bvTreeServices::treeModel();
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        DeviceIteminfo *d = it.key();
        auto *row = new QListWidgetItem(d ? d->Name : QString(), m_list);
        row->setToolTip(row->text());
        if (bvGroupData *node = tree && d ? tree->getGroupByGrpID(d->GroupID) : nullptr)
            row->setIcon(node->icon(364));
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        row->setSizeHint(QSize(0, 30));
        m_rows.insert(row, d);
        if (d == m_device) {
            m_list->setCurrentItem(row);
            m_curRow = row;
        }
    }

    auto *ok = new QPushButton(LoadStringFromID(754), this);
    auto *cancel = new QPushButton(LoadStringFromID(755), this);
    for (QPushButton *b : {ok, cancel}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        b->setMinimumSize(75, 23);
    }
    connect(ok, &QPushButton::clicked, this, &GroupWidget::addGroupFaceInfo);
    connect(cancel, &QPushButton::clicked, this, &GroupWidget::Canceladd);

    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_list);
    // The boxes from the top, however few.
    auto *boxes = new QVBoxLayout;
    boxes->addLayout(m_grid);
    boxes->addStretch();
    top->addLayout(boxes);
    top->addStretch();
    v->addLayout(top);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addSpacing(100);
    buttons->addWidget(cancel);
    buttons->addStretch();
    v->addLayout(buttons);
}

void GroupWidget::fillBoxes(DeviceIteminfo *device, bool skipStranger)
{
    m_allBox = new QCheckBox(LoadStringFromID(14), this);
    m_grid->addWidget(m_allBox, 0, 0);
    connect(m_allBox, &QCheckBox::clicked, this, &GroupWidget::ClickAllGrps);
    m_boxes.clear();
    m_boxById.clear();
    if (!device)
        return;
    const GroupChecks checks = m_groups.value(device);
    for (auto it = checks.cbegin(); it != checks.cend(); ++it) {
        const auto g = device->m_faceGroupMap.constFind(it.key());
        if (g == device->m_faceGroupMap.cend())
            continue;  // a group the device no longer has
        const QString name = g.value().value(QLatin1String("Name")).toString();
        if (skipStranger && (it.key() == kStrangerGroup || name == QLatin1String("Stranger")))
            continue;
        auto *box = new QCheckBox(name, this);
        box->setProperty("groupId", it.key());
        box->setChecked(it.value());
        connect(box, &QCheckBox::clicked, this, &GroupWidget::ClicksingerGrp);
        const int n = m_boxes.size();
        m_grid->addWidget(box, n / 4 + 1, n % 4);
        m_boxes << box;
        m_boxById.insert(it.key(), box);
    }
    updateAllBox();
}

void GroupWidget::updateAllBox()
{
    int checked = 0;
    for (QCheckBox *b : qAsConst(m_boxes))
        checked += b->isChecked() ? 1 : 0;
    const QSignalBlocker block(m_allBox);
    m_allBox->setCheckState(checked == 0                 ? Qt::Unchecked
                            : checked == m_boxes.size() ? Qt::Checked
                                                         : Qt::PartiallyChecked);
}

void GroupWidget::ClicksingerGrp()
{
    updateAllBox();
    ClearOtherGrpList();
}

void GroupWidget::ClickAllGrps()
{
    bool on = m_allBox->checkState() != Qt::Unchecked;
    if (m_allBox->checkState() == Qt::PartiallyChecked) {
        const QSignalBlocker block(m_allBox);
        m_allBox->setCheckState(Qt::Checked);
    }
    for (QCheckBox *b : qAsConst(m_boxes)) {
        const QSignalBlocker block(b);
        b->setChecked(on);
    }
    ClearOtherGrpList();
}

void GroupWidget::ClearOtherGrpList()
{
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (it.key() != m_device)
            for (bool &flag : it.value())
                flag = false;
}

void GroupWidget::ChangeListItem(QListWidgetItem *item)
{
    if (!item || item == m_curRow || !m_rows.contains(item))
        return;
    // Leaving a device discards its choice.
    if (m_curRow)
        for (bool &flag : m_groups[m_rows.value(m_curRow)])
            flag = false;
    m_curRow = item;
    m_device = m_rows.value(item);
    QLayoutItem *w;
    while ((w = m_grid->takeAt(0)) != nullptr) {
        delete w->widget();
        delete w;
    }
    fillBoxes(m_device, false);
}

void GroupWidget::getSelGrpIds(DeviceGroups &groupsPerDevice, QList<qint64> &ids, DeviceIteminfo *&device)
{
    device = m_device;
    if (m_groups.contains(m_device)) {
        GroupChecks fresh;
        for (auto it = m_boxById.cbegin(); it != m_boxById.cend(); ++it) {
            fresh.insert(it.key(), it.value()->isChecked());
            if (it.value()->isChecked())
                ids << it.key();
        }
        m_groups.insert(m_device, fresh);
    }
    groupsPerDevice = m_groups;
}
