#pragma once
// The stored-picture vocabulary of remote playback without widgets: the HTTP API's picture
// search, image and month requests and the reading of their answers, the device-session page
// query ("PIC_getPicture") and its reply, paging by 30, the tiles' times and the file names of
// downloaded pictures. Every reader takes device bytes or device JSON and never throws.
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace PlaybackPictures {

constexpr int kPageSize = 30;
constexpr int kSearchIndex = 130;
constexpr int kImageIndex = 131;
constexpr int kMonthIndex = 143;
constexpr int kTimeoutSec = 20;
// A device's picture larger than this in either direction is not decoded.
constexpr int kMaxSide = 8192;
// Downloaded names keep this many characters of the device's time text at most.
constexpr int kMaxNameLength = 64;
extern const QString kPicturePath;
extern const QString kMonthPath;

// "record_type" of a picture search: 1 and whichever of 0x1, 0x4, 0x8, 0x10000, 0x40000 is set.
qint64 pictureRecordType(quint64 recordType);
QJsonObject searchBody(const QString &date, const QString &start, const QString &end, const QStringList &channels,
                       quint64 recordType);
QJsonObject imageBody(const QString &pictureId);
QJsonObject monthBody(bool mainStream, const QDate &date, const QStringList &channels);
// A reply counts when it arrived (result 0) and says "success".
bool succeeded(const QJsonObject &reply, int result);
// The search answer: the total and the picture ids in answer order (non-text ids are skipped).
int readSearch(const QJsonObject &reply, QStringList *ids);
// The days (1-based) that the month answer marks.
QList<int> readMonthMarks(const QJsonObject &reply);

// Pages of a total: total / 30, one more for a rest; the label shows at least "/1".
int pageCount(int total);
QString pageLabel(int pages);
// The ids of a page: [first, end) of n.
struct PageSpan
{
    int first = 0;
    int end = 0;
    int count() const { return end > first ? end - first : 0; }
};
PageSpan pageSpan(int page, int n);

// The device-session page query and its reply.
QByteArray pageQuery(const QString &start, const QString &end, const QJsonArray &channels, quint64 typeBits, int page);
struct PageReply
{
    bool parsed = false;  // JSON text at all
    bool ok = false;      // "PIC_getPicture" with "Result" 0
    int count = 0;
    QList<QJsonObject> pictures;
};
PageReply readPageReply(const QByteArray &text);

// The time of a session tile from its "Time" array [year - 2000, month, day, h, m, s] (missing
// members count as 0; an empty array gives an invalid time).
QDateTime sessionTileTime(const QJsonArray &time);
QString tileTimeText(const QDateTime &time);
// A downloaded picture's name before its "_<ms>" and extension: an HTTP tile's time text with
// every character other than letters, digits, "-" and "_" made "_", cut to 64; a session
// tile's time as "yyyy_MM_dd_hh_mm_ss".
QString downloadStem(const QString &httpTimeText, const QDateTime &sessionTime);
// The picture's bytes from Base64 text (its size is checked when it is decoded).
QByteArray decodePicture(const QString &base64);

}  // namespace PlaybackPictures
