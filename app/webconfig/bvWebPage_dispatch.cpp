// The window's served page messages: firmware upgrades and cloud credentials, remote tests,
// the choice of backup files and folders, spreadsheets, simple commands, asynchronous JSON and
// channel parameter files. Pages name only files and folders the operator chose here.
#include "webconfig/WebPageMessages.h"
#include "webconfig/WebPageServices.h"
#include "webconfig/WebStatusReports.h"
#include "webconfig/bvWebConext.h"
#include "webconfig/bvWebPage.h"
#include "webconfig/webWriteFile.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace {
// "The table was not exported: it has more than %1 rows, the most this client exports to one
// spreadsheet." The bound is the client's own (kMaxSpreadsheetRows), not the format's.
constexpr int kTooManyRowsText = 13811;
QString clean(const QString &path) { return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
}  // namespace

QString bvWebPage::choose(int mode, const QString &filter)
{
    const auto &chooser = WebPageServices::get().choose;
    const QStringList files = chooser ? chooser(mode, QDir::homePath(), filter) : QStringList();
    if (files.isEmpty() || files.first().isEmpty())
        return QString();
    remember(files.first(), mode == 2);
    return files.first();
}

void bvWebPage::remember(const QString &path, bool folder)
{
    (folder ? m_chosenFolders : m_chosenFiles).insert(clean(path));
}

bool bvWebPage::chosen(const QString &path, bool folder) const
{
    return !path.isEmpty() && (folder ? m_chosenFolders : m_chosenFiles).contains(clean(path));
}

void bvWebPage::remoteTest(const QJsonObject &message)
{
    if (!liveDevice())
        return;
    const int msgID = bvWebConext::messageId(message);
    const QJsonValue sub = message.value(QStringLiteral("SubType"));
    const int subType = sub.isDouble() ? int(WebPageMessages::wordOf(sub)) : 0;
    const QJsonObject data = message.value(QStringLiteral("Data")).toObject();
    switch (msgID) {
    case 36: {
        const QJsonObject answer = OnMsgRemoteUpgrade(message, subType);
        // Queued credentials are answered with an empty text; their result follows as MainType 7.
        sendMsgToWeb(unsigned(subType), 6, subType == 122 && answer.isEmpty() ? QJsonValue(QString()) : QJsonValue(answer));
        break;
    }
    case 41:
        onRemoteTestMessage(subType, data);
        break;
    case 54:
        if (subType == 58)
            onCertificateChoice(data);
        else
            onBackupChoice(subType);
        break;
    case 109:
        OnMsgExportExcel(data, subType);
        break;
    case 125:
        if (bvDevWrap *w = bvDevWrap::getDevWrap())
            w->postSimpleMsgToDev(m_vendor, sdkHandle(), int(WebPageMessages::wordOf(data.value(QStringLiteral("CmdMainType")))),
                                  int(WebPageMessages::wordOf(data.value(QStringLiteral("CmdSubType")))), this);
        break;
    case 138:
        m_asyncStart = QDateTime::currentMSecsSinceEpoch();
        OnMsgJsonAsync(data);
        break;
    case 139:
        onImExportParam(data, subType);
        break;
    default:
        break;
    }
}

void bvWebPage::onRemoteTestMessage(int subType, const QJsonObject &data)
{
    if (m_remoteTest) {
        m_devHandle->remoteTestStop(m_remoteTest);
        m_remoteTest = nullptr;
    }
    const auto &s = WebPageServices::get();
    QJsonObject test = data.value(QStringLiteral("RemoteTestData")).toObject();
    // Without relay settings, or for a device the operator does not give the relay account
    // (the device keeps what it is sent), "Auto" stays as the page sent it.
    const QString host = s.relayHost ? s.relayHost() : QString();
    if (!host.isEmpty() && WebPageMessages::relayWanted(subType, test) && m_device && s.relayAllowed) {
        const QPointer<bvWebPage> self(this);
        const bool allowed = s.relayAllowed(m_device->ID, m_device->Name);
        if (!self || !m_devHandle)
            return;  // closed or logged out while the operator was asked
        if (allowed) {
            WebPageMessages::Relay relay;
            relay.host = host;
            relay.user = s.relayUser ? s.relayUser() : QString();
            relay.password = s.relayPassword ? s.relayPassword() : QString();
            relay.sender = s.relaySender ? s.relaySender() : QString();
            test = WebPageMessages::substituteRelay(subType, test, relay);
        }
    }
    _BvRemote_Test_ record;
    record.type = uint32_t(subType);
    record.param = QString::fromUtf8(QJsonDocument(test).toJson(QJsonDocument::Compact));
    record.receiver = this;
    m_remoteTest = m_devHandle->remoteTestStart(record);
}

int bvWebPage::GetUpgradeFile(QString &path, const QString &filter)
{
    path = QStringLiteral("-1");
    QString f = filter;
    if (filter == QLatin1String("csv"))
        f = QStringLiteral("*.csv");
    else if (filter.isEmpty())
        f = m_clientType != 0 ? QStringLiteral("*.sw") : QStringLiteral("*.sw *.bin");
    const QString chosenPath = choose(1, f);
    if (chosenPath.isEmpty())
        return -1;
    path = chosenPath;
    return 0;
}

QJsonObject bvWebPage::OnMsgRemoteUpgrade(const QJsonObject &message, int subType)
{
    QJsonObject answer {{QStringLiteral("Code"), 0}};
    const QJsonObject d = message.value(QStringLiteral("Data")).toObject();
    auto present = [&d](const char *key) {
        const QJsonValue v = d.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    switch (subType) {
    case 37:
    case 120: {
        QString path;
        const QString filter = subType == 37 ? d.value(QStringLiteral("FilePath")).toString()
                                             : d.value(QStringLiteral("Filetype")).toString();
        if (GetUpgradeFile(path, filter) == 0)
            answer[QStringLiteral("Data")] = path;
        break;
    }
    case 38: {
        if (m_upgrade) {
            m_devHandle->upgradeStop(m_upgrade);
            m_upgrade = nullptr;
        }
        const QString path = d.value(QStringLiteral("FilePath")).toString();
        if (!present("FilePath")) {
            answer[QStringLiteral("Code")] = 3;
            break;
        }
        if (!chosen(path, false)) {
            qDebug() << "web page: upgrade file not chosen here, refused";
            answer[QStringLiteral("Code")] = 3;
            answer[QStringLiteral("status")] = QStringLiteral("upgrade close");
            sendMsgToWeb(38, 6, QJsonObject {{QStringLiteral("status"), QStringLiteral("upgrade close")}, {QStringLiteral("Code"), 0}});
            break;
        }
        const QString channels = WebPageMessages::upgradeChannels(d);
        const long type = long(WebPageMessages::wordOf(d.value(QStringLiteral("Filetype"))));
        const int sleep = d.value(QStringLiteral("time_sleep")).toInt();
        if (!m_devHandle) {
            answer[QStringLiteral("Code")] = 3;
            break;
        }
        const QByteArray request = WebPageMessages::upgradeRequest(path, type, channels, sleep);
        _BvUpgrade_Test_ test;
        test.json = request.constData();
        test.receiver = this;
        test.user = this;
        m_upgrade = m_devHandle->upgradeStart(test);
        answer[QStringLiteral("Code")] = 3;
        answer[QStringLiteral("status")] = QStringLiteral("do in callback");
        if (!m_upgrade) {
            // The page waits for progress: a start that failed closes the upgrade for it.
            sendMsgToWeb(38, 6, QJsonObject {{QStringLiteral("status"), QStringLiteral("upgrade close")}, {QStringLiteral("Code"), 0}});
        }
        break;
    }
    case 39:
        if (m_upgrade) {
            m_devHandle->upgradeStop(m_upgrade);
            m_upgrade = nullptr;
        } else {
            answer[QStringLiteral("Code")] = 3;
        }
        break;
    case 121: {
        if (!present("FilePath") || !present("Data")) {
            answer[QStringLiteral("Code")] = 3;
            break;
        }
        const QString path = d.value(QStringLiteral("FilePath")).toString();
        if (path.isEmpty())
            break;
        QString id, secret;
        if (!chosen(path, false) || !WebPageMessages::readAccessKeys(path, id, secret)) {
            answer[QStringLiteral("Code")] = 3;
            break;
        }
        answer[QStringLiteral("Data")] = QJsonObject {{QStringLiteral("AWSAccessKeyId"), id}, {QStringLiteral("AWSSecretKey"), secret}};
        break;
    }
    case 122: {
        if (!present("ID") || !present("Data")) {
            answer[QStringLiteral("Code")] = 3;
            break;
        }
        const QByteArray block = WebPageMessages::cloudBlock(d.value(QStringLiteral("Data")).toObject());
        if (bvDevWrap *w = bvDevWrap::getDevWrap())
            w->postSetSimpleMsgToDev(m_vendor, sdkHandle(), 216, 824, block.constData(), block.size(), this);
        return QJsonObject();
    }
    default:
        break;
    }
    return answer;
}

void bvWebPage::onBackupChoice(int subType)
{
    QJsonObject answer {{QStringLiteral("Code"), 1}};
    if (subType == 55 || subType == 56) {
        const QString path = choose(subType == 55 ? 2 : 1, QString());
        if (!path.isEmpty()) {
            answer[QStringLiteral("Path")] = path;
            answer[QStringLiteral("Code")] = 0;
        }
    }
    sendMsgToWeb(unsigned(subType), 54, answer);
}

void bvWebPage::onCertificateChoice(const QJsonObject &data)
{
    const int page = int(WebPageMessages::wordOf(data.value(QStringLiteral("Page"))));
    QJsonObject answer {{QStringLiteral("Code"), int(WebCertificateFiles::NotChosen)}};
    if (WebCertificateFiles::room(page) > 0) {
        const auto &chooser = WebPageServices::get().choose;
        const QStringList files = chooser ? chooser(1, QDir::homePath(), QStringLiteral("*.pem *.crt *.cer *.key")) : QStringList();
        answer = m_certificates.take(page, files.value(0));
    }
    answer[QStringLiteral("Page")] = page;
    answer[QStringLiteral("Slot")] = data.value(QStringLiteral("Slot"));
    sendMsgToWeb(58, 54, answer);
}

void bvWebPage::OnMsgExportExcel(const QJsonObject &data, int subType)
{
    QJsonObject answer {{QStringLiteral("Code"), 1}};
    auto present = [&data](const char *key) {
        const QJsonValue v = data.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    if (present("Path") && present("FileName") && present("FileData")) {
        const QString folder = data.value(QStringLiteral("Path")).toString();
        if (chosen(folder, true)) {
            const QString target = WebPageMessages::spreadsheetTarget(folder, data.value(QStringLiteral("FileName")).toString());
            bool tooManyRows = false;
            if (WebPageMessages::writeSpreadsheet(data, target, &tooManyRows))
                answer[QStringLiteral("Code")] = 0;
            // The device's page says only that the export failed: the bound is ours, so we name it.
            else if (tooManyRows && WebPageServices::get().toast)
                WebPageServices::get().toast(LoadStringFromID(kTooManyRowsText)
                                                 .arg(QLocale(QLocale::English).toString(WebPageMessages::kMaxSpreadsheetRows)));
        } else {
            qDebug() << "web page: spreadsheet folder not chosen here, refused";
        }
    }
    sendMsgToWeb(unsigned(subType), 56, answer);
}

void bvWebPage::onImExportParam(const QJsonObject &data, int subType)
{
    if (!m_files)
        return;
    const QJsonObject d = data.value(QStringLiteral("data")).toObject();
    if (subType == 140) {
        if (!chosen(d.value(QStringLiteral("filePath")).toString(), true)) {
            sendMsgToWeb(140, 55, QJsonObject {{QStringLiteral("Code"), 3}, {QStringLiteral("Success"), QJsonArray()},
                                               {QStringLiteral("Failed"), d.value(QStringLiteral("Channel")).toArray()}});
            return;
        }
        m_files->webWrite(data, 140, 429, m_vendor, sdkHandle());
    } else if (subType == 141) {
        if (!chosen(d.value(QStringLiteral("filePath")).toString(), false)) {
            QJsonArray status;
            for (int i = 0; i < d.value(QStringLiteral("ChArr")).toArray().size(); ++i)
                status.append(-1);
            sendMsgToWeb(141, 55, QJsonObject {{QStringLiteral("Code"), 3}, {QStringLiteral("Status"), status}});
            return;
        }
        m_files->webRead(data, 141, 429, m_devHandle);
    }
}

void bvWebPage::AlarmRpt(WORD kind, void *data, UINT length)
{
    const QByteArray block = data ? QByteArray(static_cast<const char *>(data), int(qMin<UINT>(length, 4194304))) : QByteArray();
    QJsonValue result;
    switch (kind) {
    case 190:
        result = WebStatusReports::channelStatus(block, m_alarmChannels, m_devType);
        break;
    case 610:
        result = WebStatusReports::allStatus(block, m_devType);
        break;
    case 611:
        result = WebStatusReports::remoteChannels(block, m_channels);
        break;
    default:
        return;
    }
    if (m_loginAnswered)
        sendMsgToWeb(kind, 3, result);
}
