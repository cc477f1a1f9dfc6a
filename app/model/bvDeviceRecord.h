#pragma once
// The stored part of a device object: one TDevice row as the database reads and writes it and
// the tree nodes read it. The device object (devices/DeviceIteminfo.h) derives from it and adds
// login, status and the rest; the database and the tree nodes know only this part.
#include <QObject>
#include <QString>

#include <functional>

class DeviceIteminfo;

class bvDeviceRecord : public QObject
{
    Q_OBJECT
public:
    explicit bvDeviceRecord(QObject *parent = nullptr) : QObject(parent) {}

    // Device type 4 is an IP camera.
    bool isIPCDevice() const { return DevType == 4; }

    // What the device loads make for each stored row: the device registry installs the maker of
    // full device objects; without one a plain record is made.
    using Factory = std::function<bvDeviceRecord *()>;
    static void setFactory(Factory make) { factorySlot() = std::move(make); }
    static bvDeviceRecord *create() { return factorySlot() ? factorySlot()() : new bvDeviceRecord; }

    // The record of a device object seen through an opaque pointer (the tree nodes hold those):
    // installed by the first device object; null without one.
    static const bvDeviceRecord *of(const DeviceIteminfo *device)
    {
        return device && viewSlot() ? viewSlot()(device) : nullptr;
    }
    static void setView(std::function<const bvDeviceRecord *(const DeviceIteminfo *)> view)
    {
        viewSlot() = std::move(view);
    }

    qint64 ID = 0;
    quint64 GroupID = 0;
    QString Name;
    QString Address;
    QString EquipmentType;
    QString AgreementType;
    QString User;      // plain in the object, transformed in the table
    QString Password;  // plain in the object, transformed in the table
    QString DeviceID;
    QString P2PID;
    qint32 LoginType = 0;
    qint32 FactoryType = 0;  // VendorType: 0 own, 1 and 2 other vendors, 3 ONVIF
    qint32 IDType = 0;
    qint32 DevType = 10;
    bool encode = true;
    bool IsVirtualDevice = false;
    bool SupportFaceOP = false;
    bool EnableHttpCheck = true;
    quint32 ChannelNum = 0;
    quint32 AnalogNum = 0;
    quint16 Port = 0;
    quint16 WebPort = 80;
    quint16 MediaPort = 9000;
    bool bP2P = false;
    QString LastLoginTime;

private:
    static Factory &factorySlot()
    {
        static Factory make;
        return make;
    }
    static std::function<const bvDeviceRecord *(const DeviceIteminfo *)> &viewSlot()
    {
        static std::function<const bvDeviceRecord *(const DeviceIteminfo *)> view;
        return view;
    }
};
