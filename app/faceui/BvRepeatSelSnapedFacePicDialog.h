#pragma once
// Picks snapped faces of one device: a time span, channels and a similarity, compared with the
// checked head pictures of the strip at the top; faces checked in the results become compare
// pictures of the next search (registered on the device first). Ten results a page. In single
// mode OK needs exactly one checked face. The opener reads the checked faces with getSelPic.
//
// Requests go to the device (held by a pointer that drops with it) over its face client; the
// answers come on RepeatVisitor_rsp, told apart by the whole MsgId. While the device searches or
// registers compare faces the application-modal waiting indicator shows, 15 s at most; it is
// shown without a nested loop, so the GUI thread never waits in one.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

class BvSearchPicWidget;
class bvPicSelwidget;
class DeviceIteminfo;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class PreviewDevList;
class SelChannelWidget;
class SSToolButton;
class QPushButton;
class QTimer;

class BvRepeatSelSnapedFacePicDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr int kFetchBatch = 200;
    static constexpr int kWaitMs = 15000;
    static constexpr int kRequestIndex = 100;

    BvRepeatSelSnapedFacePicDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~BvRepeatSelSnapedFacePicDialog() override;

    // 1: one picture only; anything else: several.
    int m_nSelMode = 0;

    void setPic(const QJsonObject &picture);
    void getSelPic(QList<QJsonObject> &out) const;
    void hideChk(bool visible);
    // Opens the waiting indicator (once) with that parent; the requests open it with none.
    void startWaitForDialg(QWidget *parent);

    // State and controls (tests and the openers).
    bool isWaiting() const { return !m_pWaitDlg.isNull(); }
    QWidget *waitIndicator() const { return m_pWaitDlg; }
    int resultCount() const { return m_nResultCount; }
    const QList<QJsonObject> &results() const { return m_results; }
    QList<QJsonObject> headPictures() const { return m_headPics; }
    BvSearchPicWidget *grid() const { return m_pWidSelPic; }
    bvPicSelwidget *headStrip() const { return m_pHeadPic; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QLineEdit *pageField() const { return m_pLinePage; }
    QLineEdit *similarityField() const { return m_pLineSimilarity; }
    QComboBox *spanChoice() const { return m_pComBoxDaySearch; }
    PreviewDevList *channelList() const;
    SelChannelWidget *channelPopup() const { return m_pChannels; }
    void setTimeRange(const QDateTime &start, const QDateTime &end);
    QDateTime startTime() const;
    QDateTime endTime() const;
    QPushButton *okButton() const { return m_pBtnOk; }
    SSToolButton *nextButton() const { return m_pBtnNext; }
    SSToolButton *lastButton() const { return m_pBtnLast; }

public slots:
    void On_Req_Failed_Slot();
    void RepeatVisitor_rspSlot(QJsonObject obj);
    void stopWaitForDialg();
    void OnPageBtnClick();
    void OnDeleteBtnClick();
    void OnSearchBtnClick();
    void OnPrevDayBtnClick();
    void OnNextDayBtnClick();
    void OnPicClickReq(QVariant id);
    void setSelAllChkBoxStatus(int);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    bool send(const QString &path, const char *msgType, const char *msgId, const QJsonObject &fields);
    void ToSearchSnapedFace(const QList<QJsonObject> &compare);
    void ToAddCompareFaces(const QList<QJsonObject> &faces);
    void GetSnapsInfoByPage();
    void ShowByPage();
    // The strip shows the head pictures, those of checked ticked.
    void showHeadPics(const QList<QJsonObject> &heads);
    QList<QJsonObject> checkedHeadPics() const;
    int pageCount() const;

    QPointer<DeviceIteminfo> m_device;
    QJsonObject m_personPic;
    int m_nReceived = 0;
    int m_nRemaining = 0;
    int m_nResultCount = 0;
    QTimer *m_pWaitTimer = nullptr;
    // The waiting indicator while it is open.
    QPointer<QWidget> m_pWaitDlg;
    QList<QJsonObject> m_results;
    QList<QJsonObject> m_compares;
    QList<QJsonObject> m_headPics;

    QDateTimeEdit *m_pDateStart = nullptr;
    QDateTimeEdit *m_pDateEnd = nullptr;
    SSToolButton *m_pBtnPrevDay = nullptr;
    QComboBox *m_pComBoxDaySearch = nullptr;
    SSToolButton *m_pBtnNextDay = nullptr;
    QPushButton *m_pBtnChannels = nullptr;
    SelChannelWidget *m_pChannels = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    bvPicSelwidget *m_pHeadPic = nullptr;
    QCheckBox *m_pChkSelectAllHeadPic = nullptr;
    QPushButton *m_pBtnDelete = nullptr;
    QLineEdit *m_pLineSimilarity = nullptr;
    BvSearchPicWidget *m_pWidSelPic = nullptr;
    QCheckBox *m_pChkSelectAll = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
