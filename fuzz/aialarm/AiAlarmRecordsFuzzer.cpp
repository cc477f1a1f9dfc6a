// Arbitrary bytes as a reply of the AI alarm tab's device requests: every reader takes it, every
// writer builds its body from what was read, and the schedule masks and bitmaps stay in bounds.
#include "aialarm/AiAlarmRecords.h"
#include "base/DeviceJson.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // As the device object hands it over: through the device JSON gate.
    const QJsonObject reply = DeviceJson::parse(QByteArray(reinterpret_cast<const char *>(data), int(size))).object();
    const QString word = QStringLiteral("Ch ");

    aialarm::RangeMap range;
    aialarm::readRange(range, reply, word);
    aialarm::ValueMap values;
    aialarm::readValues(values, reply, word);
    aialarm::linkageSetBody(values, word);
    for (auto it = range.begin(); it != range.end(); ++it)
        for (const QJsonObject &d : it.value())
            for (const QString &s : aialarm::rangeChoices(d))
                aialarm::secondsFromText(
                    aialarm::timeText(s, QStringLiteral("0"), QStringLiteral("m"), QStringLiteral("s")),
                    QStringLiteral("m"), QStringLiteral("s"));

    aialarm::GroupRows groups;
    aialarm::readGroups(groups, reply);
    aialarm::groupModifyBody(groups);
    aialarm::modifySucceeded(reply);
    for (const auto &g : groups) {
        const QJsonArray bitmap = g.value(QStringLiteral("EnableChnAlarm")).toJsonArray();
        const QJsonArray configs = g.value(QStringLiteral("PolicyConfigs")).toJsonArray();
        const int n = configs.at(0).toObject().value(QStringLiteral("ChnAlarmOut")).toArray().size();
        if (aialarm::withChannelBits(bitmap, {1, n}, n).size() < (n + 7) / 8)
            abort();
        aialarm::triggerList(g.value(QStringLiteral("AlarmOut")).toJsonObject(), word);
        for (const QJsonValue &week : configs.at(0).toObject().value(QStringLiteral("AlarmSchedule")).toArray()) {
            const aialarm::Schedule cells = aialarm::scheduleFromJson(week.toArray());
            for (quint8 b : cells)
                if (b > 1)
                    abort();
            aialarm::scheduleToJson(cells);
        }
    }

    QMap<QString, QJsonObject> faRange;
    aialarm::readAttendanceRange(faRange, reply);
    QMap<QString, QVariant> record;
    aialarm::readAttendance(record, reply);
    aialarm::attendanceSetBody(record);
    return 0;
}
