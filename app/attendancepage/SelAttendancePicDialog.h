#pragma once
// The person picker of the attendance page: the device's face groups on the left, the persons
// of the chosen group twenty a page with a name filter, and the persons checked so far (from any
// group and page) in a strip below; the checked persons of the strip are the result.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimer>

class BvSearchPicWidget;
class DeviceIteminfo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class SSToolButton;
class WaitingDialog;
class bvPicSelwidget;

class SelAttendancePicDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kWaitMs = 15000;
    static constexpr int kRequestIndex = 101;

    SelAttendancePicDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~SelAttendancePicDialog() override;

    // The persons of the checked strip tiles, in the order they were selected.
    void getSelPic(QList<QJsonObject> &out) const;

    QListWidget *groupList() const { return m_pListGrp; }
    BvSearchPicWidget *grid() const { return m_pSearchPic; }
    bvPicSelwidget *strip() const { return m_facePicWidget; }
    QLineEdit *pageEdit() const { return m_pEditPage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QLineEdit *nameEdit() const { return m_pEditName; }
    QCheckBox *checkAll() const { return m_pChkAll; }
    QCheckBox *checkAllSelected() const { return m_pChkSelAll; }
    QPushButton *okButton() const { return m_pBtnOK; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }
    SSToolButton *firstButton() const { return m_pBtnFirst; }
    SSToolButton *prevButton() const { return m_pBtnPrev; }
    SSToolButton *nextButton() const { return m_pBtnNext; }
    SSToolButton *lastButton() const { return m_pBtnLast; }
    const QJsonArray &faceIds() const { return m_faceIds; }
    const QList<QJsonObject> &selected() const { return m_selected; }
    bool isWaiting() const { return !m_wait.isNull(); }

public slots:
    void On_Req_Failed_Slot();
    void Attendance_rspSlot(QJsonObject reply);
    void OnSearchBtnClick();
    void startWaitForDialg(QWidget *parent);
    void stopWaitForDialg();
    void OnPageBtnClick();
    void selPicObjSlot(int state, QJsonObject person);
    void OnNameEditTextChange(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void InitGrpList();
    void OnSearchGrpFaces(qint64 groupId);
    void getPicReq();
    void send(const QString &type, const QString &path, const QJsonObject &data);
    void JudgeChkAllState();
    void JudgeChkSelAllState();
    int pageCount() const;

    QPointer<DeviceIteminfo> m_device;
    QMap<QListWidgetItem *, qint64> m_groupOfRow;
    QJsonArray m_faceIds;
    QList<QJsonObject> m_selected;
    QList<qint64> m_selectedIds;
    QPointer<WaitingDialog> m_wait;
    QTimer m_waitTimer;

    QListWidget *m_pListGrp = nullptr;
    QLineEdit *m_pEditName = nullptr;
    BvSearchPicWidget *m_pSearchPic = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    QCheckBox *m_pChkSelAll = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    bvPicSelwidget *m_facePicWidget = nullptr;
};
