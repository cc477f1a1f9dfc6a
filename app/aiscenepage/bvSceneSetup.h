#pragma once
// The set-up page of the counting scenario: the advertising settings (switch, keep aspect
// ratio, dwell time, the image manager), the channel table and the group table read from the
// device's Range and Get replies, Refresh and Apply. The host sends Range and Get and hands the
// replies over; the page sends only Set (request 117), with every channel and group it read and
// only the keys it keeps.
#include "devices/DeviceIteminfo.h"
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class bvScenePopupWidget;

class bvSceneSetup : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSetIndex = 117;
    static constexpr int kTimeoutSec = 20;
    // What a Range or Get reply may list, per part.
    static constexpr int kMaxEntries = 256;

    // part ("channel", "group") -> name -> the entry (range objects, or the stored keys).
    using ConfigMap = QMap<QString, QMap<QString, QJsonObject>>;

    explicit bvSceneSetup(QWidget *parent = nullptr);
    ~bvSceneSetup() override;

    void clearData();
    void setCurDevice(DeviceIteminfo *device);
    void analysisRange(QJsonObject reply);
    void analysisValue(QJsonObject reply);
    void updateInterface();

    // The Set body as Apply builds it; false (and text 484 shown) when a group's time window
    // runs backwards.
    bool buildSetBody(QJsonObject &body) const;
    // Start later than end, with an unparsable text earlier than every valid time.
    static bool windowBackwards(const QString &start, const QString &end);

    // The cross-count rule and alarm linkage dialogs of a row are opened by these two (the lead
    // wires them to the rule page and the alarm controls of their modules).
    void openCrossCountRule(int channelRow);
    void openAlarmLinkage(bool group, int row);

    // The check list of the channels a group may hold (group: its row), and its answer.
    void setPopupWidgetData(int group);
    void setGroupChannel(const QString &group, const QString &shownName, int checkState);
    bvScenePopupWidget *popup() const { return m_pPopupWidget; }

    QCheckBox *advertisingSwitch() const { return m_chkADvertiseMode; }
    QCheckBox *keepAspectRatio() const { return m_chkKeepAspectRatic; }
    QSpinBox *dwellTime() const { return m_sboxTime; }
    QPushButton *imageButton() const { return m_btnImage; }
    QPushButton *applyButton() const { return m_btnApply; }
    QPushButton *refreshButton() const { return m_btnRefresh; }
    QStandardItemModel *channelModel() const { return m_channelModel; }
    QStandardItemModel *groupModel() const { return m_groupModel; }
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

private:
    void buildForm();
    void fillTables();
    void itemEdited(QStandardItem *item);
    static QJsonObject keep(const QJsonObject &entry, bool group);

    QPointer<DeviceIteminfo> m_pCurDevice;
    bool m_bAdSwitch = false;
    bool m_bDisplayMode = false;
    int m_nSeqTime = -1;
    ConfigMap m_rangeMap;
    ConfigMap m_valueMap;
    // The tables' copies, which edits change and Apply sends.
    ConfigMap m_edited;
    bool m_filling = false;
    bvScenePopupWidget *m_pPopupWidget = nullptr;

    QCheckBox *m_chkADvertiseMode = nullptr;
    QCheckBox *m_chkKeepAspectRatic = nullptr;
    QSpinBox *m_sboxTime = nullptr;
    QPushButton *m_btnImage = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnApply = nullptr;
    QTableView *m_tableViewChannel = nullptr;
    QTableView *m_tableViewGroup = nullptr;
    QStandardItemModel *m_channelModel = nullptr;
    QStandardItemModel *m_groupModel = nullptr;
};
