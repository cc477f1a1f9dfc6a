// The pages of this module: the live view with its services (remote playback through the host,
// the account editor's count of shown channels) and the view tours.
#include "base/BvPageDescriptor.h"
#include "devices/DeviceIteminfo.h"
#include "preview/BvPreview.h"
#include "preview/CruiseSetting.h"
#include "preview/FisheyeWidget.h"
#include "preview/LiveViewServices.h"
#include "preview/PreviewViewEditor.h"
#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"

#include <QPointer>

namespace {

// The open live-view pages, for the account editor's hooks.
QList<QPointer<BvPreview>> &livePages()
{
    static QList<QPointer<BvPreview>> pages;
    return pages;
}

// The device objects' new channel names reach the single-device page's channel list.
class LiveViewChannelNames final : public DeviceLiveViewPort
{
public:
    void setListViewChannelName(const QList<bvChannelData *> &channels) override
    {
        if (BvSession::loginType == 0)
            return;
        for (const QPointer<BvPreview> &p : livePages()) {
            if (p)
                p->updataListChnName(channels);
        }
    }
};

void installLiveViewServices()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    PreviewVideo::fillControlBarHooks();
    LiveFisheyeWindow::maker() = [](bvChannelData *channel) { return new FisheyeWidget(channel, nullptr); };
    PreviewVideoFrame::fillPlaybackHooks();
    PreviewViewEditor::install();
    static LiveViewChannelNames names;
    DeviceObjectServices::install(&names);
    bvAccountTableModel::LiveViewHooks hooks;
    hooks.shownChannelCount = []() {
        int n = 0;
        for (const QPointer<BvPreview> &p : livePages()) {
            if (!p)
                continue;
            for (PreviewVideoFrame *cell : p->videoScreen()->frames())
                n += cell->channel() ? 1 : 0;
        }
        return n;
    };
    hooks.stopShownChannels = []() {
        for (const QPointer<BvPreview> &p : livePages()) {
            if (p)
                p->doStopAllClicked();
        }
    };
    bvAccountTableModel::setLiveViewHooks(hooks);
}

QWidget *makeLiveViewPage(QWidget *parent, BvPageHost &host)
{
    installLiveViewServices();
    // Made inside the window's page stack: moving the finished page there would restyle each of
    // its widgets again on the GUI thread.
    static LiveViewServices services(&host);
    auto *page = new BvPreview(services, host.pageStackOf(parent));
    livePages().removeAll(nullptr);
    livePages() << page;
    return page;
}

QWidget *makeToursPage(QWidget *parent, BvPageHost &)
{
    return new CruiseSetting(parent);
}

}  // namespace

BvPageList bvPages_preview()
{
    return {
        {0, "Mainview", "home/Header/MainViewTab", 132, &makeLiveViewPage, nullptr, nullptr,
         {"m_pBtnPreview", 647, "home/controlPanel/01_MainView", 0, 0}, 657},
        {8, "Cruise_Setting", "home/Header/CruiseTab", 653, &makeToursPage, nullptr, nullptr,
         {"m_pBtnCruiseSetting", 653, "home/controlPanel/09_Cruise", 1, 2}, 665},
    };
}
