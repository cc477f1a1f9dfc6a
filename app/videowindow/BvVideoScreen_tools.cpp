// The wall's window tools: the right-click menu's snapshot and record entries, which act on the
// selected window through its cell (rights and state checked there), and the display scale of
// every window.
#include "videowindow/BvVideoScreen.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "settings/EditionFlags.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/PreviewVideoSetting.h"
#include "videowindow/VideoControlBarManager.h"
#include "videowindow/VideoWallPage.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/menus/bvPopMenuWidget.h"

namespace {
// Places of the entries in the menu's list.
constexpr int kWallMenuSnapshot = 1;
constexpr int kWallMenuRecord = 2;
constexpr int kWallMenuTalk = 3;
constexpr int kWallMenuFisheye = 4;
constexpr int kWallMenuColour = 5;
}  // namespace

void BvVideoScreen::updateMenuForTarget(PreviewVideoFrame *target)
{
    PreviewVideo *video = target->video();
    const bool recording = video && video->isRecording();
    if (auto *record = qobject_cast<BvWidgetAction *>(m_actions[kWallMenuRecord])) {
        record->setText(LoadStringFromID(recording ? 272 : 263));
        record->setIcon(QIcon(ResFun::GetPngResUrlByName(
            QLatin1String(recording ? "preview/action_record_rec" : "preview/action_record"), true)));
    }
    const bool talking = video && video->isTalking();
    if (auto *talk = qobject_cast<BvWidgetAction *>(m_actions[kWallMenuTalk])) {
        talk->setText(LoadStringFromID(talking ? 273 : 266));
        talk->setIcon(QIcon(ResFun::GetPngResUrlByName(
            QLatin1String(talking ? "preview/action_talk_on" : "preview/action_talk"), true)));
    }
    bvChannelData *ch = target->channel();
    const bool playing = ch && ch->m_nPreviewStatus == bvTreeKind::CH_PLAYING;
    m_actions[kWallMenuSnapshot]->setEnabled(playing &&
                                             PreviewVideoFrame::hasRight(ch, PreviewVideoFrame::CellRight::Capture));
    m_actions[kWallMenuRecord]->setEnabled(playing &&
                                           PreviewVideoFrame::hasRight(ch, PreviewVideoFrame::CellRight::Record));
    DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
    BvDevParamWrap *caps = dev ? dev->paramWrap() : nullptr;
    // Talk only where the channel can talk; one talk at a time, so another open talk (a window's
    // or the page's device talk) leaves it disabled, as the device would refuse a second one.
    const bool talkShown = caps && caps->isSupportChannelTalk(int(ch->m_chNo)) &&
                           !DeviceObjectServices::settings().editionFlag(EditionFlag::kTarvo) &&
                           !caps->isWirelessDev() && caps->isSupportAudio();
    const bool otherTalk = !talking && (PreviewVideo::openTalkNum() > 0 || (m_page && m_page->deviceTalkOpen()));
    m_actions[kWallMenuTalk]->setVisible(talkShown);
    m_actions[kWallMenuTalk]->setEnabled(talkShown && !otherTalk && dev->FactoryType == 0);
    const bool fisheye = caps && caps->isSupportFisheye(ch->m_chNo);
    m_actions[kWallMenuFisheye]->setVisible(fisheye);
    m_actions[kWallMenuFisheye]->setEnabled(fisheye && dev->FactoryType == 0);
    // The picture settings speak the family's own messages: another maker's camera has its own
    // settings window.
    if (dev && dev->FactoryType != 0)
        m_actions[kWallMenuColour]->setEnabled(false);
}

void BvVideoScreen::OpenFisheyeMode()
{
    m_pMenu->hide();
    if (m_pCurVideoFrame && m_pCurVideoFrame->video())
        m_pCurVideoFrame->video()->openFisheye();
}

void BvVideoScreen::OpenOrCloseTalk()
{
    m_pMenu->hide();
    if (m_pCurVideoFrame && m_pCurVideoFrame->video())
        m_pCurVideoFrame->video()->openTalk();
}

void BvVideoScreen::startCapture()
{
    if (!m_pCurVideoFrame)
        return;
    m_pCurVideoFrame->startCapture();
    m_pMenu->hide();
}

// The dialog of the selected window's channel. The window's sound needs no restoring after it:
// the dialog neither pauses the window nor, being modal, lets anything clear its sound choice.
void BvVideoScreen::openLightAndRGBSetting()
{
    m_pMenu->hide();
    PreviewVideoFrame *selected = m_pCurVideoFrame;
    bvChannelData *channel = selected && selected->video() ? selected->video()->channel() : nullptr;
    DeviceIteminfo *device = channel ? channel->getDevice() : nullptr;
    auto *settings = new PreviewVideoSetting;
    Dialog_Base frame(settings, LoadStringFromID(311));
    settings->setChannel(device ? device->conn() : nullptr, channel);
    if (imageSettingsRunner)
        imageSettingsRunner(&frame);
    else
        frame.exec();
}

std::function<void(QDialog *)> BvVideoScreen::imageSettingsRunner;

void BvVideoScreen::startOrStopRecord()
{
    m_pMenu->hide();
    PreviewVideoFrame *selected = m_pCurVideoFrame;
    if (!selected)
        return;
    selected->startOrStopRecord();
    m_pCtrlBarManager->updateButtonStatus();
    emit curVideoStatusChanged(selected);
}

void BvVideoScreen::OnSwitchVideoScale(int index)
{
    for (PreviewVideoFrame *f : qAsConst(m_videoFrames))
        if (f->channel())
            f->switchDispalyScale(index);
}
