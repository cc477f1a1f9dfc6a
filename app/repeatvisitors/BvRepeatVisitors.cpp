#include "repeatvisitors/BvRepeatVisitors.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvAttributesWidget.h"
#include "faceui/BvFaceDevBtn.h"
#include "faceui/AlarmGrpWidget.h"
#include "faceui/BvExportFacePicDlg.h"
#include "faceui/BvFacePlaybackWidget.h"
#include "faceui/BvRepeatVisitorsDetailInfomation.h"
#include "faceui/BvSearchPicWidget.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "repeatvisitors/BvRepeatVisitorsTableDelegate.h"
#include "repeatvisitors/BvRepeatVisitorsTableModel.h"
#include "base/ResFun.h"
#include "model/bvTreeKinds.h"
#include "settings/BvAppSettings.h"
#include "tree/BvRoleCheckDelegate.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "faceui/BvFaceImageWidget.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kNoKey = std::numeric_limits<qint64>::min();

qint64 keyOf(const QVariant &v) { return v.isValid() ? v.toLongLong() : kNoKey; }

QJsonValue uuidValue(const QVariant &v) { return v.isValid() ? QJsonValue(v.toLongLong()) : QJsonValue(); }

const char *const kSearchPath = "/API/AI/SnapedFaces/Search";
const char *const kByIdPath = "/API/AI/SnapedFaces/GetById";
// The capture table's fixed columns; the last one takes what they leave.
constexpr int kCaptureColumnWidths[] = {20, 100, 160, 160};

void setFixedCaptureColumns(QTableView *table)
{
    int column = 0;
    for (int w : kCaptureColumnWidths)
        table->setColumnWidth(column++, w);
}

}  // namespace

std::function<QList<bvChannelData *>()> &BvRepeatVisitors::checkedSeam()
{
    static std::function<QList<bvChannelData *>()> seam;
    return seam;
}

std::function<int(BvRepeatVisitorsDetailInfomation *)> &BvRepeatVisitors::detailRunner()
{
    static std::function<int(BvRepeatVisitorsDetailInfomation *)> runner = [](BvRepeatVisitorsDetailInfomation *content) {
        Dialog_Base frame(content, LoadStringFromID(1011), nullptr);
        frame.activateWindow();
        const int result = frame.exec();
        content->hide();
        content->setParent(nullptr);
        return result;
    };
    return runner;
}

std::function<void(const QList<QJsonObject> &)> &BvRepeatVisitors::exportSeam()
{
    // The one place that hands the captures to the picture export: its dialog in a frame.
    static std::function<void(const QList<QJsonObject> &)> seam = [](const QList<QJsonObject> &records) {
        // The operator picks one file name; every capture is written under it (name, name_1, ...).
        auto *content = new BvExportFacePicDlg(records, nullptr);
        Dialog_Base frame(content, QStringLiteral("Copy pic"), nullptr);
        frame.exec();
    };
    return seam;
}

BvRepeatVisitors::BvRepeatVisitors(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BvRepeatVisitors"));
    m_pTableModel = BvRepeatVisitorsTableModel::instance();
    buildForm();
    m_pStallTimer = new QTimer(this);
    m_pStallTimer->setSingleShot(true);
    m_pProgressTimer = new QTimer(this);
    m_pProgressTimer->setSingleShot(true);
    connect(m_pProgressTimer, &QTimer::timeout, this, [this] {
        if (m_bSearching && !m_bGroupSearch)
            setWidgetState(m_visitorMap.values(), false);
    });
    connect(m_pStallTimer, &QTimer::timeout, this, [this] {
        if (m_bSearching) {
            PlaybackEnv::toast(FaceOperateObj::kFailureText);
            endSearch();
        }
        // A visitor's captures that never came: the tiles take clicks again.
        m_bPicReqBusy = false;
        endCaptureWait();
    });
}

BvRepeatVisitors::~BvRepeatVisitors()
{
    endCaptureWait();
    // The player stops its session itself; the answers of a search still running find no page.
    if (FaceOperateObj *client = FaceOperateObj::ofDevice(m_pSearchDev))
        disconnect(client, nullptr, this, nullptr);
    if (bvTreeModel *model = bvTreeServices::treeModel())
        model->clearChkForRepeatVisitors();
    // The device is asked to stop its search; its answer is not awaited.
    if (m_pSearchDev)
        FaceOperateObj::sendRequest(m_pSearchDev, QStringLiteral("/API/AI/SnapedFaces/StopSearch"),
                                    QJsonObject{{"msgType", "AI_stopSearchSnapedFaces"},
                                                {"data", QJsonObject{{"MsgId", "VMS"}, {"Engine", QJsonArray{0, 1}}}}},
                                    kRequestIndex);
    if (m_pTableModel && m_pTableModel->rowCount() > 0)
        m_pTableModel->ClearModel();
}

void BvRepeatVisitors::buildForm()
{
    // The designer form: the device tree over the search inputs on the left; on the right the
    // order and minimum row, the visitors (or one visitor's captures), the paging row and the
    // capture table beside the player. The right column takes twice the left's share.
    resize(928, 703);
    setWindowTitle(QStringLiteral("Form"));
    auto *top = new QHBoxLayout(this);
    top->setObjectName(QStringLiteral("horizontalLayout_8"));
    top->setSpacing(6);

    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    left->setSpacing(10);
    left->setContentsMargins(-1, 0, -1, -1);
    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horizontalLayout_12"));
    m_FilterEdit = new bvBaseLineEdit(this);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_FilterEdit->setMinimumHeight(35);
    filterRow->addWidget(m_FilterEdit);
    left->addLayout(filterRow);
    m_pDeviceTree = new BvTreeView(this);
    m_pDeviceTree->setObjectName(QStringLiteral("m_pDeviceTree"));
    m_pDeviceTree->setMinimumWidth(330);
    left->addWidget(m_pDeviceTree);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    const auto label = [this](const char *name, const QString &text = QString()) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto field = [this](const char *name) {
        auto *e = new bvBaseLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    m_pLabTime = label("m_pLabTime");
    grid->addWidget(m_pLabTime, 0, 0);
    m_pDateStart = new BvDateTimeEdit(this);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    grid->addWidget(m_pDateStart, 0, 1, 1, 3);
    grid->addItem(new QSpacerItem(58, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_pDateEnd = new BvDateTimeEdit(this);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    grid->addWidget(m_pDateEnd, 1, 1, 1, 3);
    for (QDateTimeEdit *e : {m_pDateStart, m_pDateEnd}) {
        e->setMinimumSize(180, 35);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    m_pLabMinInterval = label("m_pLabMinInterval");
    grid->addWidget(m_pLabMinInterval, 2, 0, 1, 2);
    auto *intervalRow = new QHBoxLayout;
    intervalRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    intervalRow->setSpacing(0);
    m_pLineInterval = field("m_pLineInterval");
    m_pLineInterval->setMinimumSize(40, 35);
    m_pLineInterval->setMaximumWidth(60);
    m_pLineInterval->setText(QStringLiteral("100"));
    intervalRow->addWidget(m_pLineInterval);
    QLabel *seconds = label("m_pLabSec", QStringLiteral("s"));
    seconds->setMaximumWidth(15);
    intervalRow->addWidget(seconds);
    grid->addLayout(intervalRow, 2, 2);
    m_pBtnAttributes = new QPushButton(this);
    m_pBtnAttributes->setObjectName(QStringLiteral("m_pBtnAttributes"));
    m_pBtnAttributes->setMinimumHeight(25);
    grid->addWidget(m_pBtnAttributes, 2, 3);
    m_pLabSimilarity = label("m_pLabSimilarity");
    grid->addWidget(m_pLabSimilarity, 3, 0);
    auto *similarityRow = new QHBoxLayout;
    similarityRow->setObjectName(QStringLiteral("horizontalLayout"));
    similarityRow->setSpacing(0);
    m_pLineSimilarity = field("m_pLineSimilarity");
    m_pLineSimilarity->setMinimumHeight(35);
    m_pLineSimilarity->setMaximumWidth(60);
    m_pLineSimilarity->setText(QStringLiteral("100"));
    similarityRow->addWidget(m_pLineSimilarity);
    QLabel *percent = label("m_pLabPercent", QStringLiteral("%"));
    percent->setMaximumWidth(15);
    similarityRow->addWidget(percent);
    grid->addLayout(similarityRow, 3, 2);
    m_pBtnGroup = new QPushButton(this);
    m_pBtnGroup->setObjectName(QStringLiteral("m_pBtnGroup"));
    m_pBtnGroup->setMinimumHeight(25);
    grid->addWidget(m_pBtnGroup, 3, 3);
    left->addLayout(grid);
    auto *searchRow = new QHBoxLayout;
    searchRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    m_pBtnSearch = new QPushButton(this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(35);
    searchRow->addWidget(m_pBtnSearch);
    left->addLayout(searchRow);
    top->addLayout(left, 0);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout"));
    right->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setObjectName(QStringLiteral("horizontalLayout_3"));
    head->setSpacing(10);
    m_pDevname = new BvFaceDevBtn(this);
    m_pDevname->setObjectName(QStringLiteral("m_pDevname"));
    m_pDevname->setMinimumWidth(50);
    head->addWidget(m_pDevname);
    m_pLabSort = label("m_pLabSort");
    head->addWidget(m_pLabSort);
    m_pComboBox = new BvXPComboBox(this);
    m_pComboBox->setObjectName(QStringLiteral("m_pComboBox"));
    m_pComboBox->setMinimumSize(120, 35);
    head->addWidget(m_pComboBox);
    m_pLabMinimum = label("m_pLabMinimum");
    head->addWidget(m_pLabMinimum);
    m_pLineOccurrences = field("m_pLineOccurrences");
    m_pLineOccurrences->setMinimumHeight(35);
    m_pLineOccurrences->setMaximumWidth(50);
    head->addWidget(m_pLineOccurrences);
    head->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnBackup = new QToolButton(this);
    m_pBtnBackup->setObjectName(QStringLiteral("m_pBtnBackup"));
    // As the form sets them: its maximum lies below its minimum, the minimum holds.
    m_pBtnBackup->setMinimumSize(40, 24);
    m_pBtnBackup->setMaximumSize(24, 24);
    head->addWidget(m_pBtnBackup);
    right->addLayout(head);

    // The visitors' wall (page 0), or in the detail view one visitor's captures (page 1).
    m_PicWidget = new QStackedWidget(this);
    m_PicWidget->setObjectName(QStringLiteral("m_PicWidget"));
    m_PicWidget->setMinimumHeight(250);
    const auto picturePage = [this](const char *page, const char *layout, const char *area, const char *contents,
                                    const char *contentsLayout, const char *wallName, bool tight, QScrollArea *&scroll) {
        auto *w = new QWidget(m_PicWidget);
        w->setObjectName(QLatin1String(page));
        auto *outer = new QHBoxLayout(w);
        outer->setObjectName(QLatin1String(layout));
        if (tight)
            outer->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(w);
        scroll->setObjectName(QLatin1String(area));
        scroll->setWidgetResizable(true);
        auto *inner = new QWidget(scroll);
        inner->setObjectName(QLatin1String(contents));
        QBoxLayout *innerLayout = tight ? static_cast<QBoxLayout *>(new QVBoxLayout(inner)) : new QHBoxLayout(inner);
        innerLayout->setObjectName(QLatin1String(contentsLayout));
        auto *wall = new BvSearchPicWidget(inner);
        wall->setObjectName(QLatin1String(wallName));
        innerLayout->addWidget(wall);
        scroll->setWidget(inner);
        outer->addWidget(scroll);
        m_PicWidget->addWidget(w);
        return wall;
    };
    QScrollArea *scroll = nullptr;
    QScrollArea *detailScroll = nullptr;
    m_pWidPic = picturePage("widget1", "horizontalLayout_10", "scrollArea", "scrollAreaWidgetContents_2",
                            "horizontalLayout_9", "m_pWidPic", false, scroll);
    m_pDetail = picturePage("widget2", "horizontalLayout_11", "scrollArea_2", "scrollAreaWidgetContents_4",
                            "verticalLayout_3", "m_pDetail", true, detailScroll);
    // The form leaves the detail page current.
    m_PicWidget->setCurrentIndex(1);
    right->addWidget(m_PicWidget, 2);

    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_7"));
    auto *selection = new QHBoxLayout;
    selection->setObjectName(QStringLiteral("horizontalLayout_5"));
    selection->setSpacing(10);
    m_pBtnExit = new SSToolButton(this);
    m_pBtnExit->setObjectName(QStringLiteral("m_pBtnExit"));
    m_pBtnExit->setFixedSize(36, 36);
    selection->addWidget(m_pBtnExit);
    m_pCheckAll = new QCheckBox(this);
    m_pCheckAll->setObjectName(QStringLiteral("m_pCheckAll"));
    selection->addWidget(m_pCheckAll);
    m_pBtnDownLoad = new SSToolButton(this);
    m_pBtnDownLoad->setObjectName(QStringLiteral("m_pBtnDownLoad"));
    m_pBtnDownLoad->setMinimumSize(24, 24);
    selection->addWidget(m_pBtnDownLoad);
    bottom->addLayout(selection);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const auto pageButton = [this](const char *name) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(16, 16);
        return b;
    };
    m_pBtnFirst = pageButton("m_pBtnFirst");
    m_pBtnPrev = pageButton("m_pBtnPrev");
    m_pLinePage = field("m_pLinePage");
    m_pLinePage->setMinimumSize(100, 35);
    m_pLinePage->setMaximumWidth(100);
    m_pLabPage = label("m_pLabPage", QStringLiteral("/6"));
    m_pLabPage->setMinimumHeight(25);
    m_pBtnNext = pageButton("m_pBtnNext");
    m_pBtnLast = pageButton("m_pBtnLast");
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pLinePage, m_pLabPage, m_pBtnNext,
                                                       m_pBtnLast})
        bottom->addWidget(w);
    right->addLayout(bottom);

    m_pVideoAndInfo = new QFrame(this);
    m_pVideoAndInfo->setObjectName(QStringLiteral("m_pVideoAndInfo"));
    auto *vi = new QHBoxLayout(m_pVideoAndInfo);
    vi->setObjectName(QStringLiteral("horizontalLayout_4"));
    vi->setSpacing(2);
    vi->setContentsMargins(0, 0, 0, 0);
    m_pSnapInfoTable = new QTableView(m_pVideoAndInfo);
    m_pSnapInfoTable->setObjectName(QStringLiteral("m_pSnapInfoTable"));
    m_pVideo = new BvFacePlaybackWidget(m_pVideoAndInfo);
    m_pVideo->setObjectName(QStringLiteral("m_pVideo"));
    m_pVideo->setMinimumHeight(245);
    vi->addWidget(m_pSnapInfoTable, 1);
    vi->addWidget(m_pVideo, 1);
    right->addWidget(m_pVideoAndInfo, 1);
    top->addLayout(right, 2);

    init(scroll, detailScroll);
    CreateConnect();
}

void BvRepeatVisitors::init(QScrollArea *scroll, QScrollArea *detailScroll)
{
    m_FilterEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterEdit->setClearButtonEnabled(true);
    m_pFilterAction = new QAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)), QString(),
                                  m_FilterEdit);
    m_FilterEdit->addAction(m_pFilterAction, QLineEdit::TrailingPosition);

    m_pBtnAttributes->setText(LoadStringFromID(1482));
    m_pAttributesWidget = new BvAttributesWidget(this);
    m_pAttributesWidget->hide();

    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));

    m_pLabTime->setText(LoadStringFromID(493));
    m_pLabMinInterval->setText(LoadStringFromID(1351));
    m_pLabSimilarity->setText(LoadStringFromID(796));
    m_pBtnGroup->setText(LoadStringFromID(1034));
    m_pBtnSearch->setText(LoadStringFromID(486));
    m_pLabSort->setText(LoadStringFromID(1352));
    m_pLabMinimum->setText(LoadStringFromID(1353));
    m_pCheckAll->setText(LoadStringFromID(230));

    // Similarity: "100" or two digits; interval and minimum appearances: at most five digits;
    // the page: a positive number without a leading zero. Shorter input stays while it is typed.
    const auto rule = [](QLineEdit *e, const char *pattern) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(pattern)), e));
    };
    rule(m_pLineSimilarity, "^100|([0-9]{2})$");
    rule(m_pLineInterval, "^([0-9]{5})$");
    rule(m_pLineOccurrences, "^([0-9]{5})$");
    rule(m_pLinePage, "^[1-9]\\d*$");

    m_pLineInterval->setText(QStringLiteral("0"));
    m_pLineSimilarity->setText(QStringLiteral("50"));
    m_pLineOccurrences->setText(QStringLiteral("1"));
    m_pLabPage->setText(QStringLiteral("/1"));
    m_pLinePage->setText(QStringLiteral("1"));

    for (int kind = 0; kind < 4; ++kind)
        m_pComboBox->addItem(LoadStringFromID(1774 + kind), kind);
    m_pComboBox->setMinimumWidth(100);
    m_pComboBox->setCurrentIndex(3);

    m_pDevname->hide();
    m_pDevname->hideClose();

    m_nSortKind = m_pComboBox->currentIndex();
    m_nMinOccurrences = m_pLineOccurrences->text().toInt();

    // The shared face-group popup: an all row above the device's groups, the stranger group out.
    m_pGroupWidget = new AlarmGrpWidget(this);
    m_pGroupWidget->setObjectName(QStringLiteral("AlarmAttendance"));
    m_pGroupWidget->hide();

    const auto picture = [](SSToolButton *b, const char *name, int size) {
        b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(name), true), 3, size, 6, 0);
    };
    picture(m_pBtnExit, "emap/back", 48);
    picture(m_pBtnFirst, "faceID/first", 16);
    picture(m_pBtnPrev, "faceID/prev", 16);
    picture(m_pBtnNext, "faceID/next", 16);
    picture(m_pBtnLast, "faceID/last", 16);
    picture(m_pBtnDownLoad, "faceID/Download", 48);
    m_pBtnExit->setToolTip(LoadStringFromID(222));

    m_pBtnBackup->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Export"), true)));
    m_pBtnBackup->setObjectName(QStringLiteral("compareOPBtn"));
    m_pBtnBackup->setToolTip(LoadStringFromID(1266));

    // The channels of one device are ticked in the tree (the repeat visitors' own ticks).
    m_pTreeProxy = new bvTreeModelProxy(true, this);
    m_pTreeProxy->setRexType(bvTreeKind::REXTYPE_FACE);
    if (bvTreeModel *model = bvTreeServices::treeModel())
        m_pTreeProxy->setSourceModel(model);
    m_pTreeProxy->setDynamicSortFilter(true);
    m_pDeviceTree->setFocusPolicy(Qt::NoFocus);
    m_pDeviceTree->setHeaderHidden(true);
    m_pDeviceTree->header()->setStretchLastSection(true);
    m_pDeviceTree->setModel(m_pTreeProxy);
    m_pDeviceTree->setItemDelegate(new BvRoleCheckDelegate(RepeatVisitorsCheckRole, m_pDeviceTree));
    m_pDeviceTree->viewport()->update();

    m_pSnapInfoTable->setFocusPolicy(Qt::NoFocus);
    m_pSnapInfoTable->horizontalHeader()->setFixedHeight(30);
    m_pSnapInfoTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pSnapInfoTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pSnapInfoTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pSnapInfoTable->verticalHeader()->hide();
    m_pSnapInfoTable->setModel(m_pTableModel);
    setFixedCaptureColumns(m_pSnapInfoTable);
    m_pSnapInfoTable->setColumnWidth(4, 80);
    m_pSnapInfoTable->horizontalHeader()->setStretchLastSection(true);
    m_pTableDelegate = new BvRepeatVisitorsTableDelegate(m_pSnapInfoTable);
    m_pSnapInfoTable->setItemDelegate(m_pTableDelegate);
    m_pSnapInfoTable->setMouseTracking(true);

    m_PicWidget->setCurrentIndex(0);

    // The first grey edition gives both picture areas its grey.
    if (const BvAppSettings *settings = BvAppSettings::instance())
        if (settings->isEdition(81))
            for (QScrollArea *area : {detailScroll, scroll}) {
                area->setBackgroundRole(QPalette::Window);
                area->setStyleSheet(QStringLiteral("background-color: #777777;"));
            }

    m_pBtnExit->hide();
    m_pBtnDownLoad->hide();
    m_pBtnSearch->setEnabled(true);
    m_pBtnGroup->setEnabled(true);
    // Nothing to page through before a search.
    SetPageBtn(true, false);
}

void BvRepeatVisitors::CreateConnect()
{
    if (bvTreeModel *model = bvTreeServices::treeModel()) {
        connect(model, &bvTreeModel::UpdataRepeatVisitors, this, &BvRepeatVisitors::onTreeDevice);
        connect(model, &bvTreeModel::delDevByIDSig, this, &BvRepeatVisitors::delDevByIDSlot);
    }
    connect(m_pComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BvRepeatVisitors::OnSortChanged);
    connect(m_pBtnExit, &QToolButton::clicked, this, &BvRepeatVisitors::OnExitClick);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &BvRepeatVisitors::OnSearchClick);
    connect(m_pBtnGroup, &QPushButton::clicked, this, &BvRepeatVisitors::OnBtnGroupClick);
    for (QToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &BvRepeatVisitors::OnPageBtnClick);
    connect(m_pCheckAll, &QCheckBox::clicked, this, [this](bool on) { (m_bDetailMode ? m_pDetail : m_pWidPic)->setAllPicChkStates(on); });
    connect(m_pBtnBackup, &QToolButton::clicked, this, &BvRepeatVisitors::OnExportClick);
    connect(m_pDetail, &BvSearchPicWidget::picClickReq, this, &BvRepeatVisitors::OnDetailPicClickRsp);
    connect(m_pDetail, &BvSearchPicWidget::picSelReq, this, &BvRepeatVisitors::setSelAllChkBoxStatus);
    connect(m_pWidPic, &BvSearchPicWidget::picClickReq, this, &BvRepeatVisitors::OnPicClickRsp);
    connect(m_pWidPic, &BvSearchPicWidget::picDoubleClickReq, this, &BvRepeatVisitors::OnPicDoubleClickReq);
    connect(m_pWidPic, &BvSearchPicWidget::OpenInfoPage, this, &BvRepeatVisitors::OnOpenInfoPageReq);
    connect(m_pWidPic, &BvSearchPicWidget::picSelReq, this, &BvRepeatVisitors::setSelAllChkBoxStatus);
    connect(m_pGroupWidget->list(), &QListWidget::itemChanged, this, [this] {
        // Ticked groups by their ids: two groups of one name are still two groups.
        m_selGroupIds.clear();
        m_pGroupWidget->getCheckedItems(m_selGroupIds);
        // Over the HTTP API a group search takes no similarity.
        m_pLineSimilarity->setEnabled(m_selGroupIds.isEmpty() || (m_pCurDev && m_pCurDev->m_IsHttps == 2));
    });
    connect(m_pVideo, &BvFacePlaybackWidget::OnFullScreenReq, this, &BvRepeatVisitors::OnFullScreenRsp);
    connect(m_pTableDelegate, &BvRepeatVisitorsTableDelegate::playVideo, this, &BvRepeatVisitors::OnPlayVideo);
    connect(m_pLineOccurrences, &QLineEdit::textChanged, this, &BvRepeatVisitors::OnOccurrencesChanged);
    // An emptied similarity or interval shows the 0 that is sent.
    for (QLineEdit *e : {m_pLineSimilarity, m_pLineInterval})
        connect(e, &QLineEdit::textChanged, e, [e](const QString &text) {
            if (text.isEmpty())
                e->setText(QStringLiteral("0"));
        });
    connect(m_pBtnAttributes, &QPushButton::clicked, this, &BvRepeatVisitors::OnAttributeRes);
    connect(m_pFilterAction, &QAction::triggered, this, [this] {
        m_pTreeProxy->setRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
        m_pTreeProxy->update();
        m_pDeviceTree->expandAll();
    });
}

void BvRepeatVisitors::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        event->ignore();
        return;
    }
    const int p = m_pLinePage->text().toInt();
    const int pages = m_pLabPage->text().remove(QLatin1Char('/')).toInt();
    // The key is taken either way; a page out of range leaves the one shown.
    event->accept();
    if (p <= 0 || p > pages) {
        PlaybackEnv::toast(195);
        return;
    }
    goToPage(p);
}

void BvRepeatVisitors::OnAttributeRes()
{
    // Beside the button, to its right, the popup's bottom level with the button's.
    const QPoint at = m_pBtnAttributes->mapToGlobal(QPoint(0, 0));
    m_pAttributesWidget->move(at.x() + m_pBtnAttributes->width(),
                              at.y() + m_pBtnAttributes->height() - m_pAttributesWidget->height());
    m_pAttributesWidget->show();
}

void BvRepeatVisitors::setTimeRange(const QDateTime &start, const QDateTime &end)
{
    m_pDateStart->setDateTime(start);
    m_pDateEnd->setDateTime(end);
}

void BvRepeatVisitors::setSortKind(int kind) { m_pComboBox->setCurrentIndex(kind); }

QList<bvChannelData *> BvRepeatVisitors::checkedChannels() const
{
    if (checkedSeam())
        return checkedSeam()();
    bvTreeModel *model = bvTreeServices::treeModel();
    return model ? model->repeatVisitorsList() : QList<bvChannelData *>();
}

// ---- the search

bool BvRepeatVisitors::search_check()
{
    if (m_pVideo->m_bPlaying) {
        PlaybackEnv::toast(1377);
        return false;
    }
    const QList<bvChannelData *> channels = checkedChannels();
    m_pCurDev = nullptr;
    // The device of the ticked channels (the tree ticks one device's channels only).
    for (bvChannelData *c : channels)
        if (DeviceIteminfo *d = c ? c->getDevice() : nullptr) {
            m_pCurDev = d;
            break;
        }
    if (!m_pCurDev) {
        PlaybackEnv::toast(626);
        return false;
    }
    if (!FaceOperateObj::ofDevice(m_pCurDev)) {
        PlaybackEnv::toast(1092);
        return false;
    }
    if (m_pDateStart->dateTime().msecsTo(m_pDateEnd->dateTime()) < 0) {
        PlaybackEnv::toast(1349);
        return false;
    }
    return true;
}

void BvRepeatVisitors::SetPageBtn(bool inputs, bool paging)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pLinePage, m_pLabPage, m_pBtnNext,
                                                       m_pBtnLast})
        w->setEnabled(paging);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnDownLoad, m_pBtnBackup, m_pLineOccurrences, m_pComboBox,
                                                       m_pBtnGroup, m_pBtnSearch, m_pDateStart, m_pDateEnd, m_pCheckAll,
                                                       m_pLineSimilarity, m_pLineInterval, m_pWidPic, m_pBtnAttributes})
        w->setEnabled(inputs);
}

void BvRepeatVisitors::clearState()
{
    m_bGroupSearch = false;
    SetPageBtn(false, false);
    if (m_pTableModel->rowCount() > 0)
        m_pTableModel->ClearModel();
    m_shown.clear();
    QList<BvRepeatVisitorsObj *> none;
    m_pWidPic->AddRepeatVisitorsPic(none, m_bGroupSearch, m_nSortKind, m_nMinOccurrences);
    // Leaving the detail view puts the old result's paging back; the new search starts on "1/1".
    if (m_bDetailMode)
        OnExitClick();
    m_pLabPage->setText(QStringLiteral("/1"));
    m_pLinePage->setText(QStringLiteral("1"));
    m_nCurPage = 1;
    m_nFetchIndex = 0;
    m_nFetchRemain = 0;
    m_nFetchBatch = 0;
    m_snapSet.clear();
    m_groupFaces.clear();
    m_grpVisitorMap.clear();
    m_visitorMap.clear();
    m_owned.clear();
    m_bPicReqBusy = false;
    m_bFilterPending = false;
    m_nFilterRequests = 0;
    m_nFilterBytes = 0;
}

BvRepeatVisitorsObj *BvRepeatVisitors::newVisitor()
{
    m_owned.push_back(std::make_unique<BvRepeatVisitorsObj>());
    return m_owned.back().get();
}

void BvRepeatVisitors::OnSearchClick()
{
    if (!search_check())
        return;
    clearState();
    if (FaceOperateObj *old = FaceOperateObj::ofDevice(m_pSearchDev)) {
        disconnect(old, &FaceOperateObj::Req_Failed, this, &BvRepeatVisitors::On_Req_Failed_Slot);
        disconnect(old, &FaceOperateObj::RepeatVisitor_rsp, this, &BvRepeatVisitors::RepeatVisitor_rspSlot);
    }
    m_pSearchDev = m_pCurDev;
    m_nSearchDevId = quint64(m_pSearchDev->ID);
    FaceOperateObj *client = FaceOperateObj::ofDevice(m_pSearchDev);
    connect(client, &FaceOperateObj::Req_Failed, this, &BvRepeatVisitors::On_Req_Failed_Slot, Qt::UniqueConnection);
    connect(client, &FaceOperateObj::RepeatVisitor_rsp, this, &BvRepeatVisitors::RepeatVisitor_rspSlot,
            Qt::UniqueConnection);
    m_pDevname->setName(m_pSearchDev->Name);
    m_pDevname->show();
    m_bGroupSearch = !m_selGroupIds.isEmpty();
    m_bSearching = true;
    if (m_pSearchDev->m_IsHttps == 2 && m_bGroupSearch)
        GetGroupFaceIDs();
    else
        StartRepeatVisitorSearch();
}

bool BvRepeatVisitors::send(const QString &path, const char *msgType, const QString &msgId, const QJsonObject &fields,
                            bool versioned)
{
    QJsonObject data = fields;
    data.insert(QStringLiteral("MsgId"), msgId);
    QJsonObject request{{"msgType", QLatin1String(msgType)}, {"data", data}};
    if (versioned)
        request.insert(QStringLiteral("version"), 1);
    m_pStallTimer->start(kStallMs);
    return m_pSearchDev && FaceOperateObj::sendRequest(m_pSearchDev, path, request, kRequestIndex);
}

bool BvRepeatVisitors::sendText(const QString &path, const QByteArray &text)
{
    m_pStallTimer->start(kStallMs);
    DeviceIteminfo *dev = m_pSearchDev;
    if (!dev)
        return false;
    // As FaceOperateObj::sendRequest, without making a JSON object of the text again: the
    // device's own client routes the answer, so the channel is used only when it exists.
    if (dev->m_IsHttps == 2)
        return FaceOperateObj::ofDevice(dev) && dev->faceParamSession() && dev->sendFaceParam(text.constData(), text.size());
    if (!dev->http())
        return false;
    dev->http()->postAPI(path, text, kRequestIndex, FaceOperateObj::kRequestTimeoutSec);
    return true;
}

void BvRepeatVisitors::RepeatVisitor_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString id = data.value(QLatin1String("MsgId")).toString();
    using Handler = void (BvRepeatVisitors::*)(const QJsonObject &);
    static const std::pair<const char *, Handler> kRoutes[] = {
        {"Repeat_getAddedFacesId_VMS", &BvRepeatVisitors::parseRepeatObj_GetAddedFacesId},
        {"Repeat_GetAddedFacesById_VMS", &BvRepeatVisitors::parseRepeatObj_GetAddedFacesById},
        {"Repeat_searchSnapedFacesGrp_VMS", &BvRepeatVisitors::parseRepeatObj_SearchSnapedFacesGrp},
        {"Repeat_GetSnapedFaces_VMS", &BvRepeatVisitors::parseRepeatObj_GetSnapedFaces},
        {"Repeat_GetGrpSnapedFacesById_VMS", &BvRepeatVisitors::parseRepeatObj_GetGrpSnapedFacesById},
        {"Repeat_GetSnapedFacesById_VMS", &BvRepeatVisitors::parseRepeatObj_GetSnapedFacesById},
        {"Repeat_searchSnapedFaces_VMS", &BvRepeatVisitors::parseRepeatObj_SearchSnapedFaces},
        {"Repeat_GetSnapedFeaturesId_VMS", &BvRepeatVisitors::parseRepeatObj_GetSnapedFeaturesId},
        {"Repeat_FilterSnapedFaces_VMS", &BvRepeatVisitors::parseRepeatObj_FilterSnapedFaces},
        {"Repeat_MatchAddedFaces_VMS", &BvRepeatVisitors::parseRepeatObj_MatchAddedFaces},
        {"Repeat_GetInfoByTableClick_VMS", &BvRepeatVisitors::parseRepeatObj_GetInfoByTableClick},
        {"Repeat_BackupGetSnapedFacesById_VMS", &BvRepeatVisitors::parseRepeatObj_BackupGetSnapedFacesById},
    };
    for (const auto &route : kRoutes)
        if (id == QLatin1String(route.first)) {
            m_pStallTimer->stop();
            (this->*route.second)(data);
            return;
        }
}

void BvRepeatVisitors::endSearch()
{
    m_pStallTimer->stop();
    // What was found before a failure stays on the wall.
    if (m_pProgressTimer->isActive()) {
        m_pProgressTimer->stop();
        setWidgetState(m_visitorMap.values(), false);
    }
    m_bSearching = false;
    m_bPicReqBusy = false;
    endCaptureWait();
    SetPageBtn(true, true);
}

void BvRepeatVisitors::endCaptureWait()
{
    WaitingDialog::end(m_pWaitDlg);
    m_pWaitDlg = nullptr;
}

void BvRepeatVisitors::On_Req_Failed_Slot() { endSearch(); }

void BvRepeatVisitors::GetGroupFaceIDs()
{
    QJsonArray groups;
    for (qint64 g : qAsConst(m_selGroupIds))
        groups.append(g);
    send(QStringLiteral("/API/AI/AddedFaces/GetId"), "AI_getAddedFacesId", QStringLiteral("Repeat_getAddedFacesId_VMS"),
         {{"GrpId", groups}});
}

void BvRepeatVisitors::parseRepeatObj_GetAddedFacesId(const QJsonObject &data)
{
    m_groupFaceIds = data.value(QLatin1String("FaceIds")).toArray();
    if (m_groupFaceIds.isEmpty()) {
        PlaybackEnv::toast(FaceOperateObj::kFailureText);
        endSearch();
        return;
    }
    StartRepeatVisitorSearch();
}

void BvRepeatVisitors::StartRepeatVisitorSearch()
{
    FaceOperateObj::s_EngineType = 0;
    QJsonArray chn;
    for (bvChannelData *c : checkedChannels())
        if (c && c->getDevice() == m_pSearchDev)
            chn.append(qint64(c->m_chNo));
    QJsonArray gender, age, mask, glasses, expression;
    m_pAttributesWidget->getBvAttributesValue(gender, age, mask, glasses, expression);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QJsonObject f{{"StartTime", m_pDateStart->dateTime().toString(format)},
                  {"EndTime", m_pDateEnd->dateTime().toString(format)},
                  {"Chn", chn},
                  {"WithRecord", 0},
                  {"Engine", 0},
                  {"Gender", gender},
                  {"fAttrAge", age},
                  {"MouthMask", mask},
                  {"GlassesType", glasses},
                  {"Expression", expression}};
    const int similarity = m_pLineSimilarity->text().toInt();
    if (!m_bGroupSearch) {
        f.insert(QStringLiteral("Similarity"), similarity);
        f.insert(QStringLiteral("count"), 0);
    } else if (m_pSearchDev->m_IsHttps == 2) {
        QJsonArray faces;
        for (const QJsonValue &id : qAsConst(m_groupFaceIds))
            faces.append(QJsonObject{{"Id", id.toVariant().toLongLong()}});
        f.insert(QStringLiteral("Similarity"), similarity);
        f.insert(QStringLiteral("FaceInfo"), faces);
        f.insert(QStringLiteral("count"), faces.size());
    } else {
        QJsonArray groups;
        for (qint64 g : qAsConst(m_selGroupIds))
            groups.append(g);
        f.insert(QStringLiteral("AlarmGroup"), groups);
        f.insert(QStringLiteral("count"), 0);
    }
    send(QLatin1String(kSearchPath), "AI_searchSnapedFaces",
         m_bGroupSearch ? QStringLiteral("Repeat_searchSnapedFacesGrp_VMS") : QStringLiteral("Repeat_searchSnapedFaces_VMS"),
         f);
}

// The group search: captures that matched a library face of the ticked groups.
void BvRepeatVisitors::parseRepeatObj_SearchSnapedFacesGrp(const QJsonObject &data)
{
    // A count beyond what a page holds is refused like none at all.
    m_nFetchRemain = FaceRecords::readCount(data);
    if (m_nFetchRemain < 1) {
        PlaybackEnv::toast(FaceOperateObj::kFailureText);
        endSearch();
        return;
    }
    m_nFetchIndex = 0;
    GetSnapsUUIdByPage();
}

void BvRepeatVisitors::GetSnapsUUIdByPage()
{
    const int batch = qMin(m_nFetchRemain, kCaptureBatch);
    m_nFetchRemain -= batch;
    m_nFetchBatch = batch;
    send(QStringLiteral("/API/AI/SnapedFaces/GetByIndex"), "AI_getSnapedFaces", QStringLiteral("Repeat_GetSnapedFaces_VMS"),
         {{"Engine", 0},
          {"MatchedFaces", 1},
          {"StartIndex", m_nFetchIndex},
          {"Count", batch},
          {"SimpleInfo", 1},
          {"WithFaceImage", 0},
          {"WithBodyImage", 0},
          {"WithBackgroud", 0},
          {"WithFeature", 0}});
}

void BvRepeatVisitors::parseRepeatObj_GetSnapedFaces(const QJsonObject &data)
{
    // The position moves by the captures that came, at most the batch asked for: the answer's
    // "Count" is only the device's word, and a count beyond its captures would skip captures
    // or run the position past the range of an int.
    const QJsonArray faces = data.value(QLatin1String("SnapedFaceInfo")).toArray();
    const int got = qMin(faces.size(), m_nFetchBatch);
    m_nFetchBatch = 0;
    for (int i = 0; i < got; ++i) {
        const QJsonObject f = faces.at(i).toObject();
        const QJsonValue matched = f.value(QLatin1String("MatchedFaceId"));
        if (matched.isUndefined() || matched.isNull())
            continue;
        const qint64 id = matched.toVariant().toLongLong();
        BvRepeatVisitorsObj *&visitor = m_grpVisitorMap[id];
        if (!visitor) {
            visitor = newVisitor();
            visitor->m_bStranger = false;
        }
        visitor->m_UUIds.append(f.value(QLatin1String("UUId")));
    }
    // A device that answers with no captures would be asked the same again forever.
    m_nFetchIndex += got;
    if (m_nFetchRemain != 0 && got > 0)
        GetSnapsUUIdByPage();
    else
        GetSnapedInfoByGrpMap();
}

void BvRepeatVisitors::GetSnapedInfoByGrpMap()
{
    QJsonArray uuids;
    for (BvRepeatVisitorsObj *v : qAsConst(m_grpVisitorMap))
        if (!v->m_UUIds.isEmpty()) {
            v->m_key = v->m_UUIds.first().toVariant();
            uuids.append(v->m_UUIds.first());
        }
    send(QLatin1String(kByIdPath), "AI_getSnapedFacesById", QStringLiteral("Repeat_GetGrpSnapedFacesById_VMS"),
         {{"Engine", FaceOperateObj::s_EngineType},
          {"UUIds", uuids},
          {"WithFaceImage", 1},
          {"WithBodyImage", 0},
          {"WithBackgroud", 1},
          {"WithFeature", 0}});
}

void BvRepeatVisitors::parseRepeatObj_GetGrpSnapedFacesById(const QJsonObject &data)
{
    for (const QJsonValue &v : data.value(QLatin1String("SnapedFaceInfo")).toArray()) {
        const QJsonObject f = v.toObject();
        const qint64 uuid = keyOf(f.value(QLatin1String("UUId")).toVariant());
        for (BvRepeatVisitorsObj *visitor : qAsConst(m_grpVisitorMap))
            if (keyOf(visitor->m_key) == uuid)
                visitor->setRepresentative(f);
    }
    m_groupFaceIds = QJsonArray();
    for (qint64 id : m_grpVisitorMap.keys())
        m_groupFaceIds.append(id);
    m_nFetchIndex = 0;
    m_nFetchRemain = m_groupFaceIds.size();
    GetFaceInfoByGrpId();
}

// The plain search: the device groups the captures, one visitor a filter request.
void BvRepeatVisitors::parseRepeatObj_SearchSnapedFaces(const QJsonObject &data)
{
    const int count = FaceRecords::readCount(data);
    if (count < 1) {
        PlaybackEnv::toast(FaceOperateObj::kFailureText);
        endSearch();
        return;
    }
    m_nFetchRemain = count;
    m_nFetchIndex = 0;
    GetSnapedFeaturesId();
}

void BvRepeatVisitors::GetSnapedFeaturesId()
{
    const int batch = qMin(m_nFetchRemain, kFeatureBatch);
    m_nFetchRemain -= batch;
    send(QStringLiteral("/API/AI/SnapedFeaturesId/Get"), "AI_getSnapedFeaturesId",
         QStringLiteral("Repeat_GetSnapedFeaturesId_VMS"), {{"Engine", 0}, {"StartIndex", m_nFetchIndex}, {"Count", batch}});
}

void BvRepeatVisitors::parseRepeatObj_GetSnapedFeaturesId(const QJsonObject &data)
{
    const QJsonArray uuids = data.value(QLatin1String("UUIds")).toArray();
    const bool withFeatures = data.contains(QLatin1String("FtIds"));
    const QJsonArray ftIds = data.value(QLatin1String("FtIds")).toArray();
    if (withFeatures && ftIds.size() != uuids.size()) {
        PlaybackEnv::toast(1278);
        endSearch();
        return;
    }
    m_nFetchIndex += uuids.size();
    for (int i = 0; i < uuids.size(); ++i) {
        const qint64 uuid = keyOf(uuids.at(i).toVariant());
        if (withFeatures)
            m_snapSet.append(uuid, uint(ftIds.at(i).toVariant().toULongLong()));
        else
            m_snapSet.append(uuid);
    }
    if (m_nFetchRemain != 0 && !uuids.isEmpty())
        GetSnapedFeaturesId();
    else if (m_snapSet.isEmpty())
        parseRepeatObj_GetSnapedFacesById(QJsonObject());
    else
        SnapedFilter();
}

void BvRepeatVisitors::SnapedFilter()
{
    // The probe is compared with all the remaining captures in one request: the device counts
    // the minimum interval over the set it is given, so a set in parts would count differently.
    const BvRepeatVisitorsCaptureSet::Filter filter{m_pLineInterval->text().toInt(), m_pLineSimilarity->text().toInt()};
    const QByteArray text = m_snapSet.filterRequest(filter, 1, m_snapSet.size());
    m_bFilterPending = true;
    ++m_nFilterRequests;
    m_nFilterBytes += text.size();
    sendText(QStringLiteral("/API/AI/FilterSnapedFaces/Get"), text);
}

void BvRepeatVisitors::parseRepeatObj_FilterSnapedFaces(const QJsonObject &data)
{
    if (!m_bFilterPending)
        return;
    m_bFilterPending = false;
    const QJsonArray matchedIds = data.value(QLatin1String("MatchedIds")).toArray();
    const QJsonArray counting = data.value(QLatin1String("Counting")).toArray();
    const int n = qMin(data.value(QLatin1String("Count")).toInt(), matchedIds.size());
    const bool withProbe = !m_snapSet.isEmpty();
    const qint64 probe = withProbe ? m_snapSet.first() : kNoKey;
    std::vector<QJsonValue> matched;
    QJsonArray kept;
    for (int p = 0; p < n; ++p) {
        matched.push_back(matchedIds.at(p));
        if (p < counting.size() && counting.at(p).toDouble() != 0)
            kept.append(matchedIds.at(p));
    }
    m_curVisitorKey = kept.isEmpty() ? QVariant() : kept.first().toVariant();
    BvRepeatVisitorsObj *visitor = newVisitor();
    visitor->m_UUIds = kept;
    visitor->m_key = m_curVisitorKey;
    m_visitorMap.insert(keyOf(m_curVisitorKey), visitor);
    // A device that leaves the probe out of its own comparison would make the same request again
    // without end: the probe is placed all the same.
    bool probeListed = false;
    for (const QJsonValue &u : matched)
        probeListed = probeListed || keyOf(u.toVariant()) == probe;
    if (!probeListed && withProbe)
        matched.push_back(QJsonValue(probe));
    DelMatchedUUIds(matched);
    GetSnapedInfoByNoGrpMap(QJsonArray{uuidValue(m_curVisitorKey)});
}

void BvRepeatVisitors::DelMatchedUUIds(const std::vector<QJsonValue> &uuids)
{
    // Each listed capture takes out the first equal one still held, with its feature id.
    for (const QJsonValue &u : uuids)
        m_snapSet.remove(keyOf(u.toVariant()));
}

void BvRepeatVisitors::GetSnapedInfoByNoGrpMap(const QJsonArray &uuids)
{
    sendText(QLatin1String(kByIdPath), BvRepeatVisitorsCaptureSet::representativeRequest(FaceOperateObj::s_EngineType, uuids));
}

void BvRepeatVisitors::parseRepeatObj_GetSnapedFacesById(const QJsonObject &data)
{
    for (const QJsonValue &v : data.value(QLatin1String("SnapedFaceInfo")).toArray()) {
        const QJsonObject f = v.toObject();
        if (keyOf(f.value(QLatin1String("UUId")).toVariant()) == keyOf(m_curVisitorKey))
            if (BvRepeatVisitorsObj *visitor = m_visitorMap.value(keyOf(m_curVisitorKey)))
                visitor->setRepresentative(f);
    }
    // The result so far, without names: a thousand visitors need not build a thousand walls.
    if (!m_pProgressTimer->isActive())
        m_pProgressTimer->start(kProgressMs);
    if (!m_snapSet.isEmpty()) {
        SnapedFilter();
        return;
    }
    m_snapIdArray = QJsonArray();
    for (BvRepeatVisitorsObj *v : qAsConst(m_visitorMap))
        m_snapIdArray.append(uuidValue(v->m_key));
    send(QStringLiteral("/API/AI/MatchAddedFaces/Get"), "AI_matchAddedFaces", QStringLiteral("Repeat_MatchAddedFaces_VMS"),
         {{"Engine", 0}, {"Similarity", m_pLineSimilarity->text().toInt()}, {"UUIds", m_snapIdArray}});
}

void BvRepeatVisitors::parseRepeatObj_MatchAddedFaces(const QJsonObject &data)
{
    const QJsonArray ids = data.value(QLatin1String("FaceIds")).toArray();
    const QList<qint64> keys = m_visitorMap.keys();
    if (ids.size() != keys.size()) {
        PlaybackEnv::toast(1278);
        endSearch();
        return;
    }
    QMap<qint64, QList<qint64>> byFace;
    for (int i = 0; i < ids.size(); ++i) {
        const qint64 id = ids.at(i).toVariant().toLongLong();
        if (id != -1)
            byFace[id].append(keys.at(i));
    }
    for (auto g = byFace.cbegin(); g != byFace.cend(); ++g) {
        BvRepeatVisitorsObj *first = m_visitorMap.value(g.value().first());
        first->m_bStranger = false;
        first->m_nMatchedFaceId = g.key();
        for (int i = 1; i < g.value().size(); ++i) {
            BvRepeatVisitorsObj *merged = m_visitorMap.take(g.value().at(i));
            for (const QJsonValue &u : qAsConst(merged->m_UUIds))
                first->m_UUIds.append(u);
        }
    }
    m_groupFaceIds = QJsonArray();
    QList<qint64> seen;
    for (BvRepeatVisitorsObj *v : qAsConst(m_visitorMap))
        if (v->m_nMatchedFaceId != -1 && !seen.contains(v->m_nMatchedFaceId)) {
            seen << v->m_nMatchedFaceId;
            m_groupFaceIds.append(v->m_nMatchedFaceId);
        }
    m_nFetchIndex = 0;
    m_nFetchRemain = m_groupFaceIds.size();
    GetFaceInfoByGrpId();
}

void BvRepeatVisitors::GetFaceInfoByGrpId()
{
    FaceOperateObj::s_EngineType = 0;
    const int batch = qMin(m_nFetchRemain, kLibraryBatch);
    m_nFetchRemain -= batch;
    QJsonArray ids;
    for (int i = m_nFetchIndex; i < m_nFetchIndex + batch && i < m_groupFaceIds.size(); ++i)
        ids.append(m_groupFaceIds.at(i));
    send(QStringLiteral("/API/AI/AddedFaces/GetById"), "AI_getAddedFacesById", QStringLiteral("Repeat_GetAddedFacesById_VMS"),
         {{"FacesId", ids}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 0}, {"NeedMD5", 0}});
}

void BvRepeatVisitors::parseRepeatObj_GetAddedFacesById(const QJsonObject &data)
{
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    for (const QJsonValue &v : faces)
        m_groupFaces.append(v.toObject());
    m_nFetchIndex += faces.size();
    if (m_nFetchRemain != 0 && !faces.isEmpty())
        GetFaceInfoByGrpId();
    else
        finishSearch();
}

void BvRepeatVisitors::finishSearch()
{
    // The policy comes from the groups of the device searched: the tree stays usable during a
    // search, so the device chosen there now may be another one.
    const DeviceIteminfo *searched = bvNodeEnv::device(m_nSearchDevId);
    const QMap<qint64, QJsonObject> groups = searched ? searched->m_faceGroupMap : QMap<qint64, QJsonObject>();
    for (const QJsonObject &face : qAsConst(m_groupFaces)) {
        const qint64 id = face.value(QLatin1String("Id")).toVariant().toLongLong();
        if (m_bGroupSearch) {
            if (BvRepeatVisitorsObj *v = m_grpVisitorMap.value(id)) {
                v->setMatchedFace(face, groups);
                v->m_nMatchedFaceId = id;
            }
            continue;
        }
        for (BvRepeatVisitorsObj *v : qAsConst(m_visitorMap))
            if (v->m_nMatchedFaceId == id) {
                v->setMatchedFace(face, groups);
                break;
            }
    }
    // The whole result is shown next, with names: the progress of the nameless one is not.
    m_pProgressTimer->stop();
    endSearch();
    setWidgetState(GetCurInfoLs(), true);
}

QList<BvRepeatVisitorsObj *> BvRepeatVisitors::GetCurInfoLs() const
{
    return m_bGroupSearch ? m_grpVisitorMap.values() : m_visitorMap.values();
}

// ---- results

void BvRepeatVisitors::Array_Sort(int kind, QList<BvRepeatVisitorsObj *> &list)
{
    if (kind < 0 || kind > 3)
        return;
    // Strict comparisons of whole keys: times as 64-bit seconds, so that no difference wraps.
    // The keys are read once and the exchange runs over them, the records moving with them: the
    // same swaps as comparing the records, without reading each record a thousand times.
    const int n = list.size();
    std::vector<qint64> key(size_t(qMax(0, n)));
    for (int k = 0; k < n; ++k)
        key[size_t(k)] = kind < 2 ? list.at(k)->m_startTime.toSecsSinceEpoch() : qint64(list.at(k)->appearances());
    std::vector<BvRepeatVisitorsObj *> item(list.cbegin(), list.cend());
    // Kinds 0 and 2 put the smaller key first, 1 and 3 the larger.
    const bool smallFirst = kind == 0 || kind == 2;
    for (int c = 0; c + 1 < n; ++c) {
        qint64 held = key[size_t(c)];
        for (int i = c + 1; i < n; ++i) {
            const qint64 other = key[size_t(i)];
            if (smallFirst ? held > other : held < other) {
                key[size_t(i)] = held;
                key[size_t(c)] = held = other;
                std::swap(item[size_t(c)], item[size_t(i)]);
            }
        }
    }
    for (int k = 0; k < n; ++k)
        list[k] = item[size_t(k)];
}

void BvRepeatVisitors::SortSnapPicInfoByTime(QList<QJsonObject> &records)
{
    const auto start = [](const QJsonObject &r) { return qint64(quint32(r.value(QLatin1String("StartTime")).toVariant().toLongLong())); };
    for (int p = 0; p + 1 < records.size(); ++p)
        for (int q = p + 1; q < records.size(); ++q)
            if (start(records.at(p)) > start(records.at(q)))
                records.swapItemsAt(p, q);
}

void BvRepeatVisitors::setWidgetState(const QList<BvRepeatVisitorsObj *> &list, bool withNames)
{
    m_bWithNames = withNames;
    // The order shown in the sort choice, also when it was changed while there was no result.
    m_nSortKind = m_pComboBox->currentIndex();
    m_shown.clear();
    for (BvRepeatVisitorsObj *v : list)
        if (v && v->appearances() >= m_nMinOccurrences)
            m_shown << v;
    Array_Sort(m_nSortKind, m_shown);
    m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount()));
    m_nCurPage = 1;
    m_pLinePage->setText(QStringLiteral("1"));
    m_pCheckAll->setEnabled(true);
    showPage();
}

int BvRepeatVisitors::pageCount() const
{
    const int n = m_bDetailMode ? m_detailPics.size() : m_shown.size();
    return (n + kPageSize - 1) / kPageSize;
}

QList<BvRepeatVisitorsObj *> BvRepeatVisitors::pageVisitors() const
{
    return m_shown.mid((m_nCurPage - 1) * kPageSize, kPageSize);
}

void BvRepeatVisitors::showPage()
{
    if (m_bDetailMode) {
        QList<QJsonObject> page = m_detailPics.mid((m_nCurPage - 1) * kPageSize, kPageSize);
        m_pDetail->AddDoubleClickedPic(page);
        return;
    }
    // One tile per visitor of the page: its representative face, the library name (text 1009
    // for a stranger) once known, the number of appearances and a button for its details.
    m_pWidPic->AddSearchPic(pageVisitors(), m_bWithNames);
}

void BvRepeatVisitors::goToPage(int page)
{
    const int pages = qMax(1, pageCount());
    m_nCurPage = qBound(1, page, pages);
    m_pLinePage->setText(QString::number(m_nCurPage));
    showPage();
}

void BvRepeatVisitors::OnPageBtnClick()
{
    const QObject *button = sender();
    const int page = m_pLinePage->text().toInt();
    const int pages = m_pLabPage->text().remove(QLatin1Char('/')).toInt();
    // First and last show their page even when it is the one shown; previous and next only
    // move, so that a click at either end rebuilds no tile and keeps what is ticked.
    if (button == m_pBtnFirst)
        goToPage(1);
    else if (button == m_pBtnLast)
        goToPage(pages);
    else if (button == m_pBtnPrev && page > 1)
        goToPage(page - 1);
    else if (button == m_pBtnNext && page < pages)
        goToPage(page + 1);
}

void BvRepeatVisitors::OnOccurrencesChanged(QString)
{
    const QString text = m_pLineOccurrences->text();
    if (text.isEmpty()) {
        m_pLineOccurrences->setText(QStringLiteral("1"));
        return;
    }
    const int value = text.toInt();
    if (value == 0) {
        m_pLineOccurrences->setText(QString::number(m_nMinOccurrences));
        return;
    }
    m_nMinOccurrences = value;
    setWidgetState(GetCurInfoLs(), true);
}

void BvRepeatVisitors::OnSortChanged(int index)
{
    // Without a result there is nothing to order: the page and its count stay as they are.
    const QList<BvRepeatVisitorsObj *> list = GetCurInfoLs();
    if (list.isEmpty())
        return;
    m_nSortKind = index;
    setWidgetState(list, true);
}

// ---- a visitor's captures and their playback

bool BvRepeatVisitors::OnPicClickRsp(QVariant key)
{
    if (m_bPicReqBusy)
        return true;
    if (m_pVideo->m_bPlaying) {
        PlaybackEnv::toast(1377);
        return false;
    }
    m_bPicReqBusy = true;
    m_selVisitorUUIds = QJsonArray();
    for (BvRepeatVisitorsObj *v : GetCurInfoLs())
        if (keyOf(v->m_key) == keyOf(key)) {
            m_selVisitorUUIds = v->m_UUIds;
            break;
        }
    m_nTableFetchIndex = 0;
    m_snapInfos.clear();
    GetInfoByTableClick();
    return true;
}

void BvRepeatVisitors::GetInfoByTableClick()
{
    QJsonArray uuids;
    while (m_nTableFetchIndex < m_selVisitorUUIds.size() && uuids.size() < kPageSize)
        uuids.append(m_selVisitorUUIds.at(m_nTableFetchIndex++));
    send(QLatin1String(kByIdPath), "AI_getSnapedFacesById", QStringLiteral("Repeat_GetInfoByTableClick_VMS"),
         {{"Engine", 0}, {"UUIds", uuids}, {"WithFaceImage", 1}, {"WithBodyImage", 0}, {"WithBackgroud", 0}, {"WithFeature", 0}});
}

void BvRepeatVisitors::showDetailView()
{
    m_pCheckAll->setCheckState(Qt::Unchecked);
    m_pLineOccurrences->setEnabled(false);
    m_pComboBox->setEnabled(false);
    m_nSavedPageCount = m_pLabPage->text().remove(QLatin1Char('/')).toInt();
    m_nSavedPage = m_nCurPage;
    m_PicWidget->setCurrentIndex(1);
    m_pBtnExit->show();
    m_detailPics = m_pTableModel->records();
    m_nCurPage = 1;
    m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount()));
    m_pLinePage->setText(QStringLiteral("1"));
    showPage();
}

void BvRepeatVisitors::OnPicDoubleClickReq(QVariant key)
{
    m_bDetailMode = true;
    // A click's request still running opens the view when it completes, without a wait.
    if (m_bPicReqBusy)
        return;
    // The operator waits for the captures the view will show; their end or a failure closes it.
    if (OnPicClickRsp(key) && m_bPicReqBusy && !m_pWaitDlg)
        m_pWaitDlg = WaitingDialog::showModeless(nullptr);
}

void BvRepeatVisitors::OnExitClick()
{
    m_bDetailMode = false;
    // The visitor wall kept its tiles, and the operator's ticks on them, while the detail view
    // was shown: only the paging comes back, nothing is drawn again.
    m_nCurPage = m_nSavedPage;
    m_pLinePage->setText(QString::number(m_nSavedPage));
    m_pLabPage->setText(QStringLiteral("/%1").arg(m_nSavedPageCount));
    m_pLineOccurrences->setEnabled(true);
    m_pComboBox->setEnabled(true);
    m_PicWidget->setCurrentIndex(0);
    m_pBtnExit->hide();
    // The select-all box was cleared for the detail view; it speaks of the visitor wall again.
    setSelAllChkBoxStatus(0);
}

void BvRepeatVisitors::OnDetailPicClickRsp(QVariant uuid)
{
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    for (int r = 0; r < m_pTableModel->rowCount(); ++r)
        if (m_pTableModel->row(r) && keyOf(m_pTableModel->row(r)->m_UUId) == keyOf(uuid)) {
            OnPlayVideo(r);
            return;
        }
}

void BvRepeatVisitors::parseRepeatObj_GetInfoByTableClick(const QJsonObject &data)
{
    for (const QJsonValue &v : data.value(QLatin1String("SnapedFaceInfo")).toArray())
        m_snapInfos.append(v.toObject());
    if (m_nTableFetchIndex < m_selVisitorUUIds.size()) {
        GetInfoByTableClick();
        return;
    }
    SortSnapPicInfoByTime(m_snapInfos);
    m_pTableModel->setInfo(m_snapInfos, m_pSearchDev);
    if (m_bDetailMode)
        showDetailView();
    m_bPicReqBusy = false;
    endCaptureWait();
}

bvChannelData *BvRepeatVisitors::getChByPicID(const QVariant &uuid) const
{
    int chn = 0;
    for (const QJsonObject &r : m_snapInfos)
        if (keyOf(r.value(QLatin1String("UUId")).toVariant()) == keyOf(uuid))
            chn = r.value(QLatin1String("Chn")).toInt();
    if (!m_pSearchDev)
        return nullptr;
    for (bvChannelData *c : checkedChannels())
        if (c && c->getDevice() == m_pSearchDev && int(c->m_chNo) == chn)
            return c;
    return bvTreeServices::ownChannel(m_pSearchDev, chn);
}

void BvRepeatVisitors::OnPlayVideo(int row)
{
    const BvRepeatVisitorsBaseObj *r = m_pTableModel->row(row);
    if (!r)
        return;
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    m_playPicId = r->m_UUId;
    m_playBeginTime = r->m_startTime;
    m_playEndTime = r->m_endTime;
    bvChannelData *channel = getChByPicID(m_playPicId);
    if (!channel)
        return;
    m_pVideo->setAttendancePlaybackParam(channel, m_playBeginTime, m_playEndTime, false);
    m_pVideo->OnPlayBtnClick();
}

void BvRepeatVisitors::OnFullScreenRsp()
{
    if (!FaceOperateObj::ofDevice(m_pSearchDev))
        return;
    bvChannelData *channel = getChByPicID(m_playPicId);
    if (!channel)
        return;
    // The right is checked at every entry: it may have been taken since the search.
    if (!PlaybackEnv::mayPlay(channel)) {
        PlaybackEnv::toast(255);
        return;
    }
    auto *player = new Widget_Playback_Fisheye(nullptr, 1);
    // The full-screen player goes on where the small one was.
    const QTime position = m_pVideo->playPosition().time();
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    player->setFixedSize(1027, 768);
    connect(player, &Widget_Playback_Fisheye::getRecSuccess, player, [player, position](bool found) {
        if (!found) {
            PlaybackEnv::toast(155);
            player->deleteLater();
            return;
        }
        player->setCurPlayTime(position);
        player->SetDisableLayout();
        auto *frame = new Dialog_Base(player, LoadStringFromID(427), nullptr);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        frame->raise();
        frame->activateWindow();
    });
    // The span the small player played: at least 30 s from the capture's begin.
    const QDateTime end = m_playBeginTime.secsTo(m_playEndTime) < BvFacePlaybackWidget::kMinSpanSecs
                              ? m_playBeginTime.addSecs(BvFacePlaybackWidget::kMinSpanSecs)
                              : m_playEndTime;
    player->searchRecFile(channel, 0, m_playBeginTime, end);
}

void BvRepeatVisitors::OnExportClick()
{
    // The detail view exports the captures ticked on its own wall, as they are.
    if (m_bDetailMode) {
        QList<QJsonObject> ticked;
        m_pDetail->getSelPic(ticked);
        if (ticked.isEmpty()) {
            PlaybackEnv::toast(1232);
            return;
        }
        exportSeam()(ticked);
        return;
    }
    QJsonArray uuids;
    // A ticked tile names its visitor by the visitor's key, also before its face has arrived.
    for (BvFaceImageWidget *tile : m_pWidPic->faceTiles())
        for (BvRepeatVisitorsObj *v : GetCurInfoLs())
            if (tile->isSel() && keyOf(v->m_key) == keyOf(tile->m_id)) {
                for (const QJsonValue &u : qAsConst(v->m_UUIds))
                    uuids.append(u);
                break;
            }
    if (uuids.isEmpty()) {
        PlaybackEnv::toast(1277);
        return;
    }
    qDebug() << "cur sel count:" << uuids.size();
    send(QLatin1String(kByIdPath), "AI_getSnapedFacesById", QStringLiteral("Repeat_BackupGetSnapedFacesById_VMS"),
         {{"Engine", 0}, {"UUIds", uuids}, {"WithFaceImage", 1}, {"WithBodyImage", 0}, {"WithBackgroud", 0}, {"WithFeature", 0}});
}

void BvRepeatVisitors::parseRepeatObj_BackupGetSnapedFacesById(const QJsonObject &data)
{
    QList<QJsonObject> records;
    for (const QJsonValue &v : data.value(QLatin1String("SnapedFaceInfo")).toArray())
        records << v.toObject();
    if (records.isEmpty()) {
        PlaybackEnv::toast(1232);
        return;
    }
    exportSeam()(records);
}

void BvRepeatVisitors::OnOpenInfoPageReq(QVariant key)
{
    if (!m_pSearchDev)
        return;
    auto *dialog = new BvRepeatVisitorsDetailInfomation(this);
    BvRepeatVisitorsObj *visitor = nullptr;
    for (BvRepeatVisitorsObj *v : GetCurInfoLs())
        if (keyOf(v->m_key) == keyOf(key))
            visitor = v;
    if (!visitor) {
        delete dialog;
        return;
    }
    dialog->m_bMatched = m_pWidPic->judgePic(key);
    dialog->updateInfo(visitor, m_pSearchDev, dialog->m_bMatched);
    connect(this, &BvRepeatVisitors::closeDialog, dialog, &BvRepeatVisitorsDetailInfomation::closeDialogSlot);
    connect(dialog, &BvRepeatVisitorsDetailInfomation::SaveFinshed, this, &BvRepeatVisitors::SaveSuccess);
    detailRunner()(dialog);
    delete dialog;
}

void BvRepeatVisitors::SaveSuccess(BvRepeatVisitorsObj *visitor)
{
    // The dialog edits the page's own record: the list is shown again with its new name.
    setWidgetState(GetCurInfoLs(), true);
    m_pLinePage->setText(QStringLiteral("1"));
    Q_UNUSED(visitor)
    emit closeDialog();
}

void BvRepeatVisitors::onTreeDevice(DeviceIteminfo *device)
{
    m_pDeviceTree->viewport()->update();
    m_pCurDev = device;
    m_selGroupIds.clear();
    m_pGroupWidget->updateAlarmGrpItem({}, true, false, false);
    m_pLineSimilarity->setEnabled(true);
}

QListWidget *BvRepeatVisitors::groupChooser() const { return m_pGroupWidget->list(); }

void BvRepeatVisitors::OnBtnGroupClick()
{
    if (!m_pCurDev) {
        for (bvChannelData *c : checkedChannels())
            if (DeviceIteminfo *d = c ? c->getDevice() : nullptr) {
                m_pCurDev = d;
                break;
            }
    }
    if (!m_pCurDev) {
        PlaybackEnv::toast(642);
        return;
    }
    if (m_pCurDev->m_faceGroupMap.isEmpty()) {
        PlaybackEnv::toast(1296);
        return;
    }
    if (m_pGroupWidget->list()->count() <= 1) {  // only the all row: not filled for this device yet
        const QSignalBlocker quiet(m_pGroupWidget->list());
        m_pGroupWidget->updateAlarmGrpItem(m_pCurDev->m_faceGroupMap, true, false, false);
        m_pGroupWidget->setCheckedItems(m_selGroupIds);
    }
    const QPoint at = m_pSnapInfoTable->mapToGlobal(QPoint(0, m_pSnapInfoTable->height()));
    m_pGroupWidget->resize(qMax(200, m_pSnapInfoTable->width() / 2), 240);
    m_pGroupWidget->move(at.x(), at.y() - m_pGroupWidget->height());
    m_pGroupWidget->show();
}

void BvRepeatVisitors::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The capture table's last column takes what the four fixed ones leave.
    setFixedCaptureColumns(m_pSnapInfoTable);
    const int width = m_pSnapInfoTable->width();
    m_pSnapInfoTable->setColumnWidth(4, width > 480 ? width - 440 : 50);
}

void BvRepeatVisitors::setSelAllChkBoxStatus(int)
{
    const int state = (m_bDetailMode ? m_pDetail : m_pWidPic)->selState();
    m_pCheckAll->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

void BvRepeatVisitors::delDevByIDSlot(qulonglong deviceId)
{
    if (!m_pCurDev || quint64(m_pCurDev->ID) != deviceId)
        return;
    if (bvTreeModel *model = bvTreeServices::treeModel())
        model->removeRepeatvisitorsChForDev(deviceId);
    QList<BvRepeatVisitorsObj *> none;
    m_pWidPic->AddRepeatVisitorsPic(none, m_bGroupSearch, m_nSortKind, m_nMinOccurrences);
    if (m_pTableModel->rowCount() > 0)
        m_pTableModel->ClearModel();
    if (m_pVideo->m_bPlaying)
        m_pVideo->OnStopBtnClick();
    m_pCurDev = nullptr;
}

DeviceIteminfo *BvRepeatVisitors::chosenDevice() const
{
    return m_pCurDev;
}
