#pragma once
// The dialog content that downloads clips cut on the time bar, one per playback window (up to
// four at once): a box with a progress bar and a reveal button per window, the clip's times, a
// size estimate beside the free space, and the target folder. Every clip runs as a session of
// its own; each file is written under a temporary name and gets its own name only when its
// download ended whole.
#include "videowindow/PlaybackRecords.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QString>
#include <QVector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class devBase;

class Widget_Playback_DownloadRecord_Cut : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Playback_DownloadRecord_Cut(QWidget *parent = nullptr);
    ~Widget_Playback_DownloadRecord_Cut() override;

    void SetCutInfo(const BvDownload_Cut &clip);
    void Stop(int kind);
    void InitFreeDiskSize();
    bool IsDiskSizeSufficient() const;
    void InitDownloadTimeAndSize(const BvDownload_Cut &clip, double mib);
    // Estimated MiB of a clip from the records it covers, in whole seconds of 64 bits.
    static double getSelectFileSize(const QList<_recfile_info_t> &records, const QDateTime &begin,
                                    const QDateTime &end);
    // The "type" of a request: the OR of every record's type, an IPC's translated first.
    static int requestType(const QList<_recfile_info_t> &records, bool ipc);
    void SetBtnPathEnable(bool on);

    QGroupBox *box(int i) const { return m_boxes[i]; }
    QProgressBar *bar(int i) const { return m_bars[i]; }
    QPushButton *openButton(int i) const { return m_open[i]; }
    QPushButton *downloadButton() const { return m_btnDownload; }
    QPushButton *stopButton() const { return m_btnStop; }
    QLabel *selectLabel() const { return m_labSelectSize; }
    QLabel *startLabel() const { return m_labStartTime; }
    QLabel *endLabel() const { return m_labEndTime; }
    QString targetFolder() const { return m_targetFolder; }
    void setTargetFolder(const QString &folder);
    QString startedFile(int window) const { return window >= 0 && window < 4 ? m_startedFiles[window] : QString(); }
    bool isRunning() const { return m_running; }
    int runningSessions() const { return m_sessions.size(); }

public slots:
    void InitDownloadWnd();
    void downloadFile();
    void stopDownload();
    void selectCustomDirectory();
    void openDownloadFilePath();

protected:
    void customEvent(QEvent *event) override;

private:
    struct CutDownloadSession
    {
        devBase *device = nullptr;
        void *handle = nullptr;
        quintptr token = 0;
        int window = 0;
        QString file;
        bool ended = false;
        bool placed = false;
    };
    void endSession(CutDownloadSession &s, bool ok);
    void stopSessions();
    void setRunningControls(bool running);

    QVector<BvDownload_Cut> m_clips;
    QVector<CutDownloadSession> m_sessions;
    QString m_startedFiles[4];
    QString m_targetFolder;
    quint64 m_freeMib = 0;
    double m_selectedMib = 0;
    quintptr m_nextToken = 0;
    bool m_running = false;
    // The window a single clip came from (-1: not laid out yet).
    int m_singleWindow = -1;

    QGroupBox *m_boxes[4] = {};
    QProgressBar *m_bars[4] = {};
    QPushButton *m_open[4] = {};
    QLabel *m_labStartTime = nullptr;
    QLabel *m_labEndTime = nullptr;
    QLabel *m_labSelectSize = nullptr;
    QLabel *m_labFree = nullptr;
    QLabel *m_labFreeSize = nullptr;
    QLineEdit *m_folderEdit = nullptr;
    QPushButton *m_pBtnDownloadDir = nullptr;
    QPushButton *m_btnDownload = nullptr;
    QPushButton *m_btnStop = nullptr;
};
