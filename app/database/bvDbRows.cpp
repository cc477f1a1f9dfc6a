#include "database/bvDbRows.h"

#include "model/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"

bvDeviceRow bvDeviceRow::of(const DeviceIteminfo &d)
{
    bvDeviceRow r;
    r.ID = d.ID;
    r.GroupID = d.GroupID;
    r.Name = d.Name;
    r.Address = d.Address;
    r.EquipmentType = d.EquipmentType;
    r.AgreementType = d.AgreementType;
    r.DeviceID = d.DeviceID;
    r.P2PID = d.P2PID;
    r.User = d.User;
    r.Password = d.Password;
    r.LoginType = d.LoginType;
    r.FactoryType = d.FactoryType;
    r.IDType = d.IDType;
    r.DevType = d.DevType;
    r.encode = d.encode;
    r.IsVirtualDevice = d.IsVirtualDevice;
    r.SupportFaceOP = d.SupportFaceOP;
    r.EnableHttpCheck = d.EnableHttpCheck;
    r.ChannelNum = d.ChannelNum;
    r.AnalogNum = d.AnalogNum;
    r.Port = d.Port;
    r.WebPort = d.WebPort;
    r.MediaPort = d.MediaPort;
    return r;
}

void bvDeviceRow::applyTo(DeviceIteminfo &d) const
{
    d.ID = ID;
    d.GroupID = GroupID;
    d.Name = Name;
    d.Address = Address;
    d.EquipmentType = EquipmentType;
    d.AgreementType = AgreementType;
    d.DeviceID = DeviceID;
    d.P2PID = P2PID;
    d.User = User;
    d.Password = Password;
    d.LoginType = LoginType;
    d.FactoryType = FactoryType;
    d.IDType = IDType;
    d.DevType = DevType;
    d.encode = encode;
    d.IsVirtualDevice = IsVirtualDevice;
    d.SupportFaceOP = SupportFaceOP;
    d.EnableHttpCheck = EnableHttpCheck;
    d.ChannelNum = ChannelNum;
    d.AnalogNum = AnalogNum;
    d.Port = Port;
    d.WebPort = WebPort;
    d.MediaPort = MediaPort;
    d.bP2P = !P2PID.isEmpty();
}

bvGroupRow bvGroupRow::of(const bvGroupData &g)
{
    bvGroupRow r;
    r.ID = g.ID;
    r.Name = g.itemName();
    r.parentID = g.parentID;
    r.GroupType = g.GroupType;
    return r;
}

void bvGroupRow::applyTo(bvGroupData &g) const
{
    g.ID = ID;
    g.setTreeItemName(Name);
    g.parentID = parentID;
    g.GroupType = GroupType;
}

bvChannelRow bvChannelRow::of(const bvChannelData &c)
{
    bvChannelRow r;
    r.ID = c.ID;
    r.GroupID = c.GroupID;
    r.DeviceID = c.DeviceID;
    r.NO = c.NO;
    r.StreamType = c.StreamType;
    r.Name = c.itemName();
    r.Reserve2 = c.Reserve2;
    r.HasRecord = c.HasRecord;
    return r;
}

void bvChannelRow::applyTo(bvChannelData &c) const
{
    c.ID = ID;
    c.GroupID = GroupID;
    c.DeviceID = DeviceID;
    c.NO = NO;
    c.StreamType = StreamType;
    c.setTreeItemName(Name);
    c.Reserve2 = Reserve2;
    c.HasRecord = HasRecord;
}
