#pragma once
// The switch settings dialog's requests and the reading of their replies, free of widgets:
// which path and time-out each request index has, what a reply with its status and error code
// makes the dialog do, the transfer-key request and the protected fields built from its reply,
// and the small rules of the maintenance page (upgrade head, log file name).
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace SwitchSettings {

enum Index : int {
    kUserGet = 146,
    kUserSet = 147,
    kGeneralGet = 148,
    kGeneralSet = 149,
    kPortGet = 150,
    kPortSet = 151,
    kReset = 152,
    kReboot = 153,
    kUpgradeToken = 154,
    kUpgrade = 155,
    kLogSearch = 156,
    kNetGet = 157,
    kNetSet = 158,
    kLogToken = 160,
    kLogDownload = 161,
    kPasswordRules = 167,
    kTransKey = 179,
};

struct Request
{
    int index;
    const char *path;
    int timeoutSec;
};

// The request of an index; null for an index the dialog does not send.
const Request *request(int index);

// The load of a group kind (1 information and ports, 2 user, 5 network, 6-8 port pages):
// the request indexes in the order they go out.
QList<int> groupLoad(int kind);

// What a reply makes the dialog do.
enum class Effect {
    None,
    UserInfo,          // user page, then the password rules are asked
    GeneralInfo,       // information page
    PortInfo,          // the four pages that read the port list
    UpgradeToken,      // the token arrived: upload the file
    UpgradeAccepted,   // the upload was taken: countdown to the re-login
    LogSearch,
    NetInfo,
    NetSaved,          // the device follows the new address and logs in again
    LogToken,
    LogText,
    PasswordRules,
    TransKey,
    UserChanged,       // the switch took the new password and dropped the login
    Saved,             // settings stored (no further effect)
};

struct ReplyAction
{
    Effect effect = Effect::None;
    QString toast;          // shown when not empty
    bool translate = true;  // the toast passes through the translation
    bool failure = false;   // a refusal: drawn as a failure
    bool stopUpgrade = false;
};

// The reply status: "htt_status" as an integer, 0 when missing.
int replyStatus(const QJsonObject &reply);

// The dispatch of one reply by its index, status and "error_code". A reply to the transfer key
// (179) is told by the protected request waiting for it (`pendingOperation`).
ReplyAction replyAction(int index, const QJsonObject &reply, int pendingOperation = -1);

// The toast of a refusal that has no text of its own: the action refused, then the switch's
// code when it gave one.
QString refusalText(int index, const QString &code, int pendingOperation = -1);

// The transfer-key request body for a pending protected operation.
QJsonObject transKeyBody(int pendingOperation);

// One entry of a transfer-key reply's "Key_lists".
struct KeyEntry
{
    QString type;
    QString key;
    int seq = 0;
    int iter = 0;
};
QList<KeyEntry> keyEntries(const QJsonObject &transKeyReply);

// The salt cipher of a password for the entry (Base64 of PBKDF2); empty when the entry's salt
// or iteration count cannot be used.
QString saltCipher(const KeyEntry &salt, const QString &password);

// {"seq", "cipher"} of the secondary authentication.
QJsonObject secondaryAuthentication(const KeyEntry &salt, const QString &password);

// "upgrade_head": the first 1024 bytes of the file as numbers, zeros after a short file.
QJsonArray upgradeHead(const QByteArray &firstBytes);
constexpr int kUpgradeHeadBytes = 1024;

// The body of the log download: "x-download-token:" and the token.
QByteArray logDownloadBody(const QString &token);

// The path the downloaded log is written to: the chosen name cut before its first "." and
// ".txt" appended, the folder kept whole.
QString logFilePath(const QString &chosen);

// The largest firmware file the page reads (it is held in memory for the upload).
constexpr qint64 kMaxFirmwareBytes = qint64(512) * 1024 * 1024;

}  // namespace SwitchSettings
