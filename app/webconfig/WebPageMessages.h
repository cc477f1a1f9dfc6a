#pragma once
// The parts of the page messages that need no window: the upgrade request, the cloud
// credentials block, the e-mail relay, the access-key file and the spreadsheet layouts.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace WebPageMessages {

// A number of a page message as a 32-bit word (-2^31 to 2^32 - 1); 0 for any other value.
quint32 wordOf(const QJsonValue &value);

// The channel list of an upgrade: bits of "Channelmask" (0 to 31) and of "Channelmask_EX"
// (word k: channels 32 + 32k ...), blank-separated; "0" when none.
QString upgradeChannels(const QJsonObject &data);
// The session's file-type text of the page's "Filetype" number.
QString upgradeFileType(long type);
// The compact request of an upgrade session.
QByteArray upgradeRequest(const QString &path, long fileType, const QString &channels, int sleep);

constexpr int kCloudBlockSize = 8304;
// The 8304-byte credentials block of {"EndPoint", "CertPem", "PrivateKey", "ThingName"}.
QByteArray cloudBlock(const QJsonObject &credentials);

struct Relay
{
    QString host, user, password, sender;
};
// The e-mail tests 412, 413 and 427 with "SMTP", "username" and "SendEmailPW" all exactly
// "Auto" go through the relay; any other test or value leaves the data as it is.
// True for an e-mail test (412, 413, 427) whose server, user name and password are all "Auto".
bool relayWanted(int test, const QJsonObject &data);
QJsonObject substituteRelay(int test, QJsonObject data, const Relay &relay);

// The two values of an access-key file (the text after the first "=" of lines 1 and 2).
bool readAccessKeys(const QString &path, QString &keyId, QString &secret);

// Writes the rows of a spreadsheet request by its layout and saves it; false on failure, with
// `tooManyRows` set when the rows sent are more than the sheet holds.
bool writeSpreadsheet(const QJsonObject &data, const QString &target, bool *tooManyRows = nullptr);
// The spreadsheet's path: folder, "/", the name before its first ".", ".xlsx"; the name is
// reduced to its base name so that it cannot lead out of the folder (empty when nothing is left).
QString spreadsheetTarget(const QString &folder, const QString &fileName);
// Rows the client writes to one spreadsheet under its header row (the workbook class's bound,
// not the format's).
constexpr int kMaxSpreadsheetRows = 100000;

}  // namespace WebPageMessages
