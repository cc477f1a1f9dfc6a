#include "face/FaceOperateObj.h"

#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"
#include "face/DiskThreadWrap.h"
#include "settings/BvAppSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include <json/json.h>

FaceOperateObj::FaceOperateObj(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    registerTypes();
    if (m_folder.isEmpty())
        if (const BvAppSettings *settings = BvAppSettings::instance())
            m_folder = settings->facePicCacheFolder;
    if (!m_folder.isEmpty()) {
        QDir dir(m_folder);
        dir.mkpath(QStringLiteral("."));
        // Entry files of an earlier run were never read back: they would only fill the disk.
        for (const QString &name : dir.entryList({QStringLiteral("*.face")}, QDir::Files))
            dir.remove(name);
    }
    m_disk = new DiskThreadWrap(this);
    connect(m_disk, &DiskThreadWrap::WriteFinishSig, this, &FaceOperateObj::DiskWriteFinish);
    connect(m_disk, &DiskThreadWrap::ReadFinishSig, this, &FaceOperateObj::sendDiskReadPic);
    connect(this, &FaceOperateObj::sendDiskReadPic, this, &FaceOperateObj::DiskReadFinish);
    m_facePicTimer = new QTimer(this);
    m_facePicTimer->setInterval(kPicTimerMs);
    connect(m_facePicTimer, &QTimer::timeout, this, &FaceOperateObj::onFacePicShow);
    m_facePicTimer->start();
}

FaceOperateObj::~FaceOperateObj()
{
    forgetOwner();
    // The disk thread is joined before the members it reports to go.
    delete m_disk;
    m_disk = nullptr;
}

namespace {
FaceOperateObj *s_faceOperateShared = nullptr;

// Qt 5.15's JSON reader leaks on repeated keys: a device text is first read by jsoncpp (never
// throwing: its one exception, the nesting limit, is caught here), which refuses them and bounds
// the nesting; only a text it accepts goes to Qt.
bool faceOperateWellFormed(const QByteArray &text)
{
    Json::CharReaderBuilder builder;
    builder["rejectDupKeys"] = true;
    builder["stackLimit"] = 64;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        return !text.isEmpty() && reader->parse(text.constData(), text.constData() + text.size(), &root, &errors)
               && root.isObject();
    } catch (const std::exception &) {
        return false;  // jsoncpp throws past its nesting limit
    }
}
}

FaceOperateObj *FaceOperateObj::shared()
{
    if (!s_faceOperateShared) {
        // Owned by the application object, so its disk thread is joined before the process ends.
        s_faceOperateShared = new FaceOperateObj(QString(), QCoreApplication::instance());
        QObject::connect(s_faceOperateShared, &QObject::destroyed, [](QObject *gone) {
            if (s_faceOperateShared == gone)
                s_faceOperateShared = nullptr;
        });
    }
    return s_faceOperateShared;
}

void FaceOperateObj::setShared(FaceOperateObj *feed) { s_faceOperateShared = feed; }

void FaceOperateObj::stopSharedDisk()
{
    FaceOperateObj *feed = s_faceOperateShared;
    if (!feed || !feed->m_disk)
        return;
    feed->m_facePicTimer->stop();
    feed->m_disk->delDisk(feed->m_folder);
}

bool FaceOperateObj::sharedDiskWorking()
{
    FaceOperateObj *feed = s_faceOperateShared;
    return feed && feed->m_disk && feed->m_disk->isThreadWork();
}

namespace {

// The face client's side of the device objects: face-group queries, the clients, and the HTTP
// answers of the face and switch indexes.
class FaceDevicePort final : public DeviceFacePort
{
public:
    void getFaceGroupInfo(DeviceIteminfo *dev, const QString &msgId, int index) override
    {
        FaceOperateObj::shared()->getGroupInfo(dev, msgId, index);
    }
    QObject *sharedFaceClient() override { return FaceOperateObj::shared(); }
    QObject *makeFaceClient(DeviceIteminfo *dev) override { return new FaceOperateObj(dev); }
    // The settings' face switch: while it is off, face and object alarm reports are dropped.
    bool faceFunctionOn() override
    {
        const BvAppSettings *s = BvAppSettings::instance();
        return !s || s->faceAndAi;
    }
    void parseFaceAlarmData(DeviceIteminfo *dev, const QByteArray &report, const QString &descriptor) override
    {
        FaceOperateObj::shared()->ParseFaceAlarmData(report, descriptor, dev);
    }
    void faceHttpAnswer(DeviceIteminfo *dev, int index, const QJsonObject &reply, int result) override
    {
        FaceOperateObj::routeHttpAnswer(dev, index, reply, result);
    }
};

}  // namespace

void FaceOperateObj::installDeviceHooks()
{
    static FaceDevicePort port;
    DeviceObjectServices::install(&port);
}

bool FaceOperateObj::isTimerActive() const { return m_facePicTimer->isActive(); }

void FaceOperateObj::ParseFaceAlarmData(const QByteArray &data, const QString &descriptor, DeviceIteminfo *dev)
{
    if (!dev)
        return;
    m_reportDevice = dev;
    parseReport(data, descriptor, quint64(dev->ID), dev->Name);
    m_reportDevice = nullptr;
}

bool FaceOperateObj::entryWithinLimits(const QJsonObject &entry)
{
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (it.value().isString() && it.value().toString().size() > kFieldLimit)
            return false;
    const QJsonValue chn = entry.value(QLatin1String("Chn"));
    if (chn.isUndefined() || chn.isNull())
        return true;
    if (!chn.isDouble())
        return false;
    const double c = chn.toDouble();
    return c >= 0 && c < kChannelLimit && std::floor(c) == c;
}

void FaceOperateObj::parseReport(const QByteArray &data, const QString &descriptor, quint64 deviceId,
                                 const QString &deviceName)
{
    if (descriptor.size() > kDescriptorLimit || data.size() > kReportLimit) {
        qWarning() << "face alarm report refused: too long";
        return;
    }
    const QByteArray head = descriptor.toLatin1();
    if (!faceOperateWellFormed(head))
        return;
    const QJsonValue type = DeviceJson::parse(head).object().value(QLatin1String("report type"));
    if (type.isUndefined() || type.isNull())
        return;
    if (!faceOperateWellFormed(data)) {
        qWarning() << "face alarm report refused: not a well-formed JSON object";
        return;
    }
    QJsonParseError err{};
    const QJsonObject report = DeviceJson::parse(data, &err).object();
    if (err.error != QJsonParseError::NoError)
        return;
    // Scene reports (type 6) belong to the people-counting pages; they are not face alarms.
    if (type.toInt() == 6) {
        emit QueryFaceScene(report, deviceId);
        return;
    }
    if (!report.contains(QLatin1String("FaceInfo")) && !report.contains(QLatin1String("SnapedObjInfo"))) {
        qDebug() << "no contains FaceInfo";
        return;
    }
    const QJsonValue faces = report.value(QLatin1String("FaceInfo"));
    const QString arrayName = !faces.isUndefined() && !faces.isNull() ? QStringLiteral("FaceInfo")
                                                                      : QStringLiteral("SnapedObjInfo");
    const QJsonArray entries = report.value(arrayName).toArray();
    if (entries.size() > kEntriesLimit) {
        qWarning() << "face alarm report refused:" << entries.size() << "entries";
        return;
    }
    for (const QJsonValue &v : entries)
        if (!v.isObject() || !entryWithinLimits(v.toObject())) {
            qWarning() << "face alarm report refused: malformed or oversized entry";
            return;
        }
    // Every entry gets its identity first: the attendance page sees the same entry the feed shows.
    QList<QJsonObject> completed;
    for (const QJsonValue &v : entries) {
        QJsonObject entry = v.toObject();
        const int chn = entry.value(QLatin1String("Chn")).toInt(0);
        // The name is made of numbers and a fresh UUID only: nothing the device wrote.
        const QString id = QStringLiteral("%1-%2-%3")
                               .arg(deviceId)
                               .arg(chn)
                               .arg(QUuid::createUuid().toString(QUuid::WithBraces));
        entry.insert(QStringLiteral("UniquelyId"), id);
        entry.insert(QStringLiteral("alarmType"), arrayName);
        entry.insert(QStringLiteral("DeviceName"), deviceName);
        completed << entry;
    }
    // Live recognitions reach the reporting device's own client whether or not the feed keeps
    // the entry (a full cache drops the file, not the arrival).
    if (arrayName == QLatin1String("FaceInfo") && m_reportDevice)
        if (FaceOperateObj *own = ofDevice(m_reportDevice))
            for (const QJsonObject &entry : qAsConst(completed))
                emit own->UpdataAttendancePic(entry);
    if (m_folder.isEmpty())
        return;
    for (const QJsonObject &entry : qAsConst(completed)) {
        if (pendingCount() >= kPendingLimit) {
            qWarning() << "face alarm entries dropped: the cache holds" << pendingCount();
            return;
        }
        ++m_writesInFlight;
        m_disk->saveData(entry, m_folder + QLatin1Char('/') + entry.value(QLatin1String("UniquelyId")).toString()
                                    + QStringLiteral(".face"));
    }
}

void FaceOperateObj::DiskWriteFinish(const QString &path, bool ok)
{
    m_writesInFlight = qMax(0, m_writesInFlight - 1);
    if (ok)
        m_writtenFacePaths.insert(path, true);
}

void FaceOperateObj::onFacePicShow()
{
    QStringList list;
    while (!m_writtenFacePaths.isEmpty() && list.size() < kEntriesPerTick) {
        list << m_writtenFacePaths.firstKey();
        m_writtenFacePaths.erase(m_writtenFacePaths.begin());
    }
    if (!list.isEmpty())
        m_disk->getData(list);
}

void FaceOperateObj::DiskReadFinish(const QList<QJsonObject> &entries)
{
    for (QJsonObject entry : entries) {
        entry.remove(QLatin1String("Image3"));
        entry.remove(QLatin1String("Feature"));
        emit previewFaceAlarm(entry);
    }
}

void FaceOperateObj::PauseFaceTimer()
{
    if (m_facePicTimer->isActive())
        m_facePicTimer->stop();
}

void FaceOperateObj::RestartFaceTimer()
{
    if (!m_facePicTimer->isActive())
        m_facePicTimer->start();
}

void FaceOperateObj::routeHttpAnswer(DeviceIteminfo *dev, int index, const QJsonObject &reply, int result)
{
    if (index == kGroupRefreshIndex) {
        // A refresh is asked by a page through the device's own client: its answer (or its
        // failure) goes back there, as it does on the face-parameter channel.
        FaceOperateObj *own = ofDevice(dev);
        (own ? own : shared())->analyseMsgid(reply, dev, result, true);
    } else if (index == kInitGroupIndex) {
        shared()->analyseMsgid(reply, dev, result, false);
    } else if (index == kSwitchBroadcastIndex) {
        shared()->analyseSwitch(reply, dev, result, index);
    } else if (FaceOperateObj *own = ofDevice(dev)) {
        // A device that is gone took its client along: its late answers reach nobody.
        own->analyseMsgid(reply, dev, result, true);
    }
}
