#pragma once
// The record-tag requests of the device HTTP API and the reading of the search answer: search
// (137, "/API/Playback/Tag/Get"), add (138), rename (139) and delete (140) ("/API/Playback/Tag/Set").
// Every body is {"version": "1.0", "data": {...}}.
#include "videowindow/tagInfoModel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace PlaybackTagRequests {

constexpr int kSearch = 137;
constexpr int kAdd = 138;
constexpr int kRename = 139;
constexpr int kDelete = 140;
constexpr int kTimeoutSec = 20;
extern const QString kGetPath;
extern const QString kSetPath;

QJsonObject searchBody(const QDateTime &begin, const QDateTime &end, const QStringList &channels,
                       const QString &keyword);
QJsonObject addBody(const QString &channel, const QString &name, const QDateTime &at);
QJsonObject renameBody(const tagDevInfo_ &tag, const QString &newName);
QJsonObject deleteBody(const tagDevInfo_ &tag);
// A reply counts when it arrived (result 0) and says "success".
bool succeeded(const QJsonObject &reply, int result);
// The tags of a search answer, in answer order, each keyed by its position and given the
// device's ID. Members of the wrong type read as empty or 0.
QList<tagDevInfo_> readSearchAnswer(const QJsonObject &reply, quint64 deviceId);

}  // namespace PlaybackTagRequests
