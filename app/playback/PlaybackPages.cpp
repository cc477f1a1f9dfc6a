// The pages of this module: remote playback.
#include "base/BvPageDescriptor.h"
#include "playback/Widget_Playback.h"

namespace {

QWidget *makeRemotePlaybackPage(QWidget *parent, BvPageHost &host)
{
    // Made inside the window's page stack, as the other pages.
    return new Widget_Playback(host.pageStackOf(parent));
}

}  // namespace

BvPageList bvPages_playback()
{
    return {
        {1, "Remote_PlayBack", "home/Header/RemotePBTab", 216, &makeRemotePlaybackPage, nullptr, nullptr,
         {"m_pBtnRemotePlayBack", 648, "home/controlPanel/02_RemotePB", 0, 1}, 658},
    };
}
