#pragma once
// The channels of scheduled local recording as the record manager shows them: one row per
// channel of the channel source that has a strategy in the service's stored plans and that the
// current user may schedule, in ascending channel ID, with its check box and its last status.
// The model holds no recording state of its own: the status comes from the recorder's reports
// (queued from its worker) and its status copy, starting and stopping are handed to the
// recorder and the service as commands, so the GUI never waits for a pass. GUI thread only.
#include "localrecord/BvLocalRecordOperator.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>

class BvLocalRecordService;

class LocalRecOperatModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The process's model over the process's service, made on first use; null after the
    // exit-time clean-up (or without a service).
    static LocalRecOperatModel *getLocalReModel();

    explicit LocalRecOperatModel(BvLocalRecordService *service, QObject *parent = nullptr);

    // The channels the user may record, and whether the current user may schedule one (none
    // set: every channel may).
    void setChannelSource(std::function<QList<LocalRecChannel>()> source) { m_source = std::move(source); }
    void setChannelRight(std::function<bool(const LocalRecChannel &)> right) { m_right = std::move(right); }

    // Status text of a recording status code.
    static QString statusText(int code);

    // Takes the rows from the channel source and the stored plans: new channels come with the
    // recorder's status (10 when it has none), rows whose channel has lost its strategy or right
    // go, and the others keep their check box.
    void Initdata();
    // Adds the channel's row when it has none; stores the status in every case.
    void insertNewRow(const LocalRecChannel &ch, int status);
    // Removes the channel's row (its check box and switch cleared); nothing without a row.
    void removeitem(quint64 channelId);
    // Sends the header its state: 0 none checked (or no row), 1 some, 2 all.
    void analyseDataChange();
    void updataTable();
    // Rows whose channel is switched on.
    int getRecordChs() const;
    // Switches the checked rows that are not on yet on (status 12 until the recorder's pass).
    // path is the save directory in use that the start was made for.
    void StartCheckedRecord(const QString &path);
    // false: switches the checked rows off, StopRecordComplete() once the recorder has ended
    // their files. true (shut-down): ends every file and stops the workers, keeping the stored
    // switches, then recThreadStop().
    void StopCheckedRecord(bool shutdown);

    QString savePath() const { return m_savePath; }
    int status(quint64 channelId) const;
    quint64 channelAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &) const override { return QModelIndex(); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

public slots:
    // A status report of the recorder. A channel without a row gets one only while the channel
    // source still gives it with a strategy and the right: a report queued before its row went
    // does not bring it back.
    void localRecordStatusChanegeRes(quint64 channelId, int result);
    // The header's check box: every row to state (0 or 2).
    void onCheckStateChange(int state);

signals:
    void checkStateToHeaderView(int state);
    void StopRecordComplete();
    void recThreadStop();

private:
    struct Row
    {
        LocalRecChannel ch;
        int IsChecked = 0;  // 0 or 2
        bool IsStart = false;
    };
    // The channel as a row takes it (strategy and switch from the plans); false when it may
    // have no row.
    bool qualifies(const LocalRecChannel &c, LocalRecChannel &out) const;
    void rebuildOrder();
    void onChannelsStopped(const QList<quint64> &ids);

    BvLocalRecordService *m_service;
    std::function<QList<LocalRecChannel>()> m_source;
    std::function<bool(const LocalRecChannel &)> m_right;
    QStringList headers;
    std::map<quint64, Row> chnMap;
    std::map<quint64, int> statusMap;
    QVector<quint64> m_order;  // row → channel ID, ascending
    QString m_savePath;
    QList<QList<quint64>> m_stopsAsked;  // user stops whose files are still being ended
};
