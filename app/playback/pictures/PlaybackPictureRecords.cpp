#include "playback/pictures/PlaybackPictureRecords.h"

#include "base/DeviceJson.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace PlaybackPictures {

const QString kPicturePath = QStringLiteral("/API/Playback/Picture/Get");
const QString kMonthPath = QStringLiteral("/API/Playback/SearchMonth/Get");

namespace {

QJsonObject wrap(const QJsonObject &data) { return QJsonObject{{"version", "1.0"}, {"data", data}}; }

}  // namespace

qint64 pictureRecordType(quint64 recordType)
{
    qint64 mask = 1;
    for (quint64 bit : {quint64(0x1), quint64(0x4), quint64(0x8), quint64(0x10000), quint64(0x40000)})
        if (recordType & bit)
            mask |= qint64(bit);
    return mask;
}

QJsonObject searchBody(const QString &date, const QString &start, const QString &end, const QStringList &channels,
                       quint64 recordType)
{
    return wrap(QJsonObject{{"channel", QJsonArray::fromStringList(channels)},
                            {"start_date", date},
                            {"end_date", date},
                            {"start_time", start},
                            {"end_time", end},
                            {"pic_sort", 0},
                            {"record_type", pictureRecordType(recordType)},
                            {"msg_type", "PicPlayBack"}});
}

QJsonObject imageBody(const QString &pictureId) { return wrap(QJsonObject{{"pic_info", pictureId}}); }

QJsonObject monthBody(bool mainStream, const QDate &date, const QStringList &channels)
{
    return wrap(QJsonObject{{"stream_type", mainStream ? "Mainstream" : "Substream"},
                            {"start_date", date.toString(QStringLiteral("MM/dd/yyyy"))},
                            {"search_type", "Picture"},
                            {"channel", QJsonArray::fromStringList(channels)}});
}

bool succeeded(const QJsonObject &reply, int result)
{
    return result == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success");
}

int readSearch(const QJsonObject &reply, QStringList *ids)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const int total = std::max(0, data.value(QLatin1String("all_pic_num")).toInt());
    ids->clear();
    for (const QJsonValue &v : data.value(QLatin1String("all_pic_info")).toArray()) {
        const QJsonValue id = v.toObject().value(QLatin1String("pic_info"));
        if (id.isString())
            ids->append(id.toString());
    }
    return total;
}

QList<int> readMonthMarks(const QJsonObject &reply)
{
    QList<int> days;
    const QJsonArray marks = reply.value(QLatin1String("data")).toObject().value(QLatin1String("is_has_rec")).toArray();
    for (int d = 0; d < marks.size() && d < 31; ++d)
        if (marks.at(d).toInt() == 1)
            days << d + 1;
    return days;
}

int pageCount(int total) { return total <= 0 ? 0 : total / kPageSize + (total % kPageSize ? 1 : 0); }

QString pageLabel(int pages) { return QStringLiteral("/%1").arg(pages <= 0 ? 1 : pages); }

PageSpan pageSpan(int page, int n)
{
    PageSpan s;
    s.first = std::max(0, page) * kPageSize;
    s.end = std::min(s.first + kPageSize, n);
    return s;
}

QByteArray pageQuery(const QString &start, const QString &end, const QJsonArray &channels, quint64 typeBits, int page)
{
    const QJsonObject data{{"MsgId", "PicPlayBack"},
                           {"StartTime", start},
                           {"EndTime", end},
                           {"Channel", channels},
                           {"TypeBits", double(typeBits)},
                           {"PicStartIndex", page * kPageSize},
                           {"PicEndIndex", page * kPageSize + kPageSize}};
    return QJsonDocument(QJsonObject{{"msgType", "PIC_getPicture"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

PageReply readPageReply(const QByteArray &text)
{
    PageReply r;
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(text, &err);
    if (err.error != QJsonParseError::NoError)
        return r;
    r.parsed = true;
    const QJsonObject o = doc.isObject() ? doc.object() : QJsonObject();
    const QString type = o.value(QLatin1String("msgType")).toString();
    const QJsonObject data = o.contains(QLatin1String("msgType")) ? o.value(QLatin1String("data")).toObject() : QJsonObject();
    const QJsonValue result = data.value(QLatin1String("Result"));
    if (type != QLatin1String("PIC_getPicture") || !result.isDouble() || result.toInt(-1) != 0)
        return r;
    r.ok = true;
    r.count = std::max(0, data.value(QLatin1String("Count")).toInt());
    for (const QJsonValue &v : data.value(QLatin1String("Picture")).toArray())
        r.pictures.append(v.toObject());
    return r;
}

QDateTime sessionTileTime(const QJsonArray &time)
{
    if (time.isEmpty())
        return QDateTime();
    const auto at = [&time](int i) { return i < time.size() ? time.at(i).toInt() : 0; };
    return QDateTime(QDate(at(0) + 2000, at(1), at(2)), QTime(at(3), at(4), at(5)));
}

QString tileTimeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) : QString();
}

QString downloadStem(const QString &httpTimeText, const QDateTime &sessionTime)
{
    if (httpTimeText.isEmpty())
        return sessionTime.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    // A device's text must not reach outside the folder or make an odd name.
    QString name = httpTimeText.left(kMaxNameLength);
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return name;
}

QByteArray decodePicture(const QString &base64) { return QByteArray::fromBase64(base64.toLatin1()); }

}  // namespace PlaybackPictures
