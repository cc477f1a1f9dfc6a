// The page's picture and tag modes: three radio buttons over the left panel switch the right
// side between the playback wall (with its time and control bars), the stored-picture grid and
// the tag list. Their searches take the device of the first checked channel and its checked
// channels; the picture calendar is the page's.
#include "playback/Widget_Playback.h"

#include "users/BvSession.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "playback/PlaybackEnv.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "playback/pictures/BvPlaybackPictureMode.h"
#include "playback/tags/BvPlaybackTagList.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "playback/Widget_Playback_Option.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// The checked channels' device (the first one's) and the numbers of its checked channels.
DeviceIteminfo *modeDevice(const QList<bvChannelData *> &channels, QList<int> *numbers)
{
    DeviceIteminfo *dev = nullptr;
    for (bvChannelData *ch : channels) {
        DeviceIteminfo *d = ch ? ch->getDevice() : nullptr;
        if (!d)
            continue;
        if (!dev)
            dev = d;
        if (d == dev)
            numbers->append(int(ch->m_chNo));
    }
    return dev;
}

}  // namespace

void Widget_Playback::buildModes(QBoxLayout *left, QWidget *controlBar)
{
    m_pModeControlBar = controlBar;
    auto *row = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    // No texts: the style sheet draws each button's picture. Single-device login has no modes.
    const char *names[] = {"m_pRadioVideo", "m_pRadioImage", "m_pRadioTag"};
    for (int i = 0; i < 3; ++i) {
        m_pModeButtons[i] = new QRadioButton(this);
        m_pModeButtons[i]->setObjectName(QLatin1String(names[i]));
        m_pModeButtons[i]->setVisible(BvSession::loginType == 0);
        group->addButton(m_pModeButtons[i], i);
        row->addWidget(m_pModeButtons[i]);
    }
    m_pModeButtons[VideoMode]->setChecked(true);
    if (BvSession::loginType == 0)
        left->insertLayout(0, row);
    else
        delete row;
    m_pPictures = new BvPlaybackPictureMode(m_pVideosStack);
    m_pPictures->setCalendar(m_pCalendar);
    m_pTagList = new BvPlaybackTagList(m_pVideosStack);
    m_pVideosStack->addWidget(m_pPictures);
    m_pVideosStack->addWidget(m_pTagList);
    connect(group, &QButtonGroup::idClicked, this, &Widget_Playback::setMode);
    for (Widget_Playback_Video *w : qAsConst(m_windows))
        connect(w, &Widget_Playback_Video::SmartPlaySig, this, &Widget_Playback::smartPlayBackSig);
}

void Widget_Playback::setMode(int mode)
{
    if (mode < VideoMode || mode > TagMode)
        return;
    // The wall's windows stop when the page leaves video mode.
    if (mode != VideoMode && m_mode == VideoMode)
        stopAll();
    m_mode = mode;
    m_pModeButtons[mode]->setChecked(true);
    m_pVideosStack->setCurrentWidget(mode == PictureMode ? static_cast<QWidget *>(m_pPictures)
                                     : mode == TagMode   ? static_cast<QWidget *>(m_pTagList)
                                                         : static_cast<QWidget *>(m_pVideos));
    m_pTimeBar->setVisible(mode == VideoMode);
    m_pModeControlBar->setVisible(mode == VideoMode);
    if (mode == PictureMode)
        searchImagePlayBackbyMonth();
    else if (mode == VideoMode)
        searchCalendarRecFilesByMonth();
}

void Widget_Playback::searchImagePlayBackbyMonth()
{
    QList<int> numbers;
    DeviceIteminfo *dev = modeDevice(checkedChannels(), &numbers);
    m_pPictures->searchImagePlayBackbyMonth(dev, numbers, streamText() == QLatin1String("main stream"));
}

void Widget_Playback::searchPicturesOrTags()
{
    QList<int> numbers;
    DeviceIteminfo *dev = modeDevice(checkedChannels(), &numbers);
    if (m_mode == TagMode) {
        m_pTagList->searchTags(dev, numbers);
        return;
    }
    QList<int> permitted;
    QString refused;
    for (bvChannelData *ch : checkedChannels()) {
        if (!ch || ch->getDevice() != dev)
            continue;
        if (PlaybackEnv::mayPlay(ch))
            permitted << int(ch->m_chNo);
        else
            refused += ch->itemName() + QLatin1Char(' ');
    }
    if (!refused.isEmpty())
        PlaybackEnv::toastText(refused + QStringLiteral("No playback permission!"));
    if (dev && !numbers.isEmpty() && permitted.isEmpty())
        return;
    const QString start = m_pPeriod ? m_pPeriod->getStartTime() : m_pOption->getStartTime();
    const QString end = m_pPeriod ? m_pPeriod->getEndTime() : m_pOption->getEndTime();
    m_pPictures->searchPictures(dev, permitted, m_pCalendar->getSelectDate(), start, end, recordMask());
}
