#pragma once
// The save paths as both save-path screens show and edit them (the record manager's table and
// the save-path dialog): one row per save path with its volume's sizes, the reserve in GiB, the
// check of whether it is enabled and a mark on the one in use. The rows are the screens' working
// copy; the disk check keeps the save paths themselves (under s_localSaveMutex) and the model
// reads them only through its copies, so the GUI never waits for a check that deletes. A save
// hands the rows over as the new save paths and stores them in the settings file.
//
// GUI thread only; the one instance belongs to the local recording service.
#include "localrecord/bvLocalDiskMng.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <functional>
#include <mutex>

class BvLocalRecordOperator;

class bvLocalRecDiskModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { CheckColumn, NumberColumn, PathColumn, EditColumn, TotalColumn, FreeColumn, ReserveColumn, StateColumn,
                  ColumnCount };

    // Guards the disk check's save paths; the check holds it throughout. Not recursive.
    static std::mutex s_localSaveMutex;

    // The service's model; null after the exit-time clean-up.
    static bvLocalRecDiskModel *getInstance();

    // The recorder may be null (then nothing counts as recording).
    bvLocalRecDiskModel(bvLocalDiskMng *disks, BvLocalRecordOperator *recorder, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Rows again from the save paths in force (a screen opening starts from what is saved);
    // none stored: the default folder, unchecked.
    void reload();
    // A folder added as a new enabled row; the default row shown while nothing was ever saved
    // gives way to it.
    void addPath(const QString &dir);
    // The folder chooser's start folder for a row: its path, or its first three characters when
    // that folder is gone.
    QString startFolder(int row) const;
    // A chosen folder for a row; false (text 1123) when it lies on another volume: the reserve
    // and the sizes were taken on the row's own.
    bool setRowPath(int row, const QString &dir);
    QString rowPath(int row) const;
    qint64 rowReserve(int row) const;
    // Whether a row is marked as the path in use.
    bool rowInUse(int row) const;

    // Applies the rows as the save paths (the first checked one in use), stores them and
    // answers the text to show: kSavedText saved, kPathInUseText refused because the path in
    // use would change under a running recording.
    int SaveDiskChangeState();
    static constexpr int kSavedText = 1122;
    static constexpr int kPathInUseText = 1121;
    // Hands paths to the disk check and the recorder as the save paths in force (not stored),
    // and shows them.
    void applySavePaths(const QVector<LocalSavePath> &paths);

    // The stored form: the array "LocalRecordSaveMng" and "curSavePathInfoIndex".
    static QVector<LocalSavePath> initSaveVideoPath();
    static void WriteSaveVideoPath(const QVector<LocalSavePath> &paths);
    // A reserve typed in GiB: at most the free space, at least 3.0 on the system disk; MiB.
    static bool parseReserve(const QString &text, qint64 freeMiB, bool systemDisk, qint64 &reservedMiB);
    // The folder "localRecordFile" in the data folder, made when missing.
    static QString defaultFolder();
    // Reserve of the default folder: 9 GiB, less on a small volume (the path is full below 1 GiB).
    static qint64 defaultReserve(qint64 freeMiB);
    // 0 none, 1 some, 2 all rows checked.
    int headerState() const;

public slots:
    void onCheckStateChange(int state);
    // The header's state again (after a screen set the model on its view).
    void updataCheck();
    // The free sizes the disk check measured, into the rows of their paths.
    void UpdataDiskFreesize();
    // The mark of the path in use follows the disk check's moves.
    void SwitchPath();

signals:
    void checkStateToHeaderView(int state);

private:
    struct Row
    {
        QString path;
        qint64 total = 0;
        qint64 free = 0;
        qint64 reserved = 0;
        qint64 savedReserved = -1;  // the reserve in force; -1 for a row not saved yet
        bool systemDisk = false;
        QString retainText;
        int isCurrent = 0;
        int checkState = 0;
    };
    static Row measured(const QString &path, qint64 reserved);
    bool recording() const;

    bvLocalDiskMng *m_disks;
    BvLocalRecordOperator *m_recorder;
    QVector<Row> m_rows;
    bool m_defaultRow = false;
    QStringList m_titles;
};
