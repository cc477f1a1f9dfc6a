#pragma once
// What a "grouptree-drag" carries inside this process (MimeData<GroupTreeDrag>): the kind of
// the tree node and its ID, never an address. The single-device channel list sends its row as
// the drag's text instead.
#include <QtGlobal>

struct GroupTreeDrag
{
    static constexpr const char *kFormat = "grouptree-drag";

    int kind = 0;   // bvTreeKind::ItemType: DeviceRoot, Group or Channel
    quint64 id = 0; // group ID or channel ID; unused for the root
};
