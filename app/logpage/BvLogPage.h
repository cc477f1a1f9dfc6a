#pragma once
// The log page: the local logs of this client and the logs of deleted devices, searched by
// kind, sub type, user, channels and time, and the log a device keeps, searched by main type and
// time and filtered here by sub type and channel; shown in pages of 30 rows. A local search
// answers through the delivery road; a page closed first gets nothing.
#include "logpage/BvLogBackup.h"

#include <QFrame>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class BvDelTreeView;
class BvEquipmentModel;
class BvLocalLogsModel;
class BvRemoteLogObj;
class QAction;
class QComboBox;
class BvDateTimeEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QTreeView;
class bvTreeModelProxy;

class BvLogPage : public QFrame
{
    Q_OBJECT
public:
    // The registry gives the device tab its devices (none without it).
    explicit BvLogPage(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr);
    ~BvLogPage() override;

    // The device's own sub-type keys of a main-type index (0 all … 7 intelligent), "All" first.
    static QStringList getRemoteSubType(int mainTypeIndex);

    // Where refusals go: the message toast unless replaced (tests).
    static std::function<void(int textId)> &toastSeam();
    // The file the backup goes to: a save dialog unless replaced (tests); empty: none chosen.
    // Its extension chooses the format (.csv, else .xlsx).
    static std::function<QString(QWidget *parent)> &backupPathSeam();
    // What writes a backup on its thread: BvLogBackup::write unless replaced (tests).
    using BackupWriter = std::function<bool(const QString &path, const QVector<BvLogRow> &rows, bool useGroup)>;
    static BackupWriter &backupWriterSeam();
    // How long a search may wait for its answer (30 s; tests shorten it).
    static int &waitMs();
    // The backup to open: an open dialog unless replaced (tests); empty: none chosen.
    static std::function<QString(QWidget *parent)> &openPathSeam();

    BvLocalLogsModel *logModel() const { return m_model; }
    BvRemoteLogObj *remoteLog() const { return m_remote; }
    int currentPage() const { return m_page; }
    bool searching() const { return m_searching; }
    QWidget *waitingDialog() const { return m_wait; }
    // Where the last refused opening stopped (reason 0: none).
    BvLogBackup::ReadFault lastOpenFault() const { return m_lastOpenFault; }
    // A backup is being written or opened.
    bool backingUp() const { return m_backingUp; }

public slots:
    void searchBtnOnClicked();
    void backupBtnOnClicked();
    // Reads a backup into the table, read only: nothing enters the log tables. The file is read
    // on the page's thread; the table changes when it is read whole.
    void openBtnOnClicked();
    void logTypeCurrentIndexChangedRes(int index);
    void subTypeCurrentIndexChangedRes(int index);
    void firstPage();
    void prevPage();
    void nextPage();
    void lastPage();
    // Return on the page (from its page field): that page, or message 195 for a text that is no
    // page of the answer.
    void typedPage();
    void stopWaitForDialg();
    void InitRemoteLogDevList();
    // The group tree shows the nodes whose names hold the filter field's text, all expanded.
    void SearchFilter();
    // A click on a tab of the source tabs (0 local, 1 device logs), also on the current one.
    void tabBarClicked(int index);
    // The side tabs' pictures: the current one highlighted.
    void setTabIcons(bool device);

protected:
    void customEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPage(int page);
    void startWait();
    void sizeColumns();
    void updatePaging();
    void fillUsers();
    void fillSubTypes(int kind);
    void fillMainTypes(bool device);
    bool deviceTab() const;
    void searchDevice(int mainIndex);
    void deviceRemoved(quint64 id);
    void showAnswer(QVector<BvLogRow> rows);
    static void toast(int textId, const QString &text = QString());
    void backupDone(bool ok, const QString &path);
    void openDone(bool ok, QVector<BvLogRow> rows, const BvLogBackup::ReadFault &fault);
    void setBusy(bool busy);

public:
    QLabel *m_pLabUser = nullptr;
    QLabel *m_pLabSubType = nullptr;
    QLabel *m_pLabChannelName = nullptr;
    QLineEdit *m_LineChannelName = nullptr;
    QLineEdit *m_FilterEdit = nullptr;  // name filter of the group tree
    QAction *m_pFilterAction = nullptr;
    QTabWidget *m_pTabWidget = nullptr;  // 0 local logs (the two trees), 1 device logs
    QListWidget *m_pListDev = nullptr;
    QComboBox *m_pComUser = nullptr;
    QComboBox *m_pComMainType = nullptr;
    QComboBox *m_pComSubType = nullptr;
    BvDateTimeEdit *m_pDateStart = nullptr;
    BvDateTimeEdit *m_pDateEnd = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnBackup = nullptr;
    QPushButton *m_pBtnOpen = nullptr;
    QTabWidget *m_pSourceTabs = nullptr;  // 0 channels of the tree, 1 channels of deleted devices
    QTreeView *m_pTreeGrp = nullptr;
    BvDelTreeView *m_pTreeDelGrp = nullptr;
    QTableView *m_pTableLog = nullptr;
    QLabel *m_pLabItems = nullptr;
    QLabel *m_pLabPages = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QToolButton *m_pBtnFrist = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;

private:
    BvLocalLogsModel *m_model = nullptr;
    bvTreeModelProxy *m_proxy = nullptr;
    QTimer *m_waitTimer = nullptr;
    BvEquipmentModel *m_registry = nullptr;
    BvRemoteLogObj *m_remote = nullptr;
    quint64 m_removing = 0;
    std::thread m_backup;  // writes a backup from its own copy of the rows, or reads one
    std::shared_ptr<std::atomic<bool>> m_backupDone;  // set by m_backup past its last step
    bool m_backingUp = false;
    BvLogBackup::ReadFault m_lastOpenFault;  // the device being deleted, left out of the device list
    int m_page = 1;
    bool m_answered = false;  // an answer (or an opened backup) has been shown
    bool m_searching = false;
    QPointer<QWidget> m_wait;  // the waiting picture of a running search
};
