#pragma once
// Page 10, local recording: two tabs, the record manager and the strategy editor, over the
// local recording service. The page never waits for the recorder or the disk check: it reads
// their copies (status, save directory) and hands changes over as commands.
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecordpage/localrecordscheduleWidget.h"

#include <QWidget>

#include <functional>

class BvEquipmentHeadView;
class BvLocalRecordService;
class bvLocalRecDiskModel;
class bvlocaldiskdelegate;
class LocalRecDelegate;
class LocalRecOperatModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;

class bvLocalRecManger : public QWidget
{
    Q_OBJECT
public:
    bvLocalRecManger(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent = nullptr);

    void reloadSavePaths();
    bool isConfigLocalChn() const;
    void OpenOrCloseAllRecordChn(bool open);
    LocalRecOperatModel *recordModel() const { return m_recModel; }
    QTableView *recordTable() const { return m_records; }
    // The line over an empty channel list that says how channels get into it.
    QLabel *emptyHint() const { return m_emptyHint; }
    BvEquipmentHeadView *recordHeader() const { return m_recHeader; }
    // The overwrite choices, shared with the save-path dialog.
    static void fillPolicies(QComboBox *box);
    QTableView *diskTable() const { return m_disks; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *stopButton() const { return m_stop; }
    bvlocaldiskdelegate *diskDelegate() const { return m_diskDelegate; }

public slots:
    // The policy, then the save paths of the save-path table (text 1121 when refused, 1122).
    void SaveDiskChange();
    void ModifyVideoPath(int Row);
    void OnStartCheckedRecord();
    void OnStopCheckedRecord();
    void addSavePath(const QString &dir);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    BvLocalRecordService *m_service;
    LocalRecChannelSource m_channels;
    QComboBox *m_overwrite = nullptr;
    bvLocalRecDiskModel *m_diskModel = nullptr;
    bvlocaldiskdelegate *m_diskDelegate = nullptr;
    QTableView *m_disks = nullptr;
    QTableView *m_records = nullptr;
    LocalRecOperatModel *m_recModel = nullptr;
    BvEquipmentHeadView *m_recHeader = nullptr;
    LocalRecDelegate *m_recDelegate = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QLabel *m_emptyHint = nullptr;
    void showEmptyHint();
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
