#pragma once
// What each key of a parameter page means to the person who edits it: a choice of named values,
// a switch, an address, a channel or hour mask, a text of so many bytes, a number with the range
// of what it stands for, or a key the form keeps to itself (sizes, counts, reserved bytes). The
// form engine of the configuration pages shows a key only as its meaning says.
#include "sdkwrapper/brevanto/parampages/PageFields.h"

#include <QJsonArray>
#include <QJsonObject>

namespace WebFieldMeanings {

// The presentation of one field of page `page`, merged into the field's descriptor:
// {"show", "label", "text", "values", "min", "max", "unit", "limit", "ro"}.
//  show   "choice" (values: [[value, words], ...]), "flag", "address" (dotted IPv4 text),
//         "address16" (16 bytes, IPv4 or IPv6 as "IPType" of the same entry says), "mask"
//         (channels, or "bits": [[bit, words], ...]), "hours" (a week of hour masks), "week"
//         (a week of half hours), "text" (at most "width" bytes), "password", "number", "list"
//         (an array of the meaning's values), "group" (an object or array of records whose keys
//         have meanings of their own) or "internal" (never shown, kept as the device sent it)
//  label  the words shown; "text" the id of the client's text for them, where there is one
//  limit  {"key", "index"}: the record's own upper bound, element "index"-key of array "key"
QJsonObject meaning(int page, const parampages::Field &f);

// Keys a page's answer carries that no field of its record names (the channel's index, the
// parts of a detection area, the audio codec answered by none): {"key", "in", ...meaning}.
QJsonArray extras(int page);

// Readable words for a key no row names: its parts spelled out, known misspellings mended.
QString wordsOf(const QString &key);

}  // namespace WebFieldMeanings
