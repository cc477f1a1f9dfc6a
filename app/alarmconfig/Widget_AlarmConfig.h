#pragma once
// Page 7, alarm linkage: a device or channel picked in the tree shows, per coarse alarm kind, the
// channel's four linkage switches (snapshot, record, popup, sound) and for intelligent alarms
// the sub-kinds they apply to. Save writes the switches into the in-memory linkage rows, has the
// store save the modified rows and sets the channel's bits in its device's push subscription;
// Copy gives the channel's linkage to the channels checked in the copy dialog. One save shows one
// wait (it ends at the store's answer, or after 30 s with text 721) and one toast.
#include "widgets/dialogs/WaitingDialog.h"

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class BvChannelAlarmConfig;
class BvEquipmentModel;
class BvSwitchControl;
class DeviceIteminfo;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class bvChannelAlarm;
class QTableView;
class bvChannelData;
class bvFaceAlarmConfigmodel;
class bvTreeModelProxy;

class Widget_AlarmConfig : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 30000;
    // The four switches of a tab, in the order capture, record, popup, sound (a tab without a
    // switch of that kind holds null there).
    struct Switches
    {
        BvSwitchControl *capture = nullptr;
        BvSwitchControl *record = nullptr;
        BvSwitchControl *popup = nullptr;
        BvSwitchControl *sound = nullptr;
    };
    enum Tab { TabMotion = 0, TabIO, TabVideoLoss, TabPIR, TabIntelligent, TabOffline, TabAD, TabCount };

    // registry: the devices asked for their push subscriptions (null: none).
    explicit Widget_AlarmConfig(BvEquipmentModel *registry, QWidget *parent = nullptr);
    ~Widget_AlarmConfig() override;

    // Toasts (tests read them; the application shows them with Msg()).
    static std::function<void(const QString &)> &toastSeam();
    // The copy dialog: true when it ended with OK (tests check the tree themselves).
    static std::function<bool(QWidget *page)> &copyDialogSeam();

    // How long a save's wait lasts without the store's answer (tests shorten it).
    void setWaitMs(int ms) { m_waitMs = ms; }

    QTreeView *treeView() const { return m_pConfigTreeView; }
    QTabWidget *tabs() const { return m_tabs; }
    const Switches &switches(int tab) const { return m_switches[tab]; }
    QCheckBox *allBox() const { return checkBox_ALL; }
    QCheckBox *subKindBox(int bit) const { return m_subKinds.value(bit); }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *refreshButton() const { return m_refresh; }
    QLineEdit *filterEdit() const { return m_filter; }
    bvChannelData *currentChannel() const { return m_current; }
    bool deviceChosen() const { return m_deviceChosen; }
    bool isWaiting() const { return m_wait != nullptr; }
    // The face groups of the channel's device (its tab is not offered).
    bvFaceAlarmConfigmodel *faceModel() const { return m_faceModel; }

public slots:
    void clickTreeItemRes(const QModelIndex &index);
    void SaveAlarmConfig();
    void CopyChannelConfig();
    void getAllQjpush();
    void SelectAll();
    void checkedSingle();
    void SearchFilter();
    void stopWaitForDialg();
    void treeUpdated();

private:
    void Init();
    void InitText();
    void CreateConnect();
    QWidget *buildTab(int tab, const QString &suffix, bool four);
    void InitSwitchStatus();
    bool SaveCurConfig();
    // Copies the current channel's rows onto the targets, each into its existing rows; targets
    // without rows are left out and named. The push channels and devices are gathered.
    void copyRowsTo(const QList<bvChannelData *> &targets, QStringList *missing);
    void setCopyData();
    void setQjpush(DeviceIteminfo *dev);
    void startWaitForDialg();
    void checkAll(bool on);
    void setTabEnabled(int tab, bool on);
    static void loadSwitches(const Switches &s, const BvChannelAlarmConfig *row, bool soundOnly);
    static bool storeSwitches(const Switches &s, BvChannelAlarmConfig *row, bool soundOnly);
    void onSaved(bool ok);

    bvTreeModelProxy *m_proxy = nullptr;
    QLineEdit *m_filter = nullptr;
    QAction *m_search = nullptr;
    QTreeView *m_pConfigTreeView = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_save = nullptr;
    Switches m_switches[TabCount];
    QCheckBox *checkBox_ALL = nullptr;
    QList<QCheckBox *> m_subKinds;
    bvFaceAlarmConfigmodel *m_faceModel = nullptr;
    QTableView *m_faceTable = nullptr;

    BvEquipmentModel *m_registry = nullptr;
    bvChannelData *m_current = nullptr;
    bool m_deviceChosen = false;
    std::unique_ptr<bvChannelAlarm> m_store;
    QPointer<WaitingDialog> m_wait;
    QTimer m_waitTimer;
    int m_waitMs = kWaitMs;
    // Answers still to come of saves whose wait ended at the time-out: the store answers in the
    // order it was asked, so each is the next one to arrive, and none ends a later save's wait.
    int m_lateAnswers = 0;
    QList<bvChannelData *> m_pushChannels;
    QList<DeviceIteminfo *> m_pushDevices;
};
