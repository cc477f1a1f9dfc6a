#pragma once
// Page 10, local recording: two tabs, the record manager and the strategy editor, over the
// local recording service. The page never waits for the recorder or the disk check: it reads
// their copies (status, save directory) and hands changes over as commands.
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecordpage/localrecordscheduleWidget.h"

#include <QWidget>

#include <functional>

class BvLocalRecordService;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

class bvLocalRecManger : public QWidget
{
    Q_OBJECT
public:
    bvLocalRecManger(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent = nullptr);

    void reloadChannels();
    void reloadSavePaths();
    bool isConfigLocalChn() const;
    void OpenOrCloseAllRecordChn(bool open);
    // Status text of a recording status code.
    static QString statusText(int code);
    // Shared with the save-path dialog, whose table has the same columns (check, path, total,
    // free, reserve in GiB): the overwrite choices, one row, and the save of the table's paths
    // with the policy (false, with its toast, when refused).
    static void fillPolicies(QComboBox *box);
    static void setDiskRow(QTableWidget *disks, int row, const QString &dir, bool checked, qint64 reserveMiB);
    static bool saveDiskTable(BvLocalRecordService *service, QTableWidget *disks, int policy);

public slots:
    void SaveDiskChange();
    void OnStartCheckedRecord();
    void OnStopCheckedRecord();
    void addSavePath(const QString &dir);

private:
    void refreshStatus();
    void refreshFreeSpace();
    QList<quint64> checkedChannels() const;

    BvLocalRecordService *m_service;
    LocalRecChannelSource m_channels;
    QComboBox *m_overwrite = nullptr;
    QTableWidget *m_disks = nullptr;
    QTableWidget *m_records = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QTimer *m_timer = nullptr;
    QList<LocalRecChannel> m_rows;
};

class bvLocalRecordSchedule : public QWidget
{
    Q_OBJECT
public:
    bvLocalRecordSchedule(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent = nullptr);

    bvLocalRecManger *manager() const { return m_manager; }
    localrecordscheduleWidget *editor() const { return m_editor; }
    QTabWidget *tabs() const { return m_tabs; }
    ~bvLocalRecordSchedule() override;
    // The hot key: every configured channel on when none records, else all off.
    void OpenOrCloseRecordSchedule();
    // The page while one is open, else null.
    static bvLocalRecordSchedule *openPage();
    // Asks for a save folder when none is in use (title text 1181); tests answer it themselves.
    static std::function<QString(QWidget *)> &pathPrompt();

protected:
    void showEvent(QShowEvent *e) override;

private:
    BvLocalRecordService *m_service;
    QTabWidget *m_tabs = nullptr;
    bvLocalRecManger *m_manager = nullptr;
    localrecordscheduleWidget *m_editor = nullptr;
};
