/*
 * Builds the file management page, a filterable channel tree beside a picture tab and a video tab,
 * and routes work between them and one shared worker. The search panels and the two buttons emit
 * signals; the slots here collect the selection or search request, set where the waiting dialog
 * goes, and start the worker. Its finished signals come back to the panel of the current tab. Tree
 * clicks go to both panels, and the tree is disabled while the current tab searches deleted files.
 */
#include "filemanage/Widget_FileManagement.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "filemanage/FileManagementWork.h"
#include "filemanage/Widget_FileSearch_Picture.h"
#include "filemanage/Widget_FileSearch_Video.h"
#include "filemanage/Widget_Menu_OpenVideo.h"
#include "localrecord/BvLocalRecordService.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "settings/BvAppSettings.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Missing settings count as no edition, so callers fall through to their default colours.
bool edition(int flag)
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}
QIcon png(const char *name) { return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true)); }
}  // namespace

Widget_FileManagement::Widget_FileManagement(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Widget_FileManagement"));
    resize(630, 496);
    QPalette pal = palette();
    // The first match wins: with 81 and 65 both set the background is the 119 grey. The colour
    // shows only because autoFillBackground is switched on below.
    pal.setColor(QPalette::Window, edition(81) ? QColor(119, 119, 119)
                                   : edition(65) ? QColor(185, 185, 185)
                                                 : QColor(245, 247, 248));
    setPalette(pal);
    setAutoFillBackground(true);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    // Made without a parent: grid->addLayout() below takes it over, along with the placing of its
    // widgets.
    auto *row = new QHBoxLayout();
    row->setSpacing(0);
    auto *treeFrame = new QFrame(this);
    treeFrame->setObjectName(QStringLiteral("m_pGroupTreeWidget"));
    treeFrame->setFrameShape(QFrame::StyledPanel);
    treeFrame->setFrameShadow(QFrame::Raised);
    treeFrame->setFixedWidth(205);
    m_treeFrame = treeFrame;
    auto *treeGrid = new QVBoxLayout(treeFrame);
    treeGrid->setContentsMargins(0, 0, 0, 0);
    treeGrid->setSpacing(3);
    m_filter = new bvBaseLineEdit(treeFrame);
    m_filter->setObjectName(QStringLiteral("m_FilterEdit"));
    m_filter->setMinimumHeight(35);
    m_filter->setPlaceholderText(LoadStringFromID(764));
    m_filter->setClearButtonEnabled(true);
    // The typed text is applied when this action fires, through SearchFilter().
    m_filterAction = m_filter->addAction(png("preview/Zoom"), QLineEdit::TrailingPosition);
    treeGrid->addWidget(m_filter);
    m_tree = new BvTreeView(treeFrame);
    treeGrid->addWidget(m_tree, 1);
    m_btnShow = new QPushButton(this);
    m_btnShow->setMaximumWidth(10);
    m_btnShow->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    m_btnShow->setIconSize(QSize(8, 8));
    m_btnShow->setIcon(png("preview/hide"));
    m_btnShow->setObjectName(QStringLiteral("showorhide"));
    m_btnShow->setStyleSheet(edition(67) || edition(89)
                                 ? QStringLiteral("background-color: rgb(161, 196, 174); border:0px;")
                             : edition(81) ? QStringLiteral("background-color: rgb(65, 67, 69); border:0px;")
                             : edition(88) ? QStringLiteral("background-color: rgb(135,135,135); border:0px;")
                                           : QStringLiteral("background-color: rgb(166, 191, 205); border:0px;"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    row->addWidget(treeFrame);
    row->addWidget(m_btnShow);
    // The only stretch in the row, so the tabs take what the tree and the strip leave: 630 - 205 -
    // 10 = 415 pixels at the starting width, and 205 more once the tree is hidden.
    row->addWidget(m_tabs, 1);
    grid->addLayout(row, 0, 0);
    auto *buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("frame"));
    buttons->setFrameShape(QFrame::StyledPanel);
    buttons->setFrameShadow(QFrame::Raised);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setSpacing(20);
    buttonRow->setContentsMargins(0, 5, 0, 5);
    m_btnDelete = new SSToolButton(buttons);
    m_btnSaveAs = new SSToolButton(buttons);
    for (SSToolButton *b : {m_btnDelete, m_btnSaveAs}) {
        b->setMinimumSize(32, 32);
        b->setIconSize(QSize(32, 32));
    }
    m_btnDelete->setObjectName(QStringLiteral("m_pDeleteBtn"));
    m_btnDelete->setToolTip(LoadStringFromID(54));
    m_btnDelete->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("preview/Delete"), true), 3, 48, 6, 0);
    m_btnSaveAs->setObjectName(QStringLiteral("m_pSaveAsBtn"));
    m_btnSaveAs->setToolTip(LoadStringFromID(224));
    m_btnSaveAs->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("preview/SaveView"), true), 3, 48, 6, 0);
    // Equal stretches on both sides keep the two buttons centred at any width.
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_btnDelete);
    buttonRow->addWidget(m_btnSaveAs);
    buttonRow->addStretch(1);
    grid->addWidget(buttons, 1, 0);

    // The tree.
    m_tree->setAnimated(true);
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setHeaderHidden(true);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setIconSize(QSize(25, 25));
    m_tree->setItemDelegate(new BvItemDelegate());
    // Without a tree model no proxy is created and the tree stays empty; SearchFilter() and the
    // click handler below both test m_proxy for that case.
    if (bvTreeModel *tree = bvTreeServices::treeModel()) {
        m_proxy = new bvTreeModelProxy(true, this);
        m_proxy->setRexType(bvTreeKind::REXTYPE_NORMAL);
        m_proxy->setSourceModel(tree);
        m_proxy->setDynamicSortFilter(true);
        m_tree->setModel(m_proxy);
        m_tree->setProxyModel(m_proxy);
    }

    m_worker = new FileManagementWork(this);
    // Files the recorder writes now stay; so does the player's.
    m_worker->heldFiles = [] {
        BvLocalRecordService *rec = BvLocalRecordService::instance();
        QStringList held = rec && rec->recorder() ? rec->recorder()->openFiles() : QStringList();
        return held + Widget_Menu_OpenVideo::playingPaths();
    };
    m_video = new Widget_FileSearch_Video(this);
    m_picture = new Widget_FileSearch_Picture(this);
    // The order of the tabs matters: currentPanel() and the currentChanged handler below take
    // index 0 as pictures and index 1 as video. A tab inserted before these needs both changed.
    m_tabs->addTab(m_picture, LoadStringFromID(638));
    m_tabs->addTab(m_video, LoadStringFromID(306));
    m_tabs->setCurrentIndex(0);

    // Connected after the tabs are filled, so adding them and choosing the first one runs none of
    // these handlers.
    connect(m_filterAction, &QAction::triggered, this, &Widget_FileManagement::SearchFilter);
    connect(m_btnShow, &QPushButton::clicked, this, &Widget_FileManagement::showOrHideWidget);
    connect(m_btnDelete, &QToolButton::clicked, this, &Widget_FileManagement::deleteFiles);
    connect(m_btnSaveAs, &QToolButton::clicked, this, &Widget_FileManagement::savaAs);
    // The casts give both panels their common base type, which the braced list needs to deduce one
    // element type.
    for (Widget_FileSearch *panel : {static_cast<Widget_FileSearch *>(m_picture), static_cast<Widget_FileSearch *>(m_video)}) {
        connect(panel, &Widget_FileSearch::deleteSelectFiles, this, &Widget_FileManagement::deleteFiles);
        connect(panel, &Widget_FileSearch::copySelectFiles, this, &Widget_FileManagement::savaAs);
        connect(panel, &Widget_FileSearch::searchFileRequest, this, &Widget_FileManagement::doSearchFiles);
        connect(panel, &Widget_FileSearch::searchDelItemRequest, this, &Widget_FileManagement::searchDelItemRespone);
    }
    connect(m_worker, &FileManagementWork::searchFinishedRequest, this, &Widget_FileManagement::searchFinishedRespone);
    connect(m_worker, &FileManagementWork::removeFileFinished, this, &Widget_FileManagement::removeFileFinishedRespone);
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        // The view hands out proxy indexes, while the panels are given indexes of the source
        // model. Both panels are told, so the hidden tab follows the same tree choice when it is
        // opened.
        const QModelIndex source = m_proxy ? m_proxy->mapToSource(index) : index;
        m_picture->doTreeItemClicked(source);
        m_video->doTreeItemClicked(source);
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Each panel keeps its own deleted-files switch, so the tree's state is worked out again
        // for the tab just shown. An index other than 0 or 1 gives false and leaves the tree
        // enabled.
        const bool deleted = index == 0 ? m_picture->searchInDeleted() : index == 1 && m_video->searchInDeleted();
        m_tree->setEnabled(!deleted);
    });
}

// Centre of the tab area in screen coordinates. The position of m_tabs is relative to this widget,
// so this widget does the mapping: with the page at (100, 100) on screen and 400x300 tabs at (215,
// 0), the result is (315, 100) + (200, 150) = (515, 250).
QPoint Widget_FileManagement::waitingDialogPos() const
{
    return mapToGlobal(m_tabs->pos()) + QPoint(m_tabs->width() / 2, m_tabs->height() / 2);
}

// Null when no tab is current (index -1), so callers check the result before using it.
Widget_FileSearch *Widget_FileManagement::currentPanel() const
{
    switch (m_tabs->currentIndex()) {
    case 0: return m_picture;
    case 1: return m_video;
    default: return nullptr;
    }
}

void Widget_FileManagement::SearchFilter()
{
    if (!m_proxy)
        return;
    // FixedString takes the text literally: a dot or bracket in a name matches itself and cannot
    // make an invalid pattern.
    m_proxy->setRegExp(QRegExp(m_filter->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_proxy->update();
    // Expanded after the filter has been applied, so matches inside collapsed groups come into
    // view.
    m_tree->expandAll();
}

void Widget_FileManagement::showOrHideWidget()
{
    // isHidden() reports the frame's own hidden flag, so the toggle stays right even while the
    // whole page is not on screen. The icon set is the one for the next click.
    if (m_treeFrame->isHidden()) {
        m_btnShow->setIcon(png("preview/hide"));
        m_treeFrame->show();
    } else {
        m_btnShow->setIcon(png("preview/show"));
        m_treeFrame->hide();
    }
}

void Widget_FileManagement::savaAs()
{
    Widget_FileSearch *panel = currentPanel();
    if (!panel || !panel->hasSearchFiles())
        return;
    // The panel is told of the copy first and the selection is read afterwards; an empty list ends
    // here without starting the worker.
    panel->copySelectFile();
    const QStringList list = panel->getSelectFiles();
    if (list.isEmpty())
        return;
    m_worker->setWaittingDlgPos(waitingDialogPos());
    // The group is handed over before the copy starts, and for video only; the second argument
    // tells the worker which kind of file it gets.
    if (panel == m_video) {
        m_worker->setGroupData(m_video->selectedGroup());
        m_worker->copyFileWorker(list, true, m_video->searchInDeleted());
    } else {
        m_worker->copyFileWorker(list, false, m_picture->searchInDeleted());
    }
}

void Widget_FileManagement::deleteFiles()
{
    Widget_FileSearch *panel = currentPanel();
    if (!panel || !panel->hasSearchFiles())
        return;
    panel->removeSelectFile();
    const QStringList list = panel->getSelectFiles();
    if (list.isEmpty())
        return;
    m_worker->setWaittingDlgPos(waitingDialogPos());
    // The panel's entries are not touched here: removePictures() follows when the worker reports
    // that it has finished.
    m_worker->removeFileWorker(list, panel == m_video);
}

// The request is taken by value, so its channel list can be rewritten without touching the panel's
// own copy.
void Widget_FileManagement::doSearchFiles(BvFileSearch request)
{
    m_worker->setWaittingDlgPos(waitingDialogPos());
    if (request.selectType == 1) {
        // For selectType 1 the panel's channels are replaced by those of every group: two groups
        // owning 2 and 3 channels give 5 ids. Without a tree model the list goes out empty.
        request.channelIDs.clear();
        if (bvTreeModel *tree = bvTreeServices::treeModel())
            for (bvGroupData *group : tree->getAllGroup())
                for (bvChannelData *c : tree->getAllChannel(group, bvTreeModel::OwnChannels))
                    request.channelIDs << c->m_id;
    }
    m_worker->searchFileWorker(request);
}

void Widget_FileManagement::searchFinishedRespone(const QStringList &files)
{
    if (Widget_FileSearch *panel = currentPanel())
        panel->updatePicureView(files);
}

void Widget_FileManagement::removeFileFinishedRespone()
{
    if (Widget_FileSearch *panel = currentPanel())
        panel->removePictures();
}

// Keeps the tree and the worker in step with the panel's switch: a search in deleted files
// disables the tree, and turning it off enables the tree again.
void Widget_FileManagement::searchDelItemRespone(bool deleted)
{
    m_tree->setEnabled(!deleted);
    m_worker->setSearchInType(deleted);
}

// Moves the dialog's place along with the tabs. The resize() in the constructor runs before
// m_worker exists, but Qt holds back the resize event of a widget not yet shown, so the worker is
// there when this runs.
void Widget_FileManagement::resizeEvent(QResizeEvent *event)
{
    m_worker->setWaittingDlgPos(waitingDialogPos());
    QFrame::resizeEvent(event);
}
