#pragma once
// The widget tree of the live-view page, built in code (the project keeps no designer files).
// The left panel's tree, channel list and PTZ panels are hosted behind the aliases below, so the
// page's code does not change when their classes do.
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

#include "preview/PTZControlWidget.h"
#include "videowindow/PreviewDevList.h"
#include "preview/PreviewTree.h"
#include "preview/previewPTZ.h"
#include "tree/previewtreelist.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/volume/BvVolumeWidget.h"

class QHBoxLayout;
class QVBoxLayout;

// Hosts of the left panel's views.
using BvPreviewTreeHost = PreviewTree;          // the group tree of the live page
using BvPreviewListHost = PreviewDevList;       // the single device's channel list
using BvPreviewPtzHost = PTZControlWidget;      // the full PTZ panel
using BvPreviewZoomFocusHost = previewPTZ;      // the zoom and focus panel

namespace Ui {

class BvPreview
{
public:
    void setupUi(QFrame *page);

    QHBoxLayout *horizontalLayout_9 = nullptr;
    QWidget *m_pLeftWidget = nullptr;
    QRadioButton *m_pBtnGroup = nullptr;
    QRadioButton *m_pBtnView = nullptr;
    QRadioButton *m_pBtnPTZ = nullptr;
    QStackedWidget *m_pStackLeft = nullptr;
    QWidget *m_pWidgetGroup = nullptr;
    BvPreviewListHost *m_pListCh = nullptr;
    bvBaseLineEdit *m_FilterEdit = nullptr;
    BvPreviewTreeHost *m_pGroupTree = nullptr;
    QWidget *m_pWidgetView = nullptr;
    previewtreelist *m_pListView = nullptr;
    QWidget *m_pWidgetPTZ = nullptr;
    BvPreviewPtzHost *m_pPtzControl = nullptr;
    BvPreviewZoomFocusHost *m_pPtzNewIPCControl = nullptr;
    QToolButton *m_pBtnShow = nullptr;
    QFrame *frame = nullptr;
    QToolButton *m_pBtnMainStream = nullptr;
    QToolButton *m_pBtnSubStream = nullptr;
    QToolButton *m_pBtnMobileStream = nullptr;
    QStackedWidget *m_pStackRight = nullptr;
    QFrame *m_pControlBar = nullptr;
    SSToolButton *m_pBtnVolume = nullptr;
    SSToolButton *m_pBtnOpenAll = nullptr;
    SSToolButton *m_pBtnStopAll = nullptr;
    SSToolButton *m_pBtnRBLight = nullptr;
    SSToolButton *m_pBtnLight = nullptr;
    SSToolButton *m_pBtnBuzzer = nullptr;
    SSToolButton *m_pBtnDevTalk = nullptr;
    BvXPComboBox *m_pComSwitch = nullptr;
    SSToolButton *m_pBtnAutoSwitchScreen = nullptr;
    SSToolButton *m_pBtnPrve = nullptr;
    bvBaseLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnManual = nullptr;
    SSToolButton *m_peasyMode = nullptr;
    BvXPComboBox *m_pComSwitchScale = nullptr;
    SSToolButton *m_pBtnLayout = nullptr;
    SSToolButton *m_pBtnSaveView = nullptr;
    SSToolButton *m_pBtnFullScreen = nullptr;
    QFrame *m_pvolControl = nullptr;
    BvVolumeWidget *m_volWid = nullptr;
    BvVolumeWidget *m_LightWid = nullptr;
    BvVolumeWidget *m_AudioAlarmWid = nullptr;
    QToolButton *m_pShowFace = nullptr;
};

}  // namespace Ui
