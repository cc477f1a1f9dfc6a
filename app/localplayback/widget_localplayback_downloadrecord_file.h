#pragma once
// The export dialog of a local playback window: the window's record files with a check per row,
// the size of the chosen files, the free space of the target folder's volume, and Download and
// Stop. The files are copied one after the other on a disk worker thread; each copy reaches the
// table through the delivery road, Stop acts before the next file, and a copied row links to its
// folder. GUI thread only, except the copy job.
#include "database/BvLocalManualRecordFileInfoTable.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QWidget>

#include <atomic>
#include <memory>

class BvLoDownloadFileModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class bvChannelData;
class bvDiskWorkThreadWrap;

// A dialog content, so that it paints the theme's face inside its frame.
class widget_localplayback_downloadrecord_file : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_localplayback_downloadrecord_file(QWidget *parent = nullptr);
    ~widget_localplayback_downloadrecord_file() override;

    void SetChannelInfo(bvChannelData *channel, const QList<BvLocalRecordFileInfo> &files);
    void setTargetFolder(const QString &folder);
    QString targetFolder() const { return m_folder; }
    BvLoDownloadFileModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    bool isDownloading() const { return m_inProgress; }
    quint64 freeSpace() const { return m_freeMib; }
    QString freeSpaceText() const;
    QString selectedSizeText() const;
    QPushButton *downloadButton() const { return m_btnDownload; }
    QPushButton *stopButton() const { return m_btnStop; }
    QCheckBox *headerCheckBox() const { return m_header; }
    // Tests: the free space the checks read, instead of the volume's.
    void setFreeSpaceForTest(quint64 mib) { m_freeOverride = mib; InitFreeDiskSize(); }

public slots:
    void downloadFile();
    void stopDownload();
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void updateSelectFileSizeRes(double mib);
    void selectCustomDirectory();
    void DownloadRecordRes();

signals:
    void headerViewStateChange(int state);
    void DownloadRecordFinished();

private:
    void InitFreeDiskSize();
    void fileDone(int row, int result, const QString &destination);
    void toast(int textId);

    bvChannelData *m_channel = nullptr;
    QString m_folder;
    int m_copied = 0;
    int m_chosen = 0;
    bool m_inProgress = false;
    quint64 m_freeMib = 0;
    qint64 m_freeOverride = -1;
    double m_selectedMib = 0;
    std::shared_ptr<std::atomic<bool>> m_stop;
    BvLoDownloadFileModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QCheckBox *m_header = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_selectSize = nullptr;
    QLabel *m_freeLabel = nullptr;
    QLabel *m_freeSize = nullptr;
    QLineEdit *m_folderEdit = nullptr;
    QPushButton *m_btnFolder = nullptr;
    QPushButton *m_btnDownload = nullptr;
    QPushButton *m_btnStop = nullptr;
    bvDiskWorkThreadWrap *m_worker = nullptr;
};
