/*
 * Connects a check box header, a CheckTableModel behind a proxy and the button delegate. A press
 * on the header box goes through checkStateChange() to the model; the model's summary comes back
 * through headerCheckBoxChange(), which does not reach the model again because setCheckState()
 * leaves checkStateChange() silent. The delegate's ModifyChnRow opens the channel editor.
 */
#include "widgets/tables/CheckBoxTableView.h"

#include "base/XmlLanguage.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/tables/CheckBoxHeaderView.h"
#include "widgets/tables/CheckTableModel.h"
#include "widgets/tables/ModelTablePushbuttonDelegate.h"

#include <memory>

CheckBoxTableView::CheckBoxTableView(QWidget *parent) : TableView(parent)
{
    m_header = new CheckBoxHeaderView(ChannelCheckColumn, Qt::Horizontal, this);
    setHorizontalHeader(m_header);
    connect(m_header, &CheckBoxHeaderView::checkStateChange, this, &CheckBoxTableView::checkStateChange);
    connect(m_header, &QHeaderView::sectionClicked, this, &CheckBoxTableView::sortByColumnRes);
    // Tracking and the event filter belong to the header object, so the new header needs them set
    // again.
    m_header->setMouseTracking(true);
    m_header->installEventFilter(this);
    m_header->setStretchLastSection(true);
    m_header->setSortIndicatorShown(true);
}

CheckTableModel *CheckBoxTableView::sourceModel() const
{
    // Null when the view's model is not a proxy or its source is of another type; the callers then
    // do nothing.
    return qobject_cast<CheckTableModel *>(CheckTableModel::getProxySourceModel(model()));
}

void CheckBoxTableView::setModelAndDelegate(QAbstractItemModel *model, int checkColumn, bool showDelete, int value)
{
    // Must come first, as sourceModel() reads the view's current model. checkColumn is passed on
    // to the delegate only: the header keeps ChannelCheckColumn, so the two have to agree.
    setModel(model);
    if (CheckTableModel *source = sourceModel())
        connect(source, &CheckTableModel::dataChangeToheader, this, &CheckBoxTableView::headerCheckBoxChange);
    installButtonDelegate(model, checkColumn, showDelete, value);
    // Needs the delegate that installButtonDelegate() has just put in place.
    connect(buttonDelegate(), &ModelTablePushbuttonDelegate::ModifyChnRow, this, &CheckBoxTableView::modifyChannelRow);
}

void CheckBoxTableView::checkStateChange(Qt::CheckState state)
{
    if (CheckTableModel *source = sourceModel())
        source->checkStateChange(state);
}

void CheckBoxTableView::headerCheckBoxChange(Qt::CheckState state)
{
    if (m_header)
        m_header->setCheckState(state);
}

void CheckBoxTableView::sortByColumnRes(int col)
{
    sortByColumn(col, m_header->sortIndicatorOrder());
}

void CheckBoxTableView::ShowCurrentChannel(QList<bvChannelData *> m_chns)
{
    if (CheckTableModel *source = sourceModel())
        source->updataChannelInfo(m_chns);
}

void CheckBoxTableView::modifyChannelRow(int row)
{
    CheckTableModel *source = sourceModel();
    if (!source || row < 0 || row >= source->rowCount())
        return;
    bvChannelData *channel = source->getChnByRow(row);
    if (!channel)
        return;
    if (!source->channelHasDevice(channel)) {
        Msg() << LoadStringFromID(61);
        return;
    }
    // The editor belongs to the caller, so it is held here until the dialog has finished with it.
    std::unique_ptr<QWidget> content(source->createChannelEditor(channel));
    if (!content)
        return;
    // Destroyed on return, after content has let go of the editor; otherwise both would delete it.
    Dialog_Base dialog(content.get(), LoadStringFromID(1173), nullptr, true, 0);
    dialog.exec();
    content.release();  // the frame owns its content and deletes it with itself
    // The editor changes the channel object itself: the row shows it only once it is repainted.
    viewport()->update();
}
