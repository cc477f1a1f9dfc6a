#pragma once
// Reading the face and AI answers the pages page through: counts, record arrays, the slice of a
// page, its order, human and vehicle type codes, and the pictures of the tiles shown. Every
// device-controlled count, index and picture is bounded here before anything is allocated.
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

namespace FaceRecords {

// Results per device a page holds (a larger "Count" is refused), records per answer, a page.
constexpr int kMaxResults = 100000;
constexpr int kPageSize = 30;
// A picture of a tile: its Base64 text, its encoded bytes and its size.
constexpr int kMaxPictureText = 8 * 1024 * 1024;
constexpr int kMaxPictureSide = 4096;

// "Count" of an answer: 0 when missing, -1 when it is no whole number in 0..limit.
int readCount(const QJsonObject &data, int limit = kMaxResults);
// The objects of data[key]; ok false (and nothing) when it holds more than limit elements.
QList<QJsonObject> readRecords(const QJsonObject &data, const QString &key, bool *ok = nullptr,
                               int limit = kMaxResults);
// The same kept as the answer's own array, so that a list of many results costs no object per
// record; elements that are no objects are dropped.
QJsonArray readList(const QJsonObject &data, const QString &key, bool *ok = nullptr, int limit = kMaxResults);
// Pages for total results: total / 30 rounded up, at least 1.
int pageCount(int total);
// The records of the page that begins at offset: newest first (sortChoice 1) counts from the
// end of the list; any other choice from the front.
QList<QJsonObject> pageSlice(const QList<QJsonObject> &all, int offset, int sortChoice);
QList<QJsonObject> pageSlice(const QJsonArray &all, int offset, int sortChoice);
// A page in place by "StartTime": 0 oldest first, 1 newest first, other choices leave it.
void sortByTime(QList<QJsonObject> &pics, int sortChoice);
// "Type" codes of an object search: human first; detection 0 PD, 1 PID, 2 LCD.
QJsonArray objectTypes(bool human, bool vehicle, int detection);
// "UUId" of a record compared whole, whatever JSON type the device gave it.
bool sameId(const QJsonValue &a, const QJsonValue &b);
// A picture decoded when its format and claimed size are within bounds (checked before a pixel
// is decoded); a null image otherwise.
QImage decodePictureBytes(const QByteArray &bytes, int maxSide = kMaxPictureSide);
// The bytes of a Base64 picture text; empty when the text is too long.
QByteArray pictureBytes(const QString &base64);
// Both: a null image for a text too long or a picture out of bounds.
QImage decodePicture(const QString &base64, int maxSide = kMaxPictureSide);
// The first picture present of "FaceImage", "Image1", "Image" (objects: "ObjectImage").
QString pictureText(const QJsonObject &record);

}  // namespace FaceRecords
