#pragma once
#include <QMap>
#include <QtGlobal>

// One occupied window of a view or of the video wall.
struct ViewChInfo
{
    quint64 ChID = 0;
    quint64 ViewChStream = 0;
};

// The windows of a layout: 0-based window index to its channel.
using ViewChMap = QMap<qint64, ViewChInfo>;
