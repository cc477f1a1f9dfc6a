// The device object's use of its capability and status record: filled at login, asked for the
// support checks of the login and the channel states, and fed the device's status and alarm
// reports (binary blocks, JSON reports).
#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"

#include "comm/BvDevParamWrap.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QAlaramEvent.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QDebug>
#include <QJsonDocument>

namespace {
// The block kind whose data is the JSON login-range report of the user.
constexpr int kLoginRangeKind = 0xFFE0;
}  // namespace

void DeviceIteminfo::initParamWrap(const QJsonObject &info, const QJsonObject &chInfo)
{
    if (!m_pParamWrap)
        return;
    // The reply's own text too: "DevType" is a 64-bit value that a JSON double would round.
    QByteArray rawReply;
    if (m_conn)
        m_conn->getDevRspText(rawReply);
    m_pParamWrap->init(DevType, m_loginRsp, FactoryType, !info.isEmpty(), rawReply);
    if (!chInfo.isEmpty())
        m_pParamWrap->initChnStatus(chInfo);
}

bool DeviceIteminfo::limitMainStream(int &count) const
{
    count = 0;
    return m_pParamWrap && m_pParamWrap->isLimitPreviewMainStream(count);
}

void DeviceIteminfo::afterLoginChecks()
{
    if (!m_pParamWrap)
        return;
    SupportFaceOP = m_pParamWrap->isSupportFaceOperator();
    m_bSupportHumanVehicle = m_pParamWrap->isSupportHumanVehicle();
    if (m_pParamWrap->isSupportFaceAlarm()) {
        // A second login report keeps the running report: the device layer holds one per device.
        if (m_conn && !m_pFaceAlarmReport)
            m_pFaceAlarmReport = m_conn->startHumanFaceAlarmReport(this);
        b_supportFaceAlarm = true;
        emit supportFaceAlarm();
    }
}

int DeviceIteminfo::recordStateOf(int chNo) const { return m_pParamWrap ? m_pParamWrap->getRecordState(chNo) : 0; }

bool DeviceIteminfo::capability(Cap which) const
{
    if (!m_pParamWrap)
        return false;
    switch (which) {
    case Cap::FaceOperator:
        return m_pParamWrap->isSupportFaceOperator();
    case Cap::PicPlayBack:
        return m_pParamWrap->isSupportPicPlayBack();
    case Cap::HumanVehicle:
        return m_pParamWrap->isSupportHumanVehicle();
    case Cap::FaceAlarm:
        return m_pParamWrap->isSupportFaceAlarm();
    }
    return false;
}

void DeviceIteminfo::onBinaryAlarm(QEvent *e)
{
    auto *ev = static_cast<QAlaramEvent *>(e);
    if (ev->m_kind == kLoginRangeKind) {
        // The login range is JSON text; its length bounds it, no zero byte is needed.
        const QByteArray text = ev->m_data && ev->m_len > 0 ? QByteArray(ev->m_data, ev->m_len) : QByteArray();
        analysisLoginRange(DeviceJson::parse(text).object());
    }
    // The lock-out record (113) comes with a refused login, before any login succeeded.
    if ((m_bLogined || ev->m_kind == 113) && m_pParamWrap)
        m_pParamWrap->inputStrcut(ev->m_kind, ev->m_data, ev->m_len);
    emit AlarmRptSgl(WORD(ev->m_kind), ev->m_data, UINT(ev->m_len));
}

void DeviceIteminfo::onJsonReport(QEvent *e)
{
    auto *ev = static_cast<QDevDataEvent *>(e);
    // The report text ends at its length; the record reads it as a terminated string.
    const QByteArray data = eventData(e);
    const QString name = ev->m_text;  // the report type name
    qDebug() << "json report" << name << data;
    if (int(e->type()) == DevEvent::JsonReport) {
        if (name == QLatin1String("BvSDKAlarmStatusEx")) {
            HttpAlarmInfo(data);
            return;
        }
        if (name == QLatin1String("BvSDKSwitchAlarmStatusEx")) {
            QJsonParseError err{};
            const QJsonDocument doc = DeviceJson::parse(data, &err);
            if (err.error == QJsonParseError::NoError)
                DeviceObjectServices::shell().switchAlarmEvent(this, doc.object());
            return;
        }
    }
    if (!m_pParamWrap)
        return;
    if (int(e->type()) == DevEvent::JsonReportOther) {
        if (name == QLatin1String("BvSDKChannelStatusEx")) {
            m_pParamWrap->setChStatus(data.constData());
        } else if (name == QLatin1String("MsgHddStatusReport")) {
            QJsonParseError err{};
            const QJsonDocument doc = DeviceJson::parse(data, &err);
            if (err.error == QJsonParseError::NoError && doc.isObject())
                addHddAlarm(doc.object());
        } else {
            m_pParamWrap->devAlaramProcess(name, data.constData());
        }
        return;
    }
    if (name == QLatin1String("BvSDKChannelStatusEx"))
        m_pParamWrap->setChStatus(data.constData());
    else if (name == QLatin1String("BvSDKAlarmStatus"))
        m_pParamWrap->setAlarmStatus(data.constData());
}
