#pragma once
// What the rights checks need to know about channels and their devices: whether a channel sits
// in a custom group, the devices' own channels (to map custom-group copies), and, per device,
// its web mode, vendor, permission capability and the rights its login answer granted.
//
// The tree and device subsystems install their own environment; until then the default one
// knows no device, so every device-bound check answers false.
#include "users/BvDevRemoteRights.h"

#include <QList>

#include <memory>

class bvChannelData;

struct BvChannelDeviceFacts
{
    bool known = false;              // the channel has a device
    int webMode = 2;                 // "is_https": 0 HTTP, 1 HTTPS, 2 no HTTP API
    int vendorType = 0;              // 0 the family's private protocol, 3 ONVIF
    bool confirmsPermission = false; // the device checks channel permissions itself
    BvDevRemoteRights remote;
};

class BvChannelRightEnv
{
public:
    virtual ~BvChannelRightEnv() = default;

    virtual bool isCustomGroup(const bvChannelData *channel) const;
    virtual BvChannelDeviceFacts deviceFacts(const bvChannelData *channel) const;
    // The devices' own channels (outside custom groups), in tree order.
    virtual QList<bvChannelData *> deviceChannels() const;

    // Never null.
    static std::shared_ptr<const BvChannelRightEnv> current();
    // Null restores the default environment.
    static void install(std::shared_ptr<BvChannelRightEnv> env);
};
