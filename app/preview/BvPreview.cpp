// The live-view page: construction, the widget set-up by login mode and edition, its
// connections, and the helpers its concern files share.
#include "preview/BvPreview.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "face/BvFaceAlarmReport.h"
#include "model/BvCruisePlan.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "preview/BvCruisePlans.h"
#include "preview/BvPreviewModelDelege.h"
#include "preview/BvPreview_form.h"
#include "preview/LivePageServices.h"
#include "preview/PreviewPtzCommands.h"
#include "videowindow/PreviewDevList.h"
#include "settings/EditionFlags.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QButtonGroup>
#include <QHeaderView>
#include <QIntValidator>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

int BvPreview::s_streamType = 1;
bool BvPreview::s_bOpenDevTalk = false;
QMap<qint64, bool> BvPreview::m_allCruiseStrategy;

namespace {


QString bvPreviewSvg(const char *name)
{
    return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg"));
}


}  // namespace

std::function<bool(BvPreview::Edition)> &BvPreview::edition()
{
    static std::function<bool(Edition)> fn = [](Edition role) {
        const auto on = [](int f) { return bvNodeEnv::editionFlag(f); };
        switch (role) {
        case Edition::ModelQuirks:
            return on(EditionFlag::kTarvo);
        case Edition::GreyBackground:
            return on(EditionFlag::kSecondGrey);
        case Edition::DarkBackground:
            return on(EditionFlag::kFirstGrey);
        case Edition::GreenAccentA:
            return on(EditionFlag::kGreenAccent);
        case Edition::ChannelPtzQuery:
            return on(EditionFlag::kDovix);
        case Edition::AIFunctionSwitch: {
            return DeviceObjectServices::faces().faceFunctionOn();
        }
        case Edition::AlarmIconToggle:
        case Edition::GreenAccentB:
        case Edition::GreyShowButton:
            return false;  // no edition of this client sets them
        }
        return false;
    };
    return fn;
}

std::function<QList<BvCruisePlan *>()> &BvPreview::tourPlansSeam()
{
    static std::function<QList<BvCruisePlan *>()> fn;
    return fn;
}

std::function<void(int)> &BvPreview::toastSink()
{
    // The page's toasts are refusals except the closing note of "stop all".
    static std::function<void(int)> fn = [](int textId) {
        Msg().setMsg(LoadStringFromID(textId), textId == 1462 ? 1 : 0, false);
    };
    return fn;
}

std::function<bool(int, int)> &BvPreview::confirmSink()
{
    static std::function<bool(int, int)> fn = [](int textId, int titleId) {
        auto *box = new Widget_ConfirmBox(LoadStringFromID(textId));
        Dialog_Base dialog(box, LoadStringFromID(titleId), nullptr);
        return dialog.exec() == QDialog::Accepted;
    };
    return fn;
}

void BvPreview::showToast(int textId)
{
    if (toastSink())
        toastSink()(textId);
}

bool BvPreview::confirm(int textId, int titleId) { return confirmSink() && confirmSink()(textId, titleId); }

void BvPreview::setButtonPicture(QWidget *button, const QString &name, int slices)
{
    if (auto *b = qobject_cast<SSToolButton *>(button))
        b->setBorderImage(ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg")), 3, 48, slices, 0);
}

BvPreview::BvPreview(LivePageServices &services, QWidget *parent) : QFrame(parent), m_services(services)
{
    setObjectName(QStringLiteral("Mainview"));
    m_pLayoutMenu = new BvVideoScreenLayoutMenu(nullptr);
    ui = new Ui::BvPreview;
    ui->setupUi(this);

    // Filter line with its search action.
    ui->m_FilterEdit->setPlaceholderText(LoadStringFromID(764));
    ui->m_FilterEdit->setClearButtonEnabled(true);
    m_pSearchAction = new QAction(ui->m_FilterEdit);
    m_pSearchAction->setIcon(QIcon(bvPreviewSvg("preview/Zoom")));
    ui->m_FilterEdit->addAction(m_pSearchAction, QLineEdit::TrailingPosition);
    if (singleDeviceMode())
        ui->m_FilterEdit->hide();

    setAutoFillBackground(true);
    QPalette pal = palette();
    QColor background(245, 247, 248);
    if (edition()(Edition::DarkBackground))
        background = QColor(119, 119, 119);
    else if (edition()(Edition::GreyBackground))
        background = QColor(185, 185, 185);
    pal.setColor(QPalette::All, QPalette::Window, background);
    setPalette(pal);

    if (singleDeviceMode()) {
        for (QWidget *w : {static_cast<QWidget *>(ui->m_pGroupTree), static_cast<QWidget *>(ui->m_pBtnView),
                           static_cast<QWidget *>(ui->m_pBtnSaveView), static_cast<QWidget *>(ui->m_pComSwitch),
                           static_cast<QWidget *>(ui->m_pBtnAutoSwitchScreen),
                           static_cast<QWidget *>(ui->m_pComSwitchScale)})
            w->hide();
    } else {
        ui->frame->hide();
        ui->m_pListCh->hide();
        ui->m_pBtnOpenAll->hide();
    }
    for (QWidget *w : {ui->m_pBtnLight, ui->m_pBtnBuzzer, ui->m_pBtnDevTalk, ui->m_pBtnRBLight})
        w->hide();
    ui->m_pShowFace->setVisible(DeviceIteminfo::b_supportFaceAlarm && edition()(Edition::AIFunctionSwitch));
    ui->m_peasyMode->setVisible(edition()(Edition::AlarmIconToggle));

    Init();
    SetStyle();
    CreateConnection();

    ui->m_pBtnGroup->click();

    if (DeviceIteminfo *dev = singleDeviceMode() ? loginDevice() : nullptr) {
        BvDevParamWrap *wrap = dev->paramWrap();
        const bool ptz = wrap && wrap->isSupportPTZCtr();
        if (dev->isIPCDevice()) {
            ui->m_pBtnGroup->hide();
            ui->m_pBtnPTZ->click();
            if (!ptz) {
                ui->m_pBtnShow->click();
                ui->m_pBtnShow->hide();
            }
        }
        const QString model = deviceModel(dev);
        const bool quirkModel = edition()(Edition::ModelQuirks) && isQuirkModel(model);
        if (!ptz || (wrap && wrap->isWirelessDev()) || quirkModel)
            ui->m_pBtnPTZ->hide();
        int count = int(dev->ChannelNum);
        if (count == 8)
            count = 9;
        m_pLayoutMenu->setLayoutNums(count);
        ui->m_pBtnDevTalk->setVisible(wrap && wrap->isSupportDevTalk());
    }

    m_pShowBtnTimer = new QTimer(this);
    m_pShowBtnTimer->setSingleShot(true);
    ui->m_pBtnShow->setAutoRaise(true);
    connect(m_pShowBtnTimer, &QTimer::timeout, this, [this]() { ui->m_pBtnShow->update(); });
}

BvPreview::~BvPreview()
{
    // Stop before delete: the tour and the windows go quiet while the page is still whole; the
    // wall's last reports (a stopped cell's page count) must not reach the page's handlers.
    if (m_pTourTimer)
        m_pTourTimer->stop();
    setChannelNull();
    if (m_pVideoScreen) {
        disconnect(m_pVideoScreen, nullptr, this, nullptr);
        delete m_pVideoScreen;
        m_pVideoScreen = nullptr;
    }
    qDeleteAll(m_ownedTourViews);
    delete m_pLayoutMenu;
    if (bvDevWrap *worker = bvDevWrap::getDevWrap())
        worker->RemoveWebRemoteMap(this);
    delete ui;
    ui = nullptr;
}

void BvPreview::Init()
{
    ui->m_pComSwitchScale->clear();
    // The index is the play library's scale kind (0 fills the window, 1 keeps the picture's own
    // proportion), so the labels follow the kinds: text 886 names the first, text 885 the second.
    ui->m_pComSwitchScale->addItems(
        {LoadStringFromID(886), LoadStringFromID(885), QStringLiteral("4:3"), QStringLiteral("16:9")});
    ui->m_pBtnLight->setIconSize(QSize(48, 48));

    const bool quirks = edition()(Edition::ModelQuirks);
    DeviceIteminfo *dev = singleDeviceMode() ? loginDevice() : nullptr;
    if (singleDeviceMode()) {
        if (dev) {
            BvDevParamWrap *wrap = dev->paramWrap();
            ui->m_pBtnManual->setVisible(dev->m_bManualAlarm);
            connect(dev, &DeviceIteminfo::setRelayModeStream, this, [this](bool relay) {
                ui->m_pBtnMainStream->setDisabled(relay);
                if (!relay || !m_pVideoScreen)
                    return;
                for (PreviewVideoFrame *cell : m_pVideoScreen->frames()) {
                    if (cell->channel() && cell->video())
                        cell->video()->setStreamType(1);
                }
            });
            const bool digital = IsDigtalDev(int(dev->DevType), uint(dev->ChannelNum), uint(dev->AnalogNum));
            if (!digital || (dev->isIPCDevice() && wrap && !wrap->isSupportMobileStream(0)) ||
                (wrap && wrap->isWirelessDev()))
                ui->m_pBtnMobileStream->hide();
            if (wrap && wrap->isUseHDAndSD()) {
                ui->m_pBtnMainStream->setText(QStringLiteral("HD"));
                ui->m_pBtnSubStream->setText(QStringLiteral("SD"));
            } else {
                ui->m_pBtnMainStream->setText(LoadStringFromID(839));
                ui->m_pBtnSubStream->setText(LoadStringFromID(840));
            }
            ui->m_pBtnMobileStream->setText(LoadStringFromID(884));
            if (quirks) {
                const QString model = deviceModel(dev);
                if (wrap && wrap->isWirelessDev())
                    ui->m_pBtnOpenAll->hide();
                if (isQuirkModel(model)) {
                    ui->m_pBtnMainStream->hide();
                    ui->m_pBtnSubStream->hide();
                    ui->m_pBtnMobileStream->hide();
                } else if (dev->m_nLoginStatus == 14) {
                    ui->m_pBtnMainStream->setEnabled(false);
                }
            }
        }
    } else {
        m_pTreeProxy = new bvTreeModelProxy(true, nullptr);
        m_pTreeProxy->setParent(this);
        m_pTreeProxy->setRexType(bvTreeKind::REXTYPE_PREVIEW);
        m_pTreeProxy->setSourceModel(bvTreeServices::treeModel());
        m_pTreeProxy->setDynamicSortFilter(true);
        ui->m_pGroupTree->setModel(m_pTreeProxy);
        ui->m_pGroupTree->setProxyModel(m_pTreeProxy);
        ui->m_pGroupTree->setItemDelegate(new BvPreviewModelDelege(true));
        ui->m_pGroupTree->setFocusPolicy(Qt::NoFocus);
        ui->m_pGroupTree->setAcceptDrops(true);
        ui->m_pGroupTree->setDragEnabled(true);
        ui->m_pGroupTree->header()->setStretchLastSection(true);
        ui->m_pGroupTree->setMouseTracking(true);
        // The tree opens fully expanded, as a search leaves it. The client builds the tree in
        // slices after the page exists, and the build's reset collapses the view, so it is
        // expanded when the build ends. Until now only a window's selection (a restored wall
        // whose device came online) opened the branches of its channel: a device that was away
        // at the start left a bare collapsed root.
        if (bvTreeModel *tree = bvTreeServices::treeModel()) {
            if (tree->isBuilt())
                ui->m_pGroupTree->expandAll();
            else
                connect(tree, &bvTreeModel::buildFinished, ui->m_pGroupTree, &QTreeView::expandAll,
                        Qt::UniqueConnection);
        }
        ui->m_pBtnManual->hide();
    }

    m_layoutWindowCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 48, 64};
    if (!singleDeviceMode() && !quirks)
        m_layoutWindowCounts << 128;

    auto *streams = new QButtonGroup(this);
    streams->setExclusive(true);
    for (QToolButton *b : {ui->m_pBtnMainStream, ui->m_pBtnSubStream, ui->m_pBtnMobileStream}) {
        streams->addButton(b);
        b->setObjectName(QStringLiteral("streamBtn"));
    }

    m_pCruisePlans = BvCruisePlans::registry();
    if (m_pCruisePlans)
        connect(m_pCruisePlans, &BvCruisePlans::planOPReq, this, &BvPreview::OnPlanOPRsp);
    const QList<BvCruisePlan *> plans = tourPlans();
    for (BvCruisePlan *plan : plans) {
        ui->m_pComSwitch->addItem(plan->Name, plan->ID);
        m_allCruiseStrategy.insert(plan->ID, false);
    }
    if (ui->m_pComSwitch->count() == 0)
        ui->m_pComSwitch->addItem(LoadStringFromID(158), qint64(-1));

    setAcceptDrops(true);

    m_pVideoScreen = new BvVideoScreen(ui->m_pStackRight, this);
    m_pVideoScreen->setTreeModel(bvTreeServices::treeModel());
    if (singleDeviceMode()) {
        m_pVideoScreen->setLoginDeviceChannels([]() {
            DeviceIteminfo *d = NodeSession::get().loginDevice();
            QList<bvChannelData *> chs;
            if (d)
                d->getChsForDev(chs, -1);
            return chs;
        });
    }
    BvVideoScreen *wall = m_pVideoScreen;
    connect(wall, &BvVideoScreen::RestoreSwitchScaleScreen, this, [this]() { ui->m_pComSwitchScale->setCurrentIndex(0); });
    connect(wall, &BvVideoScreen::updatePageInfoRequest, this, [this](int page, int pages) {
        ui->m_pEditPage->setText(QString::number(page + 1));
        ui->m_pLabPage->setText(QStringLiteral("/%1").arg(pages));
    });
    connect(wall, &BvVideoScreen::ChangeScreenLayoutRequest, this, [this](int chCount) {
        for (int i = 0; i < m_layoutWindowCounts.size(); ++i) {
            if (m_layoutWindowCounts.at(i) >= chCount) {
                switchScreenLayout(i);
                return;
            }
        }
    });
    connect(wall, &BvVideoScreen::changeCurLayoutIndex, this, [this](int index) { m_nCurLayoutIndex = index; });
    connect(wall, &BvVideoScreen::syncGroupTreeRequest, this, [this](QModelIndex index) {
        if (index.row() < 0 || index.column() < 0 || !index.model() || !m_pTreeProxy) {
            if (ui->m_pGroupTree->selectionModel())
                ui->m_pGroupTree->selectionModel()->clearSelection();
            return;
        }
        const QModelIndex proxy = m_pTreeProxy->mapFromSource(index);
        ui->m_pGroupTree->setCurrentIndex(proxy);
        ui->m_pGroupTree->scrollTo(proxy);
    });
    connect(wall, &BvVideoScreen::syncChannelReq, this, [this](int row) {
        if (row >= 0 && row < ui->m_pListCh->count())
            ui->m_pListCh->setCurrentRow(row);
    });
    connect(wall, &BvVideoScreen::curVideoStatusChanged, this, &BvPreview::doCurVideoStatusChanged);
    connect(wall, &BvVideoScreen::updateStreamBtnStatusReq, this, &BvPreview::UpdateStreamBtnStatusRsp);
    connect(wall, &BvVideoScreen::updateDevStalkStatus, this,
            [this]() { ui->m_pBtnDevTalk->setEnabled(PreviewVideo::openTalkNum() <= 0); });
    connect(wall, &BvVideoScreen::updata4kStreamType, this, [this]() {
        if (!edition()(Edition::ModelQuirks) || !singleDeviceMode())
            return;
        DeviceIteminfo *d = loginDevice();
        BvDevParamWrap *w = d ? d->paramWrap() : nullptr;
        if (!w || w->isSupport4KType() || isModelP735(w->m_DeviceNameType))
            return;
        if (m_nCurLayoutIndex != 0) {
            ui->m_pBtnSubStream->click();
            ui->m_pBtnMainStream->setEnabled(false);
        }
        w->m_is4KType = true;
    });
    connect(wall, &BvVideoScreen::sendHideFinished, this, [this]() { ui->m_peasyMode->setEnabled(true); });
    connect(wall, &BvVideoScreen::ActivatePreview, this, [this]() { activateWindow(); });
    ui->m_pStackRight->addWidget(wall);
    if (BvVideoScreenLayout *layout = BvVideoScreenLayoutManager::instance()->getLayout(m_nCurLayoutIndex))
        wall->setLayout(*layout);

    m_pTourTimer = new QTimer(this);
    connect(m_pTourTimer, &QTimer::timeout, this, &BvPreview::OnTimeOut);
    m_pPresetTourTimer = new QTimer(this);
    connect(m_pPresetTourTimer, &QTimer::timeout, this, &BvPreview::CruiseTimeOut);

    ui->m_pEditPage->setValidator(new QIntValidator(1, 666666666, this));

    ui->m_volWid->hide();
    ui->m_LightWid->init(1);
    ui->m_LightWid->hide();
    ui->m_AudioAlarmWid->init(2);
    ui->m_AudioAlarmWid->hide();
    connect(ui->m_volWid, &BvVolumeWidget::setVolumeReq, this, &BvPreview::setVolumeResp);
    connect(ui->m_volWid, &BvVolumeWidget::SoundControlReq, this, &BvPreview::setSoundResp);
    connect(ui->m_LightWid, &BvVolumeWidget::setVolumeReq, this, &BvPreview::setLightValueResp);
    connect(ui->m_LightWid, &BvVolumeWidget::SoundControlReq, this, &BvPreview::setLightResp);
    connect(ui->m_AudioAlarmWid, &BvVolumeWidget::setVolumeReq, this, &BvPreview::setAudioAlarmValueResp);
    connect(ui->m_AudioAlarmWid, &BvVolumeWidget::SoundControlReq, this, &BvPreview::setAudioAlarmResp);

    connect(ui->m_peasyMode, &QToolButton::clicked, this, [this]() {
        const QString png = QStringLiteral("png");
        if (m_bRecordLogoHidden) {
            ui->m_peasyMode->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("preview/AlarmIcon"), true, png),
                                            3, 48, 6, 0);
            m_bRecordLogoHidden = false;
        } else {
            ui->m_peasyMode->setBorderImage(
                ResFun::GetPngResUrlByName(QStringLiteral("preview/AlarmIcon_off"), true, png), 3, 48, 6, 0);
            ui->m_peasyMode->setEnabled(false);
            m_bRecordLogoHidden = true;
        }
        m_pVideoScreen->setHideOrShowRecordLogo(m_bRecordLogoHidden);
    });

    // Starting stream type.
    int start = 1;
    if (dev) {
        const QString model = deviceModel(dev);
        const bool quirkModel = quirks && isQuirkModel(model);
        start = (dev->isIPCDevice() || quirkModel) ? 0 : 1;
        if (quirks && dev->paramWrap() && !isModelP735(model) && dev->m_nLoginStatus == 14)
            start = 1;
    }
    wall->switchStreamType(start);
    QToolButton *startButton = start == 0 ? ui->m_pBtnMainStream : ui->m_pBtnSubStream;
    startButton->setChecked(true);
    s_streamType = start;
    BvVideoScreen::s_pageStreamType = start;

    connect(ui->m_pBtnManual, &QToolButton::clicked, this, [this]() { onBtnManualAlarmClicked(); });

    ui->m_pPtzNewIPCControl->hide();
    // Showing the PTZ panel polishes it and loads its pictures; its page is not on screen yet, so
    // that waits for a timer instead of lengthening the page's opening (a posted call would run
    // with the rest of the opening's posted work, before any timer). A panel switch made in
    // between wins.
    auto *showPtz = new QTimer(this);
    showPtz->setSingleShot(true);
    connect(showPtz, &QTimer::timeout, this, [this, showPtz]() {
        showPtz->deleteLater();
        if (!ui->m_pPtzControl->testAttribute(Qt::WA_WState_ExplicitShowHide))
            ui->m_pPtzControl->show();
    });
    showPtz->start(0);
}

void BvPreview::SetStyle()
{
    struct Look
    {
        SSToolButton *button;
        int tip;  // 0: no tool tip
        const char *picture;
        const char *kind;
        int slices;
    };
    const bool single = singleDeviceMode();
    const Look looks[] = {
        {ui->m_pBtnVolume, 256, "preview/sound_off", "svg", 6},
        {ui->m_pBtnOpenAll, 1049, "preview/PlayAll", "svg", 6},
        {ui->m_pBtnStopAll, 1050, single ? "preview/StopAll" : "preview/stop", "svg", 6},
        {ui->m_pBtnLight, 863, "preview/Light", "svg", 7},
        {ui->m_pBtnBuzzer, 1051, "preview/Buzzer", "svg", 7},
        {ui->m_pBtnAutoSwitchScreen, 880, "preview/auto-switch-screen", "svg", 6},
        {ui->m_pBtnPrve, 1052, "preview/action_back", "svg", 6},
        {ui->m_pBtnNext, 1053, "preview/action_forward", "svg", 6},
        {ui->m_pBtnLayout, 1054, "preview/Clip", "svg", 6},
        {ui->m_pBtnSaveView, 1055, "preview/SaveView", "svg", 6},
        {ui->m_pBtnFullScreen, 99, "preview/Full", "svg", 6},
        {ui->m_peasyMode, 1438, "preview/AlarmIcon", "png", 6},
        {ui->m_pBtnRBLight, 0, "preview/RB_Light", "svg", 7},
        {ui->m_pBtnManual, 2031, "preview/ManualAlarm", "png", 6},
        {ui->m_pBtnDevTalk, 0, "preview/DevTalkOff", "svg", 6},
    };
    for (const Look &l : looks) {
        if (l.tip)
            l.button->setToolTip(LoadStringFromID(l.tip));
        l.button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(l.picture), true, QLatin1String(l.kind)), 3,
                                 48, l.slices, 0);
    }
    ui->m_pBtnRBLight->setToolTip(QStringLiteral("Wardlune"));
    // The left panel's switches show only their pictures (the style sheet's indicators).
    ui->m_pBtnGroup->setToolTip(LoadStringFromID(575));
    ui->m_pBtnView->setToolTip(LoadStringFromID(1178));
    ui->m_pBtnPTZ->setToolTip(LoadStringFromID(689));
    ui->m_pBtnVolume->setEnabled(false);

    const bool green = edition()(Edition::GreenAccentA) || edition()(Edition::GreenAccentB);
    ui->m_pShowFace->setIcon(QIcon(bvPreviewSvg("preview/showFace")));
    ui->m_pShowFace->setObjectName(QStringLiteral("showorhide"));
    ui->m_pShowFace->setStyleSheet(green ? QStringLiteral("background-color: rgb(161, 196, 174); border:0px;")
                                         : QStringLiteral("background-color: rgb(149, 165, 185); border:0px;"));
    ui->m_pBtnShow->setIcon(QIcon(bvPreviewSvg("preview/hide")));
    QString show = QStringLiteral("background-color: rgb(166, 191, 205); border:0px;");
    if (green)
        show = QStringLiteral("background-color: rgb(161, 196, 174); border:0px;");
    else if (edition()(Edition::DarkBackground))
        show = QStringLiteral("background-color: rgb(65, 67, 69); border:0px;");
    else if (edition()(Edition::GreyShowButton))
        show = QStringLiteral("background-color: rgb(135,135,135); border:0px;");
    ui->m_pBtnShow->setStyleSheet(show);
}

void BvPreview::CreateConnection()
{
    connect(ui->m_pBtnShow, &QToolButton::clicked, this, &BvPreview::OnBtnShowOrHide);
    connect(ui->m_pBtnLayout, &QToolButton::clicked, this, &BvPreview::showLayoutMenu);
    connect(m_pLayoutMenu, &BvVideoScreenLayoutMenu::currentIndexChanged, this, &BvPreview::switchScreenLayout);
    connect(m_pLayoutMenu, &BvVideoScreenLayoutMenu::currentIndexChanged, this, &BvPreview::HideLayoutMenu);
    connect(ui->m_pBtnFullScreen, &QToolButton::clicked, m_pVideoScreen, &BvVideoScreen::dofullOrRestoreScreen);
    for (QRadioButton *b : {ui->m_pBtnGroup, ui->m_pBtnView, ui->m_pBtnPTZ})
        connect(b, &QRadioButton::clicked, this, &BvPreview::OnLeftCurWidgetChange);
    connect(ui->m_pBtnOpenAll, &QToolButton::clicked, this, &BvPreview::doOpenAllClicked);
    connect(m_pVideoScreen, &BvVideoScreen::stopAllPreviewClicked, this, [this]() {
        ui->m_pBtnStopAll->click();
        showToast(1462);
    });
    connect(ui->m_pBtnStopAll, &QToolButton::clicked, this, [this]() {
        PreviewVideoFrame *cell = selectedCell();
        if (cell && cell->channel())
            ui->m_volWid->hide();
        stopTour();
        m_pVideoScreen->stopAllPreview();
        setSoundButtonOff();
    });
    connect(ui->m_pBtnVolume, &QToolButton::clicked, this, &BvPreview::doSoundButtonClicked);
    connect(ui->m_pComSwitchScale, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BvPreview::OnSwitchScaleChange);
    connect(ui->m_pListView, &previewtreelist::openview, this, &BvPreview::openViewDbClick);
    connect(ui->m_pBtnSaveView, &QToolButton::clicked, this, &BvPreview::OnAddViewClicked);
    connect(ui->m_pBtnNext, &QToolButton::clicked, m_pVideoScreen, &BvVideoScreen::nextScreenPage);
    connect(ui->m_pBtnPrve, &QToolButton::clicked, m_pVideoScreen, &BvVideoScreen::lastScreenPage);
    connect(ui->m_pGroupTree, &QTreeView::clicked, this, &BvPreview::syncCurrentVideo);
    connect(ui->m_pGroupTree, &QTreeView::doubleClicked, this, &BvPreview::OnTreeItemDbClick);
    connect(ui->m_pListCh, &QListWidget::itemDoubleClicked, this, &BvPreview::OnChListItemDbClick);
    connect(ui->m_pListCh, &QListWidget::itemClicked, this, &BvPreview::OnChListItemClick);
    connect(ui->m_pBtnAutoSwitchScreen, &QToolButton::clicked, this, &BvPreview::OnSwitchBtnClick);

    const int streamTypes[] = {0, 1, 2};
    QToolButton *streamButtons[] = {ui->m_pBtnMainStream, ui->m_pBtnSubStream, ui->m_pBtnMobileStream};
    for (int i = 0; i < 3; ++i) {
        QToolButton *b = streamButtons[i];
        const int type = streamTypes[i];
        connect(b, &QToolButton::clicked, this, [this, b, type]() {
            b->setChecked(true);
            m_pVideoScreen->switchStreamType(type);
            s_streamType = type;
            BvVideoScreen::s_pageStreamType = type;
        });
    }

    if (DeviceIteminfo *dev = singleDeviceMode() ? loginDevice() : nullptr) {
        connect(dev, &DeviceIteminfo::openPreviewForDevLogin, this, [this](int chNo) {
            if (chNo != -1 || m_bDevLoginOpened)
                return;
            // The device reports its channels within milliseconds of the login, often before
            // the main window is first shown: that opening waits for the show instead of being
            // lost, which left the wall empty.
            if (!window()->isVisible() || !openLoginDeviceChannels())
                waitForShownWindow();
        });
        // The device reports its channels within milliseconds of its login, often before this
        // page is built: a device already logged in opens them once the page is shown.
        if (dev->isOnlineDev())
            waitForShownWindow();
        connect(dev, &DeviceIteminfo::updateFloodLightBtnStatus, this, &BvPreview::OnUpdateFloodLightBtnStaus);
        connect(ui->m_pBtnDevTalk, &QToolButton::clicked, this, [this]() {
            if (DeviceIteminfo *d = loginDevice())
                openDevTalkForDev(d);
        });
    }
    connect(ui->m_pBtnLight, &QToolButton::clicked, this, &BvPreview::OnLightOrBuzzerBtnClick);
    connect(ui->m_pBtnBuzzer, &QToolButton::clicked, this, &BvPreview::OnLightOrBuzzerBtnClick);
    connect(ui->m_pShowFace, &QToolButton::clicked, this, [this]() {
        const bool hidden = m_pVideoScreen->faceAlarmReport()->isHidden();
        ui->m_pShowFace->setIcon(QIcon(bvPreviewSvg(hidden ? "preview/hideFace" : "preview/showFace")));
        m_pVideoScreen->ShowOrHideFaceWidget(hidden);
    });
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        connect(helper, &Model_MsgHelper::showFaceAlarm, this,
                [this]() { ui->m_pShowFace->setVisible(edition()(Edition::AIFunctionSwitch)); });
    connect(m_pVideoScreen, &BvVideoScreen::UpdataStrip, this, [this](bool bIcon) {
        ui->m_pShowFace->setIcon(QIcon(bvPreviewSvg(bIcon ? "preview/showFace" : "preview/hideFace")));
    });
    connect(this, &BvPreview::ParsePTZJsonData, this, &BvPreview::onParsePTZJsonData);
    connect(this, &BvPreview::sendPTZJSonDataRes, this, &BvPreview::onPTZJsonSetResult);
    connect(m_pSearchAction, &QAction::triggered, this, &BvPreview::SearchFilter);
    connect(ui->m_pBtnRBLight, &QToolButton::clicked, this, &BvPreview::onBtnRBLightClicked);
    if (bvTreeModel *model = bvTreeServices::treeModel()) {
        connect(ui->m_pGroupTree, &PreviewTree::dragInModReq, model, &bvTreeModel::dragInModRes);
        connect(model, &bvTreeModel::closeEdit, ui->m_pGroupTree, &PreviewTree::closeEditRes);
    }
    PreviewTree *tree = ui->m_pGroupTree;
    connect(tree->m_pMainStreamAll, &QAction::triggered, this, &BvPreview::mainStreamAll);
    connect(tree->m_pSubStreamAll, &QAction::triggered, this, &BvPreview::subStreamAll);
    connect(tree->m_pOpenAll, &QAction::triggered, this, &BvPreview::openAllChannel);
    connect(tree->m_pCloseAll, &QAction::triggered, this, &BvPreview::closeAllChannel);
    connect(tree->m_pPlayback, &QAction::triggered, this, &BvPreview::OnPlayback);
    connect(tree->m_pMainStream, &QAction::triggered, this, [this]() { mainStream(); });
    connect(tree->m_pSubStream, &QAction::triggered, this, [this]() { subStream(); });
    connect(tree->m_pMobileStream, &QAction::triggered, this, [this]() { mobileStream(); });
    connect(tree->m_pUsbSwitch, &QAction::triggered, this, &BvPreview::devUSBControl);
    connect(tree->m_pTalk, &QAction::triggered, this, [this]() {
        if (DeviceIteminfo *d = currentTreeDevice())
            openDevTalkForDev(d);
    });
    connect(tree->m_pChannelNames, &QAction::triggered, this, [this]() {
        if (DeviceIteminfo *d = currentTreeDevice())
            d->queryChName(true);
    });
    connect(tree->m_pManualAlarm, &QAction::triggered, this, [this]() {
        if (DeviceIteminfo *d = currentTreeDevice())
            onBtnManualAlarmClicked(d);
    });
    PreviewDevList *list = ui->m_pListCh;
    connect(list->m_pMainStream, &QAction::triggered, this, [this]() { mainStream(); });
    connect(list->m_pSubStream, &QAction::triggered, this, [this]() { subStream(); });
    connect(list->m_pMobileStream, &QAction::triggered, this, [this]() { mobileStream(); });
    PTZControlWidget *ptz = ui->m_pPtzControl;
    previewPTZ *lens = ui->m_pPtzNewIPCControl;
    connect(ptz, &PTZControlWidget::ptzNormalCtrl, this, &BvPreview::ptzNormalRes);
    connect(lens, &previewPTZ::NewptzNormalCtrl, this, &BvPreview::ptzNormalRes);
    connect(lens, &previewPTZ::getPTZstat, this, &BvPreview::delWithPtzStat);
    connect(lens, &previewPTZ::setPTZconSig, this, &BvPreview::setPTZconSlot);
    connect(ptz, &PTZControlWidget::setPTZconSig, this, &BvPreview::setPTZconSlot);
    connect(lens, &previewPTZ::setPTZJsonData, this, &BvPreview::setPTZJsonSlot);
    connect(ptz, &PTZControlWidget::setPTZJsonData, this, &BvPreview::setPTZJsonSlot);
    connect(ptz, &PTZControlWidget::ptzPresetCtrlReq, this, &BvPreview::ptzPresetRes);
    connect(ptz, &PTZControlWidget::ptzCruiseCtrl, this, &BvPreview::ptzCruiseRes);
    connect(ptz, &PTZControlWidget::setPtzUtcProtocol, this, &BvPreview::ptzUtcProtocol);
    // The range reply of the selected channel decides which of the two panels shows.
    connect(ptzCommands(), &PreviewPtzCommands::zoomFocusPanelWanted, this, [ptz, lens](bool zoomFocus) {
        ptz->setVisible(!zoomFocus);
        lens->setVisible(zoomFocus);
    });
}

// ---- shared helpers -------------------------------------------------------------------------

bool BvPreview::singleDeviceMode() const { return bvNodeEnv::login() != 0; }

DeviceIteminfo *BvPreview::loginDevice() const
{
    return NodeSession::get().loginDevice();
}

PreviewVideoFrame *BvPreview::selectedCell() const { return m_pVideoScreen ? m_pVideoScreen->selectedFrame() : nullptr; }

bvChannelData *BvPreview::selectedChannel() const
{
    PreviewVideoFrame *cell = selectedCell();
    return cell ? cell->channel() : nullptr;
}

void BvPreview::setWindStick(bool stick)
{
    if (VideoControlBarManager *bar = m_pVideoScreen ? m_pVideoScreen->controlBarManager() : nullptr)
        bar->VideoControlbarUp(stick);
}

QString BvPreview::deviceModel(DeviceIteminfo *dev)
{
    BvDevParamWrap *wrap = dev ? dev->paramWrap() : nullptr;
    return wrap ? wrap->m_DeviceNameType : QString();
}

void BvPreview::hideControlBar(BvVideoScreen *wall)
{
    if (VideoControlBarManager *bar = wall ? wall->controlBarManager() : nullptr)
        bar->hideControlBar();
}

QList<BvCruisePlan *> BvPreview::tourPlans() const
{
    if (tourPlansSeam())
        return tourPlansSeam()();
    return m_pCruisePlans ? m_pCruisePlans->plans() : QList<BvCruisePlan *>();
}

void BvPreview::closeScreen()
{
    if (m_pVideoScreen && !m_pVideoScreen->parentWidget())
        m_pVideoScreen->close();
}

bool BvPreview::openLoginDeviceChannels()
{
    if (!m_pVideoScreen->openDevAllPreview(true, true))
        return false;
    m_bDevLoginPending = false;
    m_bDevLoginOpened = true;
    return true;
}

void BvPreview::waitForShownWindow()
{
    if (m_bDevLoginPending)
        return;
    m_bDevLoginPending = true;
    // The page may be moved into the main window before it shows, and the device's channels may
    // reach the wall's list after its report: both are asked again until the channels open, for
    // at most the first 30 s.
    auto *poll = new QTimer(this);
    poll->setInterval(50);
    const auto deadline = std::make_shared<QElapsedTimer>();
    deadline->start();
    connect(poll, &QTimer::timeout, this, [this, poll, deadline] {
        const bool done = m_bDevLoginOpened || (window()->isVisible() && openLoginDeviceChannels());
        if (!done && deadline->elapsed() < 30000)
            return;
        m_bDevLoginPending = false;
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}
