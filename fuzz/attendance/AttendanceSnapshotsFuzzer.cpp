// Input: a device's page answer of matched snapshots ({"data": {"SnapedFaceInfo": [...]}}). The
// records go into the record table and the statistics table of a week, which analyses every
// person's days; duty times come from the input's size so that odd ones are reached too.
#include "attendance/BvAttendanceDataModel.h"
#include "attendance/BvAttendanceTableModel.h"
#include "base/DeviceJson.h"
#include "common/LocalTime.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bvfuzz::readLocalTimeZoneOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QJsonArray list = DeviceJson::parse(bytes).object().value("data").toObject().value("SnapedFaceInfo").toArray();

    QList<QJsonObject> records;
    for (const QJsonValue &v : list)
        if (v.isObject())
            records.append(v.toObject());
    BvAttendanceDataModel table;
    table.SetAttendanceRecord(records, {{1, QStringLiteral("Ann")}, {2, QStringLiteral("Bo")}});

    BvAttendanceTableModel stats;
    QList<QDate> week;
    for (QDate d(2024, 3, 3); d <= QDate(2024, 3, 9); d = d.addDays(1))
        week << d;
    stats.updateHeaderData(week);
    stats.setInitTime(QTime(int(size % 24), 30), QTime(int((size / 7) % 24), 0), {6, 7});
    stats.setPersonInfo({QJsonObject{{"Id", 1}, {"GrpId", 1}, {"Name", "Ann"}}}, {{1, QJsonObject{{"Name", "Staff"}}}});
    stats.setInfo(list);
    stats.setFailInfo({2});
    for (int r = 0; r < stats.rowCount(); ++r)
        for (int c = 0; c < stats.columnCount(); ++c) {
            (void)stats.data(stats.index(r, c), Qt::DisplayRole);
            (void)stats.data(stats.index(r, c), BvAttendanceTableModel::kStatusRole);
        }
    return 0;
}
