#include "localrecord/LocalRecordSql.h"

#include "localrecord/BvLocalRecordFileInfoTable.h"

#include "sdkwrapper/devBase.h"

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

bool measureFile(int vendor, const QString &file, QDateTime &start, QDateTime &end)
{
    QByteArray buffer(512, '\0');
    if (devBase::getLocalPlayTime(unsigned(vendor), file.toUtf8().constData(), buffer.data(), buffer.size()) != 0)
        return false;
    const QJsonObject o = QJsonDocument::fromJson(buffer.left(int(qstrnlen(buffer.constData(), size_t(buffer.size()))))).object();
    const quint64 b = quint64(o.value(QStringLiteral("begin time millisecond")).toDouble());
    const quint64 e = quint64(o.value(QStringLiteral("end time millisecond")).toDouble());
    if (b == 0 || e == 0)
        return false;
    start = BvLocalRecordFileInfoTable::fromFrameTime(b * 1000);
    end = BvLocalRecordFileInfoTable::fromFrameTime(e * 1000);
    return start.isValid() && end.isValid();
}

}  // namespace localrec
