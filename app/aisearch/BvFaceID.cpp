// The frame of a search page: its form, the device tabs, the waiting state, the reply dispatch
// and the playback of a capture.
#include "aisearch/BvFaceID.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/BvFaceDevBtn.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/BvSearchPicWidget.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "tree/BvRoleCheckDelegate.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "faceui/BvFacePlaybackWidget.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QAction>
#include <QIcon>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QRegExp>
#include <QRegExpValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

int BvFaceID::s_nUIid = 0;

namespace {

QLineEdit *readOnlyField(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setMinimumHeight(30);
    return e;
}

}  // namespace

// A tool button of the compare strip or the export: its 24 x 24 picture, styled as "compareOPBtn".
QToolButton *BvFaceID::iconButton(const char *picture, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("compareOPBtn"));
    b->setIcon(QIcon(ResFun::GetPngResUrlByName(QString::fromLatin1(picture), true)));
    b->setIconSize(QSize(24, 24));
    b->setMinimumWidth(40);
    b->setMaximumHeight(24);
    return b;
}

// A paging button: its picture (four states side by side), at most 16 x 16.
QToolButton *BvFaceID::pagingButton(const char *picture, const char *name, QWidget *parent)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMaximumSize(16, 16);
    b->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(picture), true), 3, 16, 6, 0);
    return b;
}

namespace {

}  // namespace

BvFaceID::BvFaceID(bool bFaceID, DeviceIteminfo *dev, QWidget *parent)
    : QFrame(parent)
    , m_faceMode(bFaceID)
    , m_curDevice(dev)
{
    setObjectName(QStringLiteral("BvFaceID"));
    m_model = bvTreeServices::treeModel();
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &BvFaceID::stopWaitForDialg);
    buildForm();
    setBtnEnable(false);
    if (m_model) {
        if (m_faceMode)
            connect(m_model, &bvTreeModel::createFaceDevBtnReq, this, [this] { createFaceDevBtnRsp(true); });
        else
            connect(m_model, &bvTreeModel::createHVObjDevBtnReq, this, [this] { createFaceDevBtnRsp(false); });
        connect(m_model, &bvTreeModel::delDevByIDSig, this, [this](qulonglong id) {
            for (const Tab &t : qAsConst(m_tabs))
                if (!t.dev || quint64(t.dev->ID) == id) {
                    closeTabRespond(t.btn);
                    return;
                }
        });
    }
    // A closed tab's button goes once its own signal has returned.
    connect(this, &BvFaceID::removeDevBtn, this, [](QWidget *w) { delete w; }, Qt::QueuedConnection);
}

BvFaceID::~BvFaceID()
{
    stopWaitForDialg();
    // The devices end their search sessions; their answers are not awaited.
    const QJsonObject stop{{"msgType", m_faceMode ? "AI_stopSearchSnapedFaces" : "AI_stopSearchSnapedObjects"},
                           {"data", QJsonObject{{"MsgId", "VMS"}, {"Engine", QJsonArray{0}}}}};
    for (const Tab &t : qAsConst(m_tabs))
        if (t.dev)
            FaceOperateObj::sendRequest(t.dev, m_faceMode ? QStringLiteral("/API/AI/SnapedFaces/StopSearch")
                                                          : QStringLiteral("/API/AI/SnapedObjects/StopSearch"),
                                        stop, FaceOperateObj::kFaceSearchIndex);
    connectSignal(false);
    if (m_model)
        m_model->ClearTreeForFaceOrVehicle(m_faceMode);
}

void BvFaceID::buildForm()
{
    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(6, 2, 2, 2);
    top->setSpacing(6);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    m_FilterEdit = new QLineEdit(this);
    m_FilterEdit->setMinimumHeight(35);
    m_FilterEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterEdit->setClearButtonEnabled(true);
    QAction *filter = new QAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)), QString(), m_FilterEdit);
    m_FilterEdit->addAction(filter, QLineEdit::TrailingPosition);
    connect(filter, &QAction::triggered, this, &BvFaceID::SearchFilter);
    left->addWidget(m_FilterEdit);
    m_pGrpTree = new QTreeView(this);
    m_pGrpTree->setObjectName(QStringLiteral("m_pGrpTree"));
    m_pGrpTree->setMinimumWidth(330);
    m_pGrpTree->setHeaderHidden(true);
    m_pGrpTree->setFocusPolicy(Qt::NoFocus);
    m_proxy = new bvTreeModelProxy(true, this);
    m_proxy->setRexType(m_faceMode ? bvTreeKind::REXTYPE_FACE : bvTreeKind::REXTYPE_HUMANVEHICLE);
    m_proxy->setDynamicSortFilter(true);
    if (m_model)
        m_proxy->setSourceModel(m_model);
    m_pGrpTree->setModel(m_proxy);
    m_pGrpTree->setItemDelegate(
        new BvRoleCheckDelegate(m_faceMode ? FaceCheckRole : HumanVehicleCheckRole, m_pGrpTree));
    left->addWidget(m_pGrpTree, 1);
    connect(m_FilterEdit, &QLineEdit::returnPressed, this, &BvFaceID::SearchFilter);
    // The clear button brings every channel back without a further click.
    connect(m_FilterEdit, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty())
            SearchFilter();
    });

    auto *times = new QGridLayout;
    m_pDateStart = new BvDateTimeEdit(this);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    m_pDateEnd = new BvDateTimeEdit(this);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    for (QDateTimeEdit *e : {m_pDateStart, m_pDateEnd}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        e->setCalendarPopup(true);
        e->setMinimumSize(180, 35);
        e->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The last hour by default: what an operator looks for first.
    const QDateTime now = QDateTime::currentDateTime();
    m_pDateStart->setDateTime(now.addSecs(-3600));
    m_pDateEnd->setDateTime(now);
    times->addWidget(new QLabel(LoadStringFromID(798), this), 0, 0);
    times->addWidget(m_pDateStart, 0, 1);
    times->addWidget(new QLabel(LoadStringFromID(799), this), 1, 0);
    times->addWidget(m_pDateEnd, 1, 1);
    left->addLayout(times);

    stackedWidget = new QStackedWidget(this);
    auto *facePage = new QWidget(stackedWidget);
    auto *fv = new QVBoxLayout(facePage);
    fv->setContentsMargins(0, 0, 0, 0);
    // Select-all, add and delete over the compare strip (the select-all box goes in front,
    // buildControls); the strip's pager goes under it (buildGroupControls).
    auto *row = new QHBoxLayout;
    m_pBtnAdd = iconButton("Equipmentmanagement/AddDevice", facePage);
    m_pBtnDel = iconButton("Equipmentmanagement/DeleteDevice", facePage);
    row->addWidget(m_pBtnAdd);
    row->addWidget(m_pBtnDel);
    row->addStretch();
    fv->addLayout(row);
    auto *strip = new QScrollArea(facePage);
    strip->setWidgetResizable(true);
    // The tiles wrap and scroll down: at least one whole row and most of the next stay in view,
    // a strip lower than its tiles would cut them in half.
    strip->setMinimumHeight(196 + 2 * strip->frameWidth() + strip->horizontalScrollBar()->sizeHint().height() + 4);
    m_compare = new BvComparePicWidget(strip);
    m_compare->setObjectName(QStringLiteral("m_pComparePic"));
    strip->setWidget(m_compare);
    fv->addWidget(strip);
    auto *stripPages = new QHBoxLayout;
    stripPages->addStretch();
    fv->addLayout(stripPages);
    auto *sim = new QHBoxLayout;
    sim->addWidget(new QLabel(LoadStringFromID(796), facePage));
    m_pSliderSimilarity = new QSlider(Qt::Horizontal, facePage);
    m_pSliderSimilarity->setRange(0, 100);
    m_pEditSimilarity = new QLineEdit(facePage);
    m_pEditSimilarity->setMaximumWidth(60);
    // 100 or two digits (one digit only while typing).
    m_pEditSimilarity->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^100|([0-9]{2})$"), Qt::CaseSensitive), this));
    sim->addWidget(m_pSliderSimilarity);
    sim->addWidget(m_pEditSimilarity);
    fv->addLayout(sim);
    connect(m_pSliderSimilarity, &QSlider::valueChanged, this, [this](int v) {
        const QSignalBlocker block(m_pEditSimilarity);
        m_pEditSimilarity->setText(QString::number(v));
    });
    connect(m_pEditSimilarity, &QLineEdit::textChanged, this, [this](const QString &t) {
        const QSignalBlocker block(m_pSliderSimilarity);
        // An emptied box reads as 0 and says so.
        m_pSliderSimilarity->setValue(t.isEmpty() ? 0 : t.toInt());
        if (t.isEmpty())
            m_pEditSimilarity->setText(QStringLiteral("0"));
    });
    m_pEditSimilarity->installEventFilter(this);
    m_pSliderSimilarity->setPageStep(1);
    m_pSliderSimilarity->setValue(70);
    m_pEditSimilarity->setText(QStringLiteral("70"));
    m_pBtnSearch = new QPushButton(LoadStringFromID(764), facePage);
    m_pBtnSearch->setMinimumSize(100, 35);
    fv->addWidget(m_pBtnSearch);
    stackedWidget->addWidget(facePage);

    auto *humanPage = new QWidget(stackedWidget);
    auto *hv = new QVBoxLayout(humanPage);
    radioLCD = new QRadioButton(LoadStringFromID(1657), humanPage);
    radioPID = new QRadioButton(LoadStringFromID(1656), humanPage);
    radioPD = new QRadioButton(LoadStringFromID(1658), humanPage);
    radioPD->setChecked(true);
    hv->addWidget(radioLCD);
    hv->addWidget(radioPID);
    hv->addWidget(radioPD);
    auto *kinds = new QHBoxLayout;
    m_pChkHuman = new QCheckBox(LoadStringFromID(1006), humanPage);
    m_pChkVehicle = new QCheckBox(LoadStringFromID(1007), humanPage);
    m_pChkHuman->setChecked(true);
    m_pChkVehicle->setChecked(true);
    kinds->addWidget(m_pChkHuman);
    kinds->addWidget(m_pChkVehicle);
    hv->addLayout(kinds);
    m_pBtnSearchHV = new QPushButton(LoadStringFromID(764), humanPage);
    m_pBtnSearchHV->setMinimumHeight(35);
    hv->addWidget(m_pBtnSearchHV);
    hv->addStretch();
    stackedWidget->addWidget(humanPage);
    stackedWidget->setCurrentIndex(m_faceMode ? 0 : 1);
    left->addWidget(stackedWidget);
    top->addLayout(left, 0);

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    auto *tabs = new QFrame(this);
    tabs->setObjectName(QStringLiteral("m_pDevBtnFrame"));
    tabs->setMinimumHeight(36);
    m_pDevBtnHBox = new QHBoxLayout(tabs);
    m_pDevBtnHBox->setContentsMargins(10, 0, 10, 0);
    m_pDevBtnHBox->setSpacing(1);
    m_pDevBtnHBox->addWidget(new QLabel(LoadStringFromID(1352), tabs));
    m_pSortComboBox = new QComboBox(tabs);
    m_pSortComboBox->addItem(LoadStringFromID(1774), 0);
    m_pSortComboBox->addItem(LoadStringFromID(1775), 1);
    m_pSortComboBox->setCurrentIndex(0);
    m_pSortComboBox->setMinimumSize(100, 35);
    m_pDevBtnHBox->addWidget(m_pSortComboBox);
    m_pDevBtnHBox->addStretch();
    // Shown only where a host page can take the user back (the face module entry page).
    m_pBtnBack = new QToolButton(tabs);
    m_pBtnBack->setObjectName(QStringLiteral("m_pBtnBack"));
    m_pBtnBack->setToolTip(LoadStringFromID(222));
    m_pBtnBack->setText(QStringLiteral("<<"));
    m_pBtnBack->hide();
    m_pDevBtnHBox->addWidget(m_pBtnBack);
    connect(m_pBtnBack, &QToolButton::clicked, this, &BvFaceID::goBackMainWidget);
    right->addWidget(tabs);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_grid = new BvSearchPicWidget(scroll);
    m_grid->setObjectName(QStringLiteral("m_pSearchPic"));
    scroll->setWidget(m_grid);
    right->addWidget(scroll, 4);
    auto *pages = new QFrame(this);
    pages->setObjectName(QStringLiteral("m_pPageBtnFrame"));
    pages->setMinimumHeight(35);
    auto *pr = new QHBoxLayout(pages);
    pr->addStretch();
    buildControls(times, m_pDevBtnHBox, row, pr, stripPages);
    pr->addStretch();
    m_pBtnFirst = pagingButton("faceID/first", "m_pBtnFirst", pages);
    m_pBtnPrev = pagingButton("faceID/prev", "m_pBtnPrev", pages);
    m_pEditPage = new QLineEdit(QStringLiteral("1"), pages);
    m_pEditPage->setFixedWidth(100);
    m_pEditPage->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[1-9]\\d*$"), Qt::CaseSensitive), this));
    m_pLabPage = new QLabel(QStringLiteral("/1"), pages);
    m_pBtnNext = pagingButton("faceID/next", "m_pBtnNext", pages);
    m_pBtnLast = pagingButton("faceID/last", "m_pBtnLast", pages);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pEditPage, m_pLabPage, m_pBtnNext,
                                                       m_pBtnLast})
        pr->addWidget(w);
    pr->addStretch();
    right->addWidget(pages);

    auto *info = new QFrame(this);
    auto *il = new QHBoxLayout(info);
    il->setSpacing(2);
    // Faces and objects each have their own details page: a face its similarity, an object its
    // capture id and kind.
    m_pInfoStacked = new QStackedWidget(info);
    m_pInfoStacked->setObjectName(QStringLiteral("m_pInfoStacked"));
    m_pInfoStacked->setMinimumHeight(245);
    const auto infoPage = [this](const char *name, int header, const QList<QPair<int, QLineEdit **>> &rows, int fieldHeight,
                                 BvFacePicWidget **picture) {
        auto *page = new QGroupBox(m_pInfoStacked);
        page->setObjectName(QLatin1String(name));
        auto *row = new QHBoxLayout(page);
        auto *col = new QVBoxLayout;
        auto *title = new QLabel(LoadStringFromID(header), page);
        QFont bold = title->font();
        bold.setPointSize(10);
        bold.setBold(true);
        title->setFont(bold);
        col->addWidget(title);
        for (const auto &r : rows) {
            auto *label = new QLabel(LoadStringFromID(r.first), page);
            label->setMaximumWidth(150);
            *r.second = readOnlyField(page);
            (*r.second)->setMinimumHeight(fieldHeight);
            col->addWidget(label);
            col->addWidget(*r.second);
        }
        col->addStretch();
        row->addLayout(col, 1);
        *picture = new BvFacePicWidget(page);
        (*picture)->setMinimumSize(160, 180);
        (*picture)->setMaximumWidth(200);
        row->addWidget(*picture, 1);
        m_pInfoStacked->addWidget(page);
        return page;
    };
    m_pFaceInfo = infoPage("m_pFaceInfo", 108,
                           {{491, &m_pEditDevNameEx}, {808, &m_pEditChEx}, {493, &m_pEditStartEx}, {796, &m_pEditSimi}}, 35,
                           &m_pFacePicWidget);
    m_pHumanInfo = infoPage("m_pHumanInfo", 1026,
                            {{491, &m_pEditDevName}, {808, &m_pEditCh}, {493, &m_pEditStart}, {997, &m_pEditID}, {492, &m_pEditType}},
                            30, &m_pHVPicWidget);
    m_pInfoStacked->setCurrentWidget(m_faceMode ? m_pFaceInfo : m_pHumanInfo);
    il->addWidget(m_pInfoStacked, 1);
    m_pVideo = new BvFacePlaybackWidget(info);
    m_pVideo->setObjectName(QStringLiteral("m_pVideo"));
    il->addWidget(m_pVideo, 1);
    right->addWidget(info, 2);
    top->addLayout(right, 2);

    connect(m_pBtnSearch, &QPushButton::clicked, this, &BvFaceID::OnSearchBtnClick);
    connect(m_pBtnSearchHV, &QPushButton::clicked, this, &BvFaceID::OnHVSearchBtnClick);
    for (QToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &BvFaceID::OnPageBtnClick);
    m_pEditPage->installEventFilter(this);
    connect(m_pSortComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BvFaceID::OnSortComboBoxChanged);
    connect(m_grid, &BvSearchPicWidget::addPicFinish, this, &BvFaceID::stopWaitForDialg);
    connect(m_grid, &BvSearchPicWidget::picClickReq, this, &BvFaceID::picClickRsp);
    connect(m_grid, &BvSearchPicWidget::quickCompareReq, this, &BvFaceID::QuickCompareRsp);
    connect(m_pVideo, &BvFacePlaybackWidget::OnFullScreenReq, this, &BvFaceID::OnFullScreenRsp);
    connect(m_pBtnAdd, &QToolButton::clicked, this, &BvFaceID::OnAddBtnClick);
    connect(m_pBtnDel, &QToolButton::clicked, this, [this] {
        QList<QJsonObject> removed;
        m_compare->delSelPic(removed);
        m_compare->SortPic();
        // The same face is stored once per device answer: its "MD5" finds the others.
        for (const QJsonObject &r : qAsConst(removed)) {
            m_comparePics.remove(r.value(QLatin1String("Id")).toVariant().toLongLong());
            const QString md5 = r.value(QLatin1String("MD5")).toString();
            if (md5.isEmpty())
                continue;
            for (auto it = m_comparePics.begin(); it != m_comparePics.end();) {
                if (it.value().value(QLatin1String("MD5")).toString() == md5)
                    it = m_comparePics.erase(it);
                else
                    ++it;
            }
        }
        getPicReq();
    });
}

void BvFaceID::setBackVisible(bool on) { m_pBtnBack->setVisible(on); }

void BvFaceID::setBtnEnable(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnSearch, m_pBtnSearchHV, m_pBtnAdd, m_pBtnFirst,
                                                       m_pBtnLast, m_pBtnNext, m_pBtnPrev})
        w->setEnabled(on);
}

void BvFaceID::setTimeRange(const QDateTime &start, const QDateTime &end)
{
    m_pDateStart->setDateTime(start);
    m_pDateEnd->setDateTime(end);
}

void BvFaceID::setSimilarity(int value) { m_pSliderSimilarity->setValue(value); }

void BvFaceID::setObjectKinds(bool human, bool vehicle, int detection)
{
    m_pChkHuman->setChecked(human);
    m_pChkVehicle->setChecked(vehicle);
    (detection == 0 ? radioPD : detection == 1 ? radioPID : radioLCD)->setChecked(true);
}

std::function<QList<bvChannelData *>(bool)> &BvFaceID::checkedSeam()
{
    static std::function<QList<bvChannelData *>(bool)> seam;
    return seam;
}

QList<bvChannelData *> BvFaceID::checkedChannels(int kind) const
{
    if (checkedSeam())
        return checkedSeam()(kind != 1);
    if (!m_model)
        return {};
    return kind != 1 ? m_model->faceCheckList() : m_model->hvCheckList();
}

void BvFaceID::Get_AllDeviceItemInfo(QList<DeviceIteminfo *> &devices, int kind) const
{
    for (bvChannelData *c : checkedChannels(kind))
        if (DeviceIteminfo *d = c ? c->getDevice() : nullptr)
            if (!devices.contains(d))
                devices << d;
}

DeviceIteminfo *BvFaceID::Get_DeviceItemInfo(FaceOperateObj *client, int kind) const
{
    if (!client)
        return nullptr;
    QList<DeviceIteminfo *> devices;
    Get_AllDeviceItemInfo(devices, kind);
    for (DeviceIteminfo *d : devices)
        if (FaceOperateObj::ofDevice(d) == client)
            return d;
    return nullptr;
}

QList<DeviceIteminfo *> BvFaceID::checkedDevices() const
{
    QList<DeviceIteminfo *> out;
    Get_AllDeviceItemInfo(out, pageKind());
    return out;
}

QJsonArray BvFaceID::channelNumbers(DeviceIteminfo *dev) const
{
    QJsonArray out;
    for (bvChannelData *c : checkedChannels())
        if (c && c->getDevice() == dev)
            out.append(qint64(c->m_chNo));
    return out;
}

void BvFaceID::connectSignal(bool on)
{
    for (const Tab &t : qAsConst(m_tabs)) {
        FaceOperateObj *client = FaceOperateObj::ofDevice(t.dev);
        if (!client)
            continue;
        disconnect(client, &FaceOperateObj::FaceID_Req, this, &BvFaceID::On_FaceID_Req_Slot);
        disconnect(client, &FaceOperateObj::Req_Failed, this, &BvFaceID::On_Req_Failed_Slot);
        if (on) {
            connect(client, &FaceOperateObj::FaceID_Req, this, &BvFaceID::On_FaceID_Req_Slot);
            connect(client, &FaceOperateObj::Req_Failed, this, &BvFaceID::On_Req_Failed_Slot);
        }
    }
}

void BvFaceID::createFaceDevBtnRsp(bool face)
{
    if (face != m_faceMode)
        return;
    createDevBtn(checkedDevices());
    setBtnEnable(!m_tabs.isEmpty());
}

QList<BvFaceDevBtn *> BvFaceID::tabs() const
{
    QList<BvFaceDevBtn *> out;
    for (const Tab &t : m_tabs)
        out << t.btn;
    return out;
}

void BvFaceID::createDevBtn(const QList<DeviceIteminfo *> &devs)
{
    const auto listed = [&devs](DeviceIteminfo *d) {
        for (DeviceIteminfo *x : devs)
            if (d && x && x->ID == d->ID)
                return true;
        return false;
    };
    // A device whose channels are all unticked goes as a closed tab goes: its results, details and
    // player leave the page with it. Its neighbour is not switched to, the rebuild below selects.
    QList<BvFaceDevBtn *> vanished;
    for (const Tab &t : qAsConst(m_tabs))
        if (!listed(t.dev))
            vanished << t.btn;
    for (BvFaceDevBtn *btn : qAsConst(vanished))
        closeTabRespond(btn, false, false);
    connectSignal(false);
    for (const Tab &t : qAsConst(m_tabs)) {
        m_pDevBtnHBox->removeWidget(t.btn);
        t.btn->hide();
        t.btn->deleteLater();
    }
    m_tabs.clear();
    for (DeviceIteminfo *d : devs) {
        Tab t;
        t.dev = d;
        t.btn = new BvFaceDevBtn(d->Name, this);
        t.btn->setObjectName(QStringLiteral("faceDevBtn"));
        t.btn->setSelectedEx(m_tabs.isEmpty(), false);
        m_pDevBtnHBox->insertWidget(m_tabs.size(), t.btn);
        BvFaceDevBtn *btn = t.btn;
        connect(btn, &BvFaceDevBtn::btnClicked, this, [this, btn] { onTabClicked(btn); });
        connect(btn, &BvFaceDevBtn::closeTabReq, this, [this, btn] { closeTabRespond(btn, true); });
        m_tabs.append(t);
    }
    connectSignal(true);
    if (devs.isEmpty())
        return;
    // The first tab is selected: it shows its own device's results, never those of the device
    // shown before the rebuild. The device shown already keeps its page and details; a device
    // that holds no results yet (the first tick) asks for nothing.
    DeviceIteminfo *first = devs.first();
    if (m_curDevice != first) {
        m_grid->AddPicWidget({});
        clearDetails();
        updatePageCountRsp(0);
        const quint64 id = quint64(first->ID);
        if (m_faceMode ? !m_facePicInfos.value(id).allPics.isEmpty() : !m_hvPicInfos.value(id).allPics.isEmpty()) {
            m_curDevice = nullptr;
            onSwitchDevBtn(m_tabs.first().btn);
        }
    }
    m_curDevice = first;
}

BvFaceID::Tab *BvFaceID::selectedTab()
{
    for (Tab &t : m_tabs)
        if (t.btn->isSelected())
            return &t;
    return nullptr;
}

BvFaceID::Tab *BvFaceID::tabOf(BvFaceDevBtn *btn)
{
    for (Tab &t : m_tabs)
        if (t.btn == btn)
            return &t;
    return nullptr;
}

void BvFaceID::onTabClicked(BvFaceDevBtn *btn)
{
    if (btn->isSelected())
        return;
    if (playerBusy()) {
        PlaybackEnv::toast(1377);
        return;
    }
    for (const Tab &t : qAsConst(m_tabs))
        t.btn->setSelectedEx(t.btn == btn, false);
    onSwitchDevBtn(btn);
}

void BvFaceID::onSwitchDevBtn(BvFaceDevBtn *btn)
{
    m_grid->AddPicWidget({});
    clearDetails();
    const int n = m_pEditPage->text().toInt();
    for (Tab &t : m_tabs)
        if (t.dev == m_curDevice)
            t.page = n > 0 ? n - 1 : 0;
    Tab *tab = tabOf(btn);
    if (!tab)
        return;
    m_curDevice = tab->dev;
    if (!FaceOperateObj::ofDevice(m_curDevice))
        return;
    const quint64 id = quint64(m_curDevice->ID);
    const int held = m_faceMode ? m_facePicInfos.value(id).allPics.size() : m_hvPicInfos.value(id).allPics.size();
    updatePageCountRsp(held);
    const int page = held ? tab->page : 0;
    m_curPage = page + 1;
    m_pEditPage->setText(QString::number(held ? page + 1 : 0));
    if (m_faceMode)
        Get_PicInfo_By_Page(m_curDevice, page * FaceRecords::kPageSize);
    else
        Get_HVPicInfo_By_Page(m_curDevice, page * FaceRecords::kPageSize);
    startWaitForDialg();
}

void BvFaceID::closeTabRespond(BvFaceDevBtn *btn, bool updateTree, bool selectNeighbour)
{
    const int at = [&] {
        for (int i = 0; i < m_tabs.size(); ++i)
            if (m_tabs.at(i).btn == btn)
                return i;
        return -1;
    }();
    if (at < 0)
        return;
    const Tab gone = m_tabs.takeAt(at);
    m_pDevBtnHBox->removeWidget(btn);
    if (gone.dev == m_curDevice) {
        m_grid->AddPicWidget({});
        clearDetails();
    }
    if (FaceOperateObj *client = FaceOperateObj::ofDevice(gone.dev)) {
        disconnect(client, &FaceOperateObj::FaceID_Req, this, &BvFaceID::On_FaceID_Req_Slot);
        disconnect(client, &FaceOperateObj::Req_Failed, this, &BvFaceID::On_Req_Failed_Slot);
    }
    if (updateTree && m_model && gone.dev) {
        if (bvGroupData *node = m_model->getGroupByGrpID(gone.dev->GroupID)) {
            m_model->updateTreeForface(node, m_faceMode);
            // The tree shows the cleared boxes at once.
            const QModelIndex at = m_model->getModelIndex(node);
            emit m_model->dataChanged(at, at);
            if (node->childCount() > 0)
                emit m_model->dataChanged(m_model->index(0, 0, at), m_model->index(node->childCount() - 1, 0, at));
        }
    }
    if (selectNeighbour && btn->isSelected() && !m_tabs.isEmpty()) {
        BvFaceDevBtn *next = m_tabs.at(qMin(at, m_tabs.size() - 1)).btn;
        next->setSelectedEx(true, false);
        onSwitchDevBtn(next);
    }
    setBtnEnable(!m_tabs.isEmpty());
    if (m_tabs.isEmpty()) {
        m_pEditPage->setText(QStringLiteral("1"));
        m_pLabPage->setText(QStringLiteral("/1"));
    }
    btn->hide();
    emit removeDevBtn(btn);
}

bool BvFaceID::send(DeviceIteminfo *dev, const QString &path, const QJsonObject &request)
{
    return FaceOperateObj::sendRequest(dev, path, request, FaceOperateObj::kFaceSearchIndex);
}

void BvFaceID::On_FaceID_Req_Slot(QJsonObject obj)
{
    DeviceIteminfo *dev = Get_DeviceItemInfo(qobject_cast<FaceOperateObj *>(sender()), pageKind());
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    // Answers of a device no tab shows any more (its channels were unchecked) are dropped.
    if (!dev)
        return;
    if (m_faceMode) {
        if (msgId == QLatin1String("FaceID_searchSnapedFaces_VMS") || msgId == QLatin1String("FaceID_SnapedFacesCompare_VMS"))
            parseFaceObj_SearchSnapedFaces(dev, data);
        else if (msgId == QLatin1String("FaceID_getSnapedFaces_VMS"))
            parseFaceObj_GetSnapedFaces(dev, data);
        else if (msgId == QLatin1String("FaceID_getSnapedFacesById_VMS"))
            parseFaceObj_GetSnapedFacesById(dev, data);
        else if (msgId == QLatin1String("FaceID_Add_ComparePic_VMS") || msgId == QLatin1String("FaceID_Add_ManualComparePic_VMS"))
            parseFaceObj_Add_ComparePic(dev, data, msgId);
        else if (msgId == QLatin1String("FaceID_GetAddedFacesId_VMS"))
            parseFaceObj_GetAddedFacesId(dev, data);
        else if (msgId == QLatin1String("FaceID_GetAddedFacesById_VMS"))
            parseFaceObj_GetAddedFacesById(dev, data);
    } else {
        if (msgId == QLatin1String("FaceID_SearchSnapedObjects_VMS"))
            parseHVObj_SearchSnapedObjects(dev, data);
        else if (msgId == QLatin1String("FaceID_GetSnapedObjects_VMS"))
            parseHVObj_GetSnapedObjects(dev, data);
        else if (msgId == QLatin1String("FaceID_GetSnapedObjectsById_VMS"))
            parseHVObj_GetSnapedObjectsById(dev, data);
    }
}

void BvFaceID::On_Req_Failed_Slot()
{
    stopWaitForDialg();
    // The client has shown the failure; the results of the device's last search are not current
    // any more and must not stay on screen as if they were.
    if (DeviceIteminfo *d = Get_DeviceItemInfo(qobject_cast<FaceOperateObj *>(sender()), pageKind()))
        clearResults(d);
}

void BvFaceID::refuse(DeviceIteminfo *dev)
{
    PlaybackEnv::toast(FaceOperateObj::kFailureText);
    stopWaitForDialg();
    if (dev)
        clearResults(dev);
}

void BvFaceID::foundNothing(DeviceIteminfo *dev)
{
    // "No data found", not the failure text: the device answered the search well.
    PlaybackEnv::toast(kNothingFoundText);
    stopWaitForDialg();
    // The search itself went well: the pager stays where the count of 0 put it, page 1 of 1.
    clearResults(dev, false);
}

void BvFaceID::clearResults(DeviceIteminfo *dev, bool resetPager)
{
    const quint64 id = quint64(dev->ID);
    if (m_faceMode) {
        // The pictures already on the device for comparison stay known.
        FacePicInfo empty;
        empty.sentComparePics = m_facePicInfos.value(id).sentComparePics;
        m_facePicInfos[id] = empty;
    } else
        m_hvPicInfos[id] = HVPicInfo();
    if (dev != m_curDevice)
        return;
    m_grid->AddPicWidget({});
    clearDetails();
    if (!resetPager)
        return;
    updatePageCountRsp(0);
    m_pEditPage->setText(QStringLiteral("0"));
}

void BvFaceID::startWaitForDialg()
{
    if (m_wait)
        return;
    m_wait = WaitingDialog::showModeless([this] { stopWaitForDialg(); });
    m_waitTimer->start(kWaitMs);
}

void BvFaceID::stopWaitForDialg()
{
    m_waitTimer->stop();
    if (!m_wait)
        return;
    QWidget *w = m_wait;
    m_wait = nullptr;
    WaitingDialog::end(w);
}

bool BvFaceID::playerBusy() const { return m_fullScreen > 0 || m_pVideo->m_bPlaying; }

void BvFaceID::clearDetails()
{
    for (QLineEdit *e : {m_pEditDevNameEx, m_pEditChEx, m_pEditStartEx, m_pEditSimi, m_pEditDevName, m_pEditCh, m_pEditStart,
                         m_pEditID, m_pEditType})
        e->clear();
    m_pFacePicWidget->setPicture(QByteArray());
    m_pHVPicWidget->setPicture(QByteArray());
    // The capture goes: so does its playback.
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    m_pVideo->setPlaybackParam(nullptr, QDateTime(), QDateTime(), QByteArray());
    m_selectedId = -1;
}

QString BvFaceID::detailText() const
{
    QStringList out;
    if (m_faceMode)
        out << m_pEditDevNameEx->text() << m_pEditChEx->text() << m_pEditStartEx->text() << m_pEditSimi->text();
    else
        out << m_pEditDevName->text() << m_pEditCh->text() << m_pEditStart->text() << m_pEditID->text() << m_pEditType->text();
    return out.join('|');
}

FacePicInfo BvFaceID::faceInfo(DeviceIteminfo *dev) const
{
    return dev ? m_facePicInfos.value(quint64(dev->ID)) : FacePicInfo();
}

HVPicInfo BvFaceID::hvInfo(DeviceIteminfo *dev) const { return dev ? m_hvPicInfos.value(quint64(dev->ID)) : HVPicInfo(); }

bvChannelData *BvFaceID::channelOfRecord(const QJsonObject &rec) const
{
    if (!m_curDevice || rec.isEmpty())
        return nullptr;
    const quint64 devId = quint64(m_curDevice->ID);
    const int chn = rec.value(QLatin1String("Chn")).toInt(-1);
    // The capture's channel is one of the channels the search was made on.
    for (bvChannelData *c : checkedChannels())
        if (c && c->m_deviceID == devId && int(c->m_chNo) == chn)
            return c;
    return nullptr;
}

void BvFaceID::picClickRsp(QVariant id)
{
    if (m_pVideo->m_bPlaying) {
        PlaybackEnv::toast(1377);
        return;
    }
    if (!m_curDevice)
        return;
    const quint64 devId = quint64(m_curDevice->ID);
    const QList<QJsonObject> page = m_faceMode ? m_facePicInfos.value(devId).pagePics : m_hvPicInfos.value(devId).pagePics;
    QJsonObject rec;
    for (const QJsonObject &r : page)
        if (r.value(QLatin1String("UUId")).toVariant() == id)
            rec = r;
    if (rec.isEmpty())
        return;
    m_selectedId = id;
    m_selStart = QDateTime::fromSecsSinceEpoch(quint32(rec.value(QLatin1String("StartTime")).toVariant().toLongLong()), Qt::UTC);
    m_selEnd = QDateTime::fromSecsSinceEpoch(quint32(rec.value(QLatin1String("EndTime")).toVariant().toLongLong()), Qt::UTC);
    QLineEdit *devName = m_faceMode ? m_pEditDevNameEx : m_pEditDevName;
    QLineEdit *channel = m_faceMode ? m_pEditChEx : m_pEditCh;
    QLineEdit *start = m_faceMode ? m_pEditStartEx : m_pEditStart;
    devName->setText(m_curDevice->Name);
    channel->setText(QStringLiteral("CH%1").arg(rec.value(QLatin1String("Chn")).toInt() + 1));
    start->setText(m_selStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const QJsonValue s = rec.value(QLatin1String("Similarity"));
    // The shortest general form: 85 shows 85%, 85.5 shows 85.5%.
    m_pEditSimi->setText(QStringLiteral("%1%").arg(QString::number(s.toDouble(), 'g', 6)));
    if (!m_faceMode) {
        static const int kinds[] = {1431, 1006, 1007, 1414, 1413, 1415, 1416};
        const int type = rec.value(QLatin1String("Type")).toInt();
        m_pEditID->setText(QString::number(rec.value(QLatin1String("SnapId")).toVariant().toLongLong()));
        m_pEditType->setText(type >= 0 && type < 7 ? LoadStringFromID(kinds[type]) : QStringLiteral(" "));
    }
    const QString scene = rec.value(QLatin1String("Background")).toString();
    const QByteArray face = FaceRecords::pictureBytes(FaceRecords::pictureText(rec));
    // The player shows the scene until it plays; beside the fields stands the face, or for an
    // object the scene it was seen in.
    if (m_faceMode)
        m_pFacePicWidget->setPicture(face);
    else
        m_pHVPicWidget->setPicture(scene.isEmpty() ? face : FaceRecords::pictureBytes(scene));
    m_pVideo->setPlaybackParam(channelOfRecord(rec), m_selStart, m_selEnd,
                               scene.isEmpty() ? face : FaceRecords::pictureBytes(scene));
}

void BvFaceID::OnFullScreenRsp()
{
    if (m_fullScreen > 0) {
        PlaybackEnv::toast(1377);
        return;
    }
    if (!FaceOperateObj::ofDevice(m_curDevice) || m_selectedId == QVariant(-1))
        return;
    const quint64 devId = quint64(m_curDevice->ID);
    const QList<QJsonObject> page = m_faceMode ? m_facePicInfos.value(devId).pagePics : m_hvPicInfos.value(devId).pagePics;
    QJsonObject rec;
    for (const QJsonObject &r : page)
        if (r.value(QLatin1String("UUId")).toVariant() == m_selectedId)
            rec = r;
    bvChannelData *channel = channelOfRecord(rec);
    // One player at a time: the small one stops before the full-screen one opens, which goes on
    // where it was.
    const QTime position = m_pVideo->playPosition().time();
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    if (!channel) {
        PlaybackEnv::toast(155);
        return;
    }
    // The right is checked at every entry: it may have been taken since the search.
    if (!PlaybackEnv::mayPlay(channel)) {
        PlaybackEnv::toast(154);
        return;
    }
    auto *player = new Widget_Playback_Fisheye(nullptr, 1);
    player->setObjectName(QStringLiteral("faceCapturePlayer"));
    player->setFixedSize(1027, 768);
    ++m_fullScreen;
    QPointer<BvFaceID> self(this);
    const auto done = [self] {
        if (self)
            self->m_fullScreen = qMax(0, self->m_fullScreen - 1);
    };
    connect(player, &Widget_Playback_Fisheye::getRecSuccess, this, [player, done, position](bool found) {
        if (!found) {
            PlaybackEnv::toast(155);
            player->deleteLater();
            done();
            return;
        }
        player->setCurPlayTime(position);
        player->SetDisableLayout();
        // Its own frame with a title and a close button; the page stays usable beside it.
        auto *frame = new Dialog_Base(player, LoadStringFromID(427), nullptr);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        connect(frame, &QObject::destroyed, frame, done);
        frame->show();
        frame->raise();
        frame->activateWindow();
    });
    // A few seconds around the capture: the moment itself and what led to it.
    player->searchRecFile(channel, 0, m_selStart.addSecs(-10), m_selEnd.addSecs(20));
}

// Keys typed outside the edits do nothing and never reach the host window.
void BvFaceID::keyPressEvent(QKeyEvent *event) { event->accept(); }

void BvFaceID::SearchFilter()
{
    m_proxy->setRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_proxy->update();
    m_pGrpTree->expandAll();
}

bool BvFaceID::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_pEditSimilarity && watched != m_pEditPage))
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    if (watched == m_pEditSimilarity) {
        m_pSliderSimilarity->setValue(m_pEditSimilarity->text().toInt());
        m_pEditSimilarity->setText(QString::number(m_pSliderSimilarity->value()));
        return true;
    }
    if (playerBusy()) {
        PlaybackEnv::toast(1377);
        return true;
    }
    goToPage(m_pEditPage->text().toInt());
    return true;
}
