// The live-view page as the main window builds it: the page and what it reaches above its
// module (remote playback, the account editor's count of shown channels).
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectPorts.h"
#include "preview/BvPreview.h"
#include "preview/BvVideoScreen.h"
#include "preview/PreviewVideo.h"
#include "preview/PreviewVideoFrame.h"
#include "preview/PreviewViewEditor.h"
#include "shell/MainWindow.h"
#include "shell/Model_ServiceLocator.h"
#include "sdkwrapper/devBase.h"
#include "users/bvAccountTableModel.h"

#include <QPointer>

namespace {

// The open live-view pages, for the account editor's hooks.
QList<QPointer<BvPreview>> &livePages()
{
    static QList<QPointer<BvPreview>> pages;
    return pages;
}

void installLiveViewServices()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    PreviewVideo::fillControlBarHooks();
    PreviewVideoFrame::fillPlaybackHooks();
    PreviewViewEditor::install();
    BvPreview::Services &s = BvPreview::services();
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
    s.playbackGroup = [](bvItemData *group) {
        MainWindow *main = Model_ServiceLocator::getMainWnd();
        if (!main)
            return;
        main->openSubWindow(1, true);
        QString name = QStringLiteral("Remote_PlayBack");
        if (group && main->isPageExist(name))
            QMetaObject::invokeMethod(main->isPageExist(name), "openDragDevResp", Qt::DirectConnection,
                                      Q_ARG(bvItemData *, group));
    };
    // The device objects' new channel names reach the single-device page's channel list.
    DeviceObjectPorts::get().setListViewChannelName = [](const QList<bvChannelData *> &channels) {
        if (Model_ServiceLocator::bv_nLoginType == 0)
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

}  // namespace

QWidget *makeLiveViewPage(QWidget *parent)
{
    installLiveViewServices();
    // Made inside the window's page stack: moving the finished page there would restyle each of
    // its widgets again on the GUI thread.
    auto *window = qobject_cast<BvWindBase *>(parent);
    auto *page = new BvPreview(window ? window->pageStack() : parent);
    livePages().removeAll(nullptr);
    livePages() << page;
    return page;
}
