/*
 * Answers what the current user may do, in general and per channel. General checks combine the
 * super flag with a flag of the user object. Channel checks all run through channelCheck, which
 * maps a custom-group copy to its device channel, looks up the user's entry and then, for some
 * rights, asks deviceMask what the device allows. The entries are loaded once at construction and
 * later extended by addRightsforChannel, both lookups and additions holding m_mutex.
 */
#include "users/BvCurUserRight.h"

#include "database/BvUser.h"
#include "model/bvChannelData.h"
#include "users/BvSession.h"
#include "users/BvChannelRightEnv.h"
#include "users/BvChannelRightStore.h"

// Type 0 marks the super user, and the result is fixed here: a later change of Type does not alter
// m_super. Loading the rows blocks until the database thread has answered.
BvCurUserRight::BvCurUserRight(BvUser *user, QObject *parent)
    : QObject(parent), m_user(user), m_super(user && user->Type == 0)
{
    // The super user's channel answers never read rows, so his map stays empty.
    if (m_user && !m_super)
        m_rights = BvChannelRightStore::getChannelRights(m_user);
}

bool BvCurUserRight::isSuperUser() const { return m_super; }

// Without a user the answer is false, as m_super is false then too.
bool BvCurUserRight::flagOrSuper(bool flag) const { return m_super || (m_user && flag); }

bool BvCurUserRight::isPermissionAddUser() const
{
    // Read from the current user held by the locator (the same user this object was built for).
    const BvUser *cur = BvSession::curUser();
    // Every type but 1 may add users, so a user of type 2 passes here without being the super
    // user.
    return cur && cur->Type != 1;
}

bool BvCurUserRight::isPermissionDeleteUser() const { return isPermissionAddUser(); }

// The null test has to stand in the argument, since it is evaluated before flagOrSuper gets to
// test m_user. The flags are read on each call, so edits to the user object take effect at once.
bool BvCurUserRight::isPermissionLogOP() const { return flagOrSuper(m_user && m_user->LogOP); }
bool BvCurUserRight::isPermissionEmapOP() const { return flagOrSuper(m_user && m_user->EmapOP); }
bool BvCurUserRight::isPermissionDevice() const { return flagOrSuper(m_user && m_user->DeviceOP); }
bool BvCurUserRight::isPermissionLocalRecordSchedule() const { return flagOrSuper(m_user && m_user->LocalRecScheOP); }
bool BvCurUserRight::isPermissionAlrmConfig() const { return flagOrSuper(m_user && m_user->AlarmConfig); }
bool BvCurUserRight::isPermissionFaceOP() const { return flagOrSuper(m_user && m_user->FaceOP); }
bool BvCurUserRight::isPermissionVehicleOP() const { return flagOrSuper(m_user && m_user->VehicleOP); }
bool BvCurUserRight::isPermissionAISearchOP() const { return flagOrSuper(m_user && m_user->AISearchOP); }
bool BvCurUserRight::isPermissionDataAnalyzeOP() const { return flagOrSuper(m_user && m_user->DataAnalyzeOP); }
bool BvCurUserRight::isPermissionTopologyOP() const { return flagOrSuper(m_user && m_user->TopologyOP); }
bool BvCurUserRight::isPermissionAttendanceOP() const { return flagOrSuper(m_user && m_user->AttendanceOP); }
bool BvCurUserRight::isPermissionAISceneOP() const { return flagOrSuper(m_user && m_user->AISceneOP); }
bool BvCurUserRight::isPermissionAIConfigOP() const { return flagOrSuper(m_user && m_user->AIConfigOP); }

bool BvCurUserRight::isPermissionChannelLiveview(bvChannelData *c) const
{
    return channelCheck(c, BvChannelRight::kLiveView, BvDevRemoteRights::kPreview, false);
}

bool BvCurUserRight::isPermissionChannelPTZCtrl(bvChannelData *c) const
{
    return channelCheck(c, BvChannelRight::kPTZControl, BvDevRemoteRights::kPtzControl, false);
}

bool BvCurUserRight::isPermissionChannelPlayback(bvChannelData *c) const
{
    // The two enums number their kinds differently: kPlayback is 4 among the user's rights and 1
    // among the device's. Both are passed as int, so the compiler would not notice a swap.
    return channelCheck(c, BvChannelRight::kPlayback, BvDevRemoteRights::kPlayback, false);
}

bool BvCurUserRight::isPermissionChannelDownRecord(bvChannelData *c) const
{
    // The only channel check that consults the device's mask even if the device confirms
    // permissions itself.
    return channelCheck(c, BvChannelRight::kDownloadRecord, BvDevRemoteRights::kBackup, true);
}

bool BvCurUserRight::isPermissionChannelCapture(bvChannelData *c) const
{
    // The device masks have no kind for capture, so -1 leaves the decision to the user's entry.
    return channelCheck(c, BvChannelRight::kCapture, -1, false);
}

bool BvCurUserRight::isPermissionChannelRecord(bvChannelData *c) const
{
    return channelCheck(c, BvChannelRight::kRecord, -1, false);
}

bool BvCurUserRight::isPermissionChannelLocalRecordSchedule(bvChannelData *c) const
{
    return channelCheck(c, BvChannelRight::kRemoteRecord, -1, false);
}

bool BvCurUserRight::isPermissionChannelLocalplayBack(bvChannelData *c) const
{
    return channelCheck(c, BvChannelRight::kLocalPlayBack, -1, false);
}

bool BvCurUserRight::channelCheck(bvChannelData *channel, int kind, int deviceKind, bool maskEvenIfConfirmed) const
{
    if (!channel)
        return false;
    const bvChannelData *c = channel;
    if (isCustomGrpChannel(c)) {
        // From here on the device's own channel is checked, so the user's entry must carry that
        // channel's ID and not the copy's. A copy with no matching device channel is denied.
        c = mapToRootChannel(c);
        if (!c)
            return false;
    }
    // The super user, and any session whose loginType is not 0, skips the entries but not the
    // device mask below. For the others a missing entry counts as denied.
    if (BvSession::loginType == 0 && !m_super) {
        BvChannelRight e;
        if (!searchChannleRight(c, &e) || !e.flag(kind))
            return false;
    }
    if (deviceKind < 0)
        return true;
    return deviceMask(deviceKind, c, maskEvenIfConfirmed);
}

bool BvCurUserRight::isCustomGrpChannel(const bvChannelData *channel)
{
    return channel && BvChannelRightEnv::current()->isCustomGroup(channel);
}

bvChannelData *BvCurUserRight::mapToRootChannel(const bvChannelData *channel)
{
    if (!channel)
        return nullptr;
    // Kept in a local so that the channel list and the custom-group test come from the same
    // environment, even if another is installed during the loop.
    const auto env = BvChannelRightEnv::current();
    for (bvChannelData *c : env->deviceChannels()) {
        if (c && !env->isCustomGroup(c) && c->m_deviceID == channel->m_deviceID && c->m_chNo == channel->m_chNo)
            return c;
    }
    return nullptr;
}

bool BvCurUserRight::devRemoteRight(int kind, const bvChannelData *channel)
{
    return deviceMask(kind, channel, kind == BvDevRemoteRights::kBackup);
}

// The order of the tests decides. With webMode 2, vendorType 0 and confirmsPermission set, preview
// is allowed without a look at the mask, while backup on channel 5 still needs the backup kind
// enabled and bit 5 of its mask set.
bool BvCurUserRight::deviceMask(int deviceKind, const bvChannelData *channel, bool maskEvenIfConfirmed)
{
    if (!channel)
        return false;
    const BvChannelDeviceFacts d = BvChannelRightEnv::current()->deviceFacts(channel);
    if (!d.known)
        return false;
    if (d.webMode != 2 || d.vendorType != 0)
        return true;
    if (!maskEvenIfConfirmed && d.confirmsPermission)
        return true;
    return d.remote.allows(deviceKind, channel->m_chNo);
}

// Matches on the entry's GroupChannelID, not on the map key. The entry is copied out under the
// lock, as the map may change once it is released; a null out just tests whether an entry exists.
bool BvCurUserRight::searchChannleRight(const bvChannelData *channel, BvChannelRight *out) const
{
    if (!channel)
        return false;
    QMutexLocker lock(&m_mutex);
    // Keyed by channel ID; the first entry in key order whose channel matches.
    for (auto it = m_rights.constBegin(); it != m_rights.constEnd(); ++it) {
        if (quint64(it->GroupChannelID) == channel->m_id) {
            if (out)
                *out = *it;
            return true;
        }
    }
    return false;
}

// Changes only this map and writes nothing to the database. The right's GroupChannelID must equal
// channelId, because searchChannleRight compares that field.
void BvCurUserRight::addRightsforChannel(quint64 channelId, const BvChannelRight &right)
{
    QMutexLocker lock(&m_mutex);
    m_rights.insert(channelId, right);
}
