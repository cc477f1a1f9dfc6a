#include "webconfig/WebPageMessages.h"

#include "utils/BvSpreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace WebPageMessages {

quint32 wordOf(const QJsonValue &v)
{
    const double d = v.toDouble();
    // A 32-bit word as a page writes it, signed or not; anything else holds no bits.
    if (!std::isfinite(d) || d < -2147483648.0 || d >= 4294967296.0)
        return 0;
    return quint32(qint64(d));
}

QString upgradeChannels(const QJsonObject &data)
{
    const quint32 mask = wordOf(data.value(QStringLiteral("Channelmask")));
    const QJsonArray ext = data.value(QStringLiteral("Channelmask_EX")).toArray();
    QStringList list;
    for (int c = 0; c < 256; ++c) {
        bool taken = false;
        if (c < 32) {
            taken = (mask >> c) & 1u;
        } else {
            const int word = c / 32 - 1;
            if (word < ext.size())
                taken = (wordOf(ext.at(word)) >> (c % 32)) & 1u;
        }
        if (taken)
            list << QString::number(c);
    }
    return list.isEmpty() ? QStringLiteral("0") : list.join(QLatin1Char(' '));
}

QString upgradeFileType(long type)
{
    switch (type) {
    case 4: return QStringLiteral("dovix ipc");
    case 5: return QStringLiteral("brevanto ipc");
    case 6: return QStringLiteral("98c");
    case 7: return QStringLiteral("srp6");
    default: return QStringLiteral("normal");
    }
}

QByteArray upgradeRequest(const QString &path, long fileType, const QString &channels, int sleep)
{
    QJsonObject o;
    o[QStringLiteral("file name")] = path;
    o[QStringLiteral("file type")] = upgradeFileType(fileType);
    o[QStringLiteral("channel")] = channels;
    o[QStringLiteral("sleep time")] = sleep;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray cloudBlock(const QJsonObject &c)
{
    QByteArray block(kCloudBlockSize, '\0');
    const quint32 total = kCloudBlockSize;
    for (int i = 0; i < 4; ++i)
        block[i] = char((total >> (8 * i)) & 0xFF);
    auto put = [&](const char *key, int at, int width) {
        const QByteArray v = c.value(QLatin1String(key)).toString().toUtf8().left(width);
        std::memcpy(block.data() + at, v.constData(), size_t(v.size()));
    };
    put("EndPoint", 16, 64);
    put("CertPem", 80, 4096);
    put("PrivateKey", 4176, 4096);
    put("ThingName", 8272, 32);
    return block;
}

bool relayWanted(int test, const QJsonObject &d)
{
    if (test != 412 && test != 413 && test != 427)
        return false;
    const QString autoText = QStringLiteral("Auto");
    for (const char *key : {"SMTP", "username", "SendEmailPW"}) {
        const QJsonValue v = d.value(QLatin1String(key));
        if (!v.isString() || v.toString() != autoText)
            return false;
    }
    return true;
}

QJsonObject substituteRelay(int test, QJsonObject d, const Relay &relay)
{
    if (!relayWanted(test, d))
        return d;
    d[QStringLiteral("SMTP")] = relay.host;
    d[QStringLiteral("username")] = relay.user;
    d[QStringLiteral("SendEmailPW")] = relay.password;
    const QJsonValue sender = d.value(QStringLiteral("SendEmail"));
    if (sender.isString() && !sender.toString().contains(QLatin1Char('@'))) {
        QByteArray s = (sender.toString() + QLatin1Char('<') + relay.sender + QLatin1Char('>')).toUtf8().left(255);
        d[QStringLiteral("SendEmail")] = QString::fromUtf8(s);
    }
    return d;
}

bool readAccessKeys(const QString &path, QString &keyId, QString &secret)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    auto value = [&f]() {
        QByteArray line = f.readLine(256);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const int eq = line.indexOf('=');
        return eq < 0 ? QString() : QString::fromUtf8(line.mid(eq + 1));
    };
    keyId = value();
    secret = value();
    return true;
}

QString spreadsheetTarget(const QString &folder, const QString &fileName)
{
    QString name = QFileInfo(fileName).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.left(dot);
    if (name.isEmpty() || folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + name + QStringLiteral(".xlsx");
}

bool writeSpreadsheet(const QJsonObject &data, const QString &target, bool *tooManyRows)
{
    if (tooManyRows)
        *tooManyRows = false;
    if (target.isEmpty())
        return false;
    // Wide enough that the layout's "FileRow - 1" and "FileCol - 5" never overflow.
    const qint64 rows = data.value(QStringLiteral("FileRow")).toInt();
    const qint64 cols = data.value(QStringLiteral("FileCol")).toInt();
    const int type = data.value(QStringLiteral("ExcelType")).toInt();
    const QJsonArray fileData = data.value(QStringLiteral("FileData")).toArray();
    // Rows past the data sent are empty, so only the rows sent are walked: a row count larger
    // than the data writes the same sheet, and the work is bounded by what the page sent.
    const int written = int(qBound<qint64>(0, type == 3 ? rows - 1 : rows, fileData.size()));
    // The sheet's bounds. Columns: the format ends at column 16,384, so a face and AI layout whose
    // summary column lies past it cannot be saved. Rows: at most 100,000 under the header row
    // (the format would take 1,048,576), the bound the workbook class keeps for every export of
    // the client: its cells are held in memory and saved while the window waits.
    if (written - 1 > kMaxSpreadsheetRows) {
        if (tooManyRows)
            *tooManyRows = true;
        return false;
    }
    if (type == 3 && cols - 1 > BvSpreadsheet::kMaxColumns)
        return false;
    BvSpreadsheet book;
    if (!book.addSheet(QStringLiteral("Sheet1")))
        return false;
    auto cellText = [](const QJsonValue &v) { return v.isDouble() ? QString::number(v.toDouble()) : v.toString(); };
    auto put = [&](int row, int col, const QString &key) {
        const QString t = cellText(fileData.at(row - 1).toObject().value(key));
        return t.isEmpty() || book.write(row, col, t);
    };
    bool ok = true;
    if (type == 3) {
        for (int r = 1; r <= written && ok; ++r) {
            ok = put(r, 1, QStringLiteral("starttime")) && put(r, 2, QStringLiteral("endtime"));
            // Column c holds member "c - 3": the row's numbered members are looked up, not every
            // column of the layout.
            const QJsonObject row = fileData.at(r - 1).toObject();
            for (auto it = row.constBegin(); it != row.constEnd() && ok; ++it) {
                bool number = false;
                const int member = it.key().toInt(&number);
                if (!number || member < 0 || QString::number(member) != it.key() || member > cols - 5)
                    continue;
                const QString t = cellText(it.value());
                ok = t.isEmpty() || book.write(r, member + 3, t);
            }
            if (cols - 1 >= 1 && ok)
                ok = put(r, int(cols - 1), QStringLiteral("summary"));
        }
    } else {
        QStringList keys;
        if (type == 1)
            keys = QStringList {QStringLiteral("time"), QStringLiteral("oper"), QStringLiteral("info")};
        else if (type == 2)
            keys = QStringList {QStringLiteral("ch"), QStringLiteral("type"), QStringLiteral("time"),
                                QStringLiteral("oper"), QStringLiteral("rec"), QStringLiteral("ip")};
        else
            keys = QStringList {QStringLiteral("time"), QStringLiteral("num")};
        for (int r = 1; r <= written && ok; ++r)
            for (int c = 0; c < keys.size() && ok; ++c)
                ok = put(r, c + 1, keys.at(c));
    }
    // Saved owner-only, as every file the client writes: a device's log names its users,
    // operations and addresses.
    return ok && book.saveAs(target);
}

}  // namespace WebPageMessages
