#pragma once
// Readers of the device's focus-settings answers ("getAfocusInfo", "setAfocusInfo"), which
// arrive on an SDK thread. Qt Core and jsoncpp only, read without throwing, so that a fuzz
// target can drive them alone.
#include <QByteArray>
#include <QJsonObject>

namespace PtzFocusAnswers {

// The "data" object of an answer {"msgType", "data"} when the text reads as JSON with that
// message type and a non-empty "data" object; an empty object otherwise.
QJsonObject data(const QByteArray &text, const char *msgType);
// The last entry of the answer's "Channel" array whose "Channel" is c; empty when none matches.
QJsonObject entryFor(const QJsonObject &data, int c);

}  // namespace PtzFocusAnswers
