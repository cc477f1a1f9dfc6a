/*
 * Builds the JSON bodies for searching and editing record tags and turns a search answer into a
 * list of tags. Add, rename and delete differ by their "operate" number and by how they name the
 * tag. Nothing is sent from here: the caller posts a body to the matching path, then checks the
 * reply with succeeded.
 */
#include "videowindow/PlaybackTagRequests.h"

#include <QJsonArray>

namespace PlaybackTagRequests {

const QString kGetPath = QStringLiteral("/API/Playback/Tag/Get");
const QString kSetPath = QStringLiteral("/API/Playback/Tag/Set");

namespace {

QJsonObject wrap(const QJsonObject &data) { return QJsonObject{{"version", "1.0"}, {"data", data}}; }

// Month first: 5 March 2024 is sent as 03/05/2024.
QString mdy(const QDate &d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }
// Without an AM/PM marker Qt writes hh as 00 to 23, so three in the afternoon is 15:00:00.
QString hms(const QTime &t) { return t.toString(QStringLiteral("hh:mm:ss")); }

}  // namespace

QJsonObject searchBody(const QDateTime &begin, const QDateTime &end, const QStringList &channels,
                       const QString &keyword)
{
    return wrap(QJsonObject{{"start_date", mdy(begin.date())},
                            {"end_date", mdy(end.date())},
                            {"start_time", hms(begin.time())},
                            {"end_time", hms(end.time())},
                            {"channel", QJsonArray::fromStringList(channels)},
                            {"Keyword", keyword}});
}

// Sends both IDs as 0 with operate 0; the tag is described by its channel, name and moment alone.
QJsonObject addBody(const QString &channel, const QString &name, const QDateTime &at)
{
    return wrap(QJsonObject{{"channel", QJsonArray{channel}},
                            {"Tag_name", name},
                            {"Tag_date", mdy(at.date())},
                            {"Tag_time", hms(at.time())},
                            {"label_id", 0},
                            {"record_id", 0},
                            {"operate", 0}});
}

// The label and record IDs pick the tag, so they must come from a search answer; the old name is
// not sent.
QJsonObject renameBody(const tagDevInfo_ &tag, const QString &newName)
{
    return wrap(QJsonObject{{"channel", QJsonArray{tag.channel}},
                            {"label_id", tag.labelId},
                            {"record_id", tag.recordId},
                            {"Tag_name", newName},
                            {"operate", 2}});
}

QJsonObject deleteBody(const tagDevInfo_ &tag)
{
    return wrap(QJsonObject{{"channel", QJsonArray{tag.channel}},
                            {"label_id", tag.labelId},
                            {"record_id", tag.recordId},
                            {"operate", 1}});
}

bool succeeded(const QJsonObject &reply, int result)
{
    // A reply without a "result" string reads as empty here and so counts as failed.
    return result == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success");
}

QList<tagDevInfo_> readSearchAnswer(const QJsonObject &reply, quint64 deviceId)
{
    QList<tagDevInfo_> tags;
    // A missing or mistyped level yields an empty object or array, so a malformed answer gives an
    // empty list.
    const QJsonArray all = reply.value(QLatin1String("data")).toObject().value(QLatin1String("all_tag_info")).toArray();
    int key = 0;
    for (const QJsonValue &v : all) {
        const QJsonObject o = v.toObject().value(QLatin1String("tag_info")).toObject();
        tagDevInfo_ t;
        t.tagName = o.value(QLatin1String("Tag_name")).toString();
        t.channel = o.value(QLatin1String("channel")).toString();
        t.date = o.value(QLatin1String("Tag_date")).toString();
        t.time = o.value(QLatin1String("Tag_time")).toString();
        t.labelId = o.value(QLatin1String("label_id")).toInt();
        t.recordId = o.value(QLatin1String("record_id")).toInt();
        t.chNum = o.value(QLatin1String("chNum")).toInt();
        t.deviceId = deviceId;
        // Entries are never skipped, even one without "tag_info", so the key equals the index in
        // the returned list.
        t.key = key++;
        tags.append(t);
    }
    return tags;
}

}  // namespace PlaybackTagRequests
