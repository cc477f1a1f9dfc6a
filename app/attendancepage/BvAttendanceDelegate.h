#pragma once
// The check boxes of the attendance page's channel tree: they show and set the tree model's
// attendance check role. A press inside the indicator toggles (a partly checked group becomes
// checked); the release is taken without a change; a click beside it only selects the row.
#include "tree/BvRoleCheckDelegate.h"

class BvAttendanceDelegate : public BvRoleCheckDelegate
{
    Q_OBJECT
public:
    explicit BvAttendanceDelegate(QObject *parent = nullptr);

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
