// The table view kit: header check box tri-state, the model's check summary, check and edit
// cells of the delegate, hover rows, the sort proxy and the drag payload.
#include "widgets/tables/BvTableModel.h"
#include "widgets/tables/BvTableView.h"
#include "widgets/tables/CheckBoxHeaderView.h"
#include "widgets/tables/CheckBoxTableView.h"
#include "widgets/tables/CheckTableModel.h"
#include "widgets/tables/ModelTablePushbuttonDelegate.h"
#include "widgets/tables/TableItemDrag.h"
#include "widgets/tables/TableView.h"
#include "widgets/tables/TableViewSortProxy.h"

#include "model/bvChannelData.h"

#include <QApplication>
#include <QDateTime>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A channel table with eight columns; column 7 carries the row check boxes.
class FakeChannelTable : public CheckTableModel
{
public:
    explicit FakeChannelTable(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            auto channel = std::make_unique<bvChannelData>();
            channel->setTreeItemName(QStringLiteral("CH%1").arg(i + 1));
            // The last byte is the row number, so an ID read back from a drag shows which row it
            // came from: row 2 gives 0x0102030405060702.
            channel->m_id = 0x0102030405060700ull + quint64(i);
            m_channels.push_back(std::move(channel));
        }
    }
    int rowCount(const QModelIndex & = QModelIndex()) const override { return int(m_channels.size()); }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 8; }
    // Each role answers in one column only, except the ID, which any cell of the row gives. The
    // index must be valid, because its row is used directly to reach the channel.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == 0)
            return m_channels[size_t(index.row())]->itemName();
        if (role == Qt::CheckStateRole && index.column() == 7)
            return m_channels[size_t(index.row())]->getTableCheckState();
        // Even rows are online, so rows 0 and 2 are and row 1 is not.
        if (role == TableViewSortProxy::OnlineRole && index.column() == 4)
            return index.row() % 2 == 0;
        if (role == TableItemDrag::IdRole)
            return m_channels[size_t(index.row())]->m_id;
        return QVariant();
    }
    // The check column can be checked but not dragged; every other column is the reverse.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
        return index.column() == 7 ? (f | Qt::ItemIsUserCheckable) : (f | Qt::ItemIsDragEnabled);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || !index.isValid())
            return false;
        m_channels[size_t(index.row())]->setTableCheckState(value.toInt());
        // The header learns of a row's change through this signal, which carries the state of the
        // whole table rather than of the row.
        emit dataChangeToheader(summary());
        return true;
    }
    // A row outside the table gives null. The model keeps ownership of the items it hands out.
    bvItemData *itemAtRow(int row) const override
    {
        return row >= 0 && row < rowCount() ? m_channels[size_t(row)].get() : nullptr;
    }
    bvChannelData *getChnByRow(int row) const override { return m_channels[size_t(row)].get(); }
    // No channel has a device here, which sends a request to modify a channel down the path
    // without an editor.
    bool channelHasDevice(bvChannelData *) const override { return false; }
    QWidget *createChannelEditor(bvChannelData *) override { return nullptr; }
    void updataChannelInfo(QList<bvChannelData *> channels) override { shown = channels; }
    // Called when the header box sets the whole table. It counts the calls so tests can prove that
    // the header did not write back, and it does not emit dataChangeToheader, so the header gets
    // no echo.
    void checkStateChange(Qt::CheckState state) override
    {
        ++wholeTableChecks;
        for (auto &c : m_channels)
            c->setTableCheckState(state);
    }
    Qt::CheckState summary() const
    {
        int on = 0;
        for (auto &c : m_channels)
            on += c->getTableCheckState() == Qt::Checked ? 1 : 0;
        // Zero is tested first, so an empty table counts as unchecked rather than checked. Only
        // fully checked rows count: one of three gives partial, three of three gives checked.
        return on == 0 ? Qt::Unchecked : (on == rowCount() ? Qt::Checked : Qt::PartiallyChecked);
    }
    int state(int row) const { return m_channels[size_t(row)]->getTableCheckState(); }

    int wholeTableChecks = 0;
    // The last list passed to updataChannelInfo, kept for comparison.
    QList<bvChannelData *> shown;

private:
    // Held by pointer so that a channel's address stays the same when the vector grows; raw
    // pointers to them are handed out.
    std::vector<std::unique_ptr<bvChannelData>> m_channels;
};

// Wires model, sort proxy and view together and shows them, so that header presses and cell
// rectangles use real geometry.
class ChannelTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QSignalSpy stores arguments as QVariant, which needs this enum registered as a metatype.
        qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
        proxy.setSourceModel(&model);
        // The 7 makes the last column the check column, matching the column where the model
        // answers the check state.
        view.setModelAndDelegate(&proxy, 7, false, 0);
        view.resize(900, 300);
        // Fixed widths make the x positions in the tests predictable: column 7 covers 700 to 799,
        // and all 800 px fit in the 900 px view without scrolling.
        for (int c = 0; c < 8; ++c)
            view.setColumnWidth(c, 100);
        view.show();
        QApplication::processEvents();
    }
    // The event goes to the viewport because a header view, as a scroll area, takes its mouse
    // events there.
    void pressHeader(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, button, button, Qt::NoModifier);
        QApplication::sendEvent(view.getHeaderView()->viewport(), &e);
    }
    // Declared in this order so that destruction runs backwards: the view goes before the proxy,
    // and the proxy before its source model.
    FakeChannelTable model{3};
    TableViewSortProxy proxy;
    CheckBoxTableView view;
};

TEST_F(ChannelTable, HeaderHotZoneChecksEveryRow)
{
    CheckBoxHeaderView *header = view.getHeaderView();
    // Built from two inclusive corners, the zone is 13 x 13 px and starts 3 px into column 7,
    // whose left edge is at 700.
    EXPECT_EQ(header->hotZone(), QRect(QPoint(703, 9), QPoint(715, 21)));
    QSignalSpy change(header, &CheckBoxHeaderView::checkStateChange);
    QSignalSpy state(header, qOverload<Qt::CheckState>(&CheckBoxHeaderView::checkState));

    pressHeader(QPoint(708, 14));
    EXPECT_EQ(header->checkState(), Qt::Checked);
    // One press reaches the model as a single whole-table call, not as one call per row.
    EXPECT_EQ(model.wholeTableChecks, 1);
    EXPECT_EQ(model.state(2), Qt::Checked);
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(state.count(), 1);

    // A press elsewhere in the check column still emits both signals but carries the unchanged
    // state.
    pressHeader(QPoint(780, 14));  // check column, outside the hot zone
    EXPECT_EQ(header->checkState(), Qt::Checked);
    ASSERT_EQ(change.count(), 2);
    EXPECT_EQ(change.last().at(0).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(state.count(), 2);

    pressHeader(QPoint(150, 14));  // another column
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(state.count(), 2);

    pressHeader(QPoint(708, 14));
    EXPECT_EQ(header->checkState(), Qt::Unchecked);
    EXPECT_EQ(model.state(0), Qt::Unchecked);
}

TEST_F(ChannelTable, HeaderFollowsTheModelWithoutSendingItBack)
{
    CheckBoxHeaderView *header = view.getHeaderView();
    QSignalSpy state(header, qOverload<Qt::CheckState>(&CheckBoxHeaderView::checkState));
    // Written to the source model, past the view. One of three rows is now checked, so the summary
    // sent to the header is partial.
    model.setData(model.index(1, 7), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(header->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(state.count(), 1);
    view.headerCheckBoxChange(Qt::PartiallyChecked);
    EXPECT_EQ(state.count(), 1) << "the same state neither repaints nor emits";
    // Following the model must not come back as a whole-table check, which would turn one checked
    // row into three.
    EXPECT_EQ(model.wholeTableChecks, 0);

    pressHeader(QPoint(708, 14));  // partial becomes checked
    EXPECT_EQ(header->checkState(), Qt::Checked);
    EXPECT_EQ(model.wholeTableChecks, 1);
}

TEST_F(ChannelTable, CheckCellTogglesOnALeftPressInTheIndicator)
{
    ModelTablePushbuttonDelegate *delegate = view.buttonDelegate();
    ASSERT_NE(delegate, nullptr);
    const QModelIndex cell = proxy.index(0, 7);
    QStyleOptionViewItem option;
    option.rect = view.visualRect(cell);
    option.state = QStyle::State_Enabled;
    option.widget = &view;
    QStyleOptionViewItem filled(option);
    // The copy is filled the way the delegate does it for painting, so the style knows there is an
    // indicator and can place it. The delegate itself gets the unfilled option.
    delegate->initStyleOption(&filled, cell);
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &filled, &view);
    ASSERT_TRUE(box.isValid());

    QMouseEvent right(QEvent::MouseButtonPress, box.center(), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_FALSE(delegate->editorEvent(&right, &proxy, option, cell));
    QMouseEvent release(QEvent::MouseButtonRelease, box.center(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(delegate->editorEvent(&release, &proxy, option, cell));
    EXPECT_EQ(model.state(0), Qt::Unchecked);

    QMouseEvent left(QEvent::MouseButtonPress, box.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(delegate->editorEvent(&left, &proxy, option, cell));
    EXPECT_EQ(model.state(0), Qt::Checked);
    // The same event is sent again, so each left press is a toggle of its own: on, then off.
    EXPECT_TRUE(delegate->editorEvent(&left, &proxy, option, cell));
    EXPECT_EQ(model.state(0), Qt::Unchecked);

    // A partial row becomes checked on a press, not unchecked, as the header box does.
    model.setData(model.index(0, 7), Qt::PartiallyChecked, Qt::CheckStateRole);
    EXPECT_TRUE(delegate->editorEvent(&left, &proxy, option, cell));
    EXPECT_EQ(model.state(0), Qt::Checked);
}

TEST_F(ChannelTable, OnlineCellsShowTheirStatusIcon)
{
    // Row 0 is online, row 1 offline: each cell draws its own picture, and the two differ.
    ModelTablePushbuttonDelegate *delegate = view.buttonDelegate();
    // Paints one cell of the online column onto a black image of its own, without the view, so
    // that only the delegate's drawing is compared.
    auto paintCell = [&](int row) {
        const QModelIndex cell = proxy.index(row, 4);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 60, 30);
        option.state = QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        delegate->paint(&painter, option, cell);
        painter.end();
        return image;
    };
    auto colouredPixels = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts when green is above 120 and beats red by more than 40. Grey such
                // as 200, 200, 200 has no lead over red and is not counted.
                n += c.green() > 120 && c.green() > c.red() + 40 ? 1 : 0;
            }
        return n;
    };
    const QImage online = paintCell(0);
    const QImage offline = paintCell(1);
    EXPECT_GT(colouredPixels(online), 10) << "the online picture is green";
    EXPECT_EQ(colouredPixels(offline), 0);
    EXPECT_NE(online, offline);
}

TEST_F(ChannelTable, EditButtonReportsItsRowOnReleaseInside)
{
    ModelTablePushbuttonDelegate *delegate = view.buttonDelegate();
    QSignalSpy modify(delegate, &ModelTablePushbuttonDelegate::ModifyChnRow);
    const QModelIndex cell = proxy.index(2, 6);
    QStyleOptionViewItem option;
    option.rect = view.visualRect(cell);
    option.state = QStyle::State_Enabled;
    // The same centring helper gives the 20 x 20 button inside the cell, so the cell's top-left
    // corner used below lies outside it.
    const QRect button = ModelTablePushbuttonDelegate::centredRect(option.rect, 20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, button.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The press is remembered in pressState although the call returns false; the signal waits for
    // the release.
    EXPECT_FALSE(delegate->editorEvent(&press, &proxy, option, cell));
    EXPECT_EQ(delegate->pressState(), 1);
    // A release off the button is consumed but cancels the edit. The next press starts over, and
    // its release inside reports row 2.
    QMouseEvent away(QEvent::MouseButtonRelease, option.rect.topLeft(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(delegate->editorEvent(&away, &proxy, option, cell));
    EXPECT_EQ(modify.count(), 0);
    EXPECT_FALSE(delegate->editorEvent(&press, &proxy, option, cell));
    QMouseEvent inside(QEvent::MouseButtonRelease, button.center(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(delegate->editorEvent(&inside, &proxy, option, cell));
    ASSERT_EQ(modify.count(), 1);
    EXPECT_EQ(modify.at(0).at(0).toInt(), 2);
    // Moving with no button held drops the remembered press.
    QMouseEvent hover(QEvent::MouseMove, button.center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    delegate->editorEvent(&hover, &proxy, option, cell);
    EXPECT_EQ(delegate->pressState(), 0);
    // A channel whose device is gone gets a toast, not a dialog.
    view.modifyChannelRow(2);
    // The table has three rows, so row 7 does not exist; the call only has to return without harm.
    view.modifyChannelRow(7);
}

TEST_F(ChannelTable, HoverRowFollowsTheMouseAndLeavesInTheHeader)
{
    view.updateRow(1);
    // The row set on the view arrives in the source model although the proxy sits between them.
    EXPECT_EQ(model.m_nHoverRow, 1);
    view.updateRow(1);
    EXPECT_EQ(view.hoverRow(), 1);
    // Entering the header means the mouse has left the rows, so view and model both go back to -1,
    // no row.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view.getHeaderView(), &enter);
    EXPECT_EQ(model.m_nHoverRow, -1);
    EXPECT_EQ(view.hoverRow(), -1);

    QList<bvChannelData *> some{model.getChnByRow(0)};
    view.ShowCurrentChannel(some);
    EXPECT_EQ(model.shown, some);
}

TEST(SortProxy, ComparesByRoleAndPassesSortRequestsOn)
{
    // Row 2 stays empty on purpose, to compare a missing value with a real one. Each column uses
    // another kind of value: text, date, online flag and record number.
    QStandardItemModel source(3, 6);
    source.setData(source.index(0, 0), "b");
    source.setData(source.index(1, 0), "a");
    source.setData(source.index(0, 4), true, TableViewSortProxy::OnlineRole);
    source.setData(source.index(1, 4), false, TableViewSortProxy::OnlineRole);
    source.setData(source.index(0, 5), 3, TableViewSortProxy::RecordRole);
    source.setData(source.index(1, 5), 7, TableViewSortProxy::RecordRole);
    source.setData(source.index(0, 1), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    source.setData(source.index(1, 1), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    TableViewSortProxy proxy;
    proxy.setSourceModel(&source);
    EXPECT_TRUE(proxy.lessThan(source.index(1, 0), source.index(0, 0)));
    EXPECT_FALSE(proxy.lessThan(source.index(0, 0), source.index(1, 0)));
    EXPECT_TRUE(proxy.lessThan(source.index(1, 4), source.index(0, 4))) << "false sorts before true";
    EXPECT_TRUE(proxy.lessThan(source.index(0, 5), source.index(1, 5)));
    EXPECT_TRUE(proxy.lessThan(source.index(1, 1), source.index(0, 1)));
    // An empty cell is less in neither direction, so it counts as equal to any value it meets here
    // and the ordering does not contradict itself.
    EXPECT_FALSE(proxy.lessThan(source.index(2, 0), source.index(0, 0)));
    EXPECT_FALSE(proxy.lessThan(source.index(0, 0), source.index(2, 0)));
    // Text is not ordered by compareVariant: "x" against "y" gives false, although lessThan puts
    // "a" before "b" in column 0.
    EXPECT_FALSE(TableViewSortProxy::compareVariant(QVariant("x"), QVariant("y")));

    QSignalSpy sortSig(&proxy, &TableViewSortProxy::sendSortSig);
    // A sort request is only announced through the signal; whoever listens has to do the ordering.
    proxy.sort(0, Qt::AscendingOrder);
    ASSERT_EQ(sortSig.count(), 1);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), "b") << "the proxy does not reorder";
}

TEST(HoverTable, UpdateRowMovesTheModelsHoverRow)
{
    // A plain model has no hover row of its own, so the view must keep the row itself and must not
    // rely on the model's type.
    QStandardItemModel plain(3, 2);
    BvTableView view;
    view.setModel(&plain);
    view.updateRow(2);
    EXPECT_EQ(view.hoverRow(), 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.hoverRow(), -1);
}

TEST(TableDrag, PayloadIsTheRowsIdBigEndianAcceptedOnlyFromThisProcess)
{
    FakeChannelTable table(3);
    TableView view;
    view.setModel(&table);
    // The caller owns the returned payload, so it is held in a unique_ptr.
    std::unique_ptr<QMimeData> mime(TableItemDrag::mimeFor(table.index(2, 0)));
    ASSERT_TRUE(mime);
    // Eight bytes with the highest first, so the hex text reads just like the number.
    EXPECT_EQ(mime->data("table-item-drag"), QByteArray::fromHex("0102030405060702"));
    quint64 id = 0;
    // The view stands for the drag's source; a source within this process is needed before the ID
    // is read.
    EXPECT_TRUE(TableItemDrag::readId(mime.get(), &view, &id));
    EXPECT_EQ(id, 0x0102030405060702ull);

    // A drop that no drag of this process started (another program's data) is refused.
    QDropEvent drop(QPointF(1, 1), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // The event is built by hand with no drag running, so Qt finds no source and passes null.
    EXPECT_EQ(drop.source(), nullptr);
    EXPECT_FALSE(TableItemDrag::readId(drop.mimeData(), drop.source(), &id));

    // The payload has to be exactly eight bytes. These have four, nine and none.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } malformed[] = {
        {"short", QByteArray("1234")},
        {"long", QByteArray(9, '\1')},
        {"empty", QByteArray()},
    };
    for (const auto &m : malformed) {
        QMimeData forged;
        forged.setData("table-item-drag", m.bytes);
        // The source is valid here, so the length alone causes the refusal.
        EXPECT_FALSE(TableItemDrag::readId(&forged, &view, &id)) << m.what;
    }
    EXPECT_FALSE(TableItemDrag::readId(nullptr, &view, &id));

    // A row whose model answers no ID gives no payload.
    QStandardItemModel plain(1, 1);
    // Null also tells the caller that there is nothing to drag; an invalid index is answered the
    // same way.
    EXPECT_EQ(TableItemDrag::mimeFor(plain.index(0, 0)), nullptr);
    EXPECT_EQ(TableItemDrag::mimeFor(QModelIndex()), nullptr);
}

}  // namespace
