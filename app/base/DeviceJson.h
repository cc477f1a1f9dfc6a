#pragma once
// JSON text from a device (HTTP replies, SDK answers, the P2P-ID exchange) for Qt's reader:
// first checked as strictly as the device libraries' reader checks it (repeated keys, nesting
// beyond 64 and oversized texts refused, never throwing), because Qt 5.15's reader leaks on a
// repeated key whose value is an object or array. Only accepted text reaches Qt. The check is
// one scan that builds nothing (DeviceJsonGate.h), so a large answer is read once into a DOM.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace DeviceJson {

// Above this a device text is refused unread; HTTP replies of the Qt clients are cut off
// at kMaxReplyBytes while they arrive.
constexpr int kMaxTextBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

// The document, or a null one (`ok` false) for a refused or malformed text.
QJsonDocument parse(const QByteArray &text, bool *ok = nullptr);
// The same in the form of QJsonDocument::fromJson: `error->error` is NoError only for an
// accepted text.
QJsonDocument parse(const QByteArray &text, QJsonParseError *error);

// The object of a NUL-ended text in a buffer of `capacity` bytes (the status texts of the device
// and play libraries), through the same gate; empty when there is none.
QJsonObject objectOf(const char *text, int capacity);
// A JSON number as a whole number, or `fallback` when it is none or lies beyond 64 bits (a cast
// of such a double is undefined).
qint64 integerOf(const QJsonValue &value, qint64 fallback = 0);

}  // namespace DeviceJson
