// Capability checks: computed at every call from the stored login reply and channel records;
// a missing key counts as 0, false or empty, a channel without a record as zeros.
#include "comm/BvDevParamWrap.h"

#include "settings/BvAppSettings.h"

#include <QDebug>

namespace {

bool hasText(const QJsonArray &list, const char *text)
{
    return list.contains(QJsonValue(QLatin1String(text)));
}

}  // namespace

int BvDevParamWrap::getChState(int ch) const
{
    const ChnStatusInfo *rec = channel(ch);
    return rec ? rec->chnState : -1;
}

int BvDevParamWrap::getRecordState(int ch) const
{
    const ChnStatusInfo *rec = channel(ch);
    return rec ? rec->recState : -1;
}

bool BvDevParamWrap::getRecFlag(int ch, int alarmCode) const
{
    const ChnStatusInfo rec = readChannel(quint64(qint64(ch)));
    switch (alarmCode) {
    case 187: return rec.pirState == 1;
    case 191: return rec.mdState == 1;
    case 192: return rec.ioState == 1;
    case 194: return rec.smartState == 1;
    case 213: return rec.hddState == 1;
    default: return false;
    }
}

bool BvDevParamWrap::isContentedControlBit(quint64 which, quint64 n) const
{
    static const char *const kWords[] = {"ControlBit", "ControlBit2", "PageControl", "PageControl2"};
    if (which < 4)
        return n < 32 && bit(quint64(rspInt(kWords[which])), unsigned(n));
    if (which != 4)
        return false;
    const QJsonValue v = m_LoginRsp.value(QLatin1String("ControlBitArray"));
    if (!v.isArray())
        return false;
    const QJsonArray arr = v.toArray();
    qDebug() << "ControlBitArray" << arr << arr.size();
    const quint64 index = n / 32;
    if (index >= quint64(arr.size()))
        return false;
    return bit(quint64(qint64(arr.at(int(index)).toDouble())), unsigned(n % 32));
}

// Device checks.

bool BvDevParamWrap::isSupportDevTalk() const
{
    return m_isHttpApiDev ? !rspText("talkback").isEmpty() : rspInt("DualtalkShowTag") != 0;
}

bool BvDevParamWrap::isSupportFaceAlarm() const
{
    if (m_isHighType0700)
        return false;
    return m_isHttpApiDev ? rspBool("support_face_config") : isContentedControlBit(4, 6);
}

bool BvDevParamWrap::isSupportFaceOperator() const
{
    if (m_isHighType0700)
        return false;
    return m_isHttpApiDev ? rspBool("support_face_config") : isContentedControlBit(4, 7);
}

bool BvDevParamWrap::isSupportHumanVehicle() const
{
    if (m_isHighType0700)
        return false;
    return m_isHttpApiDev ? rspBool("support_human_vehicle_search") : isContentedControlBit(4, 32);
}

bool BvDevParamWrap::isSupportHttpUpgrade() const
{
    return isEdition(EditionFlag::kTarvo) || isContentedControlBit(0, 25);
}

bool BvDevParamWrap::isSupportFtpUpgrade() const
{
    if (m_isHttpApiDev)
        return false;
    return rspInt("RemoteFtpUpgradeSupport") != 0 && rspInt("ISAdmin") != 0;
}

bool BvDevParamWrap::isSupportPir() const
{
    if (m_isHttpApiDev)
        return rspBool("support_pir_record");
    const bool bit5 = isEdition(EditionFlag::kMelko) ||
                      (isEdition(EditionFlag::kTarvo) && m_devType == 3 && !m_isLowType3120101);
    return isContentedControlBit(3, bit5 ? 5 : 12);
}

bool BvDevParamWrap::LostIoAlarm() const
{
    return rspInt("AlarmInNum") == 0;
}

bool BvDevParamWrap::isSupportIOAlarm() const
{
    if (m_isHttpApiDev)
        return m_DeviceNameType != QLatin1String("W9163");
    if (rspInt("AlarmInNum") != 0)
        return true;
    for (qint64 ch = qMax<qint64>(0, rspInt("AnalogChNum")); ch < m_chnStatus.size(); ++ch)
        if (bit(m_chnStatus.at(int(ch))->abilities, 9))
            return true;
    return false;
}

bool BvDevParamWrap::isSupportRemoteLogOP() const
{
    return m_isHttpApiDev || (rspBool("RemoteSearchLogFlag") && bit(quint64(rspInt("UserSetRight")), 4));
}

bool BvDevParamWrap::isSupportAudio() const
{
    return m_isHttpApiDev ? rspBool("sound") : bit(quint64(rspInt("UserSetRight")), 9);
}

bool BvDevParamWrap::isSupportJsonQueryRemoteLog() const
{
    return m_isHttpApiDev || isContentedControlBit(4, 23);
}

bool BvDevParamWrap::isSupportIntelAnalysis() const
{
    return m_isHttpApiDev || isContentedControlBit(3, 3);
}

bool BvDevParamWrap::isSupportDevConfirmPermission() const
{
    return m_isHttpApiDev || isContentedControlBit(4, 41);
}

bool BvDevParamWrap::isSupportPTZCtr() const
{
    return m_isHttpApiDev || !rspBool("PtzHiddenFlag");
}

bool BvDevParamWrap::isSupportRemotePlaybackReverse() const
{
    if (m_isHttpApiDev)
        return rspBool("support_backward_play");
    // An IPC has no settled answer of its own; it reads the same bit as the recorders.
    return isContentedControlBit(1, 1);
}

bool BvDevParamWrap::isNewRecordSearch() const
{
    return m_isHttpApiDev ? rspBool("support_playback_new_rec_detail") : isContentedControlBit(1, 7);
}

bool BvDevParamWrap::isNewRecordDownload() const
{
    return m_isHttpApiDev ? rspBool("support_playback_new_rec_file_download")
                          : isContentedControlBit(1, 8);
}

bool BvDevParamWrap::isIPCSupportSDCard() const
{
    if (m_isHttpApiDev || m_devType != 4)
        return true;
    return isContentedControlBit(0, 2);
}

bool BvDevParamWrap::isSupportPicPlayBack() const
{
    return m_isHttpApiDev ? rspBool("support_ie_down_snap") : isContentedControlBit(4, 11);
}

bool BvDevParamWrap::isSupportSmartSearch() const
{
    return m_isHttpApiDev ? rspBool("support_smart_record") : isContentedControlBit(0, 28);
}

int BvDevParamWrap::isNewOrOldPTZVersion() const
{
    if (m_isHttpApiDev)
        return 0;
    const QJsonValue v = m_LoginRsp.value(QLatin1String("autoFocus")).toObject().value(QLatin1String("PTZVersion"));
    return v.isDouble() ? int(v.toDouble()) : 0;
}

bool BvDevParamWrap::isSupportPerson() const
{
    return m_isHttpApiDev || isContentedControlBit(4, 139);
}

bool BvDevParamWrap::isUseHDAndSD() const
{
    if (m_devType != 6 || !isEdition(EditionFlag::kTarvo))
        return false;
    static const qint64 kExcluded[][2] = {
        {0x42760609, 0x140700}, {0x42760609, 0x110900}, {0x42760609, 0x140500},
        {0x42760605, 0x120900}, {0x42760605, 0x140500}, {0x42760605, 0x110700},
    };
    const qint64 high = rspInt("HighType"), low = rspInt("LowType");
    for (const auto &e : kExcluded)
        if (e[0] == high && e[1] == low)
            return false;
    return true;
}

bool BvDevParamWrap::is5MPIPC() const
{
    return m_devType == 4 && rspInt("HighType") == 0x42760406 && rspInt("LowType") == 0xD0000;
}

bool BvDevParamWrap::isLimitPreviewMainStream(int &count) const
{
    if (isEdition(EditionFlag::kTarvo)) {
        const quint64 hi = m_loginDevType64 >> 32, lo = m_loginDevType64 & 0xFFFFFFFFu;
        if ((hi == 0x42760609 && lo == 0x00140500) || (hi == 0x42760306 && lo == 0x000E0301)) {
            count = 8;
            return true;
        }
    }
    const qint64 preview = rspInt("PreviewNum");
    if (preview != 0) {
        count = int(preview);
        return true;
    }
    count = int(rspInt("ChannelNum"));
    return false;
}

// Channel checks.

bool BvDevParamWrap::isDigtalChannel(int ch) const
{
    const qint64 channelNum = rspInt("ChannelNum"), analog = rspInt("AnalogChNum");
    if (channelNum == analog && m_devType != 3 && m_devType != 4)
        return false;
    return quint64(qint64(ch)) >= quint64(analog);
}

bool BvDevParamWrap::isSupportChannelTalk(int ch) const
{
    const ChnStatusInfo rec = readChannel(quint64(qint64(ch)));
    if (m_isHttpApiDev)
        return rec.abTalkHalf || rec.abTalkFull;
    if (m_devType == 4)
        return rspInt("DualtalkShowTag") != 0;
    if (ch < rspInt("AnalogChNum"))
        return rspInt("TalkMode") == 4 && ch < rspInt("AudioNum");
    return bit(rec.abilities, 28) || bit(rec.abilities, 29);
}

QString BvDevParamWrap::getDevTalkMode(int &mode, qint64 ch) const
{
    if (m_isHttpApiDev) {
        mode = ch == -1 ? 0 : 1;
        return ch == -1 ? QStringLiteral("old mode") : QStringLiteral("half duplex");
    }
    const int talkMode = int(rspInt("TalkMode"));
    mode = talkMode;
    QString text;
    if (talkMode == 0 || talkMode == 3) {
        text = QStringLiteral("old mode");
    } else if (talkMode == 4) {
        text = QStringLiteral("analogue audio");
    } else if (m_devType == 4) {
        return talkMode == 1 ? QStringLiteral("half duplex") : QStringLiteral("full duplex");
    }
    if (ch < rspInt("AnalogChNum") || ch < 0 || ch >= m_chnStatus.size())
        return text;
    const uint32_t ab = m_chnStatus.at(int(ch))->abilities;
    if (bit(ab, 28) || bit(ab, 29)) {
        mode = 1;
        return QStringLiteral("half duplex");
    }
    return text;
}

bool BvDevParamWrap::isSupportFisheye(quint64 ch) const
{
    if (m_isHttpApiDev)
        return readChannel(ch).abFisheye;
    if (m_devType == 4) {
        const QJsonValue v = m_LoginRsp.value(QLatin1String("FishEye")).toObject().value(QLatin1String("isFishEye"));
        return v.isDouble() && v.toDouble() != 0;
    }
    return bit(readChannel(ch).abilities, 19);
}

bool BvDevParamWrap::isSupportMainStream(quint64 ch) const
{
    if (m_devType == 4)
        return true;
    return m_isHttpApiDev ? readChannel(ch).abMainstream != 0 : bit(readChannel(ch).abilities, 0);
}

bool BvDevParamWrap::isSupportSubStream(quint64 ch) const
{
    if (m_devType == 4)
        return true;
    return m_isHttpApiDev ? readChannel(ch).abSubstream != 0 : bit(readChannel(ch).abilities, 1);
}

bool BvDevParamWrap::isSupportMobileStream(quint64 ch) const
{
    if (m_isHttpApiDev)
        return readChannel(ch).abMobilestream;
    if (m_devType == 4)
        return !isContentedControlBit(3, 6);
    return isDigtalChannel(int(ch)) && bit(readChannel(ch).abilities, 2);
}

bool BvDevParamWrap::isSupportAutoConnect(quint64 ch) const
{
    if (m_isHttpApiDev)
        return true;
    const ChnStatusInfo rec = readChannel(ch);
    if (isDigtalChannel(int(ch)) && bit(rec.abilities, 25))
        return rec.chnMode != 0;
    return !m_isWirelessDev;
}

bool BvDevParamWrap::isSupportLightSetting(quint64 ch) const
{
    if (m_isHttpApiDev)
        return readChannel(ch).abFloodlight;
    if (m_factoryType == 0)
        return m_devType == 4 ? isContentedControlBit(3, 27) : bit(readChannel(ch).abilities, 26);
    if (m_factoryType == 3)
        return hasText(m_onvifAbilities, "FloodLight");
    return false;
}

bool BvDevParamWrap::isSupportSpeakerSetting(quint64 ch) const
{
    if (m_isHttpApiDev)
        return readChannel(ch).abAudioAlarm;
    return m_devType == 4 ? isContentedControlBit(3, 28) : bit(readChannel(ch).abilities, 27);
}

bool BvDevParamWrap::isSupportLoudSpeaker(quint64 ch) const
{
    if (m_isHttpApiDev && readChannel(ch).abSpeaker)
        return true;
    if (m_factoryType == 0)
        return m_devType == 4 ? isContentedControlBit(3, 28) : bit(readChannel(ch).abilities, 27);
    if (m_factoryType == 3)
        return hasText(m_onvifAbilities, "Speaker");
    return false;
}

bool BvDevParamWrap::isLoadImage(quint64 ch) const
{
    if (m_isHttpApiDev || isContentedControlBit(0, 0))
        return true;
    const qint64 high = rspInt("HighType"), low = rspInt("LowType");
    if (isEdition(EditionFlag::kTarvo) && high == 0x42760305 && low == 0x3120101)
        return true;
    if (high == 0x42760305 && low == 0x2120901)
        return true;
    return isDigtalChannel(int(ch)) && bit(readChannel(ch).abilities, 25);
}

bool BvDevParamWrap::isChSupportIOAlarm(int ch) const
{
    if (m_isHttpApiDev || ch < rspInt("AlarmInNum"))
        return true;
    return ch >= rspInt("AnalogChNum") && bit(readChannel(quint64(qint64(ch))).abilities, 9);
}

bool BvDevParamWrap::isSupportIntelligent(int ch) const
{
    if (m_isHttpApiDev || ch < rspInt("AlarmInNum"))
        return true;
    return ch >= rspInt("AnalogChNum") && bit(readChannel(quint64(qint64(ch))).abilities, 16);
}

bool BvDevParamWrap::isSupportPTZCtrForCh(quint64 ch) const
{
    if (m_devType == 4)
        return !rspBool("PtzHiddenFlag");
    return bit(readChannel(ch).abilities, 10);
}

bool BvDevParamWrap::isBatterypowered(quint64 ch) const
{
    return !m_isHttpApiDev && readChannel(ch).wirelessIpcType == 1;
}

bool BvDevParamWrap::isSupportRedBlueLight(quint64 ch) const
{
    if (isEdition(EditionFlag::kTarvo) && m_DeviceNameType == QLatin1String("P735T4"))
        return false;
    if (m_devType != 4)
        return bit(readChannel(ch).abilitiesArr[0], 13);
    if (m_factoryType == 0)
        return isContentedControlBit(4, 156);
    if (m_factoryType == 3)
        return hasText(m_onvifAbilities, "RedBlueLight");
    return false;
}

bool BvDevParamWrap::isSupportPtzAPI(quint64 ch) const
{
    return readChannel(ch).abPtz != 0;
}

bool BvDevParamWrap::isSupportIris(quint64 ch) const
{
    if (m_isHttpApiDev)
        return readChannel(ch).abIris != 0;
    if (m_devType == 4)
        return rspBool("CoaxialFlag");
    return bit(readChannel(ch).abilities, 17);
}
