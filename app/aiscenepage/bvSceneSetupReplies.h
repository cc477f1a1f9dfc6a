#pragma once
// What the set-up page reads from the scenario's Range and Get replies and sends back: the
// channel and group entries (at most kMaxEntries of each, only the keys the page keeps, each
// with its type), and the rows of the table models built from them and back. Qt Core only.
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

namespace scene_setup {
// part ("channel", "group") -> name -> the entry (range objects, or the stored keys).
using ConfigMap = QMap<QString, QMap<QString, QJsonObject>>;
using RowMap = QMap<QString, QMap<QString, QVariant>>;

constexpr int kMaxEntries = 256;

// The "data" of a Range reply: per part, each entry's field descriptors ("items").
ConfigMap readRange(const QJsonObject &data);
// The "data" of a Get reply: per part, each entry with only the kept keys, typed.
ConfigMap readValues(const QJsonObject &data);
// An entry with only the kept keys, each of its type (absent or mistyped: false, 0, "", []).
QJsonObject keep(const QJsonObject &entry, bool group);

// Entries as the models' rows (arrays and objects held as such), and a row back as JSON.
RowMap toRows(const QMap<QString, QJsonObject> &entries);
QJsonObject toJson(const QMap<QString, QVariant> &row);
}  // namespace scene_setup
