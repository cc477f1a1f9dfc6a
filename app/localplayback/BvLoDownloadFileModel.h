#pragma once
// The table of the export dialog: one row per record file of the window, a check per row, start
// and save time, size, export state and the path of the copy. The rows are copies of the
// window's; the export state lives here. GUI thread only.
#include "database/BvLocalManualRecordFileInfoTable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class BvLoDownloadFileModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int CheckedRole = 1280;
    static constexpr int ProgressRole = 1281;
    static constexpr int TargetRole = 1282;
    enum State { NotChosen = 0, Chosen = 1, InProgress = 2, Copied = 3 };

    explicit BvLoDownloadFileModel(QObject *parent = nullptr);

    void setRecfileInfo(const QList<BvLocalRecordFileInfo> &files);
    const QList<BvLocalRecordFileInfo> &files() const { return m_files; }
    QList<int> getChkFileLs() const { return m_checked; }
    bool IsDownloadCompleted() const;
    int state(int row) const { return m_states.value(row, NotChosen); }
    QString targetPath(int row) const { return m_targets.value(row); }
    void updateDownloadState(int row, int progress, int state);
    void updateDownloadFilePath(int row, const QString &path);
    // Bytes / 1 MiB of the checked rows' files; false when one cannot be read.
    bool checkedSize(double *mib) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

public slots:
    void headerViewStateToTable(int state);

signals:
    void checkStateToHeaderView(int state);
    void updateSelectFileSizeReq(double mib);

private:
    void setChecked(int row, bool on);
    QStringList m_titles;
    QList<BvLocalRecordFileInfo> m_files;
    QList<int> m_checked;
    QList<int> m_states;
    QList<int> m_progress;
    QStringList m_targets;
};
