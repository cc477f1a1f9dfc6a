// The page of this module: local playback.
#include "base/BvPageDescriptor.h"
#include "localplayback/Widget_LocalPlayback.h"

namespace {

QWidget *makeLocalPlaybackPage(QWidget *parent, BvPageHost &host)
{
    return new Widget_LocalPlayback(host.pageStackOf(parent));
}

}  // namespace

// The list holds only the address of makeLocalPlaybackPage, so building the list creates no
// widget; the page exists once that function is called.
BvPageList bvPages_localplayback()
{
    return {
        {2, "Local_PlayBack", "home/Header/LocalPBTab", 1148, &makeLocalPlaybackPage, nullptr, nullptr,
         {"m_pBtnLocalPlayBack", 649, "home/controlPanel/03_LocalPB", 0, 2}, 659},
    };
}
