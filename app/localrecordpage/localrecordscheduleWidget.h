#pragma once
// The strategy editor of page 10: up to ten weekly half-hour grids, each with its stream and
// file minutes, given to the channels checked in the channel tree; the table below lists the
// channels that have a strategy.
#include "localrecord/BvLocalRecordOperator.h"

#include <QWidget>

#include <functional>

class BvLocalRecordService;
class BvXPComboBox;
class bvBaseLineEdit;
class bvScheduleFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// The channels the user may record (the tree's channels of the registered devices).
using LocalRecChannelSource = std::function<QList<LocalRecChannel>()>;

class localrecordscheduleWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxStrategies = 10;
    localrecordscheduleWidget(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent = nullptr);

    QListWidget *strategyList() const { return listWidget; }
    bvScheduleFrame *scheduleFrame() const { return Schedulesframe; }
    QTreeWidget *channelTree() const { return m_plocalrecordTreeView; }
    QTableView *channelTable() const { return m_pTableInfoShow; }
    // The channel's item in the tree, or null.
    QTreeWidgetItem *channelItem(quint64 channelId) const;
    // ID of the strategy shown in the controls (0 before the first).
    quint64 shownStrategyId() const { return m_shownStrategyId; }
    // Asks before a strategy is deleted (text 1071 under title 45); tests answer it themselves.
    static std::function<bool(QWidget *)> &deleteConfirm();

public slots:
    void itemClickRes(QListWidgetItem *item);
    void clickTreeItemRes(const QModelIndex &index);
    bool addStrategy();
    bool delStraTegy();
    // Stores the shown strategy and gives it to the checked channels.
    bool SaveConcreteStrategy();
    void RecordNormal();
    void RecordAlarm();
    // An empty week in the grid (both layers); stored only by Save.
    void ClearSchedule();
    void StopWaiting(int type, bool ok);
    void SearchFilter();

signals:
    // Strategies or the channels' strategies changed (the record manager's table follows).
    void strategiesChanged();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void InitWidget();
    void CreateConnect();
    void fillChannelTree(quint64 strategyId);
    // Channels that lose or take a strategy: stored in one transaction, the recorder told.
    void applyChannels(const QList<LocalRecChannel> &changed, const QList<bool> &checked,
                       const QList<quint64> &released);

    BvLocalRecordService *m_service;
    LocalRecChannelSource m_source;
    quint64 m_shownStrategyId = 0;
    bool m_waitingSave = false;

    bvBaseLineEdit *m_FilterEdit = nullptr;
    QTreeWidget *m_plocalrecordTreeView = nullptr;
    QListWidget *listWidget = nullptr;
    QPushButton *m_pNewStartrgy = nullptr;
    QPushButton *m_pDelStrategy = nullptr;
    QLabel *m_pSwitchVideoNotify = nullptr;
    QSpinBox *m_pSwitchVideoTime = nullptr;
    QLabel *m_pMinute = nullptr;
    QLabel *label_2 = nullptr;
    BvXPComboBox *m_ComStream = nullptr;
    QRadioButton *radioNormal = nullptr;
    QRadioButton *radioAlarm = nullptr;
    bvScheduleFrame *Schedulesframe = nullptr;
    QPushButton *m_strategyClear = nullptr;
    QPushButton *m_strategySave = nullptr;
    QTableView *m_pTableInfoShow = nullptr;
};
