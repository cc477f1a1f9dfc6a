#pragma once
// The AI alarm tab: the AI-capable recorders in a list, one button per AI alarm function the
// chosen device offers, and one of three pages at a time: the face-group alarm table (face
// recognition), the linkage section shared by the face attribute alarm and the eight detection
// functions, and the face attendance rules. Every exchange goes over the device's HTTP API under
// request codes 9 to 40 (a read is Range then Get, a write one Set of every channel) inside a
// modal waiting dialog of at most 90 s, so a call that sends returns after the whole exchange.
// The copy to devices reads everything from one device and writes it to each target in turn.
#include "aialarm/AiAlarmRecords.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class BvAlarmConfigBtn;
class BvEquipmentModel;
class BvFaceDevBtn;
class BvXPComboBox;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QTableView;
class QTimeEdit;
class bvTreeModel;
class bvalarmFDdelegate;
class bvalarmFDmodel;

class bvAlarmWidget : public QWidget
{
    Q_OBJECT
public:
    // Function index (m_curType): the button, the page and the request codes follow from it.
    enum Function {
        FaceDetection,
        AttrDetection,
        HVDetection,
        PID,
        LCD,
        CrossCounting,
        FaceAttendance,
        CD,
        QD,
        LPD,
        RSD,
        kFunctions
    };
    static constexpr int kWaitGuardMs = 90000;
    static constexpr int kRequestTimeoutSec = 20;

    using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
    explicit bvAlarmWidget(QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr, bvTreeModel *tree = nullptr,
                           DeviceSource devices = nullptr);
    ~bvAlarmWidget() override;

    // Request code -> device path; empty outside 9..40.
    static QString requestPath(int code);
    // The body of a request code as it would be sent now.
    QJsonObject requestBody(int code) const;

    // What the tab shows and holds, for its window and its tests.
    QListWidget *deviceList() const { return m_pListGroup; }
    QPushButton *copyButton() const { return m_pBtnCopyDev; }
    BvFaceDevBtn *functionButton(int f) const { return m_funcBtns[f]; }
    QStackedWidget *stack() const { return m_stack; }
    int currentType() const { return m_curType; }
    QString currentChannel() const { return m_curChannel; }
    DeviceIteminfo *currentDevice() const { return m_curDev; }
    bool isWaiting() const { return m_waitDlg != nullptr; }
    bool isCopying() const { return m_bCopying; }
    const aialarm::RangeMap &rangeMap(int f) const;
    const aialarm::ValueMap &valueMap(int f) const;
    const aialarm::GroupRows &faceGroups() const { return m_fdGroupValue; }
    const QMap<QString, QVariant> &attendance() const { return m_faValue; }
    const QList<int> &requestQueue() const { return m_reqQueue; }
    // The linkage section's controls.
    BvXPComboBox *channelBox() const { return m_pComboxChannel; }
    BvXPComboBox *comboFor(const QString &key) const;
    BvAlarmConfigBtn *switchFor(const QString &key) const;
    QList<QPushButton *> recordButtons() const { return m_recordChnBtns.keys(); }
    QCheckBox *recordAllBox() const { return m_pCboxAll; }
    QLabel *hintLabel() const { return m_pLaResHint; }
    // The linkage rows' spacers: the channel row, the four combo rows, the record-channel row's
    // two, then the hint row.
    QList<QSpacerItem *> rowSpacers() const;
    QPushButton *sharedSave() const { return m_pBtnSharedSave; }
    QPushButton *sharedRefresh() const { return m_pBtnSharedRefresh; }
    QPushButton *sharedCopy() const { return m_pBtnSharedCopy; }
    QPushButton *sharedAlarmOut() const { return m_pBtnSharedAlarmOut; }
    // The face-group page.
    QTableView *faceTable() const { return m_FDtabelView; }
    bvalarmFDmodel *faceModel() const { return m_pFDModel; }
    bvalarmFDdelegate *faceDelegate() const { return m_pFDDelegate; }
    QPushButton *faceSave() const { return m_pBtnFDSave; }
    QPushButton *faceRefresh() const { return m_pBtnFDRefresh; }
    QLabel *noPermissionLabel() const { return m_pLaNopermission; }
    // The attendance page.
    BvAlarmConfigBtn *attendanceSwitch() const { return m_pBtnEnable; }
    BvXPComboBox *modeBox() const { return m_pComBoxMode; }
    BvXPComboBox *subModeBox() const { return m_pComBoxSubMode; }
    QTimeEdit *onWorkEdit() const { return m_pTeditOnWork; }
    QList<QCheckBox *> attendanceBoxes(const QString &key) const;  // "working_days", "channel", "group"
    QCheckBox *attendanceAllBox(const QString &key) const;
    QPushButton *attendanceSave() const { return m_pBtnFASave; }
    QLabel *attendanceHint() const { return m_pLaFAResHint; }
    // What the copy dialog hands over, for tests that drive the copy without the dialog.
    void copyTo(const QString &source, const QStringList &targets) { startCopy(source, targets); }
    // The dialogs of the section run through here; a test sets it to answer them.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner run) { m_runDialog = std::move(run); }

public slots:
    void stopWaitDialog();
    void updataDevLogin();
    void OnFaceDetectionChick();
    void OnAttrDetectionChick();
    void OnPIDChick();
    void OnLCDChick();
    void OnCrossCountingChick();
    void OnHVDetectionChick();
    void OnFaceAttendanceChick();
    void OnCDChick();
    void OnQDChick();
    void OnLPDChick();
    void OnRSDChick();
    void currentChannelChange(const QString &curChannel);
    void currentModeChange(const QString &curMode);
    void currentSubModeChange(const QString &subMode);
    void OnSharedRefreshChick();
    void OnSharedAlarmOutChick();
    void OnSharedCopyChick();
    void OnSharedSaveChick();
    void OnCheckBoxAllChick(int state);
    void OnCBoxAllDaysChick(int state);
    void OnCBoxAllChannelChick(int state);
    void OnCBoxAllGroupChick(int state);
    void setFAWidgetStatus(bool status);
    void OnSingleClicked(QListWidgetItem *item);
    void HttpRespSlot(int type, QJsonObject data, int res);
    void copyDevToDevs();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void buildFacePage();
    void buildSharedPage();
    void buildAttendancePage();
    void init();
    void createConnect();
    void buildDeviceList(bool update);
    void attachDevice(DeviceIteminfo *device);
    DeviceIteminfo *deviceById(quint64 id) const;
    QList<DeviceIteminfo *> allDevices() const;
    void chooseFunction(int type);
    void AnalyzeAlarmConfig();
    void showAlarmConfigBtn(const QJsonArray &pages);
    void changeBtnState();
    void hideWidget();
    int runDialog(QWidget *content, const QString &title);

    // Requests.
    bool sendHttpReq(int code);
    void startWaitDialog();
    void refreshTimeOut();
    QJsonObject getJsonObject(int kind) const;
    aialarm::RangeMap *rangeOf(int f);
    aialarm::ValueMap *valuesOf(int f);

    // The linkage section.
    void updateSharedInterface(int index, const QString &channel);
    void saveChannelConfig(int index, const QString &channel);
    void buildRecordButtons(const QStringList &names, const QStringList &selected);
    void recordToggled(bool on);
    void showRow(QWidget *label, QWidget *control, QSpacerItem *spacer = nullptr);
    void openRowSpacer(QSpacerItem *spacer);
    void showHintRow(int text);

    // The face groups.
    void updateInterfacedetection(int kind);
    void paintEditor(int last);

    // The attendance section.
    void updateFAInterface();
    void saveFAConfig();
    void clearAttendanceBoxes();
    void clearAttendancePage();
    void attendanceBoxToggled(const QString &key, int state);
    void checkAllAttendance(const QString &key, int state);
    int attendanceChoices(const QString &key) const;

    // The copy to devices.
    void startCopy(const QString &source, const QStringList &targets);
    void getNextHttp();
    void copyDevRes(bool ok);

    BvEquipmentModel *m_registry = nullptr;
    DeviceSource m_devices;
    bvTreeModel *m_tree = nullptr;
    DialogRunner m_runDialog;

    // Form.
    QListWidget *m_pListGroup = nullptr;
    QPushButton *m_pBtnCopyDev = nullptr;
    QGridLayout *m_buttonGrid = nullptr;
    BvFaceDevBtn *m_funcBtns[kFunctions] = {};
    BvFaceDevBtn *m_pBtnSOD = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_FDwidget = nullptr;
    QLabel *m_pLaNopermission = nullptr;
    QTableView *m_FDtabelView = nullptr;
    QPushButton *m_pBtnFDSave = nullptr, *m_pBtnFDRefresh = nullptr;
    QLabel *m_pLaChannel = nullptr;
    BvXPComboBox *m_pComboxChannel = nullptr;
    QMap<QString, QLabel *> m_rowLabels;              // linkage key -> its label
    QMap<QString, BvXPComboBox *> m_rowCombos;        // the four combo keys
    QMap<QString, BvAlarmConfigBtn *> m_rowSwitches;  // the eight switch keys
    QLabel *m_pLaRecordChannel = nullptr;
    QCheckBox *m_pCboxAll = nullptr;
    QGridLayout *m_BtnLayout = nullptr;
    QLabel *m_pLaResHint = nullptr;
    QSpacerItem *m_channelSpacer = nullptr;
    QMap<QString, QSpacerItem *> m_comboSpacers;  // the four combo keys
    QSpacerItem *m_recordSpacers[2] = {};
    QSpacerItem *m_hintSpacer = nullptr;
    QPushButton *m_pBtnSharedSave = nullptr, *m_pBtnSharedCopy = nullptr, *m_pBtnSharedRefresh = nullptr,
                *m_pBtnSharedAlarmOut = nullptr;
    QWidget *scrollArea_FA = nullptr;
    QLabel *m_pLaEnable = nullptr, *m_pLaEmailTime = nullptr, *m_pLaOnWork = nullptr, *m_pLaOffWork = nullptr,
           *m_pLaMode = nullptr, *m_pLaWorkingDays = nullptr, *m_pLaFAChannel = nullptr, *m_pLaGroup = nullptr;
    BvAlarmConfigBtn *m_pBtnEnable = nullptr;
    QTimeEdit *m_pTeditSendEmail = nullptr, *m_pTeditOnWork = nullptr, *m_pTeditOffWork = nullptr;
    BvXPComboBox *m_pComBoxMode = nullptr, *m_pComBoxSubMode = nullptr;
    QCheckBox *m_pCboxAllDays = nullptr, *m_pCboxAllChannel = nullptr, *m_pCboxAllGroup = nullptr;
    QHBoxLayout *m_DaysLayout = nullptr, *m_GroupLayout = nullptr;
    QGridLayout *m_ChannelLayout = nullptr;
    QLabel *m_pLaFAResHint = nullptr;
    QPushButton *m_pBtnFASave = nullptr, *m_pBtnFARefresh = nullptr;

    // State.
    QMap<QPushButton *, QString> m_recordChnBtns;
    QMap<QString, QString> m_weekDays;
    bool m_bCopying = false;
    bool m_bRefreshing = false;
    bool m_bSaving = false;
    int m_fdAreaHeight = 0;
    int m_recordChnChecked = 0;
    int m_faDaysChecked = 0, m_faChnChecked = 0, m_faGroupChecked = 0;
    int m_curType = -1;
    QString m_curChannel;
    quint64 m_copySourceId = 0;  // device ID of the row the copy dialog was opened on
    QList<quint64> m_copyDevIds;  // 0 for a ticked row that is offline
    QStringList m_copyDevNames;   // the rows' names, beside their IDs
    QString m_copyTarget;         // the target being written
    bvalarmFDdelegate *m_pFDDelegate = nullptr;
    bvalarmFDmodel *m_pFDModel = nullptr;
    aialarm::RangeMap m_ranges[kFunctions];
    aialarm::ValueMap m_values[kFunctions];
    QMap<QString, QJsonObject> m_faRange;
    QMap<QString, QVariant> m_faValue;
    aialarm::GroupRows m_fdGroupValue;
    QList<QCheckBox *> m_faDayBoxes, m_faChannelBoxes, m_faGroupBoxes;  // in creation order
    QPointer<DeviceIteminfo> m_curDev;
    QPointer<DeviceIteminfo> m_restoreDev;
    QMetaObject::Connection m_replies;
    QList<int> m_reqQueue;
    QPointer<WaitingDialog> m_waitDlg;
    QTimer *m_waitTimer = nullptr;
};
