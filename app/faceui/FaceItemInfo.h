#pragma once
// The person dialog of a device face library, seen from a face alarm, in four modes:
//   0 modify the registered person of a matched face (its details read from the device),
//   1 add the snapped face as a new person of a chosen group,
//   2 details of a face alarm (matched or not), with Modify and Add To for the next step,
//   3 details of an object alarm.
// Its opener frames it and runs it; it ends with 1 after the device accepted an add or a
// modification. Requests go over the device's HTTP API when it has one and its HTTP client, else
// over its session (FaceOperateObj::personRoad; index 108, MsgIds "FaceItemInfo_..."),
// and the dialog takes only the answers to requests it has out, so a dialog that opened another
// is not closed by the other's answer. Nothing personal is logged.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>

class BvComparePicWidget;
class BvFacePicWidget;
class QScrollArea;
class BvXPComboBox;
class DeviceIteminfo;
class QLabel;
class QLineEdit;
class QPushButton;

class FaceItemInfo : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum Mode { Modify = 0, AddTo = 1, FaceDetails = 2, ObjectDetails = 3 };
    static constexpr int kRequestIndex = 108;

    FaceItemInfo(int mode, DeviceIteminfo *device, const QJsonObject &face, QWidget *parent = nullptr);
    ~FaceItemInfo() override;

    // Runs content (owned by the call) in a modal frame with the title; the frame's result.
    // Tests replace it.
    static std::function<int(QWidget *content, const QString &title)> &runFrame();
    static std::function<void(int textId)> &toastHook();
    static std::function<void(const QString &text)> &textToastHook();
    // Pictures the user picks (a local file or the device); tests replace it.
    static std::function<QList<QJsonObject>(DeviceIteminfo *)> &pickHook();

    void InitModifyWidget();
    void InitAddToWidget(int groupId);
    void InitShowInfoWidget(bool matched);
    void GetFaceInfoById(qint64 id);
    void InitdetailsInfo(const QJsonObject &data);
    void CapType(int type);
    void GetExtraFace();
    QList<QJsonObject> extraFaces() const { return m_extraFaces; }

    // The texts of an attribute value (key "Gender", "fAttrAge", ...), as the details show them.
    static QString attributeText(const QString &key, int value);
    // Seconds since 1970 as UTC wall-clock time.
    static QString utcText(const QJsonValue &seconds);
    // The person object sent by OK, or an empty object when nothing may be sent.
    QJsonObject personToSend() const;

    int mode() const { return m_mode; }
    QJsonObject faceRecord() const { return m_faceObj; }
    QList<QJsonObject> personRecords() const { return m_personList; }

    QWidget *m_LeftWidget = nullptr;
    QWidget *m_RightWidget = nullptr;
    QLabel *m_LabSnapDev = nullptr;
    QLabel *m_LabSnapCh = nullptr;
    QLabel *m_LabSnapStartTime = nullptr;
    QLabel *m_LabSnapEndTime = nullptr;
    QLabel *m_pFaceId = nullptr;
    QLabel *m_LabFaceId = nullptr;
    QLabel *m_pCapType = nullptr;
    QLabel *m_LabCapType = nullptr;
    QLabel *m_AlarmPolicyLab = nullptr;
    QLabel *m_LabAlarmPolicy = nullptr;
    QLabel *m_SimilarityLab = nullptr;
    QLabel *m_LabSimilarity = nullptr;
    QLabel *m_LabGroup = nullptr;
    QLabel *m_Labgrp = nullptr;
    QLabel *m_LabTitleTip = nullptr;
    // Gender, age, glasses, mask, expression: caption and value.
    QLabel *m_attrCaption[5] = {};
    QLabel *m_attrValue[5] = {};
    BvFacePicWidget *m_LabSnapPic = nullptr;
    BvFacePicWidget *m_LabBackPic = nullptr;
    BvFacePicWidget *m_LabMatchedPic = nullptr;
    QLineEdit *m_EdtName = nullptr;
    BvXPComboBox *m_ComSex = nullptr;
    QLineEdit *m_EdtAge = nullptr;
    QLineEdit *m_EdtCountry = nullptr;
    QLineEdit *m_EdtNation = nullptr;
    QLineEdit *m_EdtNativePlace = nullptr;
    QLineEdit *m_EdtPhoneNum = nullptr;
    QLineEdit *m_EdtEmail = nullptr;
    QLineEdit *m_EdtIdCode = nullptr;
    QLineEdit *m_EdtOccupation = nullptr;
    QLineEdit *m_EdtDomicile = nullptr;
    QLineEdit *m_EdtRemark = nullptr;
    QPushButton *m_BtnAddTo = nullptr;
    QPushButton *m_BtnExitAdd = nullptr;
    QPushButton *m_BtnBroswer = nullptr;
    QPushButton *m_BtnOK = nullptr;
    QPushButton *m_BtnModify = nullptr;
    QPushButton *m_BtnExitModify = nullptr;
    QLabel *m_AddImgLab = nullptr;
    QPushButton *m_BtnAddImg = nullptr;
    QPushButton *m_BtnRemove = nullptr;
    QScrollArea *scrollArea = nullptr;
    BvComparePicWidget *m_WidgetImage = nullptr;

public slots:
    void OnBtnOKClicked();
    void OnBtnAddToClicked();
    void OnBtnModifyClicked();
    void OnBtnExitClicked();
    void OnBtnBrowserClicked();
    void OnBtnAddImgClicked();
    void OnBtnRemoveClicked();
    void FaceItemInfoDialogSlot(QJsonObject obj, DeviceIteminfo *dev);

private:
    void Init();
    void CreatConnection();
    bool send(const char *msgType, const char *msgId, const QString &path, QJsonObject data);
    void showPicture(BvFacePicWidget *view, const QJsonValue &base64);
    static void toast(int textId);
    void FillExtraFaceResp(const QList<QJsonObject> &list);
    void AddExtraResp(const QJsonObject &data);
    void DelExtraResp(const QJsonObject &data);
    void updateRemoveButton();
    static QList<QJsonObject> pick(DeviceIteminfo *dev);

    QJsonObject m_faceObj;
    QPointer<DeviceIteminfo> m_device;
    int m_mode = 0;
    QList<QJsonObject> m_personList;
    QList<QJsonObject> m_extraFaces;
    QList<QJsonObject> m_mainPicks;
    QList<QJsonObject> m_extraPicks;
    QList<QJsonObject> m_removals;
    QSet<QString> m_asked;  // MsgIds of the requests out
};
