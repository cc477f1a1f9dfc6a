/*
 * Gives tree groups their icon, colour and filter decision, and announces a group's end to the
 * tree model. The owning device is looked up by group ID at each question, through bvNodeEnv.
 * compare settles what depends on device type, edition and custom groups, then leaves the per-page
 * rules to compareByKind, which reads the flags kept on the node.
 */
#include "model/bvGroupData.h"

#include "base/ResFun.h"
#include "model/bvDeviceRecord.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeLog.h"

using namespace bvTreeKind;

bvGroupData::bvGroupData(QObject *parent) : bvItemData(parent)
{
    m_treeItemType = Group;
}

bvGroupData::~bvGroupData()
{
    // A node retyped after construction, for instance to DeviceRoot, ends without this report. The
    // members are still intact here, so the receiver can read the ID.
    if (m_treeItemType == Group)
        NodeTreeModel::get().groupDestroyed(this);
}

QIcon bvGroupData::icon(int role)
{
    // The two fixed roles ignore the group's real state: offline asks for 1, online for 0. Other
    // roles use m_offline.
    const int state = role == GroupOfflineIconRole ? 1 : role == GroupOnlineIconRole ? 0 : m_offline;
    m_icon = NodeTheme::get().grpIconForStatus(state);
    return m_icon;
}

QIcon bvGroupData::ficon()
{
    return QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Switch/remotegroup"), true));
}

QColor bvGroupData::color() { return textColor("#000000"); }

bool bvGroupData::isSwitchDevGroup() const
{
    const bvDeviceRecord *d = bvDeviceRecord::of(bvNodeEnv::groupDevice(m_id));
    return d && d->DevType == 7;
}

bool bvGroupData::isInitialDevGroup() const
{
    const bvDeviceRecord *d = bvDeviceRecord::of(bvNodeEnv::groupDevice(m_id));
    return d && d->DevType == 10;
}

// Takes over ID and names only. Children, item type and support flags stay as they were, and
// m_offline becomes 0 whatever the source holds.
void bvGroupData::setLocalPbGropData(bvGroupData *group)
{
    if (!group)
        return;
    m_id = group->m_id;
    m_itemName = group->m_itemName;
    m_groupName = group->m_groupName;
    m_deviceName = group->m_deviceName;
    m_offline = 0;
}

static bool customEdition()
{
    return NodeSession::get().customGroupEdition();
}

bool bvGroupData::compareByKind(const QRegExp &rx, int kind) const
{
    const bool nameMatches = m_itemName.indexOf(rx) != -1;
    switch (kind) {
    case REXTYPE_NONE:
    case REXTYPE_NORMAL:
    case REXTYPE_DEVGROUP:
    case REXTYPE_LOCALRECORD:
        return m_treeItemType != DevListDevice && nameMatches;
    case REXTYPE_ADDCH_SOURCE:
        return m_treeItemType != DeviceRoot;
    case REXTYPE_FACE:
        return m_treeItemType != FaceDevice && m_bSupportFace && nameMatches;
    case REXTYPE_HUMANVEHICLE:
        return m_treeItemType == DeviceRoot || (m_bSupportVehicle && nameMatches);
    case REXTYPE_FACEPIC:
        return m_treeItemType != DeviceRoot && m_treeItemType != CustomRoot && m_bSupportFace && nameMatches
               && m_offline == 0;
    case REXTYPE_HEATMAP: {
        const bool show = !m_bIsIPC && m_bIsHttpDev && nameMatches;
        qCDebug(lcTreeCompare) << "Show REXTYPE_HEATMAP" << "isIPC:" << m_bIsIPC << "m_bIsHttpDev:" << m_bIsHttpDev
                               << "m_itemName.contains(rx)" << nameMatches << (show ? "Show" : "hide")
                               << "REXTYPE_HEATMAP";
        return show;
    }
    case REXTYPE_CUSTOM_GROUPTREE:
        return m_treeItemType != DeviceRoot && nameMatches;
    case REXTYPE_CUSTOM_DEVTREE:
        return nameMatches;
    default:
        return false;
    }
}

bool bvGroupData::compare(const QRegExp &expression, int kind)
{
    qCDebug(lcTreeCompare) << "compare" << "groupID1:" << m_id << "itemType1:" << m_treeItemType << "GroupType1:"
                           << m_groupType;
    if (const bvDeviceRecord *d = bvDeviceRecord::of(bvNodeEnv::groupDevice(m_id))) {
        if (d->DevType == 7 || d->DevType == 10)
            return false;
    }
    // The edition test has to come before the isCustom refusal. With m_groupType 2 and kind 12, a
    // custom edition returns true here, while another edition falls through to isCustom and
    // returns false.
    if (customEdition()) {
        if (kind == REXTYPE_CUSTOM_GROUPTREE)
            return compareByKind(expression, kind);
        if (kind == REXTYPE_PREVIEW)
            return true;
    }
    if (isCustom()) {
        qCDebug(lcTreeCompare) << "compare" << "groupID1:" << m_id << "itemType1:" << m_treeItemType
                               << "GroupType1:" << m_groupType;
        return false;
    }
    // Kinds from 12 up end here, so compareByKind sees only lower ones; 9 has no case there and is
    // rejected.
    if (kind >= REXTYPE_PREVIEW)
        return true;
    return compareByKind(expression, kind);
}
