#pragma once
// The log page: the local logs of this client and the logs of deleted devices, searched by
// kind, sub type, user, channels and time, and shown in pages of 30 rows. A search answers
// through the delivery road; a page closed first gets nothing.
#include <QFrame>

#include <functional>

class BvDelTreeView;
class BvLocalLogsModel;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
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
    explicit BvLogPage(QWidget *parent = nullptr);

    // Where refusals go: the message toast unless replaced (tests).
    static std::function<void(int textId)> &toastSeam();
    // The file the backup goes to: a save dialog unless replaced (tests); empty: none chosen.
    static std::function<QString(QWidget *parent)> &backupPathSeam();

    BvLocalLogsModel *logModel() const { return m_model; }
    int currentPage() const { return m_page; }
    bool searching() const { return m_searching; }

public slots:
    void searchBtnOnClicked();
    void backupBtnOnClicked();
    void logTypeCurrentIndexChangedRes(int index);
    void subTypeCurrentIndexChangedRes(int index);
    void firstPage();
    void prevPage();
    void nextPage();
    void lastPage();
    void stopWaitForDialg();

protected:
    void customEvent(QEvent *event) override;

private:
    void showPage(int page);
    void sizeColumns();
    void updatePaging();
    void fillUsers();
    void fillSubTypes(int kind);
    static void toast(int textId);

public:
    QComboBox *m_pComUser = nullptr;
    QComboBox *m_pComMainType = nullptr;
    QComboBox *m_pComSubType = nullptr;
    QDateTimeEdit *m_pDateStart = nullptr;
    QDateTimeEdit *m_pDateEnd = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QPushButton *m_pBtnBackup = nullptr;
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
    int m_page = 1;
    bool m_searching = false;
};
