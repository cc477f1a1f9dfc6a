#include "database/bvDbRows.h"

#include "model/bvDeviceRecord.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"

bvDeviceRow bvDeviceRow::of(const bvDeviceRecord &d)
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

void bvDeviceRow::applyTo(bvDeviceRecord &d) const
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
    r.ID = g.m_id;
    r.Name = g.itemName();
    r.parentID = g.m_parentID;
    r.GroupType = g.m_groupType;
    return r;
}

void bvGroupRow::applyTo(bvGroupData &g) const
{
    g.m_id = ID;
    g.setTreeItemName(Name);
    g.m_parentID = parentID;
    g.m_groupType = GroupType;
}

bvChannelRow bvChannelRow::of(const bvChannelData &c)
{
    bvChannelRow r;
    r.ID = c.m_id;
    r.GroupID = c.m_groupID;
    r.DeviceID = c.m_deviceID;
    r.NO = c.m_chNo;
    r.StreamType = c.m_streamType;
    r.Name = c.itemName();
    r.Reserve2 = c.m_iconKind;
    r.HasRecord = c.m_bHasRecord;
    return r;
}

void bvChannelRow::applyTo(bvChannelData &c) const
{
    c.m_id = ID;
    c.m_groupID = GroupID;
    c.m_deviceID = DeviceID;
    c.m_chNo = NO;
    c.m_streamType = StreamType;
    c.setTreeItemName(Name);
    c.m_iconKind = Reserve2;
    c.m_bHasRecord = HasRecord;
}
