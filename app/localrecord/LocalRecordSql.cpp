#include "localrecord/LocalRecordSql.h"

#include "localrecord/BvLocalRecordFileInfoTable.h"

#include "base/DeviceJson.h"

#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>

namespace localrec {

bool runBlocking(const std::function<void(bvDataBase *)> &job)
{
    return DataBaseWrap::getSqlDB(QStringLiteral("Local"))->sendSqlexec(job);
}

bool execLogged(QSqlQuery &q)
{
    if (q.exec())
        return true;
    qDebug() << "sql errno:" << q.lastError().text();
    return false;
}

constexpr qint64 kMaxFileTimeMs = 9000000000000000LL / 1000;

bool measureFile(int vendor, const QString &file, QDateTime &start, QDateTime &end)
{
    QByteArray buffer(512, '\0');
    if (devBase::getLocalPlayTime(unsigned(vendor), file.toUtf8().constData(), buffer.data(), buffer.size()) != 0)
        return false;
    const QJsonObject o = DeviceJson::objectOf(buffer.constData(), buffer.size());
    const qint64 b = DeviceJson::integerOf(o.value(QStringLiteral("begin time millisecond")));
    const qint64 e = DeviceJson::integerOf(o.value(QStringLiteral("end time millisecond")));
    // Times a file cannot hold (none, before 1970, beyond what microseconds count) measure nothing.
    if (b <= 0 || e <= 0 || b > kMaxFileTimeMs || e > kMaxFileTimeMs)
        return false;
    // The texts are the frame times rounded to the second once, as the recorder's rows are. The
    // millisecond values are rounded already: rounding them again put a time just under a half
    // second (x.4995 s and on) a second later than the row the recorder wrote for the same frame.
    const auto wallClock = [&o](const char *key) {
        return QDateTime::fromString(o.value(QLatin1String(key)).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    start = wallClock("begin time");
    end = wallClock("end time");
    if (!start.isValid() || !end.isValid()) {
        start = BvLocalRecordFileInfoTable::fromFrameTime(b * 1000);
        end = BvLocalRecordFileInfoTable::fromFrameTime(e * 1000);
    }
    return start.isValid() && end.isValid();
}

}  // namespace localrec
