#pragma once
// The dialog content that downloads whole record files of one channel into a local folder:
// the checked rows one after another, each row's progress in the table, a free-space check and
// a link to each finished file. Files are written under a temporary name and get their own
// name only when the device reports the whole file; a failed or stopped file is removed.
#include "videowindow/PlaybackRecords.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class BvPBDownloadFileDelegate;
class BvPBDownloadFileModel;
class bvChannelData;
class devBase;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

class Widget_Playback_DownloadRecord_File : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Playback_DownloadRecord_File(QWidget *parent = nullptr);
    ~Widget_Playback_DownloadRecord_File() override;

    // The dialog keeps a copy of the records: the window's list may change while it runs.
    void SetChannelInfo(bvChannelData *channel, const QList<_recfile_info_t> &records);

    void Stop(int reason);
    void InitFreeDiskSize();
    bool IsDiskSizeSufficient() const;

    // The free space (MiB) of a folder; tests replace it. Empty: the volume's real free space.
    static std::function<quint64(const QString &)> &freeSpaceSeam();

    QTableView *table() const { return m_table; }
    BvPBDownloadFileModel *model() const { return m_model; }
    QCheckBox *headerBox() const { return m_headerBox; }
    QPushButton *downloadButton() const { return m_btnDownload; }
    QPushButton *stopButton() const { return m_btnStop; }
    QLineEdit *folderEdit() const { return m_folderEdit; }
    QLabel *freeLabel() const { return m_labFreeSize; }
    QLabel *selectLabel() const { return m_labSelectSize; }
    const QList<_recfile_info_t> &records() const { return m_records; }
    QString targetFolder() const { return m_targetFolder; }
    void setTargetFolder(const QString &folder);
    bool isRunning() const;
    bool isDownloading() const { return m_downloading || m_finishing.handle; }
    int currentRow() const { return m_currentRow; }

signals:
    void headerViewStateChange(int state);

public slots:
    void downloadFile();
    void stopDownload() { Stop(2); }
    void timeOut();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void updateSelectFileSizeRes(double mib);
    void selectCustomDirectory();

protected:
    void customEvent(QEvent *event) override;

private:
    // A download of one row and where its file goes.
    struct FileDownload
    {
        void *handle = nullptr;
        quintptr token = 0;
        int row = -1;
        QString file;
        bool gotOk = false;
    };
    bool startDownload(int row, const QDateTime &begin);
    void failRow(int row, const QString &status);
    // Stops the download, gives its file its own name when it is whole, and sets its row.
    void placeFile(const FileDownload &d, bool ok, const QString &status);
    void finishFile(bool ok, const QString &status);
    void finishingEvent(const QString &status);
    bool waitingRowLeft() const;
    void endRun();
    void setControlsRunning(bool running);
    devBase *device() const;

    bvChannelData *m_channel = nullptr;
    QList<_recfile_info_t> m_records;
    QString m_targetFolder;
    quint64 m_freeMib = 0;
    double m_selectedMib = 0;
    int m_filesToDownload = 0;
    int m_filesStarted = 0;
    int m_currentRow = -1;
    QString m_currentFile;
    bool m_downloading = false;
    bool m_gotOk = false;
    void *m_handle = nullptr;
    // The previous download once all its bytes are in, while the device layer finishes its file:
    // the next row's download starts beside it, and its row is finished at its own close.
    FileDownload m_finishing;
    // Each download's own user pointer: an event is used only when it carries the open one's.
    quintptr m_token = 0;
    QMap<int, int> m_refusals;

    BvPBDownloadFileModel *m_model = nullptr;
    BvPBDownloadFileDelegate *m_delegate = nullptr;
    QTableView *m_table = nullptr;
    QCheckBox *m_headerBox = nullptr;
    QTimer *m_timer = nullptr;
    QLabel *m_labTitle = nullptr;
    QLabel *m_labSelect = nullptr;
    QLabel *m_labSelectSize = nullptr;
    QLabel *m_labFree = nullptr;
    QLabel *m_labFreeSize = nullptr;
    QLabel *m_labDownload = nullptr;
    QLineEdit *m_folderEdit = nullptr;
    QPushButton *m_pBtnDownloadDir = nullptr;
    QPushButton *m_btnDownload = nullptr;
    QPushButton *m_btnStop = nullptr;
};
