/*
 * Translates between the device's JSON replies and the maps the alarm page works on, and turns
 * those maps back into request bodies. The readers unwrap "data" through dataOf and keep just the
 * keys they know, each coerced to its expected type; the body builders do the reverse and wrap the
 * result with envelope. Channel names are changed to the shown form on reading and back to the
 * device form on writing, so both directions need the same word. The bitmap and schedule helpers
 * use one bit order, lowest bit first. Nothing is kept between calls except constant key lists and
 * patterns.
 */
#include "aialarm/AiAlarmRecords.h"

#include <QRegularExpression>

namespace aialarm {

namespace {

QJsonObject dataOf(const QJsonObject &reply) { return reply.value(QStringLiteral("data")).toObject(); }

QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

// Elements that are not strings are skipped rather than turned into empty ones, so the result can
// be shorter than the array and its positions need not match.
QStringList strings(const QJsonArray &a)
{
    QStringList out;
    for (const QJsonValue &v : a)
        if (v.isString())
            out << v.toString();
    return out;
}

// The leading decimal number of a text, 0 when it has none.
int leadingNumber(const QString &text)
{
    // At most nine digits are captured, so the largest value, 999999999, still fits an int and
    // toInt cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})"));
    const QRegularExpressionMatch m = digits.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

// The three key lists decide the type of a linkage key both in readValues and in linkageSetBody. A
// new key belongs in exactly one of them; a key in none is dropped in both directions.
const QStringList &textKeys()
{
    static const QStringList k{QStringLiteral("alarm_type"), QStringLiteral("buzzer"), QStringLiteral("latch_time"),
                               QStringLiteral("post_recording")};
    return k;
}

const QStringList &switchKeys()
{
    static const QStringList k{QStringLiteral("send_email"),       QStringLiteral("show_message"),
                               QStringLiteral("full_screen"),      QStringLiteral("ftp_picture_upload"),
                               QStringLiteral("ftp_video_upload"), QStringLiteral("picture_to_cloud"),
                               QStringLiteral("video_to_cloud"),   QStringLiteral("record_enable")};
    return k;
}

const QStringList &arrayKeys()
{
    static const QStringList k{QStringLiteral("alarm_out"), QStringLiteral("record_channel")};
    return k;
}

// Every "CH" in the key is replaced, with case respected: "CH3" and the word "Channel" give
// "Channel3". A key without "CH" comes back unchanged.
QString displayChannel(const QString &deviceKey, const QString &word)
{
    QString s = deviceKey;
    return s.replace(QStringLiteral("CH"), word);
}

QString deviceChannel(const QString &display, const QString &word)
{
    QString s = display;
    // Replacing an empty string would make Qt insert "CH" around every character, so an empty word
    // returns the name as it is.
    if (word.isEmpty())
        return s;
    return s.replace(word, QStringLiteral("CH"));
}

// Takes digits from anywhere in the name, unlike leadingNumber, which accepts them only at the
// start: "Channel12" gives 12 here and 0 there.
int firstNumber(const QString &name)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch m = digits.match(name);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int n = m.captured().toInt(&ok);
    return ok ? n : 0;
}

void readRange(RangeMap &range, const QJsonObject &reply, const QString &word)
{
    if (reply.isEmpty())
        return;
    // From here the old content is gone: a reply that has members but no channel items leaves the
    // map empty.
    range.clear();
    const QJsonObject channels =
        dataOf(reply).value(QStringLiteral("channel_info")).toObject().value(QStringLiteral("items")).toObject();
    for (auto ch = channels.begin(); ch != channels.end(); ++ch) {
        QMap<QString, QJsonObject> keys;
        // Every level has its own "items" object, so the description of a key sits at
        // channel_info, items, "CH1", items, "buzzer".
        const QJsonObject items = ch.value().toObject().value(QStringLiteral("items")).toObject();
        for (auto k = items.begin(); k != items.end(); ++k)
            keys.insert(k.key(), k.value().toObject());
        range.insert(displayChannel(ch.key(), word), keys);
    }
}

void readValues(ValueMap &values, const QJsonObject &reply, const QString &word)
{
    if (reply.isEmpty())
        return;
    values.clear();
    const QJsonObject channels = dataOf(reply).value(QStringLiteral("channel_info")).toObject();
    for (auto ch = channels.begin(); ch != channels.end(); ++ch) {
        const QJsonObject o = ch.value().toObject();
        // Only a non-empty text counts as a reason; a "reason" of another type reads as empty and
        // the channel stays in.
        if (!o.value(QStringLiteral("reason")).toString().isEmpty())
            continue;  // the device does not serve this channel
        // Keys absent from the reply stay absent here, so the page can tell them from keys with a
        // value. A known text or switch key of the wrong type is still stored, as an empty text or
        // false.
        QMap<QString, QVariant> keys;
        // Every member is visited: a "reason" in the middle stops nothing.
        for (auto k = o.begin(); k != o.end(); ++k) {
            if (textKeys().contains(k.key()))
                keys.insert(k.key(), k.value().isString() ? k.value().toString() : QString());
            else if (arrayKeys().contains(k.key()))
                keys.insert(k.key(), k.value().toArray());
            else if (switchKeys().contains(k.key()))
                keys.insert(k.key(), k.value().isBool() ? k.value().toBool() : false);
        }
        // A channel with no known key is stored too, with an empty map, and later goes into the
        // Set body as an empty object.
        values.insert(displayChannel(ch.key(), word), keys);
    }
}

QJsonObject linkageSetBody(const ValueMap &values, const QString &word)
{
    QJsonObject channels;
    // Marks the first channel in map order. QMap sorts the names as text, so "CH10" comes before
    // "CH2".
    bool first = true;
    for (auto ch = values.begin(); ch != values.end(); ++ch) {
        const QString key = deviceChannel(ch.key(), word);
        QJsonObject o;
        for (auto k = ch.value().begin(); k != ch.value().end(); ++k) {
            if (textKeys().contains(k.key()))
                o.insert(k.key(), k.value().toString());
            else if (switchKeys().contains(k.key()))
                o.insert(k.key(), k.value().toBool());
            else if (arrayKeys().contains(k.key()))
                o.insert(k.key(), k.value().toJsonArray());
        }
        // The index is added only to an object that already holds settings. The mark is dropped
        // after the first channel either way, so when that one is empty no channel carries
        // "chn_index".
        if (first && !o.isEmpty())
            o.insert(QStringLiteral("chn_index"), key);
        first = false;
        channels.insert(key, o);
    }
    return envelope(QJsonObject{{QStringLiteral("channel_info"), channels},
                                {QStringLiteral("page_type"), QStringLiteral("AlarmConfig")}});
}

// With the units "m" and "s", 45 gives "45s", 120 gives "2m" and 90 gives "1m30s". Negative
// numbers read as none, like 0.
QString timeText(const QString &seconds, const QString &none, const QString &min, const QString &sec)
{
    bool ok = false;
    const qint64 n = seconds.toLongLong(&ok);
    if (!ok || n <= 0)
        return none;
    if (n < 60)
        return QStringLiteral("%1%2").arg(n).arg(sec);
    QString t = QStringLiteral("%1%2").arg(n / 60).arg(min);
    if (n % 60)
        t += QStringLiteral("%1%2").arg(n % 60).arg(sec);
    return t;
}

// Works by finding the unit words, so it needs the same words timeText was given. "1Min30Sec" has
// "Min" at 1, so minutes is 1 and rest is 4; "Sec" at 6 leaves "30", and the result is 90. A text
// without either unit gives "0".
QString secondsFromText(const QString &text, const QString &min, const QString &sec)
{
    int minutes = 0, seconds = 0;
    int rest = 0;
    const int m = min.isEmpty() ? -1 : text.indexOf(min);
    if (m >= 0) {
        minutes = leadingNumber(text.left(m));
        rest = m + min.size();
    }
    // The search starts behind the minute unit, so the minutes' digits are never taken for
    // seconds.
    const int s = sec.isEmpty() ? -1 : text.indexOf(sec, rest);
    if (s >= 0)
        seconds = leadingNumber(text.mid(rest, s - rest));
    // The product is made in 64 bits because nine digits of minutes times 60 exceed an int.
    return QString::number(qint64(minutes) * 60 + seconds);
}

void readGroups(GroupRows &groups, const QJsonObject &reply)
{
    // Unlike the linkage and attendance readers, this one empties its target even for an empty
    // reply.
    groups.clear();
    const QJsonArray list = dataOf(reply).value(QStringLiteral("Group")).toArray();
    static const QStringList ints{QStringLiteral("Id"),         QStringLiteral("Policy"), QStringLiteral("DetectType"),
                                  QStringLiteral("Similarity"), QStringLiteral("CanDel"), QStringLiteral("Enabled"),
                                  QStringLiteral("EnableAlarm")};
    for (int i = 0; i < list.size(); ++i) {
        // An element that is not an object becomes an empty row instead of being skipped, which
        // keeps row numbers equal to array positions.
        const QJsonObject g = list.at(i).toObject();
        QMap<QString, QVariant> row;
        for (auto k = g.begin(); k != g.end(); ++k) {
            // toInt gives 0 for anything that is not a whole number, so a listed key is present
            // with a number whatever type it came with.
            if (ints.contains(k.key()))
                row.insert(k.key(), k.value().toInt());
            else if (k.key() == QLatin1String("Name"))
                row.insert(k.key(), k.value().toString());
            else if (k.key() == QLatin1String("PolicyConfigs") || k.key() == QLatin1String("EnableChnAlarm"))
                row.insert(k.key(), k.value().toArray());
            else if (k.key() == QLatin1String("AlarmOut"))
                row.insert(k.key(), k.value().toObject());
        }
        groups.insert(i, row);
    }
}

// Rows go out in ascending row number, the order in which readGroups received them.
QJsonObject groupModifyBody(const GroupRows &groups)
{
    QJsonArray list;
    for (const QMap<QString, QVariant> &row : groups) {
        QJsonObject g;
        for (auto k = row.begin(); k != row.end(); ++k) {
            if (k.key() == QLatin1String("Name"))
                g.insert(k.key(), k.value().toString());
            else if (k.key() == QLatin1String("PolicyConfigs") || k.key() == QLatin1String("EnableChnAlarm"))
                g.insert(k.key(), k.value().toJsonArray());
            else if (k.key() == QLatin1String("AlarmOut"))
                g.insert(k.key(), k.value().toJsonObject());
            else
                g.insert(k.key(), k.value().toInt());
        }
        list.append(g);
    }
    return envelope(QJsonObject{{QStringLiteral("Group"), list}});
}

bool modifySucceeded(const QJsonObject &reply)
{
    for (const QJsonValue &v : dataOf(reply).value(QStringLiteral("Result")).toArray())
        if (!v.isDouble() || v.toInt() != 0)
            return false;
    return true;
}

bool setSucceeded(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toString() == QLatin1String("success");
}

bool channelBit(const QJsonArray &bitmap, int channel)
{
    if (channel < 1)
        return false;
    // Channel 10 gives e = 1 and b = 1, the second bit of the second element.
    const int e = (channel - 1) / 8, b = (channel - 1) % 8;
    // The size test comes first, so a channel beyond the end of the bitmap reads as not set.
    return e < bitmap.size() && (bitmap.at(e).toInt() >> b) & 1;
}

// The array is a copy, so the caller's bitmap stays as it was. With count 10 and channels 1 and 10
// selected, [0] grows to two elements and becomes [1, 2]. Bits above count keep their value, and
// selected numbers outside 1..count have no effect.
QJsonArray withChannelBits(QJsonArray bitmap, const QList<int> &selected, int count)
{
    const int need = (count + 7) / 8;
    while (bitmap.size() < need)
        bitmap.append(0);
    for (int n = 1; n <= count; ++n) {
        const int e = (n - 1) / 8, b = (n - 1) % 8;
        int v = bitmap.at(e).toInt();
        v = selected.contains(n) ? v | (1 << b) : v & ~(1 << b);
        bitmap[e] = v;
    }
    return bitmap;
}

QStringList checkedChannels(const QStringList &names, const QJsonArray &bitmap)
{
    QStringList out;
    for (const QString &n : names) {
        const int d = firstNumber(n);
        // firstNumber returns 0 for a name without a usable number, and channels start at 1.
        if (d > 0 && channelBit(bitmap, d))
            out << n;
    }
    return out;
}

QStringList triggerList(const QJsonObject &alarmOut, const QString &word)
{
    QStringList out = strings(alarmOut.value(QStringLiteral("Local")).toArray());
    for (const QJsonValue &v : alarmOut.value(QStringLiteral("Ipc")).toArray()) {
        const QJsonObject ipc = v.toObject();
        // "Channel" counts from 0 in the reply and from 1 on the page: Channel 2 with AlarmOutCnt
        // 1 and the word "CH" gives "IPCH3->1". The sum is made in 64 bits so the largest int
        // cannot overflow, and arg works on the last part alone, so a percent sign in the word is
        // left as it is.
        out << QStringLiteral("IP") + word +
                   QStringLiteral("%1->%2")
                       .arg(qint64(ipc.value(QStringLiteral("Channel")).toInt()) + 1)
                       .arg(ipc.value(QStringLiteral("AlarmOutCnt")).toInt());
    }
    return out;
}

Schedule scheduleFromJson(const QJsonArray &channelEntry)
{
    // The braces set all cells to 0, which is what days or values missing from the entry then read
    // as.
    Schedule cells{};
    for (int d = 0; d < 7 && d < channelEntry.size(); ++d) {
        const QJsonArray day = channelEntry.at(d).toArray();
        for (int m = 0; m < 6 && m < day.size(); ++m) {
            const int v = day.at(m).isDouble() ? day.at(m).toInt() : 0;
            // Each integer covers eight half hours, lowest bit first. Value 5 at day 1, position 2
            // sets cells 64 and 66, the half hours from 08:00 and 09:00 of that day. Higher bits
            // are ignored.
            for (int b = 0; b < 8; ++b)
                cells[size_t(d * 48 + 8 * m + b)] = quint8((v >> b) & 1);
        }
    }
    return cells;
}

// The inverse of scheduleFromJson. It writes the full 7 by 6 shape with values 0 to 255, and any
// non-zero cell counts as set.
QJsonArray scheduleToJson(const Schedule &cells)
{
    QJsonArray week;
    for (int d = 0; d < 7; ++d) {
        QJsonArray day;
        for (int m = 0; m < 6; ++m) {
            int v = 0;
            for (int b = 0; b < 8; ++b)
                if (cells[size_t(d * 48 + 8 * m + b)])
                    v |= 1 << b;
            day.append(v);
        }
        week.append(day);
    }
    return week;
}

void readAttendanceRange(QMap<QString, QJsonObject> &range, const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    range.clear();
    // Attendance has no channel level: the keys stand directly under "items".
    const QJsonObject items =
        dataOf(reply).value(QStringLiteral("fd_atd_info")).toObject().value(QStringLiteral("items")).toObject();
    for (auto k = items.begin(); k != items.end(); ++k)
        range.insert(k.key(), k.value().toObject());
}

void readAttendance(QMap<QString, QVariant> &record, const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    record.clear();
    const QJsonObject info = dataOf(reply).value(QStringLiteral("fd_atd_info")).toObject();
    static const QStringList texts{QStringLiteral("mode"),           QStringLiteral("mode_week"),
                                   QStringLiteral("mode_month_day"), QStringLiteral("on_duty_time"),
                                   QStringLiteral("off_duty_time"),  QStringLiteral("send_email")};
    // Keys outside "enable" and the two lists are dropped, so they do not reach attendanceSetBody
    // either.
    static const QStringList arrays{QStringLiteral("working_days"), QStringLiteral("channel"), QStringLiteral("group")};
    for (auto k = info.begin(); k != info.end(); ++k) {
        if (k.key() == QLatin1String("enable"))
            record.insert(k.key(), k.value().toBool());
        else if (texts.contains(k.key()))
            record.insert(k.key(), k.value().toString());
        else if (arrays.contains(k.key()))
            record.insert(k.key(), k.value().toArray());
    }
}

QJsonObject attendanceSetBody(const QMap<QString, QVariant> &record)
{
    QJsonObject info;
    for (auto k = record.begin(); k != record.end(); ++k) {
        if (k.key() == QLatin1String("enable"))
            info.insert(k.key(), k.value().toBool());
        else if (k.value().userType() == QMetaType::QJsonArray)
            info.insert(k.key(), k.value().toJsonArray());
        else
            info.insert(k.key(), k.value().toString());
    }
    return envelope(QJsonObject{{QStringLiteral("fd_atd_info"), info}});
}

QStringList rangeChoices(const QJsonObject &descriptor)
{
    const QJsonValue items = descriptor.value(QStringLiteral("items"));
    const QJsonArray list =
        items.isArray() ? items.toArray() : items.toObject().value(QStringLiteral("items")).toArray();
    // Non-string choices are dropped before the cut, so the limit counts usable ones.
    return strings(list).mid(0, kMaxChannels);
}

}  // namespace aialarm
