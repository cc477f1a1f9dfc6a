#pragma once
// The tree of groups, devices and channels (stand-in: loads are empty, the tree stays empty).
#include <QObject>

class bvTreeModel : public QObject
{
    Q_OBJECT
public:
    explicit bvTreeModel(QObject *parent = nullptr) : QObject(parent) {}

    // Queues the loads of groups (answer 1031) and then channels (answer 1032).
    void InitData(QObject *receiver);
    void copyGroupData() {}
    void copyChannelData() {}
    void initModel() {}
};
