// The page's record downloads: the download button opens the download-by-file dialog over the
// current window's records.
#include "playback/Widget_Playback.h"

#include "base/XmlLanguage.h"
#include "playback/PlaybackEnv.h"
#include "playback/Widget_Playback_TimeCtrl.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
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
