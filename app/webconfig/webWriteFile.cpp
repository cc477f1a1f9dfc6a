#include "webconfig/webWriteFile.h"
#include "webconfig/AsyncJsonRoute.h"

#include "base/DeviceJson.h"
#include "base/bvDiskWorkThreadWrap.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>

#include <cmath>
#include <vector>

namespace {

// The device's answers go through the bounded device-JSON gate before Qt's reader.
QJsonObject parse(const QByteArray &text)
{
    bool ok = false;
    const QJsonDocument d = DeviceJson::parse(text, &ok);
    return ok && d.isObject() ? d.object() : QJsonObject();
}

QJsonArray defaultStatus(const QJsonArray &channels)
{
    QJsonArray status;
    for (int i = 0; i < channels.size(); ++i)
        status.append(-1);
    return status;
}

}  // namespace

webWriteFile::webWriteFile(QObject *parent) : QObject(parent)
{
    connect(this, &webWriteFile::fileFishSig, this, &webWriteFile::fileFishSlot, Qt::QueuedConnection);
    connect(this, &webWriteFile::chFileFishSig, this, &webWriteFile::chFileFishSlot, Qt::QueuedConnection);
    m_worker = new bvDiskWorkThreadWrap(this);
    m_worker->startWork(0, threadCallback(), false);
}

webWriteFile::~webWriteFile()
{
    stopWriteFile();
    stopImport();
}

void webWriteFile::stopWriteFile()
{
    if (m_worker)
        m_worker->exitThread();
}

QJsonArray webWriteFile::infoOfBytes(const QByteArray &bytes)
{
    QJsonArray info;
    for (char b : bytes)
        info.append(int(qint8(b)));
    return info;
}

bool webWriteFile::writeChFile(const QByteArray &reply, const QString &path)
{
    const QJsonObject data = parse(reply).value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("result")).toString() != QLatin1String("success"))
        return false;
    const QJsonValue info = data.value(QStringLiteral("Param")).toArray().at(0).toObject().value(QStringLiteral("Info"));
    QByteArray block;
    if (!data.contains(QStringLiteral("InfoType"))) {
        const QJsonArray numbers = info.toArray();
        if (!info.isArray() || numbers.size() > kMaxBlock)
            return false;
        block.resize(numbers.size());
        for (int i = 0; i < numbers.size(); ++i) {
            // A number no 64-bit integer holds (or none at all) is not a byte of this file.
            const double v = numbers.at(i).toDouble();
            if (!std::isfinite(v) || v < -9.2e18 || v > 9.2e18)
                return false;
            block[i] = char(qint64(v) & 0xFF);
        }
    } else if (data.value(QStringLiteral("InfoType")).toString() == QLatin1String("base64") && info.isString()) {
        block = info.toString().toLatin1();
        if (block.size() > kMaxBlock)
            return false;
    } else {
        return false;
    }
    // Opened only now: a refused answer leaves the file the operator chose as it was.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(block) == block.size();
}

void webWriteFile::webWrite(const QJsonObject &request, int msgID, int message, int vendor, void *sdkDevice)
{
    const QJsonObject d = request.value(QStringLiteral("data")).toObject();
    QList<int> channels;
    for (const QJsonValue &c : d.value(QStringLiteral("Channel")).toArray())
        channels << c.toInt(-1);
    const QString folder = d.value(QStringLiteral("filePath")).toString();
    QStringList names;
    for (const QJsonValue &n : d.value(QStringLiteral("fileName")).toArray())
        names << QFileInfo(n.toString()).fileName();  // a channel name with "/" stays in the folder
    m_worker->postWork([this, channels, folder, names, msgID, message, vendor, sdkDevice] {
        QJsonArray success, failed;
        for (int i = 0; i < channels.size(); ++i) {
            const int c = channels.at(i);
            QJsonObject inner {{QStringLiteral("data"), QJsonObject {{QStringLiteral("Channel"), QJsonArray {c}}}},
                               {QStringLiteral("msgType"), QStringLiteral("getIpcParam")},
                               {QStringLiteral("Async"), i == 0}};
            const QJsonObject query {{QStringLiteral("message"), message}, {QStringLiteral("type"), 900},
                                     {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(inner).toJson(QJsonDocument::Compact))}};
            std::vector<char> reply(size_t(kReplySize), '\0');
            const QByteArray text = QJsonDocument(query).toJson(QJsonDocument::Compact);
            if (qt_query_param(vendor, sdkDevice, text.constData(), reply.data(), kReplySize) != 0) {
                failed.append(c);
                continue;
            }
            if (folder.isEmpty())
                continue;
            const QString name = names.value(i);
            if (!name.isEmpty() && writeChFile(QByteArray(reply.data()), folder + QLatin1Char('/') + name)) {
                success.append(c);
                emit chFileFishSig(c);
            } else {
                failed.append(c);
            }
        }
        emit fileFishSig(msgID, QJsonObject {{QStringLiteral("Failed"), failed}, {QStringLiteral("Success"), success}});
    });
}

void webWriteFile::webRead(const QJsonObject &request, int msgID, int message, devBase *device)
{
    Q_UNUSED(message);
    const QJsonObject d = request.value(QStringLiteral("data")).toObject();
    const QString path = d.value(QStringLiteral("filePath")).toString();
    const QString name = d.value(QStringLiteral("fileName")).toString();
    const QJsonArray channels = d.value(QStringLiteral("ChArr")).toArray();
    if (path.isEmpty() || name.isEmpty())
        return;
    m_device = device;
    // The file is read on the worker; the request starts back on this thread, where the
    // device object lives.
    m_worker->postWork([this, path, channels, msgID] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBlock) {
            if (f.isOpen())
                emit fileFishSig(-msgID, QJsonObject {{QStringLiteral("Status"), defaultStatus(channels)}});
            return;
        }
        const QByteArray bytes = f.readAll();
        if (bytes.size() != f.size())
            return;
        const QJsonObject req {{QStringLiteral("data"),
                                QJsonObject {{QStringLiteral("Channel"), channels}, {QStringLiteral("Info"), infoOfBytes(bytes)}}},
                               {QStringLiteral("msgType"), QStringLiteral("setIpcParam")},
                               {QStringLiteral("Async"), true}};
        emit fileFishSig(0, req);  // 0: start this import on the GUI thread
    });
}

void webWriteFile::stopImport()
{
    if (m_asyncId && m_device && devBase::isDevExist(m_device))
        m_device->stopAsyncJson(m_asyncId);
    m_asyncId = 0;
    AsyncJsonRoute::close(m_asyncToken);
    m_asyncToken = nullptr;
}

void webWriteFile::fileFishSlot(int msgID, const QJsonObject &data)
{
    if (msgID == 0) {
        // An import's request, read on the worker: sent from here.
        stopImport();
        const QJsonArray channels = data.value(QStringLiteral("data")).toObject().value(QStringLiteral("Channel")).toArray();
        m_importResult = QJsonObject {{QStringLiteral("Status"), defaultStatus(channels)}};
        if (!m_device || !devBase::isDevExist(m_device)) {
            emit sendResultSig(141, m_importResult);
            return;
        }
        m_asyncToken = AsyncJsonRoute::open(this, kImportAnswerEvent, QJsonDocument(data).toJson(QJsonDocument::Compact));
        const QByteArray &text = AsyncJsonRoute::request(m_asyncToken);
        async_query_json_param p {};
        p.json = text.constData();
        p.length = uint32_t(text.size());
        p.callback = &AsyncJsonRoute::callback;
        p.user = m_asyncToken;
        m_asyncId = m_device->startAsyncQueryJson(&p);
        if (!m_asyncId) {
            stopImport();
            emit sendResultSig(141, m_importResult);
        }
        return;
    }
    // A negative id: an import that ended before its request (file too large).
    emit sendResultSig(qAbs(msgID), data);
}

void webWriteFile::chFileFishSlot(int channel)
{
    emit sendResultSig(140, QJsonObject {{QStringLiteral("Exporting"), QJsonArray {channel}}});
}

void webWriteFile::customEvent(QEvent *event)
{
    if (int(event->type()) != kImportAnswerEvent || !m_asyncToken)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    if (e->m_data && e->m_len > 0) {
        const QJsonObject answer = parse(QByteArray(e->m_data, e->m_len));
        const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
        if (answer.value(QStringLiteral("result")).toString() != QLatin1String("failed")
            && data.value(QStringLiteral("result")).toString() == QLatin1String("success"))
            m_importResult = data;
    }
    emit sendResultSig(141, m_importResult);
    // The first answer ends the import.
    stopImport();
    m_importResult = QJsonObject();
}
