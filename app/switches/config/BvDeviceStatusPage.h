/*
 * Declares the dialog, the row model of its page list and the delegate that draws that list. The
 * delegate keeps the selected row itself and announces a press with an int row, the same argument
 * that SwitchDevInfoPage() takes. One timer, one device pointer and one port map serve the whole
 * dialog, while link status, statistics and PoE have a table and a model each, the models all of
 * one type. The widget pointers start as null, so the accessors give null until they are assigned.
 */
#pragma once
// The status dialog of one PoE switch: device status (the details widget, fed by this page),
// port link status, port statistics and PoE status, polled from the switch at 5, 10 or 20 s.
// Polling stops while the page is hidden and before it goes. GUI thread.
#include "switches/config/SwitchStatusModels.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

class BvXPComboBox;
#include "devices/DeviceIteminfo.h"
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class bvDevicedetails;

class bvDeviceStatusModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
};

// One delegate object serves every row of its view, so a single int can hold the selection. Qt
// hands mouse events on an item to editorEvent() together with the item's index, which is how a
// press can be tied to a row without opening an editor.
class bvDeviceStatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    int selectedRow() const { return m_selected; }

signals:
    void sendPressRowSig(int Row);

private:
    // Starts on the first row, so selectedRow() gives 0 before anything has been pressed.
    int m_selected = 0;
};

class BvDeviceStatusPage : public Widget_DialogBase
{
    Q_OBJECT
public:
    BvDeviceStatusPage(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~BvDeviceStatusPage() override;

    // For the tests.
    QListView *list() const { return m_list; }
    QStackedWidget *stack() const { return m_stack; }
    BvXPComboBox *intervalBox() const { return m_interval; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *clearButton() const { return m_clear; }
    QTimer *timer() const { return m_timer; }
    bvDevStatusModel *linkModel() const { return m_linkModel; }
    bvDevStatusModel *statisticsModel() const { return m_statisticsModel; }
    bvDevStatusModel *poeModel() const { return m_poeModel; }
    QTableView *statisticsTable() const { return m_statisticsTable; }
    bvDevicedetails *details() const { return m_details; }
    bvDeviceStatusDelegate *listDelegate() const { return m_delegate; }

public slots:
    void GetDevStatusInfo();
    void SwitchRefreshTime(int);
    void clearData();
    void SwitchDevInfoPage(int Row);
    void AnalyseStatusInfo(int index, QJsonObject obj, int res);
    void ClearPortStatus();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void Init();
    void CreateConnect();
    void restartTimer();

    // Turns null by itself when the device object is destroyed, so test it before use, also in
    // slots that a timer tick or a late reply can enter.
    QPointer<DeviceIteminfo> m_device;
    PortStatisticsMap m_ports;
    int m_replies = 0;
    bool m_hidden = false;
    QListView *m_list = nullptr;
    QStackedWidget *m_stack = nullptr;
    BvXPComboBox *m_interval = nullptr;
    QPushButton *m_refresh = nullptr, *m_clear = nullptr;
    QTableView *m_linkTable = nullptr, *m_statisticsTable = nullptr, *m_poeTable = nullptr;
    bvDevStatusModel *m_linkModel = nullptr, *m_statisticsModel = nullptr, *m_poeModel = nullptr;
    bvDeviceStatusModel *m_listModel = nullptr;
    bvDeviceStatusDelegate *m_delegate = nullptr;
    QTimer *m_timer = nullptr;
    bvDevicedetails *m_details = nullptr;
};
