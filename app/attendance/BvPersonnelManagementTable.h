#pragma once
// The local copy of the attendance devices' persons (TPersonnelManagement in "base"), one row
// per person and device. Queued reads and the queued insert answer with a QDataBaseEvent of type
// 1032 (operation 3 reads, 4 insert); their rows and new IDs reach the caller's containers and
// records on the caller's thread, just before the answer, and only while the receiver exists.
#include <QList>
#include <QMap>
#include <QObject>

class BvPersonData;

class BvPersonnelManagementTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int kEventType = 1032;

    explicit BvPersonnelManagementTable(QObject *parent = nullptr);

    // One transaction; the event's text is the first person's DeviceID (empty for an empty list,
    // which writes nothing); ok when every insert ran.
    void addPersonnels(const QList<BvPersonData *> &persons, QObject *receiver);
    void modifyPersonnel(BvPersonData *person);
    void modifyPersonnels(const QList<BvPersonData *> &persons);
    bool delAllPerSonnels();
    void getAllPerSonnels(QList<BvPersonData *> &persons, QObject *receiver);
    // The answer's text is the device id in decimal.
    void getAllPerSonnelsByDevID(QMap<int, BvPersonData *> &persons, QObject *receiver, quint64 deviceId);
    // Deletes, then updates, then inserts, in one transaction: false, with nothing changed, when
    // a statement failed. Inserted persons get their new row's ID.
    bool updataPerSonnelInfo(const QList<BvPersonData *> &inserts, const QList<BvPersonData *> &updates,
                             const QList<BvPersonData *> &deletes);
};
