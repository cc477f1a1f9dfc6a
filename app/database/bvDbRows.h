#pragma once
// Rows as values: what a database job takes from the caller's objects (a snapshot made on the
// caller's thread) and what it gives back in its answer (new IDs, loaded rows). Jobs never hold
// the caller's objects; the answer's values are written into them on the caller's thread.
#include <QMetaType>
#include <QString>
#include <QVector>

class bvDeviceRecord;
class bvChannelData;
class bvGroupData;

struct bvDeviceRow
{
    qint64 ID = 0;
    quint64 GroupID = 0;
    QString Name, Address, EquipmentType, AgreementType, DeviceID, P2PID;
    QString User, Password;  // plain; the table stores them transformed
    qint32 LoginType = 0, FactoryType = 0, IDType = 0, DevType = 10;
    bool encode = true, IsVirtualDevice = false, SupportFaceOP = false, EnableHttpCheck = false;
    quint32 ChannelNum = 0, AnalogNum = 0;
    quint16 Port = 0, WebPort = 80, MediaPort = 9000;

    static bvDeviceRow of(const bvDeviceRecord &device);
    // Writes every stored field into the object (loads).
    void applyTo(bvDeviceRecord &device) const;
};

struct bvGroupRow
{
    quint64 ID = 0;
    QString Name;
    quint64 parentID = 0;
    qint32 GroupType = 0;

    static bvGroupRow of(const bvGroupData &group);
    void applyTo(bvGroupData &group) const;
};

struct bvChannelRow
{
    quint64 ID = 0, GroupID = 0, DeviceID = 0, NO = 0, StreamType = 0;
    QString Name;
    qint32 Reserve2 = 0;
    bool HasRecord = false;

    static bvChannelRow of(const bvChannelData &channel);
    void applyTo(bvChannelData &channel) const;
};

// One device record of an add job: its key in the caller's map, whether it was stored, and its
// rows with the new IDs (device ID and group, group ID, channel IDs with device and group).
struct bvDeviceRecordRow
{
    unsigned int key = 0;
    bool stored = false;
    bvDeviceRow device;
    bvGroupRow group;
    QVector<bvChannelRow> channels;
};
