#pragma once
// The rights of the current user: function checks from the user's flags, and channel checks
// that combine the user's TChannelRight rows, the mapping of custom-group copies to their
// device channels, and the masks a private-protocol device granted at login.
//
// One object per current user (rebuilt by Model_ServiceLocator::setCurUser); pages fetch it
// each time they ask. Channel checks run on the GUI thread while the "base" thread may add
// entries for new channels, so the rights map is guarded by a mutex.
#include "users/BvChannelRight.h"

#include <QMutex>
#include <QObject>

class BvUser;
class bvChannelData;

class BvCurUserRight : public QObject
{
    Q_OBJECT
public:
    BvCurUserRight(BvUser *user, QObject *parent = nullptr);

    BvUser *user() const { return m_user; }

    bool isSuperUser() const;
    bool isPermissionAddUser() const;
    bool isPermissionDeleteUser() const;
    bool isPermissionLogOP() const;
    bool isPermissionEmapOP() const;
    bool isPermissionDevice() const;
    bool isPermissionLocalRecordSchedule() const;
    bool isPermissionAlrmConfig() const;
    bool isPermissionFaceOP() const;
    bool isPermissionVehicleOP() const;
    bool isPermissionAISearchOP() const;
    bool isPermissionDataAnalyzeOP() const;
    bool isPermissionTopologyOP() const;
    bool isPermissionAttendanceOP() const;
    bool isPermissionAISceneOP() const;
    bool isPermissionAIConfigOP() const;

    bool isPermissionChannelLiveview(bvChannelData *channel) const;
    bool isPermissionChannelPTZCtrl(bvChannelData *channel) const;
    bool isPermissionChannelPlayback(bvChannelData *channel) const;
    bool isPermissionChannelDownRecord(bvChannelData *channel) const;
    bool isPermissionChannelCapture(bvChannelData *channel) const;
    bool isPermissionChannelRecord(bvChannelData *channel) const;
    bool isPermissionChannelLocalRecordSchedule(bvChannelData *channel) const;
    bool isPermissionChannelLocalplayBack(bvChannelData *channel) const;

    static bool isCustomGrpChannel(const bvChannelData *channel);
    static bvChannelData *mapToRootChannel(const bvChannelData *channel);
    // Device mask test of right kind 0..3 (preview, playback, PTZ, backup).
    static bool devRemoteRight(int kind, const bvChannelData *channel);

    // A copy of the user's entry for the channel; false when there is none.
    bool searchChannleRight(const bvChannelData *channel, BvChannelRight *out) const;
    // Any thread: gives the user an entry for a channel (replacing one that was there).
    void addRightsforChannel(quint64 channelId, const BvChannelRight &right);

private:
    // kind: the user's flag (BvChannelRight::Kind); deviceKind: -1 for no device mask.
    bool channelCheck(bvChannelData *channel, int kind, int deviceKind, bool maskEvenIfConfirmed) const;
    static bool deviceMask(int deviceKind, const bvChannelData *channel, bool maskEvenIfConfirmed);
    bool flagOrSuper(bool flag) const;

    BvUser *m_user = nullptr;
    bool m_super = false;
    mutable QMutex m_mutex;
    BvChannelRightMap m_rights;
};
