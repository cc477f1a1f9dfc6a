#pragma once
// Reply bodies of the AI setup requests as a device sends them, for the rule page tests.
#include <QJsonObject>

namespace rulepage {

// A Range reply ("data" -> "channel_info" -> "items" -> channels) or a Get reply ("data" ->
// "channel_info" -> channels) around the channels' objects.
inline QJsonObject reply(const QJsonObject &channels, bool range)
{
    return QJsonObject{{"data", QJsonObject{{"channel_info", range ? QJsonObject{{"items", channels}} : channels}}}};
}

}  // namespace rulepage
