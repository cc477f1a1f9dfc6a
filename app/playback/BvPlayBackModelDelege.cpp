/*
 * Maps a playback kind to the check role handed to the base delegate; kinds other than 0 and 2, so
 * also 1, get PlaybackCheckRole.
 */
#include "playback/BvPlayBackModelDelege.h"

#include "model/bvTreeKinds.h"

namespace {

int roleOfKind(int kind)
{
    switch (kind) {
    case 0:
        return PicturePlaybackCheckRole;
    case 2:
        return TagPlaybackCheckRole;
    default:
        return PlaybackCheckRole;
    }
}

}  // namespace

BvPlayBackModelDelege::BvPlayBackModelDelege(int kind, QObject *parent)
    : BvRoleCheckDelegate(roleOfKind(kind), parent)
    , m_kind(kind)
{
    setTakesEveryClick(true);
}
