#pragma once
// The stack page of one open map: the map editor above a control bar with Back, the editing
// buttons (add, modify and delete hot region, modify and delete hot spot), Clear alarms and the
// Preview toggle. Edit mode shows Back and Add hot region, and the modify and delete buttons of
// the selected object; preview mode hides them and shows Clear alarms.
#include <QWidget>

class BvEditEmapWidget;
class BvEmap;
class QFrame;
class QPushButton;
class SSToolButton;

class BvConfigEmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvConfigEmapWidget(QWidget *parent = nullptr);

    void initEditEmapWidget(BvEmap *pEmap, int width, int height);
    void SetEmapID();

    QWidget *m_prevWidget = nullptr;
    BvEditEmapWidget *editor() const { return m_pPaintMapWidget; }
    BvEmap *map() const { return m_map; }

    SSToolButton *m_pBtnBack = nullptr;
    SSToolButton *m_pBtnAddMap = nullptr;
    SSToolButton *m_pBtnEditMap = nullptr;
    SSToolButton *m_pBtnDelMap = nullptr;
    SSToolButton *m_pBtnEditCh = nullptr;
    SSToolButton *m_pBtnDelCh = nullptr;
    SSToolButton *m_pBtnClearAlarm = nullptr;
    QPushButton *m_pBtnPreview = nullptr;

signals:
    void onBackReq(QWidget *prevWidget);
    void openRegionReq(BvEmap *pEmap, QWidget *curWidget);
    void pressEmapObjSig(quint64 channelId);
    void saveData();

public slots:
    void OnPreviewBtnClick(bool bPreview);
    void showEditEmapObjectButtonResp(bool bEdit, int flag);
    void onTreeChannelClicked(quint64 chId);

private:
    BvEditEmapWidget *m_pPaintMapWidget = nullptr;
    QFrame *m_pCtrFrame = nullptr;
    BvEmap *m_map = nullptr;
    quint64 m_mapId = 0;
};
