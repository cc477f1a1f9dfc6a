/*
 * Builds the editor's widgets by hand, fills them from a BvView and writes the view only once a
 * save has passed its checks. The constructor makes the widgets, Init() wires the tree, menu and
 * buttons, and InitParam() loads the view. Later layout changes, picked in the menu or requested
 * by the screen, meet in switchScreenLayout(), which keeps m_curLayout and the screen in step. The
 * dialog ends through doneRequest: 1 with the view after writeView(), or -1 with null on cancel.
 * Stream choices are set on the channel objects of the shared tree model, not kept in the dialog.
 */
#include "preview/AddCruiseTaskDialog.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/bvTreeItem.h"
#include "model/BvView.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "preview/BvPreviewModelDelege.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "preview/BvViewFrame.h"
#include "preview/BvViewScreen.h"
#include "widgets/menus/BvWidgetAction.h"
#include "preview/CruiseSetting.h"
#include "preview/CruiseTaskTree.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

AddCruiseTaskDialog::AddCruiseTaskDialog(BvView *view, QWidget *parent) : Widget_DialogBase(parent), m_view(view)
{
    setObjectName(QStringLiteral("AddCruiseTaskDialog"));
    resize(1024, 768);
    setMinimumSize(0, 0);

    m_pTreeView = new CruiseTaskTree(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    m_pTreeView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pFramCtr = new QFrame(this);
    m_pFramCtr->setObjectName(QStringLiteral("m_pFramCtr"));
    m_pFramCtr->setMinimumHeight(64);
    m_pFramCtr->setFrameShape(QFrame::StyledPanel);
    m_pFramCtr->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(m_pFramCtr);
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setContentsMargins(24, 0, 20, 0);
    m_pLanName = new QLabel(m_pFramCtr);
    m_pLanName->setObjectName(QStringLiteral("m_pLanName"));
    m_pEditName = new bvBaseLineEdit(m_pFramCtr);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumHeight(35);
    m_pLabTime = new QLabel(m_pFramCtr);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pEditTime = new bvBaseLineEdit(m_pFramCtr);
    m_pEditTime->setObjectName(QStringLiteral("m_pEditTime"));
    m_pEditTime->setMinimumHeight(35);
    m_pBtnLayout = new SSToolButton(m_pFramCtr);
    m_pBtnLayout->setObjectName(QStringLiteral("m_pBtnLayout"));
    m_pBtnLayout->setIconSize(QSize(48, 48));
    bar->addWidget(m_pLanName);
    bar->addWidget(m_pEditName);
    bar->addItem(new QSpacerItem(142, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bar->addWidget(m_pLabTime);
    bar->addWidget(m_pEditTime);
    bar->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bar->addWidget(m_pBtnLayout);
    m_pViewScreen = new BvViewScreen(this);
    m_pViewScreen->setObjectName(QStringLiteral("m_pViewScreen"));
    m_pViewScreen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pViewScreen->setMinimumSize(800, 610);
    m_pBtnCancel = new QToolButton(this);
    m_pBtnSave = new QToolButton(this);
    for (QToolButton *b : {m_pBtnCancel, m_pBtnSave}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setMinimumSize(100, 25);
    }

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_2"));
    right->setSpacing(0);
    // -1 leaves a margin unset; in a layout nested in another, as here, an unset margin counts as
    // 0.
    right->setContentsMargins(-1, -1, -1, 0);
    right->addWidget(m_pFramCtr);
    right->addWidget(m_pViewScreen);
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_5"));
    // The stretches 1 and 4 share the width: at the opening 1024 pixels the tree gets about 200
    // and the right side about 800, which just holds the screen's minimum width.
    top->addWidget(m_pTreeView, 1);
    top->addLayout(right, 4);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_6"));
    buttons->setSpacing(12);
    buttons->setContentsMargins(-1, 16, 20, 16);
    buttons->addStretch();
    buttons->addWidget(m_pBtnCancel);
    buttons->addWidget(m_pBtnSave);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    column->setSpacing(4);
    column->setContentsMargins(4, 0, 4, 0);
    column->addLayout(top);
    column->addLayout(buttons);

    // Init() uses the widgets made above and InitParam() fills them, so both come last. Init()
    // also allocates the proxy, the menu and the inform item, so it is meant to run once per
    // dialog.
    Init();
    InitParam();
}

// Child widgets are destroyed by the base class after this body has run, so the tree is still
// alive here and has to let go of the proxy before the proxy is deleted. The proxy was created
// without a parent and is freed by hand; the source model belongs to bvTreeServices and stays.
AddCruiseTaskDialog::~AddCruiseTaskDialog()
{
    // The tree view goes with the dialog; its model must outlive it.
    m_pTreeView->setModel(nullptr);
    delete m_proxy;
    delete m_inform;
}

void AddCruiseTaskDialog::Init()
{
    m_pLanName->setText(LoadStringFromID(765));
    m_pLabTime->setText(LoadStringFromID(766));
    m_pBtnCancel->setText(LoadStringFromID(755));
    m_pBtnSave->setText(LoadStringFromID(757));

    // Without a tree model m_proxy stays null and the tree empty; streamForAll() tests for that.
    if (bvTreeModel *model = bvTreeServices::treeModel()) {
        m_proxy = new bvTreeModelProxy(true, nullptr);
        m_proxy->setRexType(bvTreeKind::REXTYPE_NORMAL);
        m_proxy->setSourceModel(model);
        m_proxy->setDynamicSortFilter(true);
        m_pTreeView->setModel(m_proxy);
        m_pTreeView->setProxyModel(m_proxy);
    }
    // Rows painted as on the live page, without the rename button.
    auto *rows = new BvPreviewModelDelege(false);
    rows->setViewTextColour(true);
    // setItemDelegate() does not take ownership, so the delegate is made a child of the tree and
    // goes with it.
    rows->setParent(m_pTreeView);
    m_pTreeView->setItemDelegate(rows);
    m_pTreeView->setFocusPolicy(Qt::NoFocus);

    m_pBtnLayout->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("preview/Clip"), true, QStringLiteral("svg")), 3, 48, 6, 0);
    // The validator filters typing but lets an unfinished number stand in the box, so the text can
    // still be empty or 0 when save is pressed; OnSaveBtnClick() therefore checks the time again.
    m_pEditTime->setValidator(new QIntValidator(5, 666666666, m_pEditTime));
    // The theme styles both buttons by this name.
    m_pBtnCancel->setObjectName(QStringLiteral("CruisePlanBtn"));
    m_pBtnSave->setObjectName(QStringLiteral("CruisePlanBtn"));

    m_menu = new BvVideoScreenLayoutMenu(this);
    m_menu->hide();

    connect(m_pTreeView->m_pMainAll, &QAction::triggered, this, &AddCruiseTaskDialog::mainStreamAll);
    connect(m_pTreeView->m_pSubAll, &QAction::triggered, this, &AddCruiseTaskDialog::subStreamAll);
    connect(m_pBtnLayout, &QToolButton::clicked, this, &AddCruiseTaskDialog::showLayoutMenu);
    connect(m_menu, &BvVideoScreenLayoutMenu::currentIndexChanged, this, &AddCruiseTaskDialog::switchScreenLayout);
    connect(m_pBtnSave, &QToolButton::clicked, this, &AddCruiseTaskDialog::OnSaveBtnClick);
    connect(m_pBtnCancel, &QToolButton::clicked, this, &AddCruiseTaskDialog::OnCancelBtnClick);
    connect(m_pViewScreen, &BvViewScreen::ChangeScreenLayoutRequest, this, &AddCruiseTaskDialog::autoLayout);

    // One item serves every sigInform of this dialog and is deleted with it, so a receiver must
    // not keep the pointer after the dialog is gone.
    m_inform = new bvTreeItem;
}

// Without a view the fields stay blank, isChanged() is false and a save stops before anything is
// written.
void AddCruiseTaskDialog::InitParam()
{
    if (!m_view)
        return;
    const BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    if (catalogue && m_view->ScreenIndex >= 0 && m_view->ScreenIndex < catalogue->count()) {
        m_pViewScreen->setLayout(*catalogue->getLayout(m_view->ScreenIndex));
        m_curLayout = m_view->ScreenIndex;
    } else if (catalogue) {
        // A stored index outside the catalogue: the editor starts from its own default.
        m_pViewScreen->setLayout(*catalogue->getLayout(m_curLayout));
    }
    m_pEditTime->setText(QString::number(m_view->Time));
    m_pEditName->setText(m_view->Name);
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!model)
        return;
    // Keyed by channel, the reverse of the view's map, which is keyed by window. A channel stored
    // for two windows therefore comes back in the later one only.
    QMap<bvChannelData *, qint64> windows;
    for (auto it = m_view->m_chs.constBegin(); it != m_view->m_chs.constEnd(); ++it) {
        bvChannelData *ch = model->getChForID(it.value().ChID);
        // A stored channel that the tree model does not know is left out, and its window gets no
        // entry.
        if (!ch)
            continue;
        // The stored stream goes onto the channel before setChInofs() hands the channel to the
        // screen.
        ch->m_streamType = it.value().ViewChStream;
        windows[ch] = it.key();
    }
    m_pViewScreen->setChInofs(windows);
}

// Returns the first standard layout that is large enough, which is the tightest fit only while
// those layouts are sorted by window count. If layouts of 1, 4 and 9 windows follow each other, 5
// channels pass over 1 and 4 and take 9. Without a catalogue the answer is 0.
int AddCruiseTaskDialog::layoutForCount(int count)
{
    const BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    if (!catalogue)
        return 0;
    // Only the standard layouts: the catalogue's own counts, so 49 to 64 channels get 64 windows.
    const int last = BvVideoScreenLayoutMenu::kStandardButtons - 1;
    for (int i = 0; i <= last; ++i) {
        if (catalogue->getLayout(i)->count() >= count)
            return i;
    }
    return last;
}

void AddCruiseTaskDialog::autoLayout(int count)
{
    switchScreenLayout(layoutForCount(count));
}

void AddCruiseTaskDialog::showLayoutMenu()
{
    const int width = m_menu->width();
    const QPoint buttonTopRight = m_pBtnLayout->mapToGlobal(QPoint(m_pBtnLayout->width(), 0));
    // Changing the window flags hides a widget, so show() has to come after this. Qt::Popup makes
    // the menu close on a click outside it.
    m_menu->setWindowFlags(Qt::Popup);
    m_menu->setGeometry(buttonTopRight.x() - width, buttonTopRight.y() + 48, 236, 164);
    m_menu->show();
}

void AddCruiseTaskDialog::switchScreenLayout(int index)
{
    const BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    // Choosing the current layout again does nothing, so the screen is not laid out afresh. The
    // range test must come before getLayout(), as autoLayout() and the menu pass their index on
    // unchecked.
    if (index == m_curLayout || !catalogue || index < 0 || index >= catalogue->count())
        return;
    m_curLayout = index;
    m_pViewScreen->setLayout(*catalogue->getLayout(index));
}

void AddCruiseTaskDialog::streamForAll(quint64 stream)
{
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!model || !m_proxy)
        return;
    // The tree's current index belongs to the proxy and has to be mapped before the source model
    // can turn it into a node. With no current row the mapped index is invalid and nothing
    // happens.
    const QModelIndex src = m_proxy->mapToSource(m_pTreeView->currentIndex());
    bvItemData *node = src.isValid() ? bvTreeModel::objectPointFromIndex(src) : nullptr;
    if (!node || node->m_treeItemType != bvTreeKind::Group)
        return;
    for (bvChannelData *ch : model->getAllChannel(node, bvTreeModel::OwnChannels)) {
        ch->m_streamType = stream;
        for (BvViewFrame *f : m_pViewScreen->frames()) {
            // Giving a frame the channel it already holds passes the new stream on to it; frames
            // with other channels are left alone.
            if (f->channel() == ch)
                f->setChannel(ch);
        }
    }
}

void AddCruiseTaskDialog::mainStreamAll()
{
    streamForAll(0);
}

void AddCruiseTaskDialog::subStreamAll()
{
    streamForAll(1);
}

// Switches from tour mode to plain mode, so it must be called before a save. The time box is only
// hidden: it keeps the view's time, which writeView() stores again and isChanged() still compares.
void AddCruiseTaskDialog::setisCruiset()
{
    m_bCruise = false;
    m_pEditTime->hide();
    m_pLabTime->hide();
}

// Needs a view; OnSaveBtnClick() has tested for one. The channel map is emptied first so that a
// window that lost its channel leaves no old entry behind.
void AddCruiseTaskDialog::writeView()
{
    m_view->Name = m_pEditName->text();
    m_view->Time = m_pEditTime->text().toInt();
    m_view->ScreenIndex = m_curLayout;
    m_view->m_chs.clear();
    m_pViewScreen->getChInfos(m_view->m_chs);
}

// Each failed check shows its message and returns without doneRequest, so the editor stays open
// and the view keeps its old values.
void AddCruiseTaskDialog::OnSaveBtnClick()
{
    const QString name = m_pEditName->text();
    if (name.isEmpty()) {
        Msg().setMsg(LoadStringFromID(550), 0, false);
        return;
    }
    if (!m_view)
        return;
    if (m_bCruise) {
        // No exception is made for the view's own name, so setTaskNames() must be given the other
        // names only, or saving under an unchanged name is refused. Case counts: "Door" and "door"
        // are two names.
        if (m_names.contains(name, Qt::CaseSensitive)) {
            Msg().setMsg(LoadStringFromID(286), 0, false);
            return;
        }
        if (m_pEditTime->text().isEmpty()) {
            Msg().setMsg(LoadStringFromID(551), 0, false);
            return;
        }
        if (m_pEditTime->text().toInt() <= 0) {
            Msg().setMsg(LoadStringFromID(1385), 0, false);
            return;
        }
    } else {
        // Must be read before writeView() stores the new name: a view that has no name yet gives
        // 1, a named one 3.
        m_informType = m_view->Name.isEmpty() ? 1 : 3;
        // The view may keep its own name. With "A" and "B" in use, a view called "A" can be saved
        // as "A" but not as "B".
        if (m_view->m_namesInUse.contains(name) && name != m_view->Name) {
            Msg().setMsg(LoadStringFromID(1373), 0, false);
            return;
        }
        m_inform->Name = name;
        m_inform->ScreenIndex = m_curLayout;
        m_inform->m_chs.clear();
        m_pViewScreen->getChInfos(m_inform->m_chs);
        // Sent before writeView(), so a directly connected receiver gets the new values in
        // m_inform while the view still holds the old ones. The time is not copied into m_inform.
        emit sigInform(m_inform, m_informType);
    }
    writeView();
    emit doneRequest(1, m_view);
}

bool AddCruiseTaskDialog::isChanged() const
{
    if (!m_view)
        return false;
    if (m_pEditName->text() != m_view->Name || m_pEditTime->text().toInt() != m_view->Time
        || m_curLayout != m_view->ScreenIndex)
        return true;
    ViewChMap shown;
    m_pViewScreen->getChInfos(shown);
    // Equal sizes are what lets the loop below step both maps with a single end test. Channels in
    // windows 0 and 2 equal the same channels and streams in windows 0 and 1.
    if (shown.size() != m_view->m_chs.size())
        return true;
    // Window indexes are not compared: only the channels and streams in window order.
    auto a = shown.constBegin();
    for (auto b = m_view->m_chs.constBegin(); b != m_view->m_chs.constEnd(); ++a, ++b) {
        if (a.value().ChID != b.value().ChID || a.value().ViewChStream != b.value().ViewChStream)
            return true;
    }
    return false;
}

void AddCruiseTaskDialog::OnCancelBtnClick()
{
    // An unchanged view closes without a question. Any answer but Yes keeps the editor open with
    // its edits.
    if (isChanged()) {
        Dialog_Base dlg(new Widget_ConfirmBox(LoadStringFromID(552)), LoadStringFromID(312), nullptr, true, 0);
        if (CruiseSetting::runModal(dlg) != Widget_ConfirmBox::Yes)
            return;
    }
    emit doneRequest(-1, nullptr);
}
