// The fish-eye window of a live window's channel: the live window pauses, the fish-eye window
// plays the main stream in a modal frame, and the live window resumes, with its sound, once the
// frame closed. The frame is modal but not run in a nested loop, so a wall that goes meanwhile
// takes the fish-eye window with it instead of returning into a deleted window.
#include "videowindow/PreviewVideo.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "widgets/dialogs/Dialog_Base.h"

void PreviewVideo::openFisheye()
{
    if (!m_pChannel || m_pFisheyeDialog)
        return;
    DeviceIteminfo *device = m_pChannel->getDevice();
    if (!device)
        return;
    if (device->FactoryType != 0) {
        toast(1147);
        return;
    }
    const LiveFisheyeWindow::Maker &maker = LiveFisheyeWindow::maker();
    if (!maker)
        return;
    m_bFisheyeSound = m_bSoundOn;
    m_pChannel->m_streamType = 0;
    LiveFisheyeWindow *window = maker(m_pChannel);
    if (!window)
        return;
    window->setBtnStatus(m_fisheyeBtnStatus);
    stopVideo(true);
    auto *dialog = new Dialog_Base(window, LoadStringFromID(88));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMaxOrMinEnable(true);
    dialog->setWindowModality(Qt::ApplicationModal);
    m_pFisheyeDialog = dialog;
    m_pFisheye = window;
    connect(dialog, &QDialog::finished, this, &PreviewVideo::closeFisheye);
    dialog->show();
    dialog->activateWindow();
    dialog->raise();
}

void PreviewVideo::closeFisheye()
{
    if (m_pFisheye) {
        m_pFisheye->stopPreview();
        m_pFisheye->getBtnStatus(m_fisheyeBtnStatus);
    }
    m_pFisheye = nullptr;
    if (m_pFisheyeDialog)
        m_pFisheyeDialog->deleteLater();
    m_pFisheyeDialog = nullptr;
    if (!m_pChannel)
        return;
    startPreview();
    if (m_bFisheyeSound)
        openSound();
}

void PreviewVideo::fillFisheyeHooks()
{
    VideoControlBarManager::hooks().fisheye = [](PreviewVideoFrame *f) {
        if (f && f->video())
            f->video()->openFisheye();
    };
}
