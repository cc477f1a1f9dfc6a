/*
 * Turns a login reply into model facts and a list of channel records, then refreshes those records
 * from two JSON status forms. init stores the reply that the rsp helpers read, grows the record
 * list and starts the alarm timer for a non-zero factoryType. initChnStatus and setChStatus match
 * array entries to records by position and announce the result with updateChState(-1, 0). A status
 * text that finds no records waits in m_pendingChStatus until init replays it, so status and login
 * may arrive in either order.
 */
#include "comm/BvDevParamWrap.h"

#include "base/DeviceJson.h"
#include "settings/BvAppSettings.h"
#include "users/BvSession.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonValue>

#include <json/json.h>

#include <cstring>
#include <memory>

namespace {

struct ModelFlag
{
    bool BvDevParamWrap::*flag;
    qint64 high;
    qint64 low;
};

// Order matters: init treats a match at an index below kWirelessModelFlags as wireless, so a row
// inserted among the first six moves that border. Each number pair occurs once, so one call sets
// at most one of these flags.
const ModelFlag kModelFlags[] = {
    {&BvDevParamWrap::m_isLowType2120105, 0x42760305, 0x2120105},
    {&BvDevParamWrap::m_isLowType2120901, 0x42760305, 0x2120901},
    {&BvDevParamWrap::m_isLowType3120101, 0x42760305, 0x3120101},
    {&BvDevParamWrap::m_isLowType0120105, 0x42760305, 0x0120105},
    {&BvDevParamWrap::m_isLowType2120902, 0x42760305, 0x2120902},
    {&BvDevParamWrap::m_isLowType2120900, 0x42760305, 0x2120900},
    {&BvDevParamWrap::m_isLowType7220100, 0x42760305, 0x7220100},
    {&BvDevParamWrap::m_isLowType7220200, 0x42760305, 0x7220200},
    {&BvDevParamWrap::m_isLowType71E0100, 0x4276030A, 0x71E0100},
    {&BvDevParamWrap::m_isLowType71C0200, 0x42760305, 0x71C0200},
};
constexpr int kWirelessModelFlags = 6;  // the first six entries make a wireless camera

// "DevType" as the whole unsigned 64-bit number of the text (a double keeps only 53 bits).
quint64 readDevType64(const QByteArray &text)
{
    if (text.isEmpty())
        return 0;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // Looking up a member needs an object, so a parse error or another top-level type leaves with
    // 0 first.
    if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors) ||
        !root.isObject())
        return 0;
    const Json::Value &v = root["DevType"];
    if (v.isUInt64())
        return v.asUInt64();
    // A negative number keeps its bit pattern, so -1 comes back as 0xFFFFFFFFFFFFFFFF. Text,
    // fractions and an absent member end as 0.
    if (v.isInt64())
        return quint64(v.asInt64());
    return 0;
}

}  // namespace

BvDevParamWrap::BvDevParamWrap(QObject *parent) : QObject(parent)
{
    // Needed for DateTime arguments to pass through queued signal connections.
    qRegisterMetaType<DateTime>("DateTime");
    m_alarmTimer.setInterval(1000);
}

BvDevParamWrap::~BvDevParamWrap()
{
    m_alarmTimer.stop();
    // The list owns its records, so pointers handed out by channel() end here.
    qDeleteAll(m_chnStatus);
    m_chnStatus.clear();
}

// Numbers lose their fraction, a bool counts as 1 or 0, and text or an absent key gives 0. Callers
// therefore can't tell a missing number from a zero.
qint64 BvDevParamWrap::rspInt(const char *key) const
{
    const QJsonValue v = m_LoginRsp.value(QLatin1String(key));
    if (v.isDouble())
        return qint64(v.toDouble());
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return 0;
}

bool BvDevParamWrap::rspBool(const char *key) const
{
    const QJsonValue v = m_LoginRsp.value(QLatin1String(key));
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    return false;
}

QString BvDevParamWrap::rspText(const char *key) const
{
    return m_LoginRsp.value(QLatin1String(key)).toString();
}

bool BvDevParamWrap::isEdition(int flag) const
{
    BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}

// m_LoginRsp must be stored before the first rspInt or rspText call, as both read it. A repeated
// call reuses the records already held and adds only those still lacking.
void BvDevParamWrap::init(int devType, QJsonObject &loginRsp, int factoryType, bool httpApi,
                          const QByteArray &rawLoginText)
{
    m_isHttpApiDev = httpApi;
    m_firstAllStatus = true;
    m_devType = devType;
    m_LoginRsp = loginRsp;
    m_factoryType = factoryType;
    m_loginDevType64 = readDevType64(rawLoginText);

    m_uiType = int(rspInt("UiType"));
    m_DeviceNameType = rspText("ProductName");
    // The reply itself is not written out with it: it holds the session's "UserKey".
    qDebug() << "m_DeviceNameType =" << m_DeviceNameType;

    const qint64 channelNum = rspInt("ChannelNum");
    const qint64 analogNum = rspInt("AnalogChNum");
    const qint64 high = rspInt("HighType");
    const qint64 low = rspInt("LowType");
    const int before = m_chnStatus.size();

    bool wirelessModel = false;
    for (int i = 0; i < int(sizeof(kModelFlags) / sizeof(kModelFlags[0])); ++i) {
        if (kModelFlags[i].high == high && kModelFlags[i].low == low) {
            this->*(kModelFlags[i].flag) = true;
            if (i < kWirelessModelFlags)
                wirelessModel = true;
            break;
        }
    }
    // The range test looks at the low half alone. 0x0120105 lies below 0x02000000 and is wireless
    // only through the table; 0x7220100 lies above the range and past the sixth row, so neither
    // test takes it.
    if (wirelessModel || (low >= 0x02000000 && low <= 0x05FFFFFF))
        m_isWirelessDev = true;
    if (m_isLowType71E0100 || m_isLowType71C0200 || m_isLowType7220100 || m_isLowType7220200)
        m_isNormalWireless = true;
    if (m_isLowType2120900 || m_isLowType3120101)
        m_isWirelessBattery = true;
    m_isHighType0700 = (high == 0x42760700);

    const qint64 alarmIn = rspInt("AlarmInNum");
    if (alarmIn < 1 || alarmIn > 16)
        m_alarmInValid = false;

    // A login reply claims its own channel count; anything past what a device can hold is cut.
    constexpr qint64 kMaxChannels = 1024;
    for (qint64 i = 0; i < qMin(channelNum, kMaxChannels); ++i) {
        if (i >= before) {
            auto *rec = new ChnStatusInfo;
            std::memset(rec, 0, sizeof(*rec));
            m_chnStatus.append(rec);
        }
        // Channels of type 4 and of fully analog devices count as online at once; other new
        // records stay at 0 until a status arrives.
        if (devType == 4 || (analogNum != 0 && analogNum == channelNum))
            m_chnStatus[int(i)]->chnState = 2;
    }

    // Has to follow the loop above, as setChStatus needs records to write to.
    if (!m_pendingChStatus.isEmpty())
        setChStatus(m_pendingChStatus.toLatin1().constData());

    BvAppSettings *settings = BvAppSettings::instance();
    m_supportSubstreamType = true;
    if (httpApi) {
        if (settings)
            settings->edition[EditionFlag::kDeviceSubStream] = true;
        if (m_DeviceNameType == QLatin1String("W9163"))
            m_supportSubstreamType = false;
    } else if (factoryType == 0) {
        if (m_LoginRsp.contains(QLatin1String("PageControl"))) {
            // A PageControl of 0x800 has bit 11 set and gives true, 0x400 gives false. Without the
            // key the default of true stands.
            m_supportSubstreamType = bit(quint64(rspInt("PageControl")), 11);
            if (m_supportSubstreamType && settings)
                settings->edition[EditionFlag::kDeviceSubStream] = true;
        }
        if (BvSession::loginType != 1 && settings)
            settings->edition[EditionFlag::kDeviceSubStream] = true;
    }

    // A second login would otherwise connect the slot again and run it twice per tick.
    if (!m_timerConnected) {
        connect(&m_alarmTimer, &QTimer::timeout, this, &BvDevParamWrap::onAlarmTimer);
        m_timerConnected = true;
    }
    if (factoryType != 0)
        m_alarmTimer.start();
}

void BvDevParamWrap::initChnStatus(QJsonObject obj)
{
    qDebug() << "initChnStatus obj :" << obj;
    if (obj.value(QLatin1String("result")).toString() != QLatin1String("success"))
        return;
    // A level missing anywhere on this path reads as empty, so no record changes, yet the signal
    // at the end is still sent.
    const QJsonArray items = obj.value(QLatin1String("data"))
                                 .toObject()
                                 .value(QLatin1String("channel_param"))
                                 .toObject()
                                 .value(QLatin1String("items"))
                                 .toArray();
    const int n = qMin(items.size(), m_chnStatus.size());
    struct AbilityName
    {
        const char *name;
        uint8_t ChnStatusInfo::*flag;
        Qt::CaseSensitivity cs;
    };
    static const AbilityName kAbilities[] = {
        {"Fisheye", &ChnStatusInfo::abFisheye, Qt::CaseInsensitive},
        {"FaceAlarm", &ChnStatusInfo::abFaceAlarm, Qt::CaseInsensitive},
        {"Mainstream", &ChnStatusInfo::abMainstream, Qt::CaseInsensitive},
        {"Substream", &ChnStatusInfo::abSubstream, Qt::CaseInsensitive},
        {"Mobilestream", &ChnStatusInfo::abMobilestream, Qt::CaseInsensitive},
        {"Floodlight", &ChnStatusInfo::abFloodlight, Qt::CaseInsensitive},
        {"Speaker", &ChnStatusInfo::abSpeaker, Qt::CaseInsensitive},
        {"TalkHalf", &ChnStatusInfo::abTalkHalf, Qt::CaseInsensitive},
        {"TalkFull", &ChnStatusInfo::abTalkFull, Qt::CaseInsensitive},
        {"AudioAlarm", &ChnStatusInfo::abAudioAlarm, Qt::CaseSensitive},
        {"RedBlueLight", &ChnStatusInfo::abRedBlueLight, Qt::CaseSensitive},
        {"NotAutoReconnect", &ChnStatusInfo::abNotAutoReconnect, Qt::CaseSensitive},
        {"Ptz", &ChnStatusInfo::abPtz, Qt::CaseSensitive},
        {"Iris", &ChnStatusInfo::abIris, Qt::CaseSensitive},
    };
    for (int i = 0; i < n; ++i) {
        const QJsonObject item = items.at(i).toObject();
        ChnStatusInfo *rec = m_chnStatus[i];
        const QString status = item.value(QLatin1String("connect_status")).toString();
        if (status == QLatin1String("Online"))
            rec->chnState = 2;
        else if (status == QLatin1String("Sleep"))
            rec->chnState = 6;
        else if (status == QLatin1String("Connect"))
            rec->chnState = 3;
        else
            rec->chnState = -1;
        rec->alarmInNum = uint8_t(item.value(QLatin1String("alarm_in_num")).toInt());
        for (const QJsonValue &a : item.value(QLatin1String("ability")).toArray()) {
            const QString text = a.toString();
            qDebug() << "FunAblity:" << text;
            // The first name found in the text wins, so one ability entry sets one flag at most.
            for (const AbilityName &ab : kAbilities) {
                if (text.contains(QLatin1String(ab.name), ab.cs)) {
                    rec->*(ab.flag) = 1;
                    break;
                }
            }
        }
    }
    emit updateChState(-1, 0);
}

void BvDevParamWrap::setChStatus(const char *json)
{
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(QByteArray(json ? json : ""), &err);
    if (err.error == QJsonParseError::NoError) {
        const QJsonArray arr = doc.array();
        const int n = qMin(arr.size(), m_chnStatus.size());
        if (n == 0) {
            // Reached when there are no records yet or no array entries. Latin-1 maps each byte to
            // one character and back, so UTF-8 text survives the wait until init replays it.
            m_pendingChStatus = QString::fromLatin1(json);
        } else {
            for (int i = 0; i < n; ++i) {
                const QJsonValue online = arr.at(i).toObject().value(QLatin1String("online"));
                // Codes 1, 3 and 4 become 2, 6 and 3; a different number, a text or a missing
                // member stays at -1.
                int8_t state = -1;
                if (online.isDouble()) {
                    switch (online.toInt()) {
                    case 1: state = 2; break;
                    case 3: state = 6; break;
                    case 4: state = 3; break;
                    default: break;
                    }
                }
                m_chnStatus[i]->chnState = state;
                // An ONVIF camera tells per channel whether it can move (the PTZ ability bit).
                if (arr.at(i).toObject().value(QLatin1String("ptz")).toInt() == 1)
                    m_chnStatus[i]->abilities |= 1u << 10;
            }
        }
    }
    emit updateChState(-1, 0);
}

// An impossible date or time gives an empty text, as does a zero-filled time with its month 0.
// Year 2000, month 1, day 2 gives "01-02-2000 00:00:00", the form devAlaramProcess parses.
QString BvDevParamWrap::getDataTime(const DateTime &t)
{
    const QDateTime dt(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, 0),
                       Qt::LocalTime);
    if (!dt.isValid())
        return QString();
    return dt.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

const ChnStatusInfo *BvDevParamWrap::channel(int ch) const
{
    return ch >= 0 && ch < m_chnStatus.size() ? m_chnStatus.at(ch) : nullptr;
}

ChnStatusInfo *BvDevParamWrap::channel(int ch)
{
    return ch >= 0 && ch < m_chnStatus.size() ? m_chnStatus.at(ch) : nullptr;
}

// Returns a copy, all zeros for an unknown channel, so callers need no null test. A negative int
// converted to quint64 is huge and ends up in that case too.
ChnStatusInfo BvDevParamWrap::readChannel(quint64 ch) const
{
    ChnStatusInfo rec;
    std::memset(&rec, 0, sizeof(rec));
    if (ch < quint64(m_chnStatus.size()))
        rec = *m_chnStatus.at(int(ch));
    return rec;
}
