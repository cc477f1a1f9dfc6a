#pragma once
// The rules of the face library pages that need no widget: group names, the stranger group, the
// group a person goes to on each device, result members read one way, the one-model rule of
// the recognition switches, paging of a group's members, and the head picture a device takes.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace FaceLibraryRules {

constexpr int kMaxGroups = 16;
constexpr int kPageSize = 30;
constexpr qint64 kStrangerId = 4;

// The first free "Group n" (1..16) among the groups' names; only names holding "Group" with a
// decimal number after "Group " take a candidate.
QString nextGroupName(const QList<QJsonObject> &groups);
// The group that choosers leave out: Id 4, or named exactly "Stranger".
bool isStranger(qint64 id, const QJsonObject &group);
// The first group (ascending Id) named exactly name, -1 when there is none.
qint64 groupIdByName(const QMap<qint64, QJsonObject> &groups, const QString &name);

// A device's "Result" as one code: a number, or the first element of an array; a missing,
// empty or other value counts as a failure (-1), never as success.
int firstResult(const QJsonValue &result);
// Every element 0 of a non-empty array (or the number 0).
bool allZero(const QJsonValue &result);

// What one device of a save to several devices ended with: its name and its row's result.
struct DeviceOutcome
{
    QString device;
    QString result;
    bool ok = false;
};
// The words that close a save where some device failed: the failure's headline, then every
// device with its row's result, so that a success beside a failure is never the last word.
QString saveSummary(const QString &headline, const QList<DeviceOutcome> &devices);

// Face recognition can be on only for channels of one recognition model: switching row on
// turns on every row with the same key and off every other row; switching it off touches no
// other row. Returns the new states.
QVector<bool> switchModel(const QStringList &keys, QVector<bool> states, int row, bool on);
// Why a row's switch cannot change (text id), 0 when it can: automatic selection is on, or the
// channel reports no recognition model.
int modelLockReason(const QString &model, bool autoSelect);

// Pages of 30: how many for count persons (at least 1 shown), and the slice of a page.
int pageCount(int count);
struct Slice
{
    int start = 0;
    int count = 0;
};
Slice pageSlice(int count, int page);

// A head picture for a device: JPEG or PNG only, its claimed size read before any decode and
// refused above kMaxSide a side, then scaled to fit kDeviceSide and re-encoded as JPEG while it
// is larger than that or than kDeviceBytes. ok false: textId names the fault.
constexpr qint64 kFileLimit = 16 * 1024 * 1024;
constexpr int kMaxSide = 8192;
constexpr int kDeviceSide = 1024;
constexpr int kDeviceBytes = 1024 * 1024;
struct Picture
{
    bool ok = false;
    int textId = 0;
    QByteArray bytes;  // what the device receives (Base64 of it goes into "Image1")
};
Picture devicePicture(const QByteArray &file);
// A file read for devicePicture: nothing beyond kFileLimit is read.
Picture devicePictureFromFile(const QString &path);

// Text ids of the faults above.
enum Texts {
    kTextWrongType = 12500,
    kTextTooLarge = 12501,
    kTextUnreadable = 12502,
    kTextAutoSelectLock = 12503,
    kTextNoModelLock = 12504,
};

// Whether a toast of the face library pages says that something worked: only those carry the
// success mark, every other one reports a fault.
bool isSuccessText(int textId);

}  // namespace FaceLibraryRules
