// The page's record downloads: the download button opens the download-by-file dialog over the
// current window's records.
#include "playback/Widget_Playback.h"

#include "base/XmlLanguage.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/calendar/BvCalendar.h"
#include "base/ResFun.h"

#include "widgets/dialogs/Dialog_Base.h"

std::function<void(QWidget *)> &Widget_Playback::downloadDialogSeam()
{
    static std::function<void(QWidget *)> seam;
    return seam;
}

void Widget_Playback::onBtnDownloadClicked()
{
    Widget_Playback_Video *w = currentWindow();
    const int row = w ? m_windows.indexOf(w) : -1;
    const QList<_recfile_info_t> *records = row >= 0 ? m_pTimeBar->getAllRecFiles(row) : nullptr;
    if (!records || records->isEmpty()) {
        PlaybackEnv::toast(824);
        return;
    }
    // The button's state may lag behind a change of user or window: the right is checked here too.
    bvChannelData *ch = w->getChannel();
    if (!ch || !PlaybackEnv::mayDownload(ch)) {
        PlaybackEnv::toastText(QStringLiteral("Channel %1 does not have permission to download video")
                                   .arg(ch ? ch->itemName() : QString()));
        return;
    }
    downloadRecordByFile(w, *records);
}

void Widget_Playback::downloadRecordByFile(Widget_Playback_Video *window, const QList<_recfile_info_t> &records)
{
    auto *content = new Widget_Playback_DownloadRecord_File;
    content->SetChannelInfo(window->getChannel(), records);
    if (downloadDialogSeam()) {
        downloadDialogSeam()(content);
        delete content;
        return;
    }
    // The frame owns the content.
    Dialog_Base frame(content, LoadStringFromID(72));
    frame.exec();
}

namespace {

void setClipLook(SSToolButton *b, bool on)
{
    b->setToolTip(LoadStringFromID(on ? 224 : 41));
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(on ? "preview/SaveView" : "playback/Cut"), true), 3, 48, 6,
                      0);
}

}  // namespace

void Widget_Playback::onBtnClipVideoClicked()
{
    Widget_Playback_Video *w = currentWindow();
    const int row = w ? m_windows.indexOf(w) : -1;
    if (row < 0 || m_pTimeBar->getAllRecFilesCount(row) == 0)
        return;
    if (!m_clipMode) {
        m_clipMode = true;
        setClipLook(m_pBtnClipVideo, true);
        m_pTimeBar->setVideoClipModel(true);
        m_pTimeBar->ShowDefaultThirtyMin();
        // The default range starts at the window's pointer. Before anything played that is
        // midnight, where the records rarely are: a range without any would only ever answer
        // that there is nothing to download, so clip mode does not start and says why.
        if (!clipRangeHoldsRecords(row)) {
            leaveClipMode();
            PlaybackEnv::toast(w->isPlaying() ? 824 : 1390);
        }
        return;
    }
    const QDate day = m_pCalendar->getSelectDate();
    QTime a = m_pTimeBar->getCutStartTime(), b = m_pTimeBar->getCutEndTime();
    if (!a.isValid() || !b.isValid())
        return;
    if (b < a)
        std::swap(a, b);
    const DateTime begin = PlaybackRecords::toDateTime(QDateTime(day, a, Qt::UTC));
    const DateTime end = PlaybackRecords::toDateTime(QDateTime(day, b, Qt::UTC));
    QVector<BvDownload_Cut> clips;
    // With one row the bar shows the selected window alone: its row is the clip's window.
    const bool single = m_pTimeBar->isSingleRow();
    const quint64 mask = single ? (quint64(1) << qMin(row, 63)) : quint64(m_pTimeBar->GetCutCheckCount());
    if (single && a == b) {
        PlaybackEnv::toast(1179);
        return;
    }
    for (int n = 0; n < m_windows.size() && n < 64 && (single || n < 4); ++n) {
        if (!((mask >> n) & 1) || m_pTimeBar->getAllRecFilesCount(n) == 0)
            continue;
        bvChannelData *ch = m_windows[n]->getChannel();
        if (!ch)
            continue;
        const DeviceIteminfo *dev = ch->getDevice();
        if (dev && dev->FactoryType != 0) {
            // Clips of another vendor's device cannot be downloaded.
            PlaybackEnv::toast(1170);
            return;
        }
        if (a == b)
            continue;
        BvDownload_Cut c;
        c.windowIndex = n;
        c.end = end;
        c.begin = begin;
        c.channel = ch;
        c.records = *m_pTimeBar->getAllRecFiles(n);
        // The clip is what the records hold of the range: a record ending 8 s into a 30-min
        // range gives an 8-s clip, not one that claims 30 minutes.
        if (!PlaybackRecords::clipToRecords(c.records, c.begin, c.end))
            continue;
        // One window's clip of the single-row bar is taken from the main stream; the chosen
        // windows' clips from the stream each window's records were searched in.
        c.streamType = single ? 0 : (m_windows[n]->streamType() == QLatin1String("main stream") ? 0 : 1);
        clips << c;
    }
    if (clips.isEmpty()) {
        // The range holds no recording of any chosen window; the press still ends clip mode,
        // so that the button never stays stuck on an empty range.
        PlaybackEnv::toast(824);
        leaveClipMode();
        return;
    }
    downloadRecordByTime(clips);
    leaveClipMode();
}

bool Widget_Playback::clipRangeHoldsRecords(int row) const
{
    const QList<_recfile_info_t> *records = m_pTimeBar->getAllRecFiles(row);
    QTime a = m_pTimeBar->getCutStartTime(), b = m_pTimeBar->getCutEndTime();
    if (!records || !a.isValid() || !b.isValid())
        return false;
    if (b < a)
        std::swap(a, b);
    const QDate day = m_pCalendar->getSelectDate();
    DateTime begin = PlaybackRecords::toDateTime(QDateTime(day, a, Qt::UTC));
    DateTime end = PlaybackRecords::toDateTime(QDateTime(day, b, Qt::UTC));
    return PlaybackRecords::clipToRecords(*records, begin, end);
}

void Widget_Playback::leaveClipMode()
{
    m_clipMode = false;
    setClipLook(m_pBtnClipVideo, false);
    m_pTimeBar->setVideoClipModel(false);
    m_pTimeBar->setVideoClipArgument();
}

void Widget_Playback::downloadRecordByTime(const QVector<BvDownload_Cut> &clips)
{
    auto *content = new Widget_Playback_DownloadRecord_Cut;
    int accepted = 0;
    for (const BvDownload_Cut &c : clips) {
        if (PlaybackEnv::mayDownload(c.channel)) {
            content->SetCutInfo(c);
            ++accepted;
        } else {
            PlaybackEnv::toastText(
                QStringLiteral("Channel %1 does not have permission to download video").arg(c.channel->itemName()));
        }
    }
    if (accepted == 0) {
        delete content;
        return;
    }
    content->InitDownloadWnd();
    if (downloadDialogSeam()) {
        downloadDialogSeam()(content);
        delete content;
        return;
    }
    Dialog_Base frame(content, LoadStringFromID(72));
    frame.exec();
}

void Widget_Playback::resetVideoClipRespone()
{
    if (!m_pBtnClipVideo)
        return;
    m_clipMode = false;
    setClipLook(m_pBtnClipVideo, false);
    m_pTimeBar->setVideoClipArgument();
}
