#pragma once
// The table of the download-by-file dialog: one row per record of the window, its check box,
// begin and end, size, download state or progress, and the local file once it is there. The
// model works on the dialog's copy of the window's records and writes download state and
// progress into it; the delegate paints check boxes, progress bars and file links.
#include "videowindow/PlaybackRecords.h"
#include "widgets/tables/BvTableModel.h"

#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

namespace PbDownload {

// Download states of a row.
enum State { Unchecked = 0, Waiting = 1, Downloading = 2, Finished = 3, Failed = 4 };
// The model's own roles for the delegate.
enum Role { CheckRole = 1280, ProgressRole = 1281, PathRole = 1282 };

// "yyyy-MM-dd hh:mm:ss" of a device time, with "DST1-"/"DST2-" before the hour when asked.
QString timeText(const DateTime &t, bool dstMark);
// Selected size in MiB: "%0.2fG" above 900 MiB, else "%0.2fM".
QString selectedSizeText(double mib);
// Free space in MiB: "%02dM" up to 1000 MiB, else "%0.2fG".
QString freeSizeText(quint64 mib);
// A record's size in MiB (the size is read as an unsigned 32-bit count of bytes).
double sizeMib(const _recfile_info_t &r);

// The statuses of a download stream on its way: opening ("start open stream", "open stream
// success", "network frame arrieved") or broken off ("network closed", after which the device layer
// opens it again where it stopped). Progress, neither a failure nor an end.
bool isUnderWayStatus(const QString &status);
}  // namespace PbDownload

class BvPBDownloadFileModel : public BvTableModel
{
    Q_OBJECT
public:
    explicit BvPBDownloadFileModel(QObject *parent = nullptr);
    ~BvPBDownloadFileModel() override;

    void setRecfileInfo(QList<_recfile_info_t> *records);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void updateDownloadState(int row, int progress, int state);
    void updateDownloadFilePath(int row, const QString &path);
    // A failed row shows the failure text with the device's status as its tool tip.
    void updateFailure(int row, const QString &status);
    QList<int> getChkFileLs() const { return m_checked; }
    bool IsDownloadCompleted(int &waiting) const;
    void updateHeaderView();

public slots:
    void headerViewStateToTable(int state);

signals:
    void checkStateToHeaderView(int state);
    void updateSelectFileSizeReq(double mib);

private:
    bool inList(int row) const { return m_records && row >= 0 && row < m_records->size(); }
    int headerState() const;

    QStringList m_titles;
    QList<_recfile_info_t> *m_records = nullptr;
    QList<int> m_checked;
    QStringList m_paths;
    QStringList m_failures;
};

class BvPBDownloadFileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvPBDownloadFileDelegate(QObject *parent = nullptr);

    void setDownloading(bool on) { m_downloading = on; }
    bool isDownloading() const { return m_downloading; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    static QRect getCheckBoxRect(const QStyleOptionViewItem &option);

private:
    bool m_downloading = false;
};
