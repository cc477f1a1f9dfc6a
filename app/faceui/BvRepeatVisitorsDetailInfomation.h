#pragma once
// The detail dialog of one repeat visitor: its representative snapped face (channel, times, snap
// id, score, allow/deny, face and scene), and for a visitor the device matched to its face
// library the person's data, picture and extra faces, with an edit page saved back to the device;
// a stranger can be put into one of the device's face groups with the snapped face as picture.
//
// Requests go to the visitor's device (held by pointer that drops with the device) over its face
// client; answers come on its RepeatVisitor_rsp, told apart by the whole MsgId. While a save or
// an add is under way the dialog is busy (its save button off) for 60 s at most; the GUI thread
// never waits in a nested loop. Names, phone numbers and pictures are never logged.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <functional>

struct BvRepeatVisitorsObj;
class BvFaceDevBtn;
class BvFacePicWidget;
class BvRepeatSelSnapedFacePicDialog;
class BvRepeatVisitorsAddGroupDialog;
class DeviceIteminfo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class bvPicSelwidget;

class BvRepeatVisitorsDetailInfomation : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 60000;
    static constexpr int kRequestIndex = 100;

    explicit BvRepeatVisitorsDetailInfomation(QWidget *parent = nullptr);
    ~BvRepeatVisitorsDetailInfomation() override;

    void updateInfo(BvRepeatVisitorsObj *visitor, DeviceIteminfo *device, bool matched);
    // The group dialog is run through this (tests replace it): the frame's result.
    static std::function<int(BvRepeatVisitorsAddGroupDialog *)> &groupDialogRunner();
    // Where a new head picture comes from (AddOptionDialog's choice), the local files chosen, and
    // the snapped-face picker's run (its frame's result); tests replace them.
    static std::function<int()> &headSourceSeam();
    static std::function<QStringList()> &localFilesSeam();
    static std::function<int(BvRepeatSelSnapedFacePicDialog *)> &pickerRunner();
    // The largest local picture file taken as a head picture.
    static constexpr qint64 kMaxPictureFile = 6 * 1024 * 1024;

    bool m_bMatched = false;

    // State (tests).
    bool isBusy() const { return m_bBusy; }
    int saveMode() const { return m_nSaveMode; }
    qint64 groupId() const { return m_nGroupId; }
    const QList<QJsonObject> &extraFaces() const { return m_ExtraFaces; }
    QStackedWidget *pages() const { return m_StackDetailAndEdit; }
    QStackedWidget *matchedOrStranger() const { return m_StackMatchedAndSnaped; }
    QString fieldText(const char *objectName) const;
    void setFieldText(const char *objectName, const QString &text);

signals:
    void SaveFinshed(BvRepeatVisitorsObj *visitor);

public slots:
    void closeDialogSlot();
    void stopWaitForDialg();
    void OnBtnSaveClick();
    void OnDetailPageClick();
    void OnEditPageClick();
    void OnAddPinFinish();
    void OnDelPicFinish();
    void OnBtnModifyStrangerClick();
    void OnBtnChangeHeadClick();
    void On_Req_Failed_Slot();
    void RepeatVisitor_rspSlot(QJsonObject obj);

private:
    int formHeight(int wanted) const;
    void buildForm();
    void init();
    void CreateConnect();
    QLineEdit *line(QWidget *parent, const char *name, bool readOnly);
    void setSnapedFaceInfo(const QJsonObject &snap);
    void setMatchedFaceInfo(const QJsonObject &face);
    void getExtraFaces();
    void redrawStrips();
    QJsonObject editedFace() const;
    void OnAddFaceReq();
    void selPicByLocal(QList<QJsonObject> &out);
    bool selPicByDevCapture(QList<QJsonObject> &out);
    bool send(const QString &path, const char *msgType, const char *msgId, const QJsonObject &fields);
    void startWaitForDialg();
    void parseRepeatDetailObj_GetExtraFaces(const QJsonObject &data);
    void parseRepeatDetailObj_ModifyFaces(const QJsonObject &data);
    void parseRepeatDetailObj_AddFaces(const QJsonObject &data);
    static int firstResult(const QJsonObject &data);

    qint64 m_nGroupId = -1;
    int m_nSaveMode = -1;
    QTimer *m_pWaitTimer = nullptr;
    bool m_bBusy = false;
    QPointer<QWidget> m_pWaitDlg;  // the busy indicator shown while a save or add is under way
    QJsonObject m_MatchedFace;
    QJsonObject m_SnapedFace;
    QList<QJsonObject> m_ExtraFaces;
    QPointer<DeviceIteminfo> m_pDevice;
    BvRepeatVisitorsObj *m_pVisitor = nullptr;

    BvFaceDevBtn *m_DetailPage = nullptr;
    BvFaceDevBtn *m_EditPage = nullptr;
    QStackedWidget *m_StackDetailAndEdit = nullptr;
    QStackedWidget *m_StackMatchedAndSnaped = nullptr;
    BvFacePicWidget *m_PicSnaped = nullptr;
    BvFacePicWidget *m_PicSnapedBody = nullptr;
    BvFacePicWidget *m_PicMatched = nullptr;
    BvFacePicWidget *m_PicSnapedStrangerPage = nullptr;
    BvFacePicWidget *m_PicSnapedBodyStrangerPage = nullptr;
    BvFacePicWidget *m_PicWidEditPage = nullptr;
    bvPicSelwidget *m_AddPic = nullptr;
    bvPicSelwidget *m_pAddPicEditPage = nullptr;
    QComboBox *m_pComboSexEditPage = nullptr;
    QPushButton *m_pBtnModifyStrangerPage = nullptr;
    QPushButton *m_pBtnChangeHead = nullptr;
    QPushButton *m_pBtnSaveEditPage = nullptr;
};
