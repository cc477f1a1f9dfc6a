#include "model/bvChannelData.h"

#include "base/ResFun.h"
#include "model/bvDeviceRecord.h"
#include "model/bvGroupData.h"
#include "model/NodeDeviceStates.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeLog.h"

#include <QDebug>

using namespace bvTreeKind;

bvChannelData::bvChannelData(QObject *parent) : bvItemData(parent)
{
    m_treeItemType = Channel;
}

QIcon bvChannelData::icon(int role)
{
    if (m_treeItemType == FaceEntry)
        return QIcon();
    NodeTheme &theme = NodeTheme::get();
    int status = m_nPreviewStatus;
    bool statusIcon = true;
    if (role == EmapIconRole) {
        if (m_bOnEmap)
            status = m_bOnline ? 9 : 10;
    } else if (role == LocalRecordIconRole) {
        const bool planned = m_localRecordStrategyID != -1 || m_bHasRecord;
        if (planned)
            status = m_bOnline ? 7 : 8;
    } else if (role != PreviewIconRole) {
        statusIcon = false;
    }
    if (statusIcon)
        m_icon = theme.chIconForStatus(status, m_iconKind);
    else
        m_icon = theme.chIconForStatus(m_bOnline ? CH_ONLINE : CH_OFFLINE, m_iconKind);
    return m_icon;
}

QIcon bvChannelData::ficon()
{
    return QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Switch/remotechannel"), true));
}

QColor bvChannelData::color() { return textColor("#000000"); }

DeviceIteminfo *bvChannelData::getDevice() const
{
    return bvNodeEnv::device(m_deviceID);
}

bvGroupData *bvChannelData::getGroup() const
{
    return bvNodeEnv::group(m_groupID);
}

int bvChannelData::deviceType() const
{
    const bvDeviceRecord *d = bvDeviceRecord::of(getDevice());
    return d ? d->DevType : -1;
}

bool bvChannelData::isSwitchChannel() const { return deviceType() == 7; }
bool bvChannelData::isInitChannel() const { return deviceType() == 10; }

bool bvChannelData::isCustomGroupChannel() const
{
    const bvGroupData *g = getGroup();
    return g && g->m_groupType == 2;
}

QString bvChannelData::getDeviceName() const
{
    if (bvNodeEnv::login() != 0)
        return QString();
    const bvDeviceRecord *d = bvDeviceRecord::of(NodeRegistry::get().deviceById(m_deviceID));
    return d ? d->Name : QString();
}

void bvChannelData::setLocalPbChannelData(bvItemData *source)
{
    if (!source)
        return;
    m_id = source->m_id;
    if (auto *c = qobject_cast<bvChannelData *>(source)) {
        m_groupID = c->m_groupID;
        m_deviceID = c->m_deviceID;
    }
    m_itemName = source->m_itemName;
    m_groupName = source->m_groupName;
    m_deviceName = source->m_deviceName;
}

bool bvChannelData::compare(const QRegExp &expression, int kind)
{
    // A face entry belongs to no channel group: it shows in the face-picture tree only.
    if (m_treeItemType == FaceEntry)
        return kind == REXTYPE_FACEPIC && m_itemName.indexOf(expression) != -1;
    const bvGroupData *g = getGroup();
    qCDebug(lcTreeCompare) << "compare" << "groupID:" << m_groupID << "itemType:" << m_treeItemType
                           << "GroupType:" << (g ? g->m_groupType : -1);
    if (!g)
        return false;
    NodeSession &session = NodeSession::get();
    const bool customEdition = session.customGroupEdition();
    if (!(customEdition && (kind == REXTYPE_CUSTOM_GROUPTREE || kind == REXTYPE_PREVIEW)) && g->isCustom())
        return false;
    if (g->isSwitchDevGroup() || g->isInitialDevGroup())
        return false;
    if (kind > REXTYPE_PREVIEW)
        return true;
    const bool nameMatches = m_itemName.indexOf(expression) != -1;
    switch (kind) {
    case REXTYPE_NONE:
    case REXTYPE_NORMAL:
    case REXTYPE_CUSTOM_GROUPTREE:
    case REXTYPE_CUSTOM_DEVTREE:
    case REXTYPE_PREVIEW:
        return nameMatches;
    case REXTYPE_DEVGROUP:
        return false;
    case REXTYPE_ADDCH_SOURCE:
    case REXTYPE_FACEPIC:
        return true;
    case REXTYPE_LOCALRECORD:
        return session.mayScheduleLocalRecord(this) && nameMatches;
    case REXTYPE_FACE:
        return g->m_bSupportFace && nameMatches;
    case REXTYPE_HUMANVEHICLE:
        return g->m_bSupportVehicle && nameMatches;
    case REXTYPE_HEATMAP:
        return !g->m_bIsIPC && g->m_bIsHttpDev && nameMatches;
    default:
        return false;
    }
}

void bvChannelData::setPreviewStatus(int status, bool update)
{
    m_nPreviewStatus = status;
    if (bvNodeEnv::login() != 0)
        emit updateListItemIcon(int(m_chNo));
    else if (update)
        bvNodeEnv::refresh(this);
}

void bvChannelData::syncStatusWithDevice(int deviceState)
{
    int &s = m_nPreviewStatus;
    switch (deviceState) {
    case 0:
        if (s == CH_OFFLINE && NodeLiveView::get().liveWindowCount(this) > 0)
            s = CH_OFFLINE_ON_PLAYING;
        if (s == CH_PLAYING)
            break;
        if (s == CH_OFFLINE_ON_PLAYING || s == CH_SLEEP) {
            s = CH_ONLINE;
            qDebug() << "set to CH_ONLINE and start stream" << m_id;
            emit videoState(false);
        } else {
            s = CH_ONLINE;
            qCDebug(lcTreeCompare) << "set to CH_ONLINE" << m_id;
        }
        break;
    case 1:
        qCDebug(lcTreeCompare) << "logout and set to offline: " << m_id;
        s = CH_OFFLINE;
        m_alarmList.clear();
        break;
    case 2:
        if (s == CH_PLAYING || s == CH_ALARM_ON_PLAYING) {
            s = CH_OFFLINE_ON_PLAYING;
            qDebug() << "set to CH_OFFLINE_ON_PLAYING!" << m_id;
            emit videoState(true);
        } else {
            s = CH_OFFLINE;
            qCDebug(lcTreeCompare) << "set to CH_OFFLINE" << m_id;
        }
        m_alarmList.clear();
        break;
    case 3:
        if (s == CH_ONLINE || s == CH_PLAYING)
            emit videoState(true);
        s = CH_SLEEP;
        qDebug() << "set to CH_SLEEP!" << m_id;
        break;
    default:
        break;
    }
    if (bvNodeEnv::login() == 1)
        emit updateListItemIcon(int(m_chNo));
}

void bvChannelData::synChnAndRecordStatus(int deviceState, int recordState)
{
    if (deviceState != 0) {
        m_bOnline = false;
        m_recordState = 0;
        return;
    }
    m_bOnline = true;
    m_recordState = recordState;
    emit switchAlarmStatus();
    DeviceIteminfo *dev = getDevice();
    if (!dev)
        return;
    const int smart = NodeDeviceStates::get().smartState(dev, int(m_chNo));
    if (smart < 0)  // no status entry for the channel
        return;
    if (recordState != 18 && smart != 2)
        return;
    if (!bvNodeEnv::editionFlag(2))
        return;
    NodeAlarms::get().distributeAlarm(dev, 16, m_chNo, 1);
}

void bvChannelData::updateAlarmList(int alarmCode, int on)
{
    // Devices that report their whole alarm state repeat the start of every alarm still going
    // on in each report: a code is held once, as the newest, so that the list does not grow for
    // as long as an alarm lasts and its one end takes it out.
    m_alarmList.removeOne(alarmCode);
    if (on != 0)
        m_alarmList.append(alarmCode);
}

void bvChannelData::stopRemoteRecordSearch(DeviceIteminfo *dev, quint64 which)
{
    if (!dev || which > 2)
        return;
    auto close = [&](void *&handle) {
        NodeDeviceStates::get().stopRecordSearch(dev, handle);
        handle = nullptr;
    };
    if (which == 0 || which == 2)
        close(m_recordDayID);
    if (which == 1 || which == 2)
        close(m_recordMonID);
}
