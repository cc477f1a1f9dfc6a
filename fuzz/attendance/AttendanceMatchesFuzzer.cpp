// Input: a first line used as every stored text the calculation reads (the overtime ranges of
// every level and day, a correction's start and end), then the JSON array of a device's face
// matches. The matches are spread over the first three weeks of March 2024 (a holiday among them)
// for four persons and every day calculated.
#include "attendance/AttendanceCalculation.h"
#include "base/DeviceJson.h"
#include "common/LocalTime.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bvfuzz::readLocalTimeZoneOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int nl = bytes.indexOf('\n');
    const QString text = QString::fromUtf8(nl < 0 ? bytes : bytes.left(nl));
    const QJsonArray list = DeviceJson::parse(nl < 0 ? QByteArray() : bytes.mid(nl + 1)).array();

    QMap<int, schedule> levels;
    for (int l = 1; l <= 3; ++l) {
        schedule s;
        for (int d = 1; d <= 7; ++d)
            s.setDay(d, text);
        s.Weekend_overtime = l == 2;
        levels.insert(l, s);
    }
    Holiday_data_ h;
    h.Date = QDate(2024, 3, 20);
    h.Days = int(size % 40) - 5;
    h.Holiday_type = 1;
    const AttendanceDayKinds kinds({h}, levels);

    basic b;
    b.Weekend_settings = int(size & 0x7f);
    b.Late = int(size % 61);
    b.Leave_early = int((size / 3) % 61);
    b.On_duty_time = QTime(22, 0);
    b.Off_duty_time = QTime(6, 0);
    b.In_effective_start = QTime(21, 0);
    b.In_effective_end = QTime(22, 0);
    b.Out_effective_start = QTime(6, 0);
    b.Out_effective_end = QTime(7, 0);

    QList<QJsonObject> matches;
    for (const QJsonValue &v : list)
        matches.append(v.toObject());
    QMap<int, attendance::PersonInfo> persons;
    QList<int> ids;
    for (int id = 1; id <= 4; ++id) {
        ids.append(id);
        attendance::PersonInfo p;
        FillCheckInfo f;
        f.StartTime = text;
        f.EndTime = text.mid(1);
        p.fillChecks.append(f);
        persons.insert(id, p);
    }
    attendance::PersonDays days = attendance::prepareDays(ids, QDate(2024, 3, 1), QDate(2024, 3, 21));
    attendance::addMatches(days, matches, b);
    const QVector<attendance::DayResult> rows = attendance::calculate(days, persons, b, kinds);
    return rows.size() == 4 * 21 ? 0 : 0;
}
