// Binary status and alarm blocks of devices on the private protocol.
#include "comm/BvDevParamWrap.h"

#include "base/DeviceJson.h"

#include <QDebug>
#include <QJsonDocument>

#include <cstring>
#include <vector>

namespace {

// A block read through a zero-filled buffer of its layout's size: short blocks read as zero,
// longer ones are cut. Little-endian fields.
class FixedBlock
{
public:
    // The buffer has exactly size bytes whatever the block's length. The getters check no bounds,
    // so a field must end within size. A null or empty block reads as zeros.
    FixedBlock(const char *data, int len, int size) : m_buf(size_t(size), 0)
    {
        if (data && len > 0)
            std::memcpy(m_buf.data(), data, size_t(qMin(len, size)));
    }
    uint8_t u8(int off) const { return m_buf[size_t(off)]; }
    // Built byte by byte, so neither the host's byte order nor alignment matters: bytes 05 01 00
    // 00 give 0x105, which is 261.
    uint32_t u32(int off) const
    {
        return uint32_t(m_buf[size_t(off)]) | uint32_t(m_buf[size_t(off) + 1]) << 8 |
               uint32_t(m_buf[size_t(off) + 2]) << 16 | uint32_t(m_buf[size_t(off) + 3]) << 24;
    }
    int32_t i32(int off) const { return int32_t(u32(off)); }
    // Takes seven bytes, the year first with its low byte leading: E8 07 gives 2024. Ranges aren't
    // checked here; getDataTime turns an impossible date into an empty text.
    DateTime time(int off) const
    {
        DateTime t;
        t.year = uint16_t(m_buf[size_t(off)] | m_buf[size_t(off) + 1] << 8);
        t.month = u8(off + 2);
        t.day = u8(off + 3);
        t.hour = u8(off + 4);
        t.minute = u8(off + 5);
        t.second = u8(off + 6);
        return t;
    }
    // A text field: up to its first zero byte or the end of the field.
    QString text(int off, int width) const
    {
        const char *p = reinterpret_cast<const char *>(m_buf.data()) + off;
        // strnlen stops at width, so a field filled to its last byte without a zero doesn't run
        // into the next one.
        return QString::fromUtf8(p, int(strnlen(p, size_t(width))));
    }
    void copy(int off, void *out, int width) const { std::memcpy(out, m_buf.data() + off, size_t(width)); }

private:
    std::vector<uint8_t> m_buf;
};

// These ids share the two alarm layouts and are handled ahead of the switch in inputStrcut.
bool isChannelAlarm(int id)
{
    switch (id) {
    case 187: case 189: case 191: case 192: case 207: case 215: case 216: case 218:
    case 248: case 249: case 250: case 251: case 259: case 272: case 861:
        return true;
    default:
        return false;
    }
}

uint32_t bitOf(uint32_t word, int n) { return (word >> n) & 1u; }

// One base word plus eight extended words of 32 channels: 32 + 8 * 32 = 288. A larger bound would
// index past chnBitsEx and stateBitsEx.
constexpr int kMaxAlarmChannels = 288;

}  // namespace

// Message 251 names its alarm kind by a bit in flags. The table is searched in order and the first
// set bit wins, so 0x28 gives 215 although 0x20 is set too; without a listed bit the code stays
// 251.
int BvDevParamWrap::refineAlarm(int msgId, unsigned flags)
{
    if (msgId != 251)
        return msgId;
    static const struct { unsigned bit; int code; } kKinds[] = {
        {0x8, 215}, {0x20, 216}, {0x40, 218}, {0x80, 248},
        {0x100, 249}, {0x200, 250}, {0x400, 272}, {0x800, 207},
    };
    for (const auto &k : kKinds)
        if (flags & k.bit)
            return k.code;
    return 251;
}

// Only message 189 changes the record, and not on a normal wireless device, the same rule as in
// updateAlarm. The result tells whether the channel has a record.
bool BvDevParamWrap::fillChAlaramStatus(int msgId, char state, int ch, unsigned)
{
    if (ch < 0 || ch >= m_chnStatus.size())
        return false;
    if (msgId == 189 && !m_isNormalWireless)
        m_chnStatus[ch]->vlossState = uint8_t(state);
    return true;
}

// A disabled item reads as 0 whatever its value holds; an enabled one keeps the low byte, so 0x102
// becomes 2.
void BvDevParamWrap::ipcStatusFill(char &out, unsigned value, unsigned enable)
{
    out = enable ? char(value & 0xFF) : 0;
}

// chnBits picks the channels the report speaks about and stateBits gives their states: with
// chnBits 5 and stateBits 1, channel 0 starts, channel 2 ends and channel 1 is skipped.
void BvDevParamWrap::chAlaramStatus(int msgId, BvNetAlarmRpt &rpt)
{
    // The smallest of the claimed count, the records held and the mask capacity, but at least 0,
    // so neither the record list nor the extended words are indexed past their end.
    const int limit = int(qBound<qint64>(0, qMin<qint64>(rspInt("ChannelNum"), m_chnStatus.size()),
                                         kMaxAlarmChannels));
    const QString when = getDataTime(rpt.time);
    for (int ch = 0; ch < limit; ++ch) {
        uint32_t chnWord = rpt.chnBits, stateWord = rpt.stateBits;
        if (ch >= 32) {
            chnWord = rpt.chnBitsEx[(ch - 32) / 32];
            stateWord = rpt.stateBitsEx[(ch - 32) / 32];
        }
        if (!bitOf(chnWord, ch % 32))
            continue;
        const int state = int(bitOf(stateWord, ch % 32));
        ChnStatusInfo *rec = m_chnStatus[ch];
        qstrncpy(rec->alarmTime, when.toLatin1().constData(), sizeof(rec->alarmTime));
        // The record is updated before the signals, so a receiver reading it sees the new state.
        // Only the signals carry the refined code.
        fillChAlaramStatus(msgId, char(state), ch, 0);
        const int code = refineAlarm(msgId, rpt.subKind);
        qDebug() << "alarm msg id:" << msgId << ch << state << when;
        emit updatePreviewAlarmPic(qulonglong(ch), code, state, rpt.time);
        emit updateChAlaram(qulonglong(ch), code, state, rpt.time);
    }
}

void BvDevParamWrap::chAlaramStatus(int msgId, DevStatRpt &rpt)
{
    const int count = m_chnStatus.size();
    // Compared as unsigned, so a negative channel counts as too large as well: with four records
    // both 9 and -1 become 3. With no records the value is kept and the next check returns.
    if (count > 0 && quint32(rpt.channel) >= quint32(count))
        rpt.channel = count - 1;
    if (rpt.channel < 0 || rpt.channel >= count)
        return;
    ChnStatusInfo *rec = m_chnStatus[rpt.channel];
    qstrncpy(rec->alarmTime, getDataTime(rpt.time).toLatin1().constData(), sizeof(rec->alarmTime));
    fillChAlaramStatus(msgId, char(rpt.state & 0xFF), rpt.channel, 0);
    const int code = refineAlarm(msgId, rpt.subKind);
    emit updateChAlaram(qulonglong(rpt.channel), code, rpt.state, rpt.time);
}

void BvDevParamWrap::inputStrcut(int msgId, const char *data, int len)
{
    // A null pointer or negative length becomes an empty block, which FixedBlock reads as zeros; a
    // case such as 203 then still emits its signal, with zeros in it.
    if (!data || len < 0)
        len = 0;
    const qint64 getAlarmChns = rspInt("GetAlarmChns");

    if (isChannelAlarm(msgId)) {
        // The login reply alone decides the layout; the block's length isn't consulted. Before
        // init has stored a reply rspInt gives 0, which selects the single-channel form.
        if (getAlarmChns != 0) {
            const FixedBlock b(data, len, 616);
            BvNetAlarmRpt rpt;
            rpt.chnBits = b.u32(0);
            rpt.stateBits = b.u32(4);
            rpt.time = b.time(8);
            for (int k = 0; k < 8; ++k) {
                rpt.chnBitsEx[k] = b.u32(28 + 4 * k);
                rpt.stateBitsEx[k] = b.u32(60 + 4 * k);
            }
            rpt.subKind = b.u32(100);
            chAlaramStatus(msgId, rpt);
        } else {
            const FixedBlock b(data, len, 36);
            DevStatRpt rpt;
            rpt.channel = b.i32(0);
            rpt.state = b.i32(4);
            rpt.time = b.time(8);
            rpt.subKind = b.u32(24);
            chAlaramStatus(msgId, rpt);
        }
        return;
    }

    switch (msgId) {
    case 113: {
        const FixedBlock b(data, len, 528);
        const DateTime t = b.time(8);
        QJsonObject o;
        o[QStringLiteral("times")] = qint64(b.u32(4));
        o[QStringLiteral("Year")] = int(t.year);
        o[QStringLiteral("Month")] = int(t.month);
        o[QStringLiteral("Day")] = int(t.day);
        o[QStringLiteral("Hour")] = int(t.hour);
        o[QStringLiteral("Minute")] = int(t.minute);
        o[QStringLiteral("Second")] = int(t.second);
        o[QStringLiteral("mac")] = b.text(16, 32);
        o[QStringLiteral("serialNumber")] = b.text(48, 32);
        o[QStringLiteral("loginlimitcount")] = qint64(b.u32(80));
        o[QStringLiteral("locktime")] = qint64(b.u32(84));
        emit updateLoginForbidIP(o);
        break;
    }
    case 190: {
        const bool extended = getAlarmChns != 0;
        const FixedBlock b(data, len, extended ? 616 : 36);
        const int32_t ch = b.i32(0);
        if (ch < 0 || ch >= m_chnStatus.size())
            return;
        if (!extended && quint32(ch) > quint64(qMax<qint64>(0, rspInt("ChannelNum"))))
            return;
        ChnStatusInfo *rec = m_chnStatus[ch];
        rec->chnState = int8_t(b.u8(4));
        // The short layout sets no recState, abilitiesEx, wirelessIpcType or abilitiesArr, so with
        // it these members keep their earlier values.
        if (extended) {
            rec->recState = int8_t(b.u8(16));
            // Byte 19 gates the recording state: when it is 0, the state just read goes back to 0.
            if (b.u8(19) == 0 && rec->recState != 0)
                rec->recState = 0;
            rec->protocolType = b.u32(20);
            rec->abilities = b.u32(24);
            rec->ipcDevTypeFlag = b.u8(92);
            rec->abilitiesEx = b.u32(560);
            rec->wirelessIpcType = b.u8(564);
            for (int k = 0; k < 8; ++k)
                rec->abilitiesArr[k] = b.u32(568 + 4 * k);
        } else {
            rec->protocolType = b.u32(16);
            rec->abilities = b.u32(20);
            rec->ipcDevTypeFlag = b.u8(28);
        }
        if (rec->chnState == 2)
            emit queryDevStatus();
        emit updateChState(ch, 0);
        break;
    }
    case 203: {
        const FixedBlock b(data, len, 4);
        QJsonObject o;
        o[QStringLiteral("UpgradeProcess")] = int(b.u8(0));
        o[QStringLiteral("UpgradeStatus")] = int(b.u8(1));
        emit updateUpgradeStatus(o);
        break;
    }
    case 205:
    case 206:
        qDebug() << "discard msg :" << msgId;
        break;
    case 212:
        qDebug() << "for ipc unprocess msg :" << msgId;
        break;
    case 213: {
        const FixedBlock b(data, len, 44);
        const DateTime t = b.time(36);
        QJsonObject o;
        o[QStringLiteral("HddStatus")] = int(b.u8(0));
        o[QStringLiteral("HddSN")] = b.text(4, 32);
        o[QStringLiteral("AlarmTime")] = getDataTime(t);
        emit updateHddStatus(o);
        emit updateHddAlarm(213, int(b.u8(0)), t);
        break;
    }
    case 252: {
        const FixedBlock b(data, len, 16);
        QJsonObject o;
        o[QStringLiteral("code_mode")] = int(b.u8(0));
        o[QStringLiteral("curShowMode")] = int(b.u8(1));
        o[QStringLiteral("curStreamNum")] = int(b.u8(2));
        emit updateFishEyeIpcStatus(o);
        break;
    }
    case 253: {
        const FixedBlock b(data, len, 56);
        QJsonObject o;
        o[QStringLiteral("ChannelMask")] = qint64(b.u32(4));
        o[QStringLiteral("curZoomValue")] = qint64(b.u32(8));
        o[QStringLiteral("zoomStep")] = qint64(b.u32(12));
        o[QStringLiteral("curFocusValue")] = qint64(b.u32(16));
        o[QStringLiteral("focusStep")] = qint64(b.u32(20));
        o[QStringLiteral("autoFocusState")] = int(b.u8(24));
        emit updatePTZIpcStat(o);
        break;
    }
    case 257: {
        const FixedBlock b(data, len, 140);
        QJsonObject o;
        o[QStringLiteral("chn")] = qint64(b.u32(4));
        o[QStringLiteral("pageType")] = qint64(b.u32(8));
        emit GroupParamChanged(o);
        break;
    }
    case 258: {
        const FixedBlock b(data, len, 72);
        static const char *const kKeys[] = {"FloodLightMode", "FloodLightValue", "AudioAlarmSwitch",
                                            "FlashLight", "LineOutVolume", "FlashFrequency",
                                            "isDualtalkWorking"};
        QJsonObject o;
        o[QStringLiteral("chn")] = qint64(b.u32(4));
        // The keys name seven consecutive bytes from offset 8, so their order is the block's order
        // and the loop count must match the array.
        for (int k = 0; k < 7; ++k)
            o[QLatin1String(kKeys[k])] = int(b.u8(8 + k));
        emit updateFloodLight(o);
        break;
    }
    case 275: {
        const FixedBlock b(data, len, 616);
        QJsonObject o;
        o[QStringLiteral("ClientAutoLogoutTime")] = qint64(b.u32(556));
        emit updateClientAutoLogoutTime(o);
        break;
    }
    case 287:
        if (data && len > 0) {
            // Receivers get their own copy; the event's block ends with this call.
            QByteArray copy(data, len);
            // The pointer is valid only while this emit runs, so a receiver that wants the data
            // later has to copy it.
            emit updateJsonAlarmData(copy.data(), len);
        }
        break;
    case 610: {
        const FixedBlock b(data, len, 2220);
        // Type 4 fills record 0 only, from pairs of an enable word and a value word; other types
        // read a bit or a byte per channel.
        if (m_devType == 4) {
            if (!m_chnStatus.isEmpty()) {
                ChnStatusInfo *rec = m_chnStatus[0];
                char v = 0;
                ipcStatusFill(v, b.u32(12), b.u32(8));
                rec->recState = int8_t(v);
                ipcStatusFill(v, b.u32(20), b.u32(16));
                rec->mdState = uint8_t(v);
                ipcStatusFill(v, b.u32(28), b.u32(24));
                rec->ioState = uint8_t(v);
                ipcStatusFill(v, b.u32(1412), b.u32(1408));
                rec->pirState = uint8_t(v);
            }
        } else {
            const int count = qMin(m_chnStatus.size(), kMaxAlarmChannels);
            for (int ch = 0; ch < count; ++ch) {
                // Channel 70 has g = 2 and bn = 6, so its recording byte is 448 + 32 + 6 = 486 and
                // its motion state is bit 6 of the word at 384 + 4 = 388.
                const int g = ch / 32, bn = ch % 32;
                ChnStatusInfo *rec = m_chnStatus[ch];
                uint32_t md, io, pir, smart;
                if (ch < 32) {
                    rec->recState = int8_t(b.u8(300 + ch));
                    md = b.u32(20);
                    io = b.u32(28);
                    pir = b.u32(1412);
                    smart = b.u32(344);
                } else {
                    rec->recState = int8_t(b.u8(448 + 32 * (g - 1) + bn));
                    md = b.u32(384 + 4 * (g - 1));
                    io = b.u32(416 + 4 * (g - 1));
                    pir = b.u32(704 + 4 * (g - 1));
                    // Six extended smart words are read, which covers channels 32 to 223; from 224
                    // on the state is 0.
                    smart = g - 1 < 6 ? b.u32(348 + 4 * (g - 1)) : 0;
                }
                rec->mdState = uint8_t(bitOf(md, bn));
                rec->ioState = uint8_t(bitOf(io, bn));
                rec->pirState = uint8_t(bitOf(pir, bn));
                rec->smartState = uint8_t(bitOf(smart, bn));
                rec->hddState = b.u8(36);
                if (ch < 32) {
                    const uint8_t lost = uint8_t(bitOf(b.u32(32), ch));
                    // The comparison has to come before the store, or no change would be seen. The
                    // signal is further limited to the first full status after init; later changes
                    // only update the record.
                    const bool changed = lost != rec->vlossState;
                    rec->vlossState = lost;
                    if (changed && m_firstAllStatus)
                        emit videoLossReq(lost == 1, ch);
                }
            }
        }
        m_firstAllStatus = false;
        emit updateChState(-1, 1);
        // Eight disk bytes, 36 to 43, become one state: the first of bytes 36 to 42 that is 2 or
        // more wins, else byte 43 is sent as it is. Bytes starting 1, 3, 2 give 3.
        int disk = b.u8(36 + 7);
        for (int d = 0; d < 7; ++d) {
            if (b.u8(36 + d) >= 2) {
                disk = b.u8(36 + d);
                break;
            }
        }
        emit hddAlaramSig(disk);
        break;
    }
    case 611: {
        constexpr int kRecordLayout = 228;  // the fields read below end at byte 228 of a record
        int offset = 0;
        int index = 0;
        if (data && len >= 4) {
            // The first record's size estimates how many records fit, capped by the records held:
            // 600 bytes with a first size of 300 allow at most 2. A size of 0 or less allows none,
            // which also avoids dividing by zero.
            const int32_t firstSize = FixedBlock(data, len, 4).i32(0);
            const int n = firstSize > 0 ? qMin(len / firstSize, m_chnStatus.size()) : 0;
            while (index < n && len - offset >= 4) {
                const int32_t size = FixedBlock(data + offset, len - offset, 4).i32(0);
                // A record must hold every field read from it and lie inside the block.
                if (size < kRecordLayout || size > len - offset)
                    break;
                const FixedBlock r(data + offset, size, kRecordLayout);
                ChnStatusInfo *rec = m_chnStatus[index];
                rec->chnState = int8_t(r.u8(36));
                rec->ipcDevTypeFlag = r.u8(46);
                rec->protocolType = r.u32(48);
                rec->abilities = r.u32(52);
                r.copy(56, rec->chnName, 128);
                // The name may fill all 128 bytes, and the debug line below reads up to a zero
                // byte.
                rec->chnName[127] = 0;
                rec->chnMode = r.u8(184);
                rec->wirelessIpcType = r.u8(185);
                rec->abilitiesEx = r.u32(192);
                for (int k = 0; k < 8; ++k)
                    rec->abilitiesArr[k] = r.u32(196 + 4 * k);
                qDebug() << "ch name: " << QString::fromUtf8(rec->chnName) << " ch status: "
                         << int(rec->chnState);
                // Steps by the stated size, not the 228 bytes read, so extra fields of a longer
                // record are skipped. The check above keeps size at 228 or more, so the loop moves
                // forward and ends.
                offset += size;
                ++index;
            }
        }
        qDebug() << "ch stats sig send";
        emit updateChState(-1, 0);
        break;
    }
    case 615: {
        const FixedBlock b(data, len, 1056);
        QJsonObject o;
        o[QStringLiteral("OldVersion")] = b.text(0, 8);
        o[QStringLiteral("NewVersion")] = b.text(8, 8);
        o[QStringLiteral("model")] = b.text(16, 16);
        o[QStringLiteral("message")] = b.text(32, 512);
        // The signal takes a non-const reference, so o has to be a named object, and directly
        // connected receivers share it. Message 65502 sends the same four keys.
        emit httpUgradeInfo(o);
        break;
    }
    case 616: {
        const FixedBlock b(data, len, 32);
        QJsonObject o;
        o[QStringLiteral("ChannelNo")] = int(b.u8(8));
        o[QStringLiteral("RecType")] = int(b.u8(9));
        o[QStringLiteral("LastTime")] = getDataTime(b.time(0));
        emit updateDevLastRecord(o);
        break;
    }
    case 65502: {
        if (!data || len <= 0)
            return;
        // Parsed by its length: the text need not end in a zero byte.
        const QByteArray text(data, int(strnlen(data, size_t(len))));
        QJsonParseError err{};
        const QJsonDocument doc = DeviceJson::parse(text, &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            return;
        const QJsonObject reply = doc.object();
        // A refusal ends here: its reason, empty when absent, goes out as text and httpAlarmInfo
        // isn't sent.
        if (reply.value(QLatin1String("result")).toString() != QLatin1String("success")) {
            const QString reason = reply.value(QLatin1String("reason")).toString();
            emit deviceMessage(reason);
            return;
        }
        const QJsonValue check =
            reply.value(QLatin1String("data")).toObject().value(QLatin1String("http_check_update"));
        // An absent member reads as undefined, even when "data" itself is missing, because
        // toObject then returns an empty object. The version signal therefore needs update data in
        // the reply, while httpAlarmInfo below goes out either way.
        if (!check.isNull() && !check.isUndefined()) {
            const QJsonObject c = check.toObject();
            QJsonObject o;
            o[QStringLiteral("OldVersion")] = c.value(QLatin1String("firm_version")).toString();
            o[QStringLiteral("NewVersion")] = c.value(QLatin1String("new_version")).toString();
            o[QStringLiteral("model")] = c.value(QLatin1String("device_type")).toString();
            o[QStringLiteral("message")] = QString();
            emit httpUgradeInfo(o);
        }
        emit httpAlarmInfo(reply);
        break;
    }
    default:
        break;
    }
}
