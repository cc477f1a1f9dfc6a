// The channels of a device after login: rows added or shrunk to the reported count, analog
// renames, the device queries that complete the login and the channel states of single-device
// login.
#include "devices/DeviceIteminfo.h"

#include "devices/DeviceObjectPorts.h"

#include "comm/BvDevParamWrap.h"

#include "database/BvChannelAlarmConfigTable.h"
#include "database/BvChannelRightTable.h"
#include "database/QDataBaseEvent.h"
#include "database/bvgroupChTable.h"
#include "devices/bvDevWrap.h"
#include "devices/bvUpgradeCheck.h"
#include "sdkwrapper/devBase.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"

#include <QDebug>
#include <QJsonDocument>

int DeviceIteminfo::initialStreamType(int chNo) const
{
    DeviceSettingsPort &s = DeviceObjectServices::settings();
    int type = s.liveDefaultStream() == 1 ? 1 : 0;
    // A battery camera always starts on its main stream.
    if (m_pParamWrap && chNo >= 0 && m_pParamWrap->isBatterypowered(quint64(chNo)))
        type = 0;
    if (s.editionFlag(2)) {
        if (m_pParamWrap) {
            if (m_pParamWrap->isSupport4KType())
                type = 1;
            if (m_pParamWrap->m_DeviceNameType != QLatin1String("W9163"))
                type = 0;
            else if (m_nRelayMode == 1)
                type = 1;
        } else if (m_nRelayMode == 1) {
            type = 1;
        }
    }
    return type;
}

QString DeviceIteminfo::newChannelName(int chNo) const
{
    const QString board = DeviceObjectServices::settings().channelName(chNo, int(AnalogNum));
    return QStringLiteral("%1_%2").arg(board, Name);
}

bool DeviceIteminfo::updateGroupChannels(int channels, int analogs)
{
    if (!isTreeMode()) {
        ChannelNum = quint32(channels);
        AnalogNum = quint32(analogs);
        DeviceSettingsPort &s = DeviceObjectServices::settings();
        for (int i = 0; i < channels; ++i) {
            auto *c = new bvChannelData(this);
            c->m_deviceID = quint64(ID);
            c->m_chNo = quint64(i);
            c->setTreeItemName(s.channelName(i, analogs));
            c->m_streamType = quint64(initialStreamType(i));
            m_ownChannels.append(c);
        }
        return false;
    }
    m_addChannels.clear();
    DeviceTreePort *tree = DeviceTreePort::instance();
    const QMap<int, bool> existing = tree ? tree->updateChannels(quint64(ID), channels) : QMap<int, bool>();
    if (quint32(channels) < ChannelNum) {
        ChannelNum = quint32(channels);
        return false;
    }
    if (quint32(analogs) != AnalogNum) {
        m_analogRenameChannels.clear();
        // The board names follow the new analog count (the old one would give the names back
        // unchanged), and every own channel is renamed, not only the first.
        AnalogNum = quint32(analogs);
        if (tree)
            tree->getChsForDev(quint64(ID), m_analogRenameChannels, -1, 2);
        for (bvChannelData *c : qAsConst(m_analogRenameChannels))
            c->setTreeItemName(newChannelName(int(c->m_chNo)));
        if (!m_analogRenameChannels.isEmpty())
            bvgroupChTable().modChannels(m_analogRenameChannels, this);
    }
    ChannelNum = quint32(channels);
    for (int i = 0; i < channels; ++i) {
        if (existing.contains(i))
            continue;
        auto *c = new bvChannelData;
        c->m_groupID = GroupID;
        c->m_deviceID = quint64(ID);
        c->m_chNo = quint64(i);
        c->setTreeItemName(newChannelName(i));
        c->m_streamType = quint64(initialStreamType(i));
        m_addChannels.append(c);
    }
    if (m_addChannels.isEmpty())
        return false;
    bvgroupChTable().addChannels(m_addChannels, this);
    return true;
}

void DeviceIteminfo::onChannelsWritten(QEvent *e)
{
    auto *ev = static_cast<QDataBaseEvent *>(e);
    if (ev->m_operation != DB_OP_ADD_MANY)
        return;
    // Channels without a row stay out of the tree and are not kept.
    QList<bvChannelData *> stored;
    for (bvChannelData *c : qAsConst(m_addChannels)) {
        if (c && c->m_id != 0)
            stored.append(c);
        else
            delete c;
    }
    m_addChannels = stored;
    DeviceTreePort *tree = isTreeMode() ? DeviceTreePort::instance() : nullptr;
    if (tree)
        tree->addChannelsToTree(stored);
    bool changed = false;
    if (m_conn)
        queryDevInfo(changed);
    // Every listed user gets the rights rows; the current user may use the channels at once.
    BvChannelRightTable::InsertForAddChannels(stored, nullptr);
    // Their default alarm linkage: the job takes the IDs now, never the channel objects.
    BvChannelAlarmConfigTable::postAddAlarmConfig(stored);
    if (!m_conn)
        return;
    if (tree) {
        tree->updateChStates(this, -1, true, 0);
        DeviceObjectServices::registry().sendDevConnectStatus(quint64(ID));
        tree->updateGrpIconStatusForDev(this);
        tree->openPreviewForChLogin(this);
    } else if (!isTreeMode()) {
        updateChannelsStates(-1, 0, true);
    }
}

void DeviceIteminfo::updateChannelsStates(int chNo, int type, bool online)
{
    if (isTreeMode())
        return;
    for (bvChannelData *c : qAsConst(m_ownChannels)) {
        if (chNo != -1 && c->m_chNo != quint64(chNo))
            continue;
        const int no = int(c->m_chNo);
        const int record = recordStateOf(no);
        const int state = getChState(no);
        int sync = 2, chn = 2;
        if (!online) {
            sync = chn = m_nConnectFlag;
        } else if (isIPCDevice() ? m_bLogined : (state == 2 || state == 3)) {
            sync = chn = 0;
        } else if (!isIPCDevice() && state == 6) {
            sync = 3;
            chn = 0;
        }
        if (type == 0)
            c->syncStatusWithDevice(sync);
        c->synChnAndRecordStatus(chn, record);
    }
    if (m_nConnectFlag == 0) {
        qDebug() << "open all video begin";
        emit openPreviewForDevLogin(chNo);
    }
}

void DeviceIteminfo::queryDevInfo(bool &update)
{
    DeviceSettingsPort &s = DeviceObjectServices::settings();
    if (m_bQueryAfterLogin && m_conn) {
        if (bvDevWrap *w = bvDevWrap::getDevWrap()) {
            void *dev = m_conn->devHandle();
            w->postSimpleMsgToDev(FactoryType, dev, 0, 611, this);
            w->postSimpleMsgToDev(FactoryType, dev, 0, 610, this);
            if (isTreeMode()) {
                const QByteArray data =
                    QJsonDocument(QJsonObject{{QStringLiteral("bQuerySecondParam"), false}}).toJson(QJsonDocument::Indented);
                const QJsonObject query{{QStringLiteral("message"), 502},
                                        {QStringLiteral("type"), 900},
                                        {QStringLiteral("data"), QString::fromUtf8(data)}};
                w->postQueryMsgToDev(FactoryType, dev, 502,
                                     QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Indented)), this);
            }
        }
        if (s.editionFlag(7) || s.synchronizeNames())
            queryChName(true);
        bvUpgradeCheck::closeSession(this, &m_pUpgradeSession);
        m_pUpgradeSession = bvUpgradeCheck::autoCheckFtpUpgrade(this);
        m_bQueryAfterLogin = false;
    }
    bool faceOp = false;
    if (capability(Cap::FaceOperator) || capability(Cap::PicPlayBack) || capability(Cap::HumanVehicle)) {
        // Without the HTTP API the face messages travel on the SDK's parameter channel.
        if (m_conn && !m_pFaceParam && m_IsHttps == 2) {
            m_pFaceParam = m_conn->startHumanFaceParam(this);
            qInfo() << "face-parameter channel of device" << ID << (m_pFaceParam ? "opened" : "not opened");
        }
        faceOp = capability(Cap::FaceOperator);
        if (capability(Cap::PicPlayBack))
            m_bPicPlayBack = true;
    } else {
        m_bPicPlayBack = false;
    }
    if (faceOp != SupportFaceOP) {
        SupportFaceOP = faceOp;
        update = true;
    }
}

namespace {

// The name of element i of the device's channel-name array.
QString nameOfElement(const QJsonObject &e)
{
    return e.value(QStringLiteral("NewNameFlag")).toInt() == 165 ? e.value(QStringLiteral("NewChName")).toString()
                                                                   : e.value(QStringLiteral("ChnName")).toString();
}

}  // namespace

void DeviceIteminfo::updateChNameByDev()
{
    m_osdChannels.clear();
    if (isTreeMode()) {
        if (DeviceTreePort *t = DeviceTreePort::instance())
            t->getChsForDev(quint64(ID), m_osdChannels, -1, 2);  // own channels, no custom copies
    } else {
        m_osdChannels = m_ownChannels;
    }
    const QJsonArray names = m_chNameDoc.array();
    bool changed = false;
    for (bvChannelData *c : qAsConst(m_osdChannels)) {
        if (c->m_chNo >= quint64(names.size()))
            continue;
        const QString name = nameOfElement(names.at(int(c->m_chNo)).toObject());
        if (name.isEmpty() || name == c->itemName())
            continue;
        c->setTreeItemName(name);
        changed = true;
    }
    if (DevicePorts::singleDeviceLogin()) {
        // Editions that always synchronise the names show them in the live page's list.
        if (DeviceObjectServices::settings().editionFlag(7))
            DeviceObjectServices::liveView().setListViewChannelName(m_osdChannels);
    } else if (changed && isTreeMode()) {
        bvgroupChTable().modChannels(m_osdChannels, this);
    }
}

void DeviceIteminfo::setChname(QList<bvChannelData *> channels)
{
    QJsonArray names = m_chNameDoc.array();
    if (!m_conn || names.isEmpty())
        return;
    for (bvChannelData *c : qAsConst(channels)) {
        if (!c || c->m_deviceID != quint64(ID) || c->m_chNo >= quint64(names.size()))
            continue;
        QJsonObject e = names.at(int(c->m_chNo)).toObject();
        e.insert(e.value(QStringLiteral("NewNameFlag")).toInt() == 165 ? QStringLiteral("NewChName")
                                                                       : QStringLiteral("ChnName"),
                 c->itemName());
        names.replace(int(c->m_chNo), e);
    }
    m_chNameDoc = QJsonDocument(names);
    const QJsonObject head{{QStringLiteral("message"), 573}, {QStringLiteral("type"), 2000}, {QStringLiteral("data"), QString()}};
    if (bvDevWrap *w = bvDevWrap::getDevWrap())
        w->postSetMsgToDev(FactoryType, m_conn->devHandle(), 573,
                           QString::fromUtf8(QJsonDocument(head).toJson(QJsonDocument::Indented)),
                           QString::fromUtf8(m_chNameDoc.toJson(QJsonDocument::Indented)), this);
}
