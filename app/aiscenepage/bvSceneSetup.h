#pragma once
// The set-up page of the counting scenario: the advertising settings (switch, keep aspect
// ratio, dwell time, the image manager), the channel table and the group table read from the
// device's Range and Get replies, Refresh and Apply. The host sends Range and Get and hands the
// replies over; the page sends only Set (request 117), with every channel and group it read and
// only the keys it keeps. The tables' models hold the copies that edits change and Apply sends.
#include "aiscenepage/bvSceneSetupReplies.h"
#include "devices/DeviceIteminfo.h"
#include <QJsonObject>
#include <QModelIndex>
#include <QMap>
#include <QPointer>
#include <QWidget>

class BvEquipmentModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class bvSceneChannelDelegate;
class bvSceneChannelModel;
class bvSceneGroupDelegate;
class bvSceneGroupModel;
class bvScenePopupWidget;
class sceneChannelHeaderView;
class sceneGroupHeaderView;

class bvSceneSetup : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSetIndex = 117;
    static constexpr int kTimeoutSec = 20;
    // What a Range or Get reply may list, per part.
    static constexpr int kMaxEntries = scene_setup::kMaxEntries;

    // part ("channel", "group") -> name -> the entry (range objects, or the stored keys).
    using ConfigMap = scene_setup::ConfigMap;

    explicit bvSceneSetup(QWidget *parent = nullptr);
    ~bvSceneSetup() override;

    void clearData();
    void setCurDevice(DeviceIteminfo *device);
    // The registry the cross-count rule dialog watches, so its stream stops with a deleted device.
    void setRegistry(BvEquipmentModel *registry);
    void analysisRange(QJsonObject reply);
    void analysisValue(QJsonObject reply);
    void updateInterface();
    // Opens the tables' persistent editors (switches, spin boxes, time editors, type lists).
    void paintEditor();

    // The Set body as Apply builds it; false (and text 484 shown) when a group's time window
    // runs backwards.
    bool buildSetBody(QJsonObject &body) const;
    // Start later than end, with an unparsable text earlier than every valid time.
    static bool windowBackwards(const QString &start, const QString &end);

    bvScenePopupWidget *popup() const { return m_pPopupWidget; }

    QCheckBox *advertisingSwitch() const { return m_chkADvertiseMode; }
    QCheckBox *keepAspectRatio() const { return m_chkKeepAspectRatic; }
    QSpinBox *dwellTime() const { return m_sboxTime; }
    QPushButton *imageButton() const { return m_btnImage; }
    QPushButton *applyButton() const { return m_btnApply; }
    QPushButton *refreshButton() const { return m_btnRefresh; }
    bvSceneChannelModel *channelModel() const { return m_channelModel; }
    bvSceneGroupModel *groupModel() const { return m_groupModel; }
    QTableView *channelTable() const { return m_tableViewChannel; }
    QTableView *groupTable() const { return m_tableViewGroup; }
    bvSceneChannelDelegate *channelDelegate() const { return m_channelDelegate; }
    bvSceneGroupDelegate *groupDelegate() const { return m_groupDelegate; }
    sceneChannelHeaderView *channelHeader() const { return m_channelHeader; }
    sceneGroupHeaderView *groupHeader() const { return m_groupHeader; }
    const ConfigMap &values() const { return m_valueMap; }
    bool adSwitch() const { return m_bAdSwitch; }
    bool displayMode() const { return m_bDisplayMode; }
    int seqTime() const { return m_nSeqTime; }

signals:
    void getParamConfig();
    void imageConfigChange(bool adSwitch, bool noKeepRatio, int seconds);
    void getImageSig(QWidget *widget);
    void addImageSig(QString name, QString data, QWidget *widget);
    void deleteImageSig(QStringList names, QWidget *widget);

public slots:
    void configChangeSlot();
    void imageBtnClicked();
    void saveCCSetup();
    // The check list of the channels a group may hold (group: its row).
    void setPopupWidgetData(int group);
    // The per-row dialogs: the channel's cross-count rule, and the alarm linkage of a channel
    // or a group, whose values are written back into the row when the dialog ends.
    void channelCCSetupSlot(int ch);
    void channelCCAlarmSlot(int ch);
    void groupAlarmSetupSlot(int group);

private:
    void buildForm();
    void init();
    void createConnect();
    void openAlarmLinkage(const QModelIndex &index, int titleText);

    QPointer<DeviceIteminfo> m_pCurDevice;
    QPointer<BvEquipmentModel> m_registry;
    bool m_bAdSwitch = false;
    bool m_bDisplayMode = false;
    int m_nSeqTime = -1;
    ConfigMap m_rangeMap;
    ConfigMap m_valueMap;
    bvScenePopupWidget *m_pPopupWidget = nullptr;

    QCheckBox *m_chkADvertiseMode = nullptr;
    QCheckBox *m_chkKeepAspectRatic = nullptr;
    QSpinBox *m_sboxTime = nullptr;
    QPushButton *m_btnImage = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnApply = nullptr;
    QTableView *m_tableViewChannel = nullptr;
    QTableView *m_tableViewGroup = nullptr;
    bvSceneChannelModel *m_channelModel = nullptr;
    bvSceneGroupModel *m_groupModel = nullptr;
    bvSceneChannelDelegate *m_channelDelegate = nullptr;
    bvSceneGroupDelegate *m_groupDelegate = nullptr;
    sceneChannelHeaderView *m_channelHeader = nullptr;
    sceneGroupHeaderView *m_groupHeader = nullptr;
};
