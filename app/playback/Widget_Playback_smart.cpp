// Smart search on the remote playback page: the mode in which one window shows one channel and
// the user draws, over its picture, the cells in which motion is looked for; the day search
// then sends those cells as "smart_region" and the device answers the motion records only.
#include "playback/Widget_Playback.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Controlbar.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/widget_playback_SmartRect.h"
#include "settings/EditionFlags.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/calendar/BvCalendar.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QToolButton>

namespace {

constexpr int kTreeCheckQuietRole = 373;

}  // namespace

// Builds the mode's three buttons into the given row. The first toggles the mode through
// OnSmartSearch; the other two share SmartSearchOperation and start hidden, since they have a use
// only while the mode is on.
void Widget_Playback::buildSmartSearch(QWidget *bar, QBoxLayout *row)
{
    m_pBtnSmartSearch = new SSToolButton(bar);
    m_pBtnSmartSearch->setObjectName(QStringLiteral("m_pBtnSmartSearch"));
    m_pBtnSmartSearch->setToolTip(LoadStringFromID(1382));
    m_pBtnSmartSearch->setFixedSize(48, 48);
    m_pBtnSmartSearch->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/playsmart"), true), 3, 48, 6, 0);
    m_pBtnSmartSearch->setVisible(!PlaybackEnv::edition(EditionFlag::kTarvo));
    m_pSmartTool = new QToolButton(bar);
    m_pSmartTool->setObjectName(QStringLiteral("smarttoolbtn"));
    m_pSmartTool->setMinimumSize(20, 20);
    m_pSmartTool->setIconSize(QSize(20, 20));
    m_pSmartTool->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("playback/SearchInput"), true)));
    m_pSmartTool->setToolTip(LoadStringFromID(1382));
    m_pSmartTool->setStyleSheet(QStringLiteral("background: transparent;"));
    m_pClearTool = new SSToolButton(bar);
    m_pClearTool->setObjectName(QStringLiteral("ClearToolbtn"));
    m_pClearTool->setMinimumSize(20, 20);
    m_pClearTool->setIconSize(QSize(20, 20));
    m_pClearTool->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/delete"), true), 3, 20, 6, 0);
    m_pClearTool->setToolTip(LoadStringFromID(1383));
    m_pSmartTool->hide();
    m_pClearTool->hide();
    row->addWidget(m_pBtnSmartSearch);
    row->addWidget(m_pSmartTool);
    row->addWidget(m_pClearTool);
    connect(m_pBtnSmartSearch, &QToolButton::clicked, this, &Widget_Playback::OnSmartSearch);
    // The button passes itself, because SmartSearchOperation tells search from clear by comparing
    // this pointer with its two members.
    connect(m_pSmartTool, &QToolButton::clicked, this, [this] { SmartSearchOperation(m_pSmartTool); });
    connect(m_pClearTool, &QToolButton::clicked, this, [this] { SmartSearchOperation(m_pClearTool); });
}

// Returns 0 when there is no objection, otherwise the number of the reason. Zero also covers a
// null channel, a channel without a device and a device without parameters, so it does not prove
// that smart search is supported.
int Widget_Playback::smartRefusal(bvChannelData *channel) const
{
    DeviceIteminfo *d = channel ? channel->getDevice() : nullptr;
    const BvDevParamWrap *wrap = d ? d->paramWrap() : nullptr;
    if (!wrap)
        return 0;
    // This test comes first, so an IPC device gets 1412 even when it also reports no smart search
    // support.
    if (wrap->isIPCDevice())
        return 1412;
    if (!wrap->isSupportSmartSearch())
        return 1437;
    return 0;
}

// Adds the drawn cells to a search request, one 32-bit mask per entry. Outside the mode the
// request is left untouched, so an ordinary search carries neither field.
void Widget_Playback::addSmartFields(QJsonObject &request, bool wholePicture)
{
    if (!m_bSmart)
        return;
    Widget_Playback_Video *w = currentWindow();
    QJsonArray region;
    bool drawn = false;
    if (!wholePicture && w) {
        const quint32 *rows = w->getSmartRegion();
        for (int i = 0; i < widget_playback_SmartRect::kMasks; ++i) {
            // Widening to qint64 keeps the top bit as part of the value: a full mask goes out as
            // 4294967295, where an int would give -1.
            region.append(qint64(rows[i]));
            drawn = drawn || rows[i] != 0;
        }
    }
    // Masks that are all zero would ask for motion in no cell, so an empty drawing is replaced by
    // full masks, as is a missing window. One non-zero mask is enough to send the drawing as it
    // stands.
    if (wholePicture || !drawn) {
        region = QJsonArray();
        for (int i = 0; i < widget_playback_SmartRect::kMasks; ++i)
            region.append(qint64(0xFFFFFFFFu));
        // An explicit whole-picture request also resets the window's drawing, with the same call
        // the clear button makes. The fallback for an empty drawing leaves the window alone.
        if (wholePicture && w)
            w->updateSmartWndRect(1);
    }
    request.insert(QStringLiteral("enable_smart_search"), 1);
    request.insert(QStringLiteral("smart_region"), region);
}

// Switches the mode on or off. Both directions first empty the windows of their channels, then
// flip the flag and derive buttons and drawing from its new value.
void Widget_Playback::OnSmartSearch()
{
    // The loop below takes the channels away from the windows, so the switch is refused while
    // something is playing.
    if (anyPlaying()) {
        PlaybackEnv::toast(823);
        return;
    }
    // The model stays null for other login types, which skips the tree steps here and below; those
    // logins clear the channel check boxes instead.
    bvTreeModel *model = BvSession::loginType == 0 ? bvTreeServices::treeModel() : nullptr;
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        bvChannelData *ch = w->getChannel();
        if (!ch)
            continue;
        // The tree row and the month's days are looked up by channel, so this has to happen before
        // clearChannel drops it from the window.
        if (model) {
            const QModelIndex i = model->getModelIndex(ch);
            if (i.isValid())
                model->setData(i, Qt::Unchecked, kTreeCheckQuietRole);
            removeMonthDays(ch);
        }
        m_pTimeBar->ClearWndRecFile(w->getWndIndex());
        w->showVideoCtrlBar(false);
        w->clearChannel();
    }
    if (BvSession::loginType != 0) {
        for (QCheckBox *box : qAsConst(m_channelBoxes))
            box->setChecked(false);
    }
    m_bSmart = !m_bSmart;
    // While set, the tree refuses a second channel.
    if (model)
        model->m_bSmartSearch = m_bSmart;
    for (SSToolButton *b : {m_pBtnPlayAll, m_pBtnStopAll, m_pBtnFull, m_pBtnDownload})
        b->setVisible(!m_bSmart);
    // Clip and fish-eye come back only where the page offers them at all.
    m_pBtnClipVideo->setVisible(!m_bSmart && BvSession::loginType != 1);
    m_pBtnFisheye->setVisible(!m_bSmart && m_fisheyeOffered);
    m_pBtnLayout->setVisible(!m_bSmart && m_windows.size() >= 5);
    m_pBtnSync->setEnabled(!m_bSmart);
    m_pSmartTool->setVisible(m_bSmart);
    m_pClearTool->setVisible(m_bSmart);
    // Only the selected window draws cells; leaving switches every window off.
    Widget_Playback_Video *target = currentWindow() ? currentWindow() : m_windows.value(0);
    for (Widget_Playback_Video *w : qAsConst(m_windows))
        w->setSmartSearchEnable(m_bSmart && w == target);
    if (m_bSmart) {
        // With no current window and an empty window list, value(0) yields null, so target has to
        // be tested.
        if (target)
            target->setSelected(true);
        if (m_layout != 0) {
            m_layoutBeforeSmart = m_layout;
            SetScreenLayout(0);
        }
    } else {
        SetScreenLayout(m_layoutBeforeSmart);
    }
}

// Clears the drawing or repeats the day search for the current window, depending on which button
// is passed. Another sender, or a window that cannot be operated now, is ignored.
void Widget_Playback::SmartSearchOperation(QObject *sender)
{
    Widget_Playback_Video *w = currentWindow();
    if (!w || (sender != m_pSmartTool && sender != m_pClearTool))
        return;
    if (!w->isCanOperateSmartSearch())
        return;
    // Clearing comes before the channel test, so a drawing can be reset in a window that has no
    // channel.
    if (sender == m_pClearTool) {
        w->updateSmartWndRect(1);
        return;
    }
    bvChannelData *ch = w->getChannel();
    if (!ch)
        return;
    // What the previous search left behind is reset before search() starts a new one.
    m_tags.clear();
    m_searchKind = DaySearch;
    m_answered = 0;
    // Playback stops before the old records leave the time bar. If search() then returns false,
    // the window is not started again.
    if (w->isPlaying())
        w->stop();
    w->controlBar()->hideControlbar(true);
    m_pTimeBar->ClearWndRecFile(w->getWndIndex());
    if (search(ch, w->getWndIndex(), false)) {
        startWait();
        w->play();
    }
    // The calendar is locked by what the window reports after play(), not by the result of
    // search().
    if (w->isPlaying())
        m_pCalendar->setEnabled(false);
}
