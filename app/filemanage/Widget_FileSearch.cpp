/*
 * Builds the form, result grid and pager that the picture and recording tabs share, and turns the
 * user's choices into a BvFileSearch. A tree click stores IDs and guarded pointers; a search press
 * checks them against the tree again, empties the grid and emits the request, and the answer comes
 * back through updatePicureView. Copy and delete go through m_pending: a collecting method fills
 * it, getSelectFiles hands it out, and removePictures later compares it with the disk. The kind
 * box and the tab caption stay empty here, because they depend on the subclass, which sets
 * m_panelKind before it calls InitFileCombox.
 */
#include "filemanage/Widget_FileSearch.h"

#include "base/XmlLanguage.h"
#include "filemanage/BvPictureView.h"
#include "filemanage/Widget_FileSearch_Paging.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "settings/BvAppSettings.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *label(QWidget *parent, const char *name, const QString &text, QSize min)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumSize(min);
    return l;
}
}  // namespace

Widget_FileSearch::Widget_FileSearch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_FileSearch"));
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *bar = new QGridLayout();
    bar->setObjectName(QStringLiteral("gridLayout"));
    m_comSearch = new BvXPComboBox(this);
    m_comSearch->setObjectName(QStringLiteral("m_pComSearch"));
    m_comKind = new BvXPComboBox(this);
    m_comKind->setObjectName(QStringLiteral("m_pComSearchType"));
    m_start = new BvDateTimeEdit(this);
    m_start->setObjectName(QStringLiteral("m_pDateTimeEditStart"));
    m_end = new BvDateTimeEdit(this);
    m_end->setObjectName(QStringLiteral("m_pDateTimeEditEnd"));
    // The casts give the braced list one element type; a range for cannot deduce one from a mix of
    // combo boxes and date edits.
    for (QWidget *w : {static_cast<QWidget *>(m_comSearch), static_cast<QWidget *>(m_comKind),
                       static_cast<QWidget *>(m_start), static_cast<QWidget *>(m_end)})
        w->setMinimumSize(150, 35);
    for (BvDateTimeEdit *e : {m_start, m_end}) {
        e->setLocale(QLocale(QLocale::English));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    m_btnSearch = new QPushButton(LoadStringFromID(764), this);
    m_btnSearch->setMinimumSize(125, 35);
    m_btnSearch->setObjectName(QStringLiteral("tablebtn"));
    // The returned row has no parent yet; addLayout on the bar takes it over.
    auto pair = [this](const char *name, int text, QWidget *field) {
        auto *row = new QHBoxLayout();
        row->addWidget(label(this, name, LoadStringFromID(text), QSize(75, 23)));
        row->addWidget(field);
        return row;
    };
    bar->addLayout(pair("m_pLabSearchIn", 805, m_comSearch), 0, 0);
    bar->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    bar->addLayout(pair("m_pLabStartTime", 798, m_start), 0, 2);
    bar->addLayout(pair("m_pLabEndTime", 799, m_end), 1, 2);
    bar->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3, 2, 1);
    bar->addWidget(m_btnSearch, 0, 4, 2, 1);
    bar->addLayout(pair("m_pLabSearchIn_2", 793, m_comKind), 1, 0);
    auto *caption = new QHBoxLayout();
    m_labTab = label(this, "m_pLabTab", QString(), QSize(125, 23));
    m_labDevice = label(this, "m_pLabDevice", LoadStringFromID(807), QSize(125, 23));
    m_labChannel = label(this, "m_pLabChannel", LoadStringFromID(808), QSize(125, 23));
    caption->addWidget(m_labTab);
    caption->addWidget(m_labDevice);
    caption->addWidget(m_labChannel);
    caption->addStretch(1);
    auto *top = new QVBoxLayout();
    top->addLayout(bar);
    top->addLayout(caption);
    outer->addLayout(top, 0, 0);
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumHeight(4);
    outer->addWidget(line, 1, 0, 1, 2);
    auto *bottom = new QVBoxLayout();
    m_view = new BvPictureView(this);
    m_view->setObjectName(QStringLiteral("m_pPictureView"));
    m_view->setMinimumSize(500, 300);
    m_paging = new Widget_FileSearch_Paging(this);
    auto *pagerRow = new QHBoxLayout();
    pagerRow->addStretch(1);
    pagerRow->addWidget(m_paging);
    pagerRow->addStretch(1);
    bottom->addWidget(m_view, 1);
    bottom->addLayout(pagerRow);
    outer->addLayout(bottom, 2, 0, 1, 2);

    // Background by edition.
    const BvAppSettings *s = BvAppSettings::instance();
    QColor back(245, 247, 248);
    // Without a settings object the light default stays.
    if (s && s->isEdition(EditionFlag::kFirstGrey))
        back = QColor(129, 130, 132);
    else if (s && s->isEdition(EditionFlag::kSecondGrey))
        back = QColor(185, 185, 185);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    // A child widget does not paint its palette's window colour by itself, so without this the
    // colour chosen above would not show.
    setAutoFillBackground(true);

    // The last argument is the item data, and it matters more than the position:
    // doBtnSearchClicked sends it as selectType and searchInCurIndexChanged turns it into the
    // deleted flag. The items go in before the connections below, so filling the box emits no
    // searchDelItemRequest.
    m_comSearch->insertItem(0, QIcon(), LoadStringFromID(639), 0);
    m_comSearch->insertItem(1, QIcon(), LoadStringFromID(640), 1);
    m_comSearch->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // The range covers the current day to its last second. It is worked out once, when the tab is
    // built, and does not move on at midnight.
    m_start->setDateTime(QDateTime(today, QTime::fromString(QStringLiteral("00:00:00"), QStringLiteral("hh:mm:ss"))));
    m_end->setDateTime(QDateTime(today, QTime::fromString(QStringLiteral("23:59:59"), QStringLiteral("hh:mm:ss"))));

    // Grid and pager drive each other directly: a new page count restarts the pager, and a page
    // chosen there comes back counted from 0.
    connect(m_paging, &Widget_FileSearch_Paging::openPage, m_view, &BvPictureView::setCurPage);
    connect(m_view, &BvPictureView::pageCountChanged, m_paging, &Widget_FileSearch_Paging::setPages);
    connect(m_comSearch, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_FileSearch::searchInCurIndexChanged);
    connect(m_btnSearch, &QPushButton::clicked, this, &Widget_FileSearch::doBtnSearchClicked);
    // The call is virtual and made at click time, when the subclass is complete, so its
    // openSelectedFile runs although it is connected in the base constructor.
    connect(m_view, &BvPictureView::mouseDoubleClicked, this, [this](const QString &p) { openSelectedFile(p); });
    // The two menu actions are only passed on as signals; m_pending is not filled until
    // copySelectFile or removeSelectFile is called.
    connect(m_view, &BvPictureView::ActionDelFileTrigger, this, &Widget_FileSearch::deleteSelectFiles);
    connect(m_view, &BvPictureView::ActionCopyFileTrigger, this, &Widget_FileSearch::copySelectFiles);
}

void Widget_FileSearch::InitFileCombox()
{
    // Clearing first lets the method run again without doubling the entries.
    m_comKind->clear();
    m_comKind->insertItem(0, QIcon(), LoadStringFromID(14), 0);
    m_comKind->insertItem(1, QIcon(), LoadStringFromID(133), 1);
    if (m_panelKind == 1) {
        m_comKind->insertItem(2, QIcon(), LoadStringFromID(73), 2);
        m_comKind->insertItem(3, QIcon(), LoadStringFromID(1), 3);
    } else {
        // Position and data differ here: the third entry of the picture tab has index 2 but data
        // 3. Read the kind with currentData, not with currentIndex.
        m_comKind->insertItem(2, QIcon(), LoadStringFromID(1), 3);
    }
}

void Widget_FileSearch::InitTabText(const QString &text) { m_labTab->setText(text); }

// Remembers what a later search covers. An invalid index or a missing item leaves the earlier
// selection alone, while an item of a kind not handled here clears it, so that DeviceAvailable
// refuses the next channel search.
void Widget_FileSearch::doTreeItemClicked(const QModelIndex &index)
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    bvItemData *item = bvTreeModel::objectPointFromIndex(index);
    if (!item)
        return;
    m_groupId = m_channelId = -1;
    m_group.clear();
    m_channel.clear();
    bvTreeModel *tree = bvTreeServices::treeModel();
    // The roots are groups as well (of all the devices, of the custom groups): a search covers
    // the channels under them, as under any group.
    const int type = item->getTreeItemType();
    if (type == bvTreeKind::Group || type == bvTreeKind::DeviceRoot || type == bvTreeKind::CustomRoot) {
        m_group = qobject_cast<bvGroupData *>(item);
        m_groupId = qint64(item->m_id);
        m_labDevice->setText(item->itemName());
        m_labChannel->setText(LoadStringFromID(158));
    } else if (item->getTreeItemType() == bvTreeKind::Channel) {
        auto *channel = qobject_cast<bvChannelData *>(item);
        m_channel = channel;
        m_channelId = qint64(item->m_id);
        // A channel records its group as well, so DeviceAvailable wants both to be in the tree
        // still. selectedChannelIDs looks at the channel first and therefore returns just that
        // one.
        m_groupId = channel ? qint64(channel->m_groupID) : -1;
        m_group = tree && channel ? tree->getGroupByGrpID(channel->m_groupID) : nullptr;
        m_labChannel->setText(item->itemName());
        m_labDevice->setText(channel ? channel->getDeviceName() : QString());
    } else {
        m_labDevice->setText(LoadStringFromID(807));
        m_labChannel->setText(LoadStringFromID(643));
    }
}

void Widget_FileSearch::searchInCurIndexChanged(int index)
{
    // An index of -1 has no data, which reads as 0 and so as not deleted.
    m_searchIn = m_comSearch->itemData(index).toUInt() != 0;
    emit searchDelItemRequest(m_searchIn);
}

// The guarded pointers turn null when their object is destroyed, and each ID that is set is looked
// up again. A group or channel that has left the tree since the click therefore makes the
// selection invalid.
bool Widget_FileSearch::DeviceAvailable() const
{
    const bvTreeModel *tree = bvTreeServices::treeModel();
    if (!tree || (!m_group && !m_channel) || (m_groupId == -1 && m_channelId == -1))
        return false;
    if (m_groupId != -1 && !tree->getGroupByGrpID(quint64(m_groupId)))
        return false;
    if (m_channelId != -1 && !tree->getChForID(quint64(m_channelId)))
        return false;
    return true;
}

// A valid group without channels gives an empty list too, so only DeviceAvailable can tell that
// case from an invalid selection.
QVector<quint64> Widget_FileSearch::selectedChannelIDs() const
{
    QVector<quint64> ids;
    if (!DeviceAvailable())
        return ids;
    if (m_channelId != -1) {
        ids << quint64(m_channelId);
        return ids;
    }
    bvTreeModel *tree = bvTreeServices::treeModel();
    if (bvGroupData *group = tree->getGroupByGrpID(quint64(m_groupId)))
        for (bvChannelData *c : tree->getAllChannel(group, bvTreeModel::OwnChannels))
            ids << c->m_id;
    return ids;
}

void Widget_FileSearch::doBtnSearchClicked()
{
    const QDateTime start = m_start->dateTime(), end = m_end->dateTime();
    // Equal times pass; only an end before the start is refused.
    if (end < start) {
        Msg().setMsg(LoadStringFromID(641), 0, false);  // a refusal: the failure toast, not the tick
        return;
    }
    BvFileSearch request;
    request.selectType = m_comSearch->currentData().toUInt();
    request.searchType = m_comKind->currentData().toInt();
    // The kind is kept because the box can be changed before the answer arrives; updatePicureView
    // needs the kind that was searched.
    m_kind = request.searchType;
    request.fileWidget = m_panelKind;
    request.startTime = toDateTime(start);
    request.endTime = toDateTime(end);
    // The tree selection counts in mode 0 only. The other mode sends an empty channel list and
    // needs no selection.
    if (request.selectType == 0) {
        if (!DeviceAvailable()) {
            Msg().setMsg(LoadStringFromID(485), 0, false);  // a refusal: the failure toast, not the tick
            return;
        }
        request.channelIDs = selectedChannelIDs();
    }
    // Cleared only after the checks, so a refused search keeps the old results on screen, and
    // before the signal, so an answer given during the emit is not wiped.
    m_view->clear();
    m_paging->resetWidget();
    emit searchFileRequest(request);
}

void Widget_FileSearch::updatePicureView(const QStringList &files)
{
    // The grid was already emptied by the search press, so an empty answer needs only the message.
    if (files.isEmpty()) {
        Msg() << LoadStringFromID(644);
        return;
    }
    m_view->setViewType(unsigned(m_panelKind), unsigned(m_kind));
    m_view->addFiles(files);
}

// Tells whether files are selected in the grid, not whether the search found some.
bool Widget_FileSearch::hasSearchFiles() const { return !m_view->getSelectedFiles().isEmpty(); }

// Leaves m_pending with the sources first and the destination last. One file gives the source and
// the full target name; two files a and b copied to folder d give a, b, d.
void Widget_FileSearch::copySelectFile()
{
    // Emptied first, so each early return below, such as a cancelled dialog, leaves an empty list
    // that means there is nothing to copy.
    m_pending.clear();
    const QStringList selected = m_view->getSelectedFiles();
    if (selected.isEmpty())
        return;
    // Cuts at the last slash: "D:/rec/a.bf" starts the dialog in "D:/rec".
    const QString start = selected.first().left(selected.first().lastIndexOf(QLatin1Char('/')));
    const BvAppSettings *s = BvAppSettings::instance();
    const QStringList filters =
        m_panelKind == 1
            ? QStringList{s && s->isEdition(EditionFlag::kTarvo) ? QStringLiteral("*.tf") : QStringLiteral("*.bf"),
                          QStringLiteral("*.mp4"), QStringLiteral("*.avi")}
            : QStringList{QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.tiff")};
    const bool one = selected.size() == 1;
    QString chosen;
    if (chooseDestination) {
        chosen = chooseDestination(one, start, filters);
    } else {
        BvFileDialog dialog;
        dialog.directory = start;
        dialog.nameFilters = filters;
        dialog.fileMode = one ? QFileDialog::AnyFile : QFileDialog::Directory;
        dialog.acceptMode = one ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
        dialog.showDialog();
        chosen = dialog.selectedFiles.value(0);
    }
    if (chosen.isEmpty())
        return;
    if (one) {
        // For a single file the name itself is chosen, so its type has to fit the tab. A folder
        // chosen for several files is not tested.
        const bool ok = m_panelKind == 1 ? FileSearch::IsRecordFile(chosen) : FileSearch::IsPictureFile(chosen);
        if (!ok) {
            Msg().setMsg(LoadStringFromID(112), 0, false);  // a refusal: the failure toast, not the tick
            return;
        }
        m_pending = QStringList{selected.first(), chosen};
    } else {
        m_pending = selected;
        m_pending << chosen;
    }
}

// Deletes nothing itself; it only lists the selected files for the caller.
void Widget_FileSearch::removeSelectFile() { m_pending = m_view->getSelectedFiles(); }

// Works on m_pending, so it has to run before another copy or delete request replaces that list.
void Widget_FileSearch::removePictures()
{
    // Files that were spared or could not be removed stay in view.
    QStringList gone;
    for (const QString &p : m_pending)
        if (!QFileInfo::exists(p))
            gone << p;
    m_view->removePictures(gone);
}
