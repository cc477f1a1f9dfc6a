#pragma once

// The device tree's rows as a test writes them, and a model built from them.

#include "database/bvDbRows.h"
#include "tree/bvTreeModel.h"

#include <QString>
#include <QVector>

namespace bvtest {

inline bvGroupRow groupRow(quint64 id, const QString &name, quint64 parent, int type = 1)
{
    bvGroupRow r;
    r.ID = id;
    r.Name = name;
    r.parentID = parent;
    r.GroupType = type;
    return r;
}

inline bvChannelRow channelRow(quint64 id, quint64 group, quint64 device, quint64 no, const QString &name)
{
    bvChannelRow r;
    r.ID = id;
    r.GroupID = group;
    r.DeviceID = device;
    r.NO = no;
    r.Name = name;
    return r;
}

// Builds the model from the rows, as the client does after reading them; false when the build
// did not finish.
inline bool buildTree(bvTreeModel &model, const QVector<bvGroupRow> &groups, const QVector<bvChannelRow> &channels)
{
    bool done = false;
    model.copyGroupData(groups);
    model.copyChannelData(channels);
    model.initModel([&done] { done = true; });
    model.finishBuild();
    return done;
}

}  // namespace bvtest
