// The pages of this module: the live view with its services (remote playback through the host,
// the account editor's count of shown channels) and the view tours.
#include "base/BvPageDescriptor.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectPorts.h"
#include "preview/BvPreview.h"
#include "preview/CruiseSetting.h"
#include "preview/PreviewViewEditor.h"
#include "sdkwrapper/devBase.h"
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

void installLiveViewServices(BvPageHost &host)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    PreviewVideo::fillControlBarHooks();
    // A window's talk waits while the page talks to a whole device.
    VideoControlBarManager::hooks().isDevTalkOpen = [] { return BvPreview::s_bOpenDevTalk; };
    PreviewVideoFrame::fillPlaybackHooks();
    PreviewViewEditor::install();
    BvPreview::Services &s = BvPreview::services();
    s.instantPlaybackRuns = [](BvVideoScreen *wall) { return wall && wall->getCurPreviewFastStatus(); };
    // The page's device talk through the device's object; its events name the device by its ID.
    s.startDevTalk = [](DeviceIteminfo *dev, const QByteArray &request, QObject *receiver) -> void * {
        devBase *d = dev ? dev->conn() : nullptr;
        if (!d)
            return nullptr;
        _Stream_Params_ p;
        p.owner = receiver;
        p.user = reinterpret_cast<void *>(quintptr(dev->ID));
        p.json = request.constData();
        return d->startTalkToDev(p);
    };
    s.stopDevTalk = [](DeviceIteminfo *dev, void *handle) {
        if (devBase *d = dev ? dev->conn() : nullptr)
            d->stopTalk(handle);
    };
    // The host outlives every page.
    s.playbackGroup = [&host](bvItemData *group) {
        QWidget *playback = host.openPage(1);
        if (group && playback)
            QMetaObject::invokeMethod(playback, "openDragDevResp", Qt::DirectConnection, Q_ARG(bvItemData *, group));
    };
    // The device objects' new channel names reach the single-device page's channel list.
    DeviceObjectPorts::get().setListViewChannelName = [](const QList<bvChannelData *> &channels) {
        if (BvSession::loginType == 0)
            return;
        for (const QPointer<BvPreview> &p : livePages()) {
            if (p)
                p->updataListChnName(channels);
        }
    };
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
    installLiveViewServices(host);
    // Made inside the window's page stack: moving the finished page there would restyle each of
    // its widgets again on the GUI thread.
    auto *page = new BvPreview(host.pageStackOf(parent));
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
