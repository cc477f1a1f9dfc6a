#include "switches/config/SwitchSettingRequests.h"

#include "base/XmlLanguage.h"
#include "bvAdapter/useRecoverPwdInfo.h"

#include <QCoreApplication>
#include <QList>

namespace SwitchSettings {

namespace {

const Request kSwitchRequests[] = {
    {kUserGet, "/API/switch/SystemConfig/User/Get", 20},
    {kUserSet, "/API/switch/SystemConfig/User/Set", 20},
    {kGeneralGet, "/API/switch/SystemConfig/General/Get", 20},
    {kGeneralSet, "/API/switch/SystemConfig/General/Set", 20},
    {kPortGet, "/API/switch/portConfig/info/Get", 20},
    {kPortSet, "/API/switch/portConfig/info/Set", 20},
    {kReset, "/API/switch/Maintenance/Reset/Set", 20},
    {kReboot, "/API/switch/Maintenance/DeviceReboot/Set", 20},
    {kUpgradeToken, "/API/switch/Maintenance/SystemUpgrade/Token", 20},
    {kUpgrade, "/API/switch/Maintenance/SystemUpgrade/Upgrade", 120},
    {kLogSearch, "/API/switch/Maintenance/Log/Search", 20},
    {kNetGet, "/API/switch/NetworkConfig/NetBase/Get", 20},
    {kNetSet, "/API/switch/NetworkConfig/NetBase/Set", 20},
    {kLogToken, "/API/switch/Maintenance/Log/Token", 20},
    {kLogDownload, "/API/switch/Maintenance/Log/Download", 20},
    {kPasswordRules, "/API/AccountRules/Get", 20},
    {kTransKey, "/API/Maintenance/TransKey/Get", 20},
};

QString tr(const char *text)
{
    return QCoreApplication::translate("bvRemoteSwitchSetting", text);
}

Effect successEffect(int index)
{
    switch (index) {
    case kUserGet: return Effect::UserInfo;
    case kUserSet:
    case kGeneralSet:
    case kPortSet:
    case kReset: return Effect::Saved;
    case kGeneralGet: return Effect::GeneralInfo;
    case kPortGet: return Effect::PortInfo;
    case kUpgradeToken: return Effect::UpgradeToken;
    case kUpgrade: return Effect::UpgradeAccepted;
    case kLogSearch: return Effect::LogSearch;
    case kNetGet: return Effect::NetInfo;
    case kNetSet: return Effect::NetSaved;
    case kLogToken: return Effect::LogToken;
    case kLogDownload: return Effect::LogText;
    case kPasswordRules: return Effect::PasswordRules;
    case kTransKey: return Effect::TransKey;
    default: return Effect::None;
    }
}

QString successToast(int index)
{
    switch (index) {
    case kUserSet:
    case kGeneralSet:
    case kNetSet: return tr("Saved successfully!");
    case kPortSet: return tr("Confirm successfully!");
    case kReset: return tr("Restore system default parameters successfully!");
    default: return QString();
    }
}

// What the request asked the switch to do, as the refusal names it ("The switch refused to
// %1."). The transfer key serves the protected request waiting for it, which is named instead.
int actionText(int index, int pendingOperation)
{
    if (index == kTransKey)
        index = pendingOperation;
    switch (index) {
    case kUserGet: return 13501;
    case kUserSet: return 13502;
    case kGeneralGet: return 13503;
    case kGeneralSet: return 13504;
    case kPortGet: return 13505;
    case kPortSet: return 13506;
    case kReset: return 13507;
    case kReboot: return 13508;
    case kUpgradeToken:
    case kUpgrade: return 13509;
    case kLogSearch: return 13510;
    case kNetGet: return 13511;
    case kNetSet: return 13512;
    case kLogToken:
    case kLogDownload: return 13513;
    case kPasswordRules: return 13514;
    default: return 13517;
    }
}

}  // namespace

QString refusalText(int index, const QString &code, int pendingOperation)
{
    const QString action = LoadStringFromID(actionText(index, pendingOperation));
    // The switch's own code follows the sentence, for whoever reads it to the maker.
    return code.isEmpty() ? LoadStringFromID(13515).arg(action) : LoadStringFromID(13516).arg(action, code);
}

const Request *request(int index)
{
    for (const Request &r : kSwitchRequests)
        if (r.index == index)
            return &r;
    return nullptr;
}

QList<int> groupLoad(int kind)
{
    switch (kind) {
    case 1: return {kGeneralGet, kPortGet};
    case 2: return {kUserGet};
    case 5: return {kNetGet};
    case 6:
    case 7:
    case 8: return {kPortGet};
    default: return {};
    }
}

int replyStatus(const QJsonObject &reply)
{
    const QJsonValue v = reply.value(QLatin1String("htt_status"));
    return v.isDouble() ? v.toInt() : 0;
}

ReplyAction replyAction(int index, const QJsonObject &reply, int pendingOperation)
{
    ReplyAction a;
    const bool upgradeStep = index == kUpgradeToken || index == kUpgrade;
    // A switch that refuses inside a 200 answer still refuses.
    const bool refused = reply.value(QLatin1String("result")).toString() == QLatin1String("failed");
    if (replyStatus(reply) == 200 && !refused) {
        a.effect = successEffect(index);
        a.toast = successToast(index);
        return a;
    }
    a.failure = true;
    const QJsonValue codeValue = reply.value(QLatin1String("error_code"));
    const QString code = codeValue.isString() ? codeValue.toString() : QString();
    if (code == QLatin1String("no_permission")) {
        a.toast = QStringLiteral("No permission!");
        a.translate = false;
    } else if (code == QLatin1String("farswitch_is_open")) {
        a.toast = tr("The port has been opened for a long distance, and the rate modification failed!");
    } else if (code == QLatin1String("param_changed")) {
        // The switch took the change and dropped the login.
        a.failure = false;
        if (index == kReset) {
            a.toast = tr("Restore system default parameters successfully!");
            a.effect = Effect::Saved;
            return a;
        }
        if (index == kUserSet) {
            a.toast = tr("Saved successfully!");
            a.effect = Effect::UserChanged;
        }
    } else if (index == kNetSet && code == QLatin1String("network_changed")) {
        a.toast = tr("The device is offline, please re-modify the device information to log in!");
        return a;
    } else if (replyStatus(reply) != 0 || refused) {
        // Any other refusal is said in the operator's words, the switch's code after them (a
        // bare code such as "upgrade_refused" tells the operator nothing; an address change
        // refused for an invalid address is a refusal like any other). A request that got no
        // answer at all (status 0, the time-out) stays silent: a reboot or an upgrade often
        // takes the answer down with the switch.
        a.toast = refusalText(index, code, pendingOperation);
        a.translate = false;
    }
    if (index == kNetSet)
        return a;
    a.stopUpgrade = upgradeStep;
    return a;
}

QJsonObject transKeyBody(int pendingOperation)
{
    QJsonArray types{QStringLiteral("base_salt")};
    if (pendingOperation == kUserSet)
        types.append(QStringLiteral("base_x_public"));
    return QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"type", types}}}};
}

QList<KeyEntry> keyEntries(const QJsonObject &transKeyReply)
{
    QList<KeyEntry> out;
    const QJsonArray list = transKeyReply.value(QLatin1String("data")).toObject().value(QLatin1String("Key_lists")).toArray();
    // A switch lists two kinds; anything far beyond that is not a key list.
    constexpr int kMaxEntries = 16;
    for (const QJsonValue &v : list) {
        if (out.size() >= kMaxEntries)
            break;
        const QJsonObject o = v.toObject();
        KeyEntry e;
        e.type = o.value(QLatin1String("type")).toString();
        e.key = o.value(QLatin1String("key")).toString();
        e.seq = o.value(QLatin1String("seq")).toInt();
        e.iter = o.value(QLatin1String("iter")).toInt();
        out.append(e);
    }
    return out;
}

QString saltCipher(const KeyEntry &salt, const QString &password)
{
    useRecoverPwdInfo holder;
    holder.setSalt(salt.key.toStdString(), salt.seq, salt.iter);
    if (!holder.saltUsable())
        return QString();
    return QString::fromStdString(holder.enc_salt(password.toUtf8().toStdString()));
}

QJsonObject secondaryAuthentication(const KeyEntry &salt, const QString &password)
{
    return QJsonObject{{"seq", salt.seq}, {"cipher", saltCipher(salt, password)}};
}

QJsonArray upgradeHead(const QByteArray &firstBytes)
{
    QJsonArray head;
    for (int i = 0; i < kUpgradeHeadBytes; ++i)
        head.append(i < firstBytes.size() ? int(quint8(firstBytes.at(i))) : 0);
    return head;
}

QByteArray logDownloadBody(const QString &token)
{
    return QByteArrayLiteral("x-download-token:") + token.toLocal8Bit();
}

QString logFilePath(const QString &chosen)
{
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = chosen.left(slash + 1);
    QString name = chosen.mid(slash + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return folder + name + QStringLiteral(".txt");
}

}  // namespace SwitchSettings
