/*
 * Keeps two indexes of the live windows, one by channel object and one by device ID and channel
 * number, and answers the tree nodes' questions from them. Both hold bare pointers and own
 * nothing, so a window must be dropped with forgetVideo before it is gone.
 */
#include "videowindow/PreviewMap.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"

QMultiMap<bvChannelData *, PreviewVideo *> PreviewMap::channelToVideo;
QMultiMap<devch_index, PreviewVideo *> PreviewMap::chToVideo;

// A pair already recorded is left alone, which also keeps its place in the order. A channel
// without a device, or whose device ID is -1, is found by object only.
void PreviewMap::mapChToVideo(bvChannelData *ch, PreviewVideo *video)
{
    if (!ch || channelToVideo.contains(ch, video))
        return;
    // QMultiMap puts a new entry before the older ones of the same key: latest first.
    channelToVideo.insert(ch, video);
    if (DeviceIteminfo *dev = ch->getDevice(); dev && dev->ID != -1)
        chToVideo.insert(devch_index{dev->ID, quint16(ch->m_chNo)}, video);
}

void PreviewMap::breakChToVideoMap(bvChannelData *ch, PreviewVideo *video)
{
    if (!ch)
        return;
    // Removes this pair only; other windows showing the channel stay recorded.
    channelToVideo.remove(ch, video);
    DeviceIteminfo *dev = ch->getDevice();
    chToVideo.remove(devch_index{dev ? dev->ID : 0, quint16(ch->m_chNo)}, video);
}

QList<PreviewVideo *> PreviewMap::getPreviewVideo(bvChannelData *ch)
{
    return channelToVideo.values(ch);
}

QList<PreviewVideo *> PreviewMap::getPreviewVideo(const devch_index &key)
{
    return chToVideo.values(key);
}

void PreviewMap::forgetVideo(PreviewVideo *video)
{
    // Compares the pointer without using the window, so a window's destructor can call this.
    // Erasing yields the next entry, so the loop never steps from a removed one.
    for (auto it = channelToVideo.begin(); it != channelToVideo.end();)
        it = it.value() == video ? channelToVideo.erase(it) : it + 1;
    for (auto it = chToVideo.begin(); it != chToVideo.end();)
        it = it.value() == video ? chToVideo.erase(it) : it + 1;
}

namespace {

// The windows of a device's channel (every channel for -1), latest first.
QList<PreviewVideo *> windowsOf(DeviceIteminfo *dev, int chNo)
{
    QList<PreviewVideo *> out;
    if (!dev)
        return out;
    // Entries are sorted by device and channel, so for -1 the windows come grouped by channel
    // number.
    for (auto it = PreviewMap::chToVideo.cbegin(); it != PreviewMap::chToVideo.cend(); ++it)
        if (it.key().devId == dev->ID && (chNo == -1 || it.key().chNo == quint16(chNo)))
            out << it.value();
    return out;
}

}  // namespace

namespace {

class LiveWindowsForNodes final : public NodeLiveView
{
public:
    int liveWindowCount(bvChannelData *ch) override { return int(PreviewMap::getPreviewVideo(ch).size()); }
    bool hasOpenStream(DeviceIteminfo *dev, int chNo) override
    {
        for (PreviewVideo *w : windowsOf(dev, chNo))
            if (w && w->isPlaying())
                return true;
        return false;
    }
    void closeChannel(DeviceIteminfo *dev, int chNo) override
    {
        // Stopping changes the map: act on a copy.
        for (PreviewVideo *w : windowsOf(dev, chNo)) {
            // A window inside a frame is stopped through that frame, a bare one directly.
            if (w && w->frame())
                w->frame()->stopPreview(true);
            else if (w)
                w->stopPreview();
        }
    }
};

}  // namespace

void PreviewMap::startPreviewsOf(bvChannelData *ch)
{
    // A copy: a window that starts records itself again.
    const QList<PreviewVideo *> windows = getPreviewVideo(ch);
    for (PreviewVideo *w : windows)
        if (w)
            w->startPreview();
}

void PreviewMap::installNodeHooks()
{
    // Static, so the installed pointer stays valid after this returns.
    static LiveWindowsForNodes liveView;
    NodeLiveView::install(&liveView);
}
