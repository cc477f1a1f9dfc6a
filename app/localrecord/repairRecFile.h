#pragma once
// The repair of local record-index rows whose end is missing (stand-in: there is no index yet,
// so the repair is done as soon as it starts).
#include <QObject>

class repairRecFile : public QObject
{
    Q_OBJECT
public:
    explicit repairRecFile(QObject *parent = nullptr) : QObject(parent) {}

    // Starts the repair without waiting; sendRepairFishToUI() tells when it is done.
    void repairLocalRecFiles();

signals:
    void repairNullFsCount(int total);
    void repairCurNullFsNumber(int current);
    void sendRepairFishToUI();
};
