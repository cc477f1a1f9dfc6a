/*
 * Builds the AI alarm page, with a device list and copy button on the left, function buttons on
 * the right and three stacked pages below them: face groups, linkage settings shared by several
 * functions, and attendance. Clicking a device attaches its reply signal, drops the data read
 * before, lays out the buttons for the alarm pages it reports and sends the first request.
 * Clicking a function button sets m_curType and sends that function's own first request, or shows
 * an empty page when the device lacks the function. m_curDev and m_curType steer nearly
 * everything, so they are set before the methods that read them. Widgets are built first, then
 * given their initial state, and connected last.
 */
#include "aialarm/bvAlarmWidget.h"

#include "aisetup/AiPageSupport.h"

#include "aialarm/AlarmDialogs.h"
#include "aialarm/bvalarmFDdelegate.h"
#include "aialarm/bvalarmFDmodel.h"
#include "aisetup/BvRulePage.h"
#include "base/XmlLanguage.h"
#include "faceui/BvFaceDevBtn.h"
#include "model/bvGroupData.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Function index -> button text, object name, the device's alarm page names, first request.
const struct
{
    // A string id for LoadStringFromID. The entries are picked by function index, so their order
    // has to match the function constants and the handler list in createConnect.
    int text;
    const char *name;
    const char *page;
    // A second page name that brings up the same button, or null: the face button appears for
    // "alarm_ai_fr" as well as "alarm_ai_lpr".
    const char *page2;
    // The request chooseFunction sends for a supported function.
    int firstCode;
} kFunctions[bvAlarmWidget::kFunctions] = {
    {1158, "m_pBtnFaceDetection", "alarm_ai_fr", "alarm_ai_lpr", 27},
    {1561, "m_pBtnAttrDetection", "alarm_ai_attribute", nullptr, 9},
    {1563, "m_pBtnHVDetection", "alarm_ai_pvd", nullptr, 12},
    {1567, "m_pBtnPID", "alarm_ai_pid", nullptr, 15},
    {1566, "m_pBtnLCD", "alarm_ai_lcd", nullptr, 18},
    {1583, "m_pBtnCrossCounting", "alarm_ai_cc", nullptr, 21},
    {1269, "m_pBtnFaceAttendance", "alarm_ai_fa", nullptr, 24},
    {1865, "m_pBtnCD", "alarm_ai_cd", nullptr, 29},
    {1866, "m_pBtnQD", "alarm_ai_qd", nullptr, 32},
    {1910, "m_pBtnLPD", "alarm_ai_lpd", nullptr, 35},
    {1911, "m_pBtnRSD", "alarm_ai_rsd", nullptr, 38},
};

// The linkage rows of the shared page: key, label text, control kind (0 combo, 1 switch).
const struct
{
    // The key names the setting in the device's JSON and also finds the row's label, combo, switch
    // and spacer in the maps filled by buildSharedPage. The order of the entries is the order of
    // the rows on the page.
    const char *key;
    int text;
    bool isSwitch;
} kRows[] = {
    {"buzzer", 1051, false},          {"latch_time", 1575, false},        {"post_recording", 1582, false},
    {"alarm_type", 12, false},        {"send_email", 1574, true},         {"show_message", 1585, true},
    {"full_screen", 99, true},        {"ftp_picture_upload", 1578, true}, {"ftp_video_upload", 1579, true},
    {"picture_to_cloud", 1580, true}, {"video_to_cloud", 1581, true},     {"record_enable", 1584, true},
};

QPushButton *pushButton(const char *name, int text, QWidget *parent)
{
    auto *b = new QPushButton(LoadStringFromID(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(60, 25);
    return b;
}

QLabel *rowLabel(int text, QWidget *parent) { return new QLabel(LoadStringFromID(text), parent); }

}  // namespace

// Without a tree the shared one from bvTreeServices is used. Registry and tree may both end up
// null; createConnect tests them before connecting.
bvAlarmWidget::bvAlarmWidget(QWidget *parent, BvEquipmentModel *registry, bvTreeModel *tree, DeviceSource devices)
    : QWidget(parent), m_registry(registry), m_devices(std::move(devices)),
      m_tree(tree ? tree : bvTreeServices::treeModel())
{
    // The order matters: init works on widgets made by buildForm and creates the wait timer that
    // createConnect connects. Because the signals are connected last, filling the widgets in init
    // starts no handler of this class.
    buildForm();
    init();
    createConnect();
}

bvAlarmWidget::~bvAlarmWidget()
{
    stopWaitDialog();
    // The model is created without a parent and the view does not take ownership in setModel, so
    // it has to be deleted here.
    delete m_pFDModel;
}

void bvAlarmWidget::buildForm()
{
    setObjectName(QStringLiteral("bvAlarmWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(883, 730);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    // Spare width goes to the right column, so the device list does not grow with the window.
    grid->setColumnStretch(1, 1);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    m_pListGroup = new QListWidget(this);
    m_pListGroup->setObjectName(QStringLiteral("m_pListGroup"));
    left->addWidget(m_pListGroup);
    auto *copyRow = new QHBoxLayout;
    copyRow->addStretch();
    m_pBtnCopyDev = new QPushButton(this);
    m_pBtnCopyDev->setObjectName(QStringLiteral("m_pBtnCopyDev"));
    m_pBtnCopyDev->setMinimumSize(70, 25);
    copyRow->addWidget(m_pBtnCopyDev);
    left->addLayout(copyRow);
    grid->addLayout(left, 0, 0);

    auto *right = new QVBoxLayout;
    m_buttonGrid = new QGridLayout;
    m_buttonGrid->setObjectName(QStringLiteral("gridLayout_3"));
    for (int f = 0; f < kFunctions; ++f) {
        // Inside the class kFunctions is the number of functions; the leading :: reaches the table
        // of the same name.
        m_funcBtns[f] = new BvFaceDevBtn(LoadStringFromID(::kFunctions[f].text), this);
        m_funcBtns[f]->setObjectName(QLatin1String(::kFunctions[f].name));
        m_funcBtns[f]->setCloseVisible(false);
        // These two buttons get no minimum size of their own.
        if (f != LPD && f != RSD)
            m_funcBtns[f]->setMinimumSize(75, 25);
        // The functions up to FaceAttendance fill the first row and the rest start again at column
        // 0 of the second, so CD lands at row 1, column 0. showAlarmConfigBtn replaces this layout
        // once a device reports its pages.
        m_buttonGrid->addWidget(m_funcBtns[f], f <= FaceAttendance ? 0 : 1, f <= FaceAttendance ? f : f - CD);
    }
    m_pBtnSOD = new BvFaceDevBtn(LoadStringFromID(1865), this);
    m_pBtnSOD->setObjectName(QStringLiteral("m_pBtnSOD"));
    m_pBtnSOD->setCloseVisible(false);
    m_buttonGrid->addWidget(m_pBtnSOD, 1, 4);
    right->addLayout(m_buttonGrid);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("StackedWidget"));
    right->addWidget(m_stack, 1);
    grid->addLayout(right, 0, 1);

    // The order of these calls gives the stack its indexes: 0 for face groups, 1 for the shared
    // page, 2 for attendance. The setCurrentIndex calls use these numbers directly.
    buildFacePage();
    buildSharedPage();
    buildAttendancePage();
}

void bvAlarmWidget::buildFacePage()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("Facedetection"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 1, 0, 0);
    m_FDwidget = new QWidget(page);
    m_FDwidget->setObjectName(QStringLiteral("m_FDwidget"));
    auto *fv = new QVBoxLayout(m_FDwidget);
    m_pLaNopermission = new QLabel(LoadStringFromID(1147), m_FDwidget);
    m_pLaNopermission->setObjectName(QStringLiteral("m_pLaNopermission"));
    m_pLaNopermission->setStyleSheet(QStringLiteral("padding: 25px 0px 10px 15px;"));
    m_pLaNopermission->setMargin(0);
    fv->addWidget(m_pLaNopermission);
    m_FDtabelView = new QTableView(m_FDwidget);
    m_FDtabelView->setObjectName(QStringLiteral("m_FDtabelView"));
    fv->addWidget(m_FDtabelView);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_14"));
    // A margin of -1 leaves that side to the widget style.
    buttons->setContentsMargins(15, 3, -1, 3);
    m_pBtnFDSave = pushButton("m_pBtnFDSave", 757, m_FDwidget);
    m_pBtnFDRefresh = pushButton("m_pBtnFDRefresh", 1342, m_FDwidget);
    buttons->addWidget(m_pBtnFDSave);
    buttons->addWidget(m_pBtnFDRefresh);
    buttons->addStretch();
    fv->addLayout(buttons);
    fv->addStretch();
    v->addWidget(m_FDwidget);
    m_stack->addWidget(page);

    const QStringList headers{QStringLiteral("  "),   LoadStringFromID(722), LoadStringFromID(75),
                              LoadStringFromID(1568), LoadStringFromID(796), LoadStringFromID(1),
                              LoadStringFromID(1558), LoadStringFromID(1557)};
    // Has no parent; the destructor deletes it.
    m_pFDModel = new bvalarmFDmodel(headers);
    m_FDtabelView->setModel(m_pFDModel);
    m_pFDDelegate = new bvalarmFDdelegate(m_FDtabelView);
    m_FDtabelView->setItemDelegate(m_pFDDelegate);
    // paintEvent reckons with the same 40 pixels per row when it sizes the table, so the two
    // numbers must change together.
    m_FDtabelView->verticalHeader()->setDefaultSectionSize(40);
    m_FDtabelView->horizontalHeader()->setStretchLastSection(true);
    m_FDtabelView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_FDtabelView->setFocusPolicy(Qt::NoFocus);
    m_FDtabelView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_FDtabelView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view opens no editors by itself; changes come through the delegate's signals, which
    // createConnect links to the model and to the save request.
    m_FDtabelView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_FDtabelView->setAlternatingRowColors(true);
    // Lets the view receive mouse moves while no button is pressed.
    m_FDtabelView->setMouseTracking(true);
}

// The rows are created once for all linkage functions. hideWidget takes them off the page, so
// switching functions needs no new widgets.
void bvAlarmWidget::buildSharedPage()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("sharedpage"));
    auto *pv = new QVBoxLayout(page);
    pv->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("m_ScrollShared"));
    scroll->setWidgetResizable(true);
    // Created without a parent because the scroll area takes ownership in setWidget below.
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("scrollArea_shared"));
    auto *v = new QVBoxLayout(area);
    v->setContentsMargins(20, 15, -1, 20);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(25);
    grid->setVerticalSpacing(20);
    m_pLaChannel = rowLabel(808, area);
    m_pComboxChannel = new BvXPComboBox(area);
    m_pComboxChannel->setObjectName(QStringLiteral("m_pComboxChannel"));
    grid->addWidget(m_pLaChannel, 0, 0);
    grid->addWidget(m_pComboxChannel, 0, 2);
    // Each combo row (and the channel row) ends with a spacer that hideWidget folds away.
    const auto rowSpacer = [] { return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding); };
    // The layout owns the spacer after addItem. The member only remembers it, so that rowSpacers
    // can hand it to hideWidget for resizing.
    m_channelSpacer = rowSpacer();
    grid->addItem(m_channelSpacer, 0, 3);
    // Row 0 holds the channel choice. The twelve table entries take rows 1 to 12, and the record
    // channels sit at the fixed row 15, so two more entries fit before the rows would meet.
    int row = 1;
    for (const auto &r : kRows) {
        QLabel *label = rowLabel(r.text, area);
        m_rowLabels.insert(QLatin1String(r.key), label);
        grid->addWidget(label, row, 0);
        // Switches and combos go into separate maps under the same kind of key, so looking up a
        // switch key among the combos gives null, and the other way round.
        if (r.isSwitch) {
            auto *s = new BvAlarmConfigBtn(area);
            s->setObjectName(QStringLiteral("switch_") + QLatin1String(r.key));
            m_rowSwitches.insert(QLatin1String(r.key), s);
            grid->addWidget(s, row, 2, Qt::AlignLeft);
        } else {
            auto *c = new BvXPComboBox(area);
            c->setObjectName(QStringLiteral("combo_") + QLatin1String(r.key));
            c->setMinimumSize(60, 35);
            m_rowCombos.insert(QLatin1String(r.key), c);
            grid->addWidget(c, row, 2);
            // Only combo rows get a spacer; rowSpacers relies on the lookup giving null for switch
            // rows.
            QSpacerItem *spacer = rowSpacer();
            m_comboSpacers.insert(QLatin1String(r.key), spacer);
            grid->addItem(spacer, row, 3);
        }
        ++row;
    }
    m_pLaRecordChannel = rowLabel(1559, area);
    grid->addWidget(m_pLaRecordChannel, 15, 0, Qt::AlignLeft | Qt::AlignTop);
    auto *rec = new QHBoxLayout;
    rec->setSpacing(10);
    m_pCboxAll = new QCheckBox(QStringLiteral("All"), area);
    m_pCboxAll->setObjectName(QStringLiteral("m_pCboxAll"));
    m_pCboxAll->setMinimumSize(60, 23);
    rec->addWidget(m_pCboxAll, 0, Qt::AlignTop);
    m_BtnLayout = new QGridLayout;
    m_BtnLayout->setSpacing(2);
    rec->addLayout(m_BtnLayout);
    m_recordSpacers[0] = rowSpacer();
    rec->addItem(m_recordSpacers[0]);
    grid->addLayout(rec, 15, 2);
    m_recordSpacers[1] = rowSpacer();
    grid->addItem(m_recordSpacers[1], 15, 3);
    // The spacer column takes the spare width and keeps labels and controls together on the left.
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);
    auto *hint = new QHBoxLayout;
    m_pLaResHint = new QLabel(area);
    m_pLaResHint->setObjectName(QStringLiteral("m_pLaResHint"));
    hint->addWidget(m_pLaResHint);
    m_hintSpacer = rowSpacer();
    hint->addItem(m_hintSpacer);
    v->addLayout(hint);
    auto *buttons = new QHBoxLayout;
    m_pBtnSharedSave = pushButton("m_pBtnSharedSave", 757, area);
    m_pBtnSharedCopy = pushButton("m_pBtnSharedCopy", 756, area);
    m_pBtnSharedRefresh = pushButton("m_pBtnSharedRefresh", 1342, area);
    m_pBtnSharedAlarmOut = pushButton("m_pBtnSharedAlarmOut", 1562, area);
    for (QPushButton *b : {m_pBtnSharedSave, m_pBtnSharedCopy, m_pBtnSharedRefresh, m_pBtnSharedAlarmOut})
        buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addStretch();
    // Called after the content has its layout, which QScrollArea needs to size and show the widget
    // properly.
    scroll->setWidget(area);
    pv->addWidget(scroll);
    m_stack->addWidget(page);
}

void bvAlarmWidget::buildAttendancePage()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("faceAttendancePage"));
    auto *pv = new QVBoxLayout(page);
    pv->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("m_ScrollFA"));
    scroll->setWidgetResizable(true);
    scrollArea_FA = new QWidget;
    scrollArea_FA->setObjectName(QStringLiteral("scrollArea_FA"));
    auto *v = new QVBoxLayout(scrollArea_FA);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(25);
    QWidget *a = scrollArea_FA;
    m_pLaEnable = rowLabel(75, a);
    m_pBtnEnable = new BvAlarmConfigBtn(a);
    m_pBtnEnable->setObjectName(QStringLiteral("m_pBtnEnable"));
    grid->addWidget(m_pLaEnable, 1, 0);
    grid->addWidget(m_pBtnEnable, 1, 1, Qt::AlignLeft);
    // All three time fields share one format with seconds, so they read and show times alike.
    auto timeEdit = [a](const char *name) {
        auto *t = new QTimeEdit(a);
        t->setObjectName(QLatin1String(name));
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return t;
    };
    m_pLaEmailTime = rowLabel(1574, a);
    m_pTeditSendEmail = timeEdit("m_pTeditSendEmail");
    m_pLaOnWork = rowLabel(1340, a);
    m_pTeditOnWork = timeEdit("m_pTeditOnWork");
    m_pLaOffWork = rowLabel(1341, a);
    m_pTeditOffWork = timeEdit("m_pTeditOffWork");
    grid->addWidget(m_pLaEmailTime, 3, 0);
    grid->addWidget(m_pTeditSendEmail, 3, 1, Qt::AlignLeft);
    grid->addWidget(m_pLaOnWork, 4, 0);
    grid->addWidget(m_pTeditOnWork, 4, 1, Qt::AlignLeft);
    grid->addWidget(m_pLaOffWork, 5, 0);
    grid->addWidget(m_pTeditOffWork, 5, 1, Qt::AlignLeft);
    m_pLaMode = rowLabel(868, a);
    m_pComBoxMode = new BvXPComboBox(a);
    m_pComBoxMode->setObjectName(QStringLiteral("m_pComBoxMode"));
    m_pComBoxMode->setMinimumWidth(100);
    m_pComBoxSubMode = new BvXPComboBox(a);
    m_pComBoxSubMode->setObjectName(QStringLiteral("m_pComBoxSubMode"));
    m_pComBoxSubMode->setMinimumWidth(120);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(m_pComBoxMode);
    modeRow->addWidget(m_pComBoxSubMode);
    modeRow->addStretch();
    grid->addWidget(m_pLaMode, 6, 0);
    grid->addLayout(modeRow, 6, 1);
    auto allBox = [a](const char *name) {
        auto *c = new QCheckBox(QStringLiteral("All"), a);
        c->setObjectName(QLatin1String(name));
        // A click switches between checked and unchecked only, with no partial state.
        c->setTristate(false);
        return c;
    };
    m_pLaWorkingDays = rowLabel(1324, a);
    m_pCboxAllDays = allBox("m_pCboxAllDays");
    // The rows' boxes go before a trailing stretch, so they sit together on the left.
    m_DaysLayout = new QHBoxLayout;
    m_DaysLayout->addStretch();
    m_pLaFAChannel = rowLabel(1572, a);
    m_pCboxAllChannel = allBox("m_pCboxAllChannel");
    m_ChannelLayout = new QGridLayout;
    // Column 8 takes the spare width, which keeps boxes in columns 0 to 7 packed to the left.
    m_ChannelLayout->setColumnStretch(8, 1);
    m_pLaGroup = rowLabel(1034, a);
    m_pCboxAllGroup = allBox("m_pCboxAllGroup");
    m_GroupLayout = new QHBoxLayout;
    m_GroupLayout->addStretch();
    int r = 7;
    // Days, channels and groups share one shape: the label on the left, and the "All" box above
    // the layout for the single boxes, in rows 7 to 9. The casts give the three tuples the same
    // type, which a braced list in a range loop requires.
    for (auto p : {std::make_tuple(m_pLaWorkingDays, m_pCboxAllDays, static_cast<QLayout *>(m_DaysLayout)),
                   std::make_tuple(m_pLaFAChannel, m_pCboxAllChannel, static_cast<QLayout *>(m_ChannelLayout)),
                   std::make_tuple(m_pLaGroup, m_pCboxAllGroup, static_cast<QLayout *>(m_GroupLayout))}) {
        auto *col = new QVBoxLayout;
        col->addWidget(std::get<1>(p));
        col->addLayout(std::get<2>(p));
        grid->addWidget(std::get<0>(p), r, 0, Qt::AlignTop);
        grid->addLayout(col, r, 1);
        ++r;
    }
    // Column 2 holds nothing and just absorbs the spare width.
    grid->setColumnStretch(2, 1);
    v->addLayout(grid);
    m_pLaFAResHint = new QLabel(a);
    m_pLaFAResHint->setObjectName(QStringLiteral("m_pLaFAResHint"));
    v->addWidget(m_pLaFAResHint);
    auto *buttons = new QHBoxLayout;
    m_pBtnFASave = pushButton("m_pBtnFASave", 757, a);
    m_pBtnFARefresh = pushButton("m_pBtnFARefresh", 1342, a);
    buttons->addWidget(m_pBtnFASave);
    buttons->addWidget(m_pBtnFARefresh);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addStretch();
    scroll->setWidget(scrollArea_FA);
    pv->addWidget(scroll);
    m_stack->addWidget(page);
}

void bvAlarmWidget::init()
{
    // Without this a plain child widget does not paint the window colour set in the palette below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BvRulePage::pageBackground());
    setPalette(pal);
    m_stack->widget(0)->setAutoFillBackground(true);
    m_stack->widget(0)->setPalette(pal);

    // Guards the wait dialog: if it runs out, stopWaitDialog is called. Being single-shot, it has
    // to be started anew for each wait.
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(kWaitGuardMs);
    m_waitTimer->setSingleShot(true);

    m_funcBtns[FaceDetection]->setSelectedEx(true, false);
    m_pBtnSOD->hide();
    m_pBtnCopyDev->setText(LoadStringFromID(756));
    // Languages 4 and 32 have long function names; the buttons wrap them instead of cutting them.
    const BvAppSettings *settings = BvAppSettings::instance();
    // Falls back to language 1 when there are no settings, so the buttons then keep their normal
    // single-line text.
    const unsigned language = settings ? settings->languageCurrent.value() : 1u;
    if (language == 4 || language == 32)
        for (BvFaceDevBtn *b : m_funcBtns)
            b->setWordWrap(true);

    m_pLaNopermission->hide();
    m_pBtnFDRefresh->hide();
    m_pBtnFDSave->hide();
    m_FDtabelView->hide();
    m_pListGroup->setStyleSheet(QStringLiteral("border:1px solid #9cb7c4;"));
    // Filled before createConnect, so currentModeChange does not run for these entries.
    m_pComBoxMode->addItems({LoadStringFromID(999), LoadStringFromID(1001), LoadStringFromID(1002)});
    m_stack->setCurrentIndex(0);

    buildDeviceList(false);

    // Maps the weekday name in the user's language to a fixed English one. The ids run on from
    // 1325, Sunday first: i = 3 stores the text of 1328 with "Wed.".
    static const char *const days[] = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
    for (int i = 0; i < 7; ++i)
        m_weekDays.insert(LoadStringFromID(1325 + i), QLatin1String(days[i]));
    for (const char *k : {"buzzer", "latch_time", "post_recording", "alarm_type"})
        m_rowCombos.value(QLatin1String(k))->setMinimumWidth(100);
    m_pComboxChannel->setMinimumWidth(100);
    // The section starts empty: its rows show once a function's Range arrived.
    m_curType = 1;
    // hideWidget chooses what to hide by m_curType, so the type is set to a shared-page function
    // just for this call.
    hideWidget();
    m_pLaResHint->hide();
    // No function is chosen until a device is clicked, and changeBtnState marks no button for -1.
    m_curType = -1;
    clearAttendancePage();
}

void bvAlarmWidget::createConnect()
{
    connect(m_waitTimer, &QTimer::timeout, this, &bvAlarmWidget::stopWaitDialog);
    // A change of connection state and a change of the tree both end in the same rebuild of the
    // device list.
    if (m_registry)
        connect(m_registry, &BvEquipmentModel::devConnectStatusChange, this, &bvAlarmWidget::updataDevLogin);
    if (m_tree)
        connect(m_tree, &bvTreeModel::UpdataConfig, this, &bvAlarmWidget::updataDevLogin);
    connect(m_pBtnCopyDev, &QPushButton::clicked, this, &bvAlarmWidget::copyDevToDevs);
    connect(m_pListGroup, &QListWidget::itemClicked, this, &bvAlarmWidget::OnSingleClicked);
    using Slot = void (bvAlarmWidget::*)();
    // Must stay in the order of the function table, because button f is connected to entry f.
    const Slot handlers[kFunctions] = {&bvAlarmWidget::OnFaceDetectionChick,
                                       &bvAlarmWidget::OnAttrDetectionChick,
                                       &bvAlarmWidget::OnHVDetectionChick,
                                       &bvAlarmWidget::OnPIDChick,
                                       &bvAlarmWidget::OnLCDChick,
                                       &bvAlarmWidget::OnCrossCountingChick,
                                       &bvAlarmWidget::OnFaceAttendanceChick,
                                       &bvAlarmWidget::OnCDChick,
                                       &bvAlarmWidget::OnQDChick,
                                       &bvAlarmWidget::OnLPDChick,
                                       &bvAlarmWidget::OnRSDChick};
    for (int f = 0; f < kFunctions; ++f)
        connect(m_funcBtns[f], &BvFaceDevBtn::btnClicked, this, handlers[f]);
    // stateChanged also fires when code sets the box, not only on a click, so the handlers run in
    // both cases.
    connect(m_pCboxAll, &QCheckBox::stateChanged, this, &bvAlarmWidget::OnCheckBoxAllChick);
    connect(m_pCboxAllDays, &QCheckBox::stateChanged, this, &bvAlarmWidget::OnCBoxAllDaysChick);
    connect(m_pCboxAllChannel, &QCheckBox::stateChanged, this, &bvAlarmWidget::OnCBoxAllChannelChick);
    connect(m_pCboxAllGroup, &QCheckBox::stateChanged, this, &bvAlarmWidget::OnCBoxAllGroupChick);
    // textActivated fires only when the user picks an entry, so refilling the channel combo in
    // code does not look like a channel change. The two mode combos below use currentTextChanged,
    // which reports changes made by code too.
    connect(m_pComboxChannel, &QComboBox::textActivated, this, &bvAlarmWidget::currentChannelChange);
    connect(m_pComBoxMode, &QComboBox::currentTextChanged, this, &bvAlarmWidget::currentModeChange);
    connect(m_pComBoxSubMode, &QComboBox::currentTextChanged, this, &bvAlarmWidget::currentSubModeChange);
    connect(m_pBtnSharedRefresh, &QPushButton::clicked, this, &bvAlarmWidget::OnSharedRefreshChick);
    connect(m_pBtnSharedAlarmOut, &QPushButton::clicked, this, &bvAlarmWidget::OnSharedAlarmOutChick);
    connect(m_pBtnSharedCopy, &QPushButton::clicked, this, &bvAlarmWidget::OnSharedCopyChick);
    connect(m_pBtnSharedSave, &QPushButton::clicked, this, &bvAlarmWidget::OnSharedSaveChick);
    connect(m_pBtnEnable, &BvAlarmConfigBtn::statusChange, this, &bvAlarmWidget::setFAWidgetStatus);
    // A save from the table's popups runs the face-group save, as the Save button does.
    auto saveGroups = [this] {
        // Set before the request goes out, so sendHttpReq already runs with the page marked as
        // saving.
        m_bSaving = true;
        sendHttpReq(28);
    };
    connect(m_pFDDelegate, &bvalarmFDdelegate::SaveAlarm, this, saveGroups);
    connect(m_pFDDelegate, &bvalarmFDdelegate::SaveAlarmSchedule, this, saveGroups);
    // Edits of similarity and enable go straight into the model; sending them to the device is a
    // separate step through saveGroups.
    connect(m_pFDDelegate, &bvalarmFDdelegate::ChangeSimilarityData, m_pFDModel, &bvalarmFDmodel::Setsimilaritydata);
    connect(m_pFDDelegate, &bvalarmFDdelegate::ChangeEnableData, m_pFDModel, &bvalarmFDmodel::SetEnabledata);
    connect(m_rowSwitches.value(QStringLiteral("record_enable")), &BvAlarmConfigBtn::statusChange, this,
            [this](bool on) {
                // The record channel choice is usable only while recording is on. The button map
                // is read when the signal arrives, so buttons added after this connection are
                // covered too.
                m_pCboxAll->setEnabled(on);
                for (QPushButton *b : m_recordChnBtns.keys())
                    b->setEnabled(on);
            });
    connect(m_pBtnFARefresh, &QPushButton::clicked, this, [this] {
        // Refresh and save set different flags before their requests: m_bRefreshing here,
        // m_bSaving in the save handlers.
        m_bRefreshing = true;
        sendHttpReq(24);
    });
    connect(m_pBtnFASave, &QPushButton::clicked, this, [this] {
        m_bSaving = true;
        saveFAConfig();
        sendHttpReq(26);
    });
    connect(m_pBtnFDSave, &QPushButton::clicked, this, saveGroups);
    connect(m_pBtnFDRefresh, &QPushButton::clicked, this, [this] {
        m_bRefreshing = true;
        sendHttpReq(27);
    });
}

// When m_runDialog is set it replaces the modal frame. It has to return the same codes as
// runFramed, since callers see no difference.
int bvAlarmWidget::runDialog(QWidget *content, const QString &title)
{
    return m_runDialog ? m_runDialog(content, title) : aialarm::runFramed(content, title, this);
}

QList<DeviceIteminfo *> bvAlarmWidget::allDevices() const { return aisetup::devicesById(m_devices, m_registry); }

// Searches the current device list on each call and keeps no copy of it.
DeviceIteminfo *bvAlarmWidget::deviceById(quint64 id) const { return aisetup::deviceWithId(allDevices(), id); }

void bvAlarmWidget::buildDeviceList(bool update)
{
    // Clearing also drops the current row, which is why updataDevLogin selects the device again
    // afterwards.
    m_pListGroup->clear();
    aisetup::addDeviceRows(m_pListGroup, allDevices(), m_tree, update);
    // Copying needs a source and at least one other device.
    m_pBtnCopyDev->setEnabled(m_pListGroup->count() >= 2);
}

// The one place where m_curDev changes together with its reply connection. Null detaches the page
// from any device.
void bvAlarmWidget::attachDevice(DeviceIteminfo *device)
{
    // Ends the link to the earlier device, so its late replies cannot land in the new one's data.
    // It also prevents a double connection when the same device is clicked again.
    if (m_replies)
        disconnect(m_replies);
    m_curDev = device;
    if (device)
        m_replies = connect(device, &DeviceIteminfo::sendHttpObjSigAlarmWidget, this, &bvAlarmWidget::HttpRespSlot);
}

void bvAlarmWidget::updataDevLogin()
{
    buildDeviceList(true);
    if (m_curDev) {
        const int row = aisetup::rowOfDevice(m_pListGroup, quint64(m_curDev->ID));
        // The device is still listed: its row is selected again and everything else stays.
        // setCurrentRow does not emit itemClicked, so this starts no reload.
        if (row >= 0) {
            m_pListGroup->setCurrentRow(row);
            return;
        }
    }
    // The device is gone from the list, so the page goes back to its state without a device.
    attachDevice(nullptr);
    // Set before hideWidget and changeBtnState, which both read it.
    m_curType = 0;
    stopWaitDialog();
    hideWidget();
    changeBtnState();
    // hideWidget shows the refresh button for face detection, so it is hidden again here, where
    // there is no device to ask.
    m_pBtnFDRefresh->hide();
    m_stack->setCurrentIndex(0);
}

void bvAlarmWidget::OnSingleClicked(QListWidgetItem *item)
{
    // The row carries the device id as its item type, and 0 means the row stands for no device.
    DeviceIteminfo *found = item && item->type() ? deviceById(quint64(item->type())) : nullptr;
    attachDevice(found);
    // Flags and queued requests belong to the device chosen before, so they are dropped before
    // anything is sent to the new one.
    m_bCopying = m_bRefreshing = m_bSaving = false;
    m_reqQueue.clear();
    m_fdGroupValue.clear();
    // The cached ranges and values go as well, so no setting read from one device can be shown for
    // or saved to another.
    for (int f = 0; f < kFunctions; ++f) {
        m_ranges[f].clear();
        m_values[f].clear();
    }
    m_faRange.clear();
    m_faValue.clear();
    if (!m_curDev)
        return;
    AnalyzeAlarmConfig();
}

// Needs a current device. It takes the "pages" of the first entry titled "Alarm"; without such an
// entry, or with an empty list, the buttons stay as they are and no request is sent.
void bvAlarmWidget::AnalyzeAlarmConfig()
{
    QJsonArray pages;
    for (const QJsonValue &v : m_curDev->m_aiPages)
        if (v.toObject().value(QStringLiteral("title")).toString() == QLatin1String("Alarm")) {
            pages = v.toObject().value(QStringLiteral("pages")).toArray();
            break;
        }
    if (pages.isEmpty())
        return;
    showAlarmConfigBtn(pages);
}

void bvAlarmWidget::showAlarmConfigBtn(const QJsonArray &pages)
{
    // All buttons leave the grid first, so only the ones the device reports are placed again,
    // without gaps from the previous device.
    for (BvFaceDevBtn *b : m_funcBtns) {
        b->hide();
        m_buttonGrid->removeWidget(b);
    }
    m_pBtnSOD->hide();
    int row0 = 0, row1 = 0;
    for (int j = 0; j < pages.size(); ++j) {
        const QString key = pages.at(j).toObject().value(QStringLiteral("page")).toString();
        for (int f = 0; f < kFunctions; ++f) {
            if (key != QLatin1String(::kFunctions[f].page) &&
                !(::kFunctions[f].page2 && key == QLatin1String(::kFunctions[f].page2)))
                continue;
            // The position in the device's list picks the row, not the function index: entries 0
            // to 6 go to the first row, later ones to the second. Unknown page names use up a
            // position but no column, since the column counters advance only for placed buttons.
            if (j <= 6)
                m_buttonGrid->addWidget(m_funcBtns[f], 0, row0++);
            else
                m_buttonGrid->addWidget(m_funcBtns[f], 1, row1++);
            m_funcBtns[f]->show();
            break;
        }
    }
    if (m_curDev) {
        m_bRefreshing = true;
        // A newly chosen device starts on the first function with request 27, the same as that
        // function's entry in the table.
        m_curType = 0;
        changeBtnState();
        sendHttpReq(27);
    }
}

void bvAlarmWidget::changeBtnState()
{
    // All buttons are cleared first, so at most one is marked; a type outside the range marks
    // none.
    for (BvFaceDevBtn *b : m_funcBtns)
        b->setSelectedEx(false, false);
    if (m_curType >= 0 && m_curType < kFunctions)
        m_funcBtns[m_curType]->setSelectedEx(true, false);
}

void bvAlarmWidget::chooseFunction(int type)
{
    if (!m_curDev)
        return;
    m_curType = type;
    changeBtnState();
    // Only the functions listed below have a support flag on the device; the others count as
    // supported and go straight to their request.
    bool supported = true;
    switch (type) {
    case AttrDetection:
        supported = m_curDev->m_bSupportFaceAttribute;
        break;
    case PID:
    case LCD:
        supported = m_curDev->m_bSupportAiPidLcd;
        break;
    case CrossCounting:
        supported = m_curDev->m_bSupportAiCc;
        break;
    case FaceAttendance:
        supported = m_curDev->m_bSupportFaceAttendance;
        break;
    default:
        break;
    }
    // The stack is not switched on this path; only the branch for missing support below changes
    // the page itself.
    if (supported) {
        m_bRefreshing = true;
        sendHttpReq(::kFunctions[type].firstCode);
        return;
    }
    if (type == FaceAttendance) {
        m_faRange.clear();
        m_faValue.clear();
        // Nothing of an earlier device stays on the page to be saved to this one.
        clearAttendancePage();
        m_pLaFAResHint->setText(LoadStringFromID(1147));
        m_pLaFAResHint->show();
        m_stack->setCurrentIndex(2);
    } else {
        // Reached only by linkage functions, since face detection always counts as supported and
        // attendance was handled above. The maps are emptied before updateSharedInterface, so the
        // page is refreshed without values from earlier.
        m_ranges[type].clear();
        m_values[type].clear();
        updateSharedInterface(m_curType, QString());
        m_stack->setCurrentIndex(1);
    }
    Msg() << LoadStringFromID(1348);
}

// The slots take no argument, so that createConnect can hold them in one array of member pointers;
// each passes its own index on.
void bvAlarmWidget::OnFaceDetectionChick() { chooseFunction(FaceDetection); }
void bvAlarmWidget::OnAttrDetectionChick() { chooseFunction(AttrDetection); }
void bvAlarmWidget::OnPIDChick() { chooseFunction(PID); }
void bvAlarmWidget::OnLCDChick() { chooseFunction(LCD); }
void bvAlarmWidget::OnCrossCountingChick() { chooseFunction(CrossCounting); }
void bvAlarmWidget::OnHVDetectionChick() { chooseFunction(HVDetection); }
void bvAlarmWidget::OnFaceAttendanceChick() { chooseFunction(FaceAttendance); }
void bvAlarmWidget::OnCDChick() { chooseFunction(CD); }
void bvAlarmWidget::OnQDChick() { chooseFunction(QD); }
void bvAlarmWidget::OnLPDChick() { chooseFunction(LPD); }
void bvAlarmWidget::OnRSDChick() { chooseFunction(RSD); }

void bvAlarmWidget::hideWidget()
{
    // Face detection has its own page, where the table gives way and the refresh button is offered
    // instead.
    if (m_curType == FaceDetection) {
        m_FDtabelView->hide();
        m_pBtnFDSave->hide();
        m_pLaNopermission->hide();
        m_pBtnFDRefresh->show();
        return;
    }
    // Keeps -1, no function, from touching the shared page. Attendance passes this test too, and
    // the shared rows are then hidden as well.
    if (m_curType < 1 || m_curType >= kFunctions)
        return;
    m_pLaChannel->hide();
    m_pComboxChannel->hide();
    for (QLabel *l : m_rowLabels)
        l->hide();
    for (BvXPComboBox *c : m_rowCombos)
        c->hide();
    for (BvAlarmConfigBtn *s : m_rowSwitches)
        s->hide();
    m_pLaRecordChannel->hide();
    m_pCboxAll->hide();
    m_pLaResHint->hide();
    // The shared refresh button is deliberately absent from this list, so the settings can be
    // asked for again while the rows are hidden.
    m_pBtnSharedSave->hide();
    m_pBtnSharedCopy->hide();
    m_pBtnSharedAlarmOut->hide();
    for (QPushButton *b : m_recordChnBtns.keys())
        b->hide();
    // The hidden rows' spacers fold to nothing, so no empty rows keep their room.
    for (QSpacerItem *spacer : rowSpacers())
        spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Qt applies a spacer's changeSize only after its layout is invalidated. The hint label's
    // parent is the scrolled content, whose layout contains the rows.
    m_pLaResHint->parentWidget()->layout()->invalidate();
}

// Lists the channel spacer first, then those of the combo rows in table order, the two of the
// record row and the hint's. Switch rows have none and are left out.
QList<QSpacerItem *> bvAlarmWidget::rowSpacers() const
{
    QList<QSpacerItem *> out{m_channelSpacer};
    for (const auto &r : kRows)
        if (QSpacerItem *spacer = m_comboSpacers.value(QLatin1String(r.key)))
            out << spacer;
    return out << m_recordSpacers[0] << m_recordSpacers[1] << m_hintSpacer;
}

void bvAlarmWidget::paintEvent(QPaintEvent *event)
{
    m_fdAreaHeight = m_FDwidget->height();
    const int n = m_fdGroupValue.size();
    // The table gets 32 pixels plus 40 per group, limited to the area's height less 20 and never
    // below 0. Three groups need 152; in an area 120 high they get 100 and the table scrolls.
    const int height = std::max(0, std::min(m_fdAreaHeight - 20, 32 + 40 * n));
    // Resizing during a paint causes a new layout and another paint, so it happens only when the
    // height really differs; otherwise painting would not come to rest. Without groups the height
    // is left alone.
    if (n > 0 && height != m_FDtabelView->height())
        m_FDtabelView->setFixedHeight(height);
    QWidget::paintEvent(event);
}

const aialarm::RangeMap &bvAlarmWidget::rangeMap(int f) const
{
    // Static, so the returned reference stays valid for an index out of range; callers then read
    // an empty map.
    static const aialarm::RangeMap none;
    return f >= 0 && f < kFunctions ? m_ranges[f] : none;
}

const aialarm::ValueMap &bvAlarmWidget::valueMap(int f) const
{
    static const aialarm::ValueMap none;
    return f >= 0 && f < kFunctions ? m_values[f] : none;
}

// Writable access for linkage functions only. Face detection and attendance give null because
// their data lives in m_fdGroupValue, m_faRange and m_faValue, so callers must test the pointer.
aialarm::RangeMap *bvAlarmWidget::rangeOf(int f)
{
    return f >= 1 && f < kFunctions && f != FaceAttendance ? &m_ranges[f] : nullptr;
}

// Follows the same rule as rangeOf, so for a given function either both pointers are set or both
// are null.
aialarm::ValueMap *bvAlarmWidget::valuesOf(int f)
{
    return f >= 1 && f < kFunctions && f != FaceAttendance ? &m_values[f] : nullptr;
}

// Null for a key that is unknown or belongs to a switch row.
BvXPComboBox *bvAlarmWidget::comboFor(const QString &key) const { return m_rowCombos.value(key); }
BvAlarmConfigBtn *bvAlarmWidget::switchFor(const QString &key) const { return m_rowSwitches.value(key); }
