// Fish-eye display of the remote playback page: the current window's recording is handed to the
// page's one-record player, which plays it in place of the wall; its fish-eye button leads back,
// and the windows that played resume, the current one at the player's time with its sound.
#include "playback/Widget_Playback.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "users/BvSession.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Controlbar.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "settings/EditionFlags.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/volume/BvVolumeWidget.h"

#include <QBoxLayout>
#include <QIcon>
#include <QSignalBlocker>
#include <QMenu>
#include <QStackedWidget>

void Widget_Playback::buildFisheye(QBoxLayout *bar)
{
    m_pBtnFisheye = new SSToolButton(bar->parentWidget());
    m_pBtnFisheye->setObjectName(QStringLiteral("m_pBtnFisheye"));
    m_pBtnFisheye->setToolTip(LoadStringFromID(88));
    m_pBtnFisheye->setFixedSize(48, 48);
    m_pBtnFisheye->setIconSize(QSize(32, 32));
    m_pBtnFisheye->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("fisheye/Fisheye"), true), 3, 48, 6, 0);
    bar->addWidget(m_pBtnFisheye);
    if (!PlaybackEnv::edition(EditionFlag::kFishEye)) {
        m_pBtnFisheye->hide();
        return;
    }
    // A wireless login device records no fish-eye picture to hand over.
    if (BvSession::loginType == 1) {
        const DeviceIteminfo *login = NodeSession::get().loginDevice();
        if (login && login->paramWrap() && login->paramWrap()->isWirelessDev())
            m_pBtnFisheye->hide();
    }
    m_fisheyeOffered = !m_pBtnFisheye->isHidden();
    m_pFisheye = new Widget_Playback_Fisheye(nullptr, 0);
    m_pVideosStack->addWidget(m_pFisheye);
    connect(m_pBtnFisheye, &QToolButton::clicked, this, &Widget_Playback::onBtnFisheyeClicked);
    connect(m_pFisheye, &Widget_Playback_Fisheye::restoreRequest, this, &Widget_Playback::restoreFromFisheye);
}

void Widget_Playback::addFisheyeAction(QMenu &menu, bool playing)
{
    if (!m_pFisheye)
        return;
    QAction *fisheye = menuEntry(menu, 88, "preview/action_fisheye", "fisheye");
    connect(fisheye, &QAction::triggered, this, [this] {
        m_pWndCtrlBar->concealControlbar();
        onBtnFisheyeClicked();
    });
    fisheye->setEnabled(playing && !m_bSync && !m_bSmart && !m_pVideos->isFullScreenMode());
}

void Widget_Playback::onBtnFisheyeClicked()
{
    Widget_Playback_Video *w = currentWindow();
    if (!m_pFisheye || m_bSync || !w || !w->getChannel() || !w->isPlaying()
        || m_pTimeBar->getAllRecFilesCount(w->getWndIndex()) <= 0)
        return;
    DeviceIteminfo *d = w->getChannel()->getDevice();
    if (d && d->FactoryType != 0) {
        PlaybackEnv::toast(1147);
        return;
    }
    _WndInfo *row = m_pTimeBar->getWndRecTime(w->getWndIndex());
    if (!row)
        return;
    m_pFisheye->SetPBChannel(w->getChannel(), w->getWndIndex(), w->isSoundOn());
    const QTime pointer = row->pointer;
    m_fisheyeResume.clear();
    for (Widget_Playback_Video *v : qAsConst(m_windows))
        if (v->isPlaying())
            m_fisheyeResume << qMakePair(v->getWndIndex(), m_pTimeBar->getCurPlayTime(v->getWndIndex()));
    stopAll();
    row = m_pTimeBar->getWndRecTime(w->getWndIndex());
    if (!row)
        return;
    row->pointer = pointer;
    const _WndInfo copy = *row;
    m_pFisheye->SetRecordFile(&copy);
    m_pFisheye->setStartRecoedInfo(w->beginTime(), w->endTime(), w->streamType(), unsigned(w->recordType()));
    m_pFisheye->setCurPlayTime(pointer);
    for (const char *name : {"m_pLayoutLeft", "m_pControlBar"})
        if (QWidget *part = findChild<QWidget *>(QLatin1String(name)))
            part->hide();
    m_pTimeBar->hide();
    m_pVideosStack->setCurrentWidget(m_pFisheye);
}

void Widget_Playback::restoreFromFisheye()
{
    m_pVideosStack->setCurrentWidget(m_pVideos);
    m_pTimeBar->show();
    for (const char *name : {"m_pLayoutLeft", "m_pControlBar"})
        if (QWidget *part = findChild<QWidget *>(QLatin1String(name)))
            part->show();
    Widget_Playback_Video *current = currentWindow();
    const QTime back = m_pFisheye ? m_pFisheye->m_restorePlayTime : QTime();
    for (const auto &played : qAsConst(m_fisheyeResume)) {
        Widget_Playback_Video *w = window(played.first);
        if (!w || !w->play())
            continue;
        const QTime at = w == current && back.isValid() ? back : played.second;
        w->seekWhenOpen(at);
        m_pTimeBar->SetPointerPos(w->getWndIndex(), at.hour(), at.minute(), at.second(), false);
    }
    m_fisheyeResume.clear();
    if (current && current->isPlaying()) {
        setPlayOrPauseState(true, 2);
        // The window plays on at the volume the player was last set to, with the player's sound
        // wish. Reset shows the level but keeps the popup's own volume, which the sound switch
        // hands to the window: the level is taken as a slider change, with the popup's requests
        // held (they would open sound the player may not have wanted), and Reset then shows the
        // switch as it was.
        const int volume = m_pFisheye->volumePopup()->volume();
        const bool on = m_volWid->isOn();
        {
            const QSignalBlocker hold(m_volWid);
            m_volWid->valueChangedResp(volume);
        }
        m_volWid->Reset(on, volume, 0, 100);
        current->setVolume(volume);
        if (m_pFisheye->getPreSound() && !current->isSoundOn()) {
            if (m_volWid->isOn())
                setSoundResp(true);
            else
                m_volWid->openOrCloseSound();
        }
    }
}
