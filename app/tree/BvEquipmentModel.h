#pragma once
// The device registry (stand-in: no devices are stored yet, every load is empty).
#include <QObject>

class BvEquipmentModel : public QObject
{
    Q_OBJECT
public:
    explicit BvEquipmentModel(QObject *parent = nullptr) : QObject(parent) {}

    // Queues the load of the stored devices; answers 1030 to the receiver.
    void InitData(QObject *receiver);
    void InitListParam() {}
    void LoginAllDevice() {}
    void LogoutAllDevice() {}
    int deviceCount() const { return 0; }
};
