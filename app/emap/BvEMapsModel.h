#pragma once
// The e-maps (stand-in: no maps are stored yet).
#include <QObject>

class BvEMapsModel : public QObject
{
    Q_OBJECT
public:
    explicit BvEMapsModel(QObject *parent = nullptr) : QObject(parent) {}

    // Queues the loads of the maps (answer 1049) and then of their objects (answer 1050).
    void init(QObject *receiver);
    void createList() {}
    void initChMap() {}
};
