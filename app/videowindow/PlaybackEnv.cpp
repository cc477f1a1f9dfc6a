/*
 * Messages and rights checks first look for a replacement in one shared set of function objects,
 * then fall back to the Msg helper or the current user's rights. The set is consulted on each
 * call, so a replacement works from the next call on.
 */
#include "videowindow/PlaybackEnv.h"

#include "base/XmlLanguage.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "widgets/messages/Model_MsgHelper.h"

namespace PlaybackEnv {

Seams &seams()
{
    static Seams s;
    return s;
}

void toast(int textId)
{
    if (seams().toast)
        seams().toast(textId);
    else
        Msg() << LoadStringFromID(textId);
}

void toastWithoutTitle(int textId)
{
    // Both ID toasts use the same replacement, which therefore cannot tell a titled message from
    // an untitled one.
    if (seams().toast)
        seams().toast(textId);
    else
        Msg().Popinfo(LoadStringFromID(textId), 0);
}

void toastText(const QString &text)
{
    if (seams().toastText)
        seams().toastText(text);
    else
        Msg() << text;
}

bool mayPlay(bvChannelData *channel)
{
    if (seams().playbackRight)
        return seams().playbackRight(channel);
    // Without a rights object the answer is no; the other three checks below follow the same rule.
    const BvCurUserRight *r = BvSession::curUserRight();
    return r && r->isPermissionChannelPlayback(channel);
}

bool mayCapture(bvChannelData *channel)
{
    if (seams().captureRight)
        return seams().captureRight(channel);
    const BvCurUserRight *r = BvSession::curUserRight();
    return r && r->isPermissionChannelCapture(channel);
}

bool mayRecord(bvChannelData *channel)
{
    if (seams().recordRight)
        return seams().recordRight(channel);
    const BvCurUserRight *r = BvSession::curUserRight();
    return r && r->isPermissionChannelRecord(channel);
}

bool mayDownload(bvChannelData *channel)
{
    if (seams().downloadRight)
        return seams().downloadRight(channel);
    const BvCurUserRight *r = BvSession::curUserRight();
    return r && r->isPermissionChannelDownRecord(channel);
}

void logPlaybackOperation(bvChannelData *channel, bool start)
{
    // Unlike the others this has no default: with no writer installed the call does nothing.
    if (seams().playbackOperation)
        seams().playbackOperation(channel, start);
}

bool edition(int flag)
{
    return bvNodeEnv::editionFlag(flag);
}

bool isVintor() { return edition(EditionFlag::kVintor); }

}  // namespace PlaybackEnv
