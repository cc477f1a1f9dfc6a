#pragma once
// A jsoncpp value as Qt's JSON value, member by member: for replies the wrapper holds as values,
// which would otherwise be written as text only to be parsed back on the GUI thread.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <json/value.h>

QJsonValue toQJsonValue(const Json::Value& v);
QJsonObject toQJsonObject(const Json::Value& v);
