#pragma once
// The picker of face pictures stored on the AI devices: snapped faces of a device (by time range
// and channels) or the library faces of one of its face groups, one page of 30 tiles at a time;
// checked tiles gather in the strip below, and OK hands the strip's checked pictures over.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QVariant>

class BvSearchPicWidget;
#include "devices/DeviceIteminfo.h"
class FaceOperateObj;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class SelChannelWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeView;
class bvChannelData;
class bvTreeModel;
class bvTreeModelProxy;
class bvPicSelwidget;

class SelDevFacePicDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    // dev: the device whose snapped faces show first.
    SelDevFacePicDialog(DeviceIteminfo *dev, QWidget *parent = nullptr);
    ~SelDevFacePicDialog() override;

    static constexpr int kPageSize = 30;
    static constexpr int kWaitMs = 15000;

    // Appends the strip's checked pictures; flag is left as it is.
    void getSelPic(QList<QJsonObject> &list, bool &flag) const;
    // Asks for the page that begins at start of the current result; false without an entry.
    bool getPicForPageChange(int start);
    // The operator acting on a face entry of the tree (snapped faces or a face group).
    void doTreeItemClicked(bvChannelData *entry);
    void OnSearchSnappedFaces();
    void OnPageBtnClick();
    void OnPrevDayBtnClick() { stepPeriod(-1); }
    void OnNextDayBtnClick() { stepPeriod(1); }
    void goToPageInEdit();  // Return or Enter

    // Runs the picker in its frame (titled "Select Picture from Device"); the chosen pictures.
    static QList<QJsonObject> pick(DeviceIteminfo *dev);

    // For the page and the tests.
    bool isWaiting() const { return m_pWaitDlg != nullptr; }
    DeviceIteminfo *currentDevice() const { return m_pCurDev; }
    BvSearchPicWidget *grid() const { return m_pSearchPic; }
    bvPicSelwidget *strip() const { return m_facePicWidget; }
    SelChannelWidget *channels() const { return m_pSelChannel; }
    QPushButton *channelsButton() const { return m_pBtnChannels; }
    QDateTimeEdit *startEdit() const { return m_pDateStart; }
    QDateTimeEdit *endEdit() const { return m_pDateEnd; }
    QComboBox *periodCombo() const { return m_pComDay; }
    QLineEdit *pageEdit() const { return m_pEditPage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QToolButton *pageButton(int which) const;  // 0 first, 1 previous, 2 next, 3 last
    QPushButton *okButton() const { return m_pBtnOK; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }
    QCheckBox *stripSelectAll() const { return m_pChkSelAll; }
    QPushButton *searchButton() const { return m_pBtnSearch; }
    int currentStackPage() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void On_SelDevPicDialog_Req_Slot(QJsonObject reply);
    void On_Req_Failed_Slot();
    void stopWaitForDialg();

private:
    void Init();
    void CreateConnect();
    void InitGrpList(DeviceIteminfo *dev);
    void OnSearchGrpFaces(qint64 grpId);
    void stepPeriod(int direction);
    void updatePageCountRsp(int total);
    void askPageAndWait(int start);
    void startWaitForDialg();
    bool send(const char *type, const char *msgId, const char *path, QJsonObject members);
    void toast(int textId);
    void selPicObjSlot(int state, const QJsonObject &obj);
    void parseObj_SearchSnapedFaces(const QJsonObject &data);
    void parseObj_GetSnapedFaces(const QJsonObject &data);
    void parseObj_GetSnapedFacesById(const QJsonObject &data);
    void parseObj_SearchAddedFaces(const QJsonObject &data);
    void parseObj_GetAddedFaces(const QJsonObject &data);
    void parseObj_GetAddedFacesById(const QJsonObject &data);

    QPointer<DeviceIteminfo> m_pCurDev;
    QPointer<FaceOperateObj> m_curClient;
    // The device the channel pop-up lists (refilled only when the device changes).
    QPointer<DeviceIteminfo> m_channelsOf;
    // The entry acted on: copied, since the face branch of the tree may be rebuilt meanwhile.
    bool m_haveItem = false;
    bool m_itemSnapped = false;
    quint64 m_itemDeviceId = 0;
    qint64 m_itemGroupId = 0;

    bvTreeModel *m_model = nullptr;
    bvTreeModelProxy *m_pProxyModel = nullptr;
    QTreeView *m_faceTree = nullptr;
    QStackedWidget *m_pRightStack = nullptr;
    QLineEdit *m_pEditName = nullptr;
    QDateTimeEdit *m_pDateStart = nullptr;
    QDateTimeEdit *m_pDateEnd = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    QToolButton *m_pBtnPrevDay = nullptr;
    QToolButton *m_pBtnNextDay = nullptr;
    QComboBox *m_pComDay = nullptr;
    QPushButton *m_pBtnChannels = nullptr;
    SelChannelWidget *m_pSelChannel = nullptr;
    BvSearchPicWidget *m_pSearchPic = nullptr;
    QCheckBox *m_pChkAllEx = nullptr;
    QToolButton *m_pBtnFirst = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QCheckBox *m_pChkSelAll = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    bvPicSelwidget *m_facePicWidget = nullptr;

    QPointer<QWidget> m_pWaitDlg;
    QTimer *m_pWaitTimer = nullptr;
    int m_nPageCount = 0;
    int m_nCurPage = 0;
    QList<QVariant> m_listSnapUUIds;
    QList<QJsonObject> m_listSnapPagePics;
    QList<qint64> m_listGrpFaceIds;
    QList<QJsonObject> m_listGrpPagePics;
};
