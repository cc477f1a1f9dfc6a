#include "preview/BvPreview_form.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {
namespace {

SSToolButton *bvPreviewBarButton(QWidget *parent, const char *name)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(48, 48);
    return b;
}

QToolButton *bvPreviewStreamButton(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(true);
    b->setMinimumWidth(100);
    b->setMaximumHeight(32);
    b->setText(QLatin1String(text));
    return b;
}

}  // namespace

void BvPreview::setupUi(QFrame *page)
{
    page->resize(1474, 754);
    horizontalLayout_9 = new QHBoxLayout(page);
    horizontalLayout_9->setSpacing(2);
    horizontalLayout_9->setContentsMargins(4, 4, 4, 0);

    // Left panel.
    m_pLeftWidget = new QWidget(page);
    m_pLeftWidget->setObjectName(QStringLiteral("m_pLeftWidget"));
    auto *verticalLayout_7 = new QVBoxLayout(m_pLeftWidget);
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    auto *verticalLayout_6 = new QVBoxLayout();
    verticalLayout_6->setContentsMargins(0, 16, 0, 0);
    auto *verticalLayout_5 = new QVBoxLayout();
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 16);
    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(5);
    m_pBtnGroup = new QRadioButton(m_pLeftWidget);
    m_pBtnView = new QRadioButton(m_pLeftWidget);
    m_pBtnPTZ = new QRadioButton(m_pLeftWidget);
    m_pBtnGroup->setObjectName(QStringLiteral("m_pBtnGroup"));
    m_pBtnView->setObjectName(QStringLiteral("m_pBtnView"));
    m_pBtnPTZ->setObjectName(QStringLiteral("m_pBtnPTZ"));
    for (QRadioButton *b : {m_pBtnGroup, m_pBtnView, m_pBtnPTZ}) {
        b->setIconSize(QSize(32, 32));
        horizontalLayout_2->addWidget(b);
    }
    verticalLayout_5->addLayout(horizontalLayout_2);
    verticalLayout_6->addLayout(verticalLayout_5);

    m_pStackLeft = new QStackedWidget(m_pLeftWidget);
    m_pStackLeft->setObjectName(QStringLiteral("m_pStackLeft"));
    m_pStackLeft->setMinimumWidth(240);

    // The stack's pages are made inside it: adding a finished page would restyle each of its widgets.
    m_pWidgetGroup = new QWidget(m_pStackLeft);
    m_pWidgetGroup->setObjectName(QStringLiteral("m_pWidgetGroup"));
    auto *verticalLayout = new QVBoxLayout(m_pWidgetGroup);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pListCh = new BvPreviewListHost(m_pWidgetGroup);
    m_pListCh->setObjectName(QStringLiteral("m_pListCh"));
    m_pListCh->setMinimumWidth(200);
    verticalLayout->addWidget(m_pListCh);
    auto *horizontalLayout_12 = new QHBoxLayout();
    m_FilterEdit = new bvBaseLineEdit(m_pWidgetGroup);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_FilterEdit->setMinimumHeight(35);
    horizontalLayout_12->addWidget(m_FilterEdit);
    verticalLayout->addLayout(horizontalLayout_12);
    m_pGroupTree = new BvPreviewTreeHost(m_pWidgetGroup);
    m_pGroupTree->setObjectName(QStringLiteral("m_pGroupTree"));
    m_pGroupTree->setMinimumWidth(200);
    m_pGroupTree->setTextElideMode(Qt::ElideNone);
    m_pGroupTree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pGroupTree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pGroupTree->setHeaderHidden(true);
    verticalLayout->addWidget(m_pGroupTree);
    m_pStackLeft->addWidget(m_pWidgetGroup);

    m_pWidgetView = new QWidget(m_pStackLeft);
    m_pWidgetView->setObjectName(QStringLiteral("m_pWidgetView"));
    auto *verticalLayout_3 = new QVBoxLayout(m_pWidgetView);
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    m_pListView = new previewtreelist(m_pWidgetView);
    m_pListView->setObjectName(QStringLiteral("m_pListView"));
    m_pListView->setMinimumWidth(240);
    QFont font = m_pListView->font();
    font.setPointSize(9);
    m_pListView->setFont(font);
    m_pListView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pListView->setHeaderHidden(true);
    verticalLayout_3->addWidget(m_pListView);
    m_pStackLeft->addWidget(m_pWidgetView);

    m_pWidgetPTZ = new QWidget(m_pStackLeft);
    m_pWidgetPTZ->setObjectName(QStringLiteral("m_pWidgetPTZ"));
    auto *verticalLayout_4 = new QVBoxLayout(m_pWidgetPTZ);
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    m_pPtzControl = new BvPreviewPtzHost(m_pWidgetPTZ);
    m_pPtzControl->setObjectName(QStringLiteral("m_pPtzControl"));
    m_pPtzControl->setMinimumWidth(200);
    verticalLayout_4->addWidget(m_pPtzControl);
    m_pPtzNewIPCControl = new BvPreviewZoomFocusHost(m_pWidgetPTZ);
    m_pPtzNewIPCControl->setObjectName(QStringLiteral("m_pPtzNewIPCControl"));
    m_pPtzNewIPCControl->setMinimumWidth(200);
    verticalLayout_4->addWidget(m_pPtzNewIPCControl);
    m_pStackLeft->addWidget(m_pWidgetPTZ);
    m_pStackLeft->setCurrentIndex(0);

    verticalLayout_6->addWidget(m_pStackLeft);
    verticalLayout_7->addLayout(verticalLayout_6);

    m_pBtnShow = new QToolButton(page);
    m_pBtnShow->setObjectName(QStringLiteral("m_pBtnShow"));
    m_pBtnShow->setMaximumWidth(10);
    m_pBtnShow->setAutoRaise(true);
    m_pBtnShow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // Right column: stream row, wall, control bar, slider row.
    auto *verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setSpacing(0);
    frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumHeight(60);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *horizontalLayout_10 = new QHBoxLayout(frame);
    horizontalLayout_10->setContentsMargins(0, 16, 0, 10);
    m_pBtnMainStream = bvPreviewStreamButton(frame, "m_pBtnMainStream", "MainStream");
    m_pBtnSubStream = bvPreviewStreamButton(frame, "m_pBtnSubStream", "SubStream");
    m_pBtnMobileStream = bvPreviewStreamButton(frame, "m_pBtnMobileStream", "MobileStream");
    horizontalLayout_10->addWidget(m_pBtnMainStream);
    horizontalLayout_10->addWidget(m_pBtnSubStream);
    horizontalLayout_10->addWidget(m_pBtnMobileStream);
    horizontalLayout_10->addStretch();
    verticalLayout_2->addWidget(frame);

    m_pStackRight = new QStackedWidget(page);
    m_pStackRight->setObjectName(QStringLiteral("m_pStackRight"));
    m_pStackRight->setFrameShape(QFrame::NoFrame);
    m_pStackRight->setAutoFillBackground(true);
    verticalLayout_2->addWidget(m_pStackRight, 1);

    auto *verticalLayout_8 = new QVBoxLayout();
    verticalLayout_8->setSpacing(0);
    verticalLayout_8->setContentsMargins(0, 0, 0, 0);
    m_pControlBar = new QFrame(page);
    m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
    m_pControlBar->setMinimumHeight(55);
    m_pControlBar->setFrameShape(QFrame::StyledPanel);
    m_pControlBar->setFrameShadow(QFrame::Raised);
    auto *horizontalLayout_7 = new QHBoxLayout(m_pControlBar);

    auto *horizontalLayout_3 = new QHBoxLayout();
    m_pBtnVolume = bvPreviewBarButton(m_pControlBar, "m_pBtnVolume");
    m_pBtnOpenAll = bvPreviewBarButton(m_pControlBar, "m_pBtnOpenAll");
    m_pBtnStopAll = bvPreviewBarButton(m_pControlBar, "m_pBtnStopAll");
    m_pBtnRBLight = bvPreviewBarButton(m_pControlBar, "m_pBtnRBLight");
    m_pBtnLight = bvPreviewBarButton(m_pControlBar, "m_pBtnLight");
    m_pBtnBuzzer = bvPreviewBarButton(m_pControlBar, "m_pBtnBuzzer");
    m_pBtnDevTalk = bvPreviewBarButton(m_pControlBar, "m_pBtnDevTalk");
    for (SSToolButton *b : {m_pBtnVolume, m_pBtnOpenAll, m_pBtnStopAll, m_pBtnRBLight, m_pBtnLight, m_pBtnBuzzer,
                            m_pBtnDevTalk})
        horizontalLayout_3->addWidget(b);
    for (SSToolButton *b : {m_pBtnRBLight, m_pBtnLight, m_pBtnBuzzer})
        b->setCheckable(true);
    horizontalLayout_7->addLayout(horizontalLayout_3);

    auto *horizontalLayout_6 = new QHBoxLayout();
    horizontalLayout_6->setContentsMargins(4, 0, 0, 0);
    m_pComSwitch = new BvXPComboBox(m_pControlBar);
    m_pComSwitch->setObjectName(QStringLiteral("m_pComSwitch"));
    m_pComSwitch->setMinimumSize(140, 35);
    m_pBtnAutoSwitchScreen = bvPreviewBarButton(m_pControlBar, "m_pBtnAutoSwitchScreen");
    horizontalLayout_6->addWidget(m_pComSwitch);
    horizontalLayout_6->addWidget(m_pBtnAutoSwitchScreen);
    horizontalLayout_7->addLayout(horizontalLayout_6);

    auto *horizontalLayout_4 = new QHBoxLayout();
    m_pBtnPrve = bvPreviewBarButton(m_pControlBar, "m_pBtnPrve");
    m_pEditPage = new bvBaseLineEdit(m_pControlBar);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setFixedWidth(50);
    m_pEditPage->setMinimumHeight(35);
    m_pEditPage->setMaxLength(3);
    m_pLabPage = new QLabel(m_pControlBar);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pLabPage->setFixedWidth(20);
    m_pBtnNext = bvPreviewBarButton(m_pControlBar, "m_pBtnNext");
    horizontalLayout_4->addWidget(m_pBtnPrve, 1);
    horizontalLayout_4->addWidget(m_pEditPage, 1);
    horizontalLayout_4->addWidget(m_pLabPage, 1);
    horizontalLayout_4->addWidget(m_pBtnNext, 1);
    horizontalLayout_7->addLayout(horizontalLayout_4);
    horizontalLayout_7->addStretch();

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(11);
    m_pBtnManual = bvPreviewBarButton(m_pControlBar, "m_pBtnManual");
    m_peasyMode = bvPreviewBarButton(m_pControlBar, "m_peasyMode");
    m_pComSwitchScale = new BvXPComboBox(m_pControlBar);
    m_pComSwitchScale->setObjectName(QStringLiteral("m_pComSwitchScale"));
    m_pComSwitchScale->setMinimumSize(140, 35);
    m_pComSwitchScale->addItems({QStringLiteral("Stretch"), QStringLiteral("Original"), QStringLiteral("4:3"),
                                 QStringLiteral("16:9")});
    horizontalLayout->addWidget(m_pBtnManual);
    horizontalLayout->addWidget(m_peasyMode);
    horizontalLayout->addWidget(m_pComSwitchScale);
    auto *horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setSpacing(4);
    m_pBtnLayout = bvPreviewBarButton(m_pControlBar, "m_pBtnLayout");
    m_pBtnSaveView = bvPreviewBarButton(m_pControlBar, "m_pBtnSaveView");
    m_pBtnFullScreen = bvPreviewBarButton(m_pControlBar, "m_pBtnFullScreen");
    horizontalLayout_5->addWidget(m_pBtnLayout);
    horizontalLayout_5->addWidget(m_pBtnSaveView);
    horizontalLayout_5->addWidget(m_pBtnFullScreen);
    horizontalLayout->addLayout(horizontalLayout_5);
    horizontalLayout_7->addLayout(horizontalLayout);
    horizontalLayout_7->addStretch();
    verticalLayout_8->addWidget(m_pControlBar);

    m_pvolControl = new QFrame(page);
    m_pvolControl->setObjectName(QStringLiteral("m_pvolControl"));
    m_pvolControl->setFixedHeight(32);
    m_pvolControl->setFrameShape(QFrame::StyledPanel);
    m_pvolControl->setFrameShadow(QFrame::Raised);
    auto *horizontalLayout_11 = new QHBoxLayout(m_pvolControl);
    horizontalLayout_11->setSpacing(0);
    horizontalLayout_11->setContentsMargins(20, 0, 20, 10);
    m_volWid = new BvVolumeWidget(m_pvolControl);
    m_LightWid = new BvVolumeWidget(m_pvolControl);
    m_AudioAlarmWid = new BvVolumeWidget(m_pvolControl);
    m_volWid->setObjectName(QStringLiteral("m_volWid"));
    m_LightWid->setObjectName(QStringLiteral("m_LightWid"));
    m_AudioAlarmWid->setObjectName(QStringLiteral("m_AudioAlarmWid"));
    for (BvVolumeWidget *w : {m_volWid, m_LightWid, m_AudioAlarmWid}) {
        w->setFixedSize(250, 22);
        horizontalLayout_11->addWidget(w);
    }
    horizontalLayout_11->addStretch();
    verticalLayout_8->addWidget(m_pvolControl);
    verticalLayout_2->addLayout(verticalLayout_8);

    m_pShowFace = new QToolButton(page);
    m_pShowFace->setObjectName(QStringLiteral("m_pShowFace"));
    m_pShowFace->setMaximumWidth(10);
    m_pShowFace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    horizontalLayout_9->addWidget(m_pLeftWidget, 2);
    horizontalLayout_9->addWidget(m_pBtnShow);
    horizontalLayout_9->addLayout(verticalLayout_2, 8);
    horizontalLayout_9->addWidget(m_pShowFace);

    QWidget::setTabOrder(m_pBtnOpenAll, m_pListCh);
    QWidget::setTabOrder(m_pListCh, m_pListView);
    QWidget::setTabOrder(m_pListView, m_pGroupTree);
    QWidget::setTabOrder(m_pGroupTree, m_pBtnShow);
    QWidget::setTabOrder(m_pBtnShow, m_pBtnVolume);
    QWidget::setTabOrder(m_pBtnVolume, m_pBtnView);
    QWidget::setTabOrder(m_pBtnView, m_pBtnPTZ);
    QWidget::setTabOrder(m_pBtnPTZ, m_pBtnGroup);
    QWidget::setTabOrder(m_pBtnGroup, m_pBtnStopAll);
    QWidget::setTabOrder(m_pBtnStopAll, m_pComSwitch);
    QWidget::setTabOrder(m_pComSwitch, m_pBtnAutoSwitchScreen);
    QWidget::setTabOrder(m_pBtnAutoSwitchScreen, m_pBtnPrve);
    QWidget::setTabOrder(m_pBtnPrve, m_pEditPage);
    QWidget::setTabOrder(m_pEditPage, m_pBtnNext);
    QWidget::setTabOrder(m_pBtnNext, m_pComSwitchScale);
    QWidget::setTabOrder(m_pComSwitchScale, m_pBtnLayout);
    QWidget::setTabOrder(m_pBtnLayout, m_pBtnSaveView);
    QWidget::setTabOrder(m_pBtnSaveView, m_pBtnFullScreen);
}

}  // namespace Ui
