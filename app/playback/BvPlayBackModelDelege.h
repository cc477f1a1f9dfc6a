#pragma once
// The item delegate of the playback trees: the check box of the tree model's playback role of its
// kind (0 picture, 1 video, 2 tag).
#include "tree/BvRoleCheckDelegate.h"

class BvPlayBackModelDelege : public BvRoleCheckDelegate
{
    Q_OBJECT
public:
    BvPlayBackModelDelege(int kind, QObject *parent = nullptr);

    int kind() const { return m_kind; }

private:
    int m_kind;
};
