// Builds every control of the second half of the kit with the theme pictures and paints it
// headless, in one window as a page would hold them.
#include "widgets/calendar/BvCalendar.h"
#include "widgets/choosers/BvFileComboBox.h"
#include "widgets/choosers/CreatChkBoxForDevWidget.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/datetime/BvDateTimeEditPopup.h"
#include "widgets/datetime/RecordTypeListWidget.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/delegates/BvTagdelegate.h"
#include "widgets/delegates/HotkeyItemDelegate.h"
#include "widgets/filters/CheckComboBox.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"
#include "widgets/filters/bvRecordTYpeWidget.h"
#include "widgets/layouts/BvFlowlayout.h"
#include "widgets/search/Widget_SearchBox.h"
#include "widgets/tables/BvTableModel.h"
#include "widgets/tables/BvTableView.h"
#include "widgets/tables/CheckBoxTableView.h"
#include "widgets/tables/TableViewSortProxy.h"

#include "base/ResFun.h"

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Applies the style and renders the widget into a pixmap, which works for widgets that were never
// shown. It proves only that painting runs and gives a picture of non-zero size; the content is
// not compared.
bool paints(QWidget *w)
{
    w->ensurePolished();
    const QPixmap shot = w->grab();
    return !shot.isNull() && shot.width() > 0 && shot.height() > 0;
}

// A fixed 3 x 3 table that colours the row held in the inherited m_nHoverRow, so the view has a
// hover background to draw. Each cell shows row * 10 + column, for example 21 at row 2, column 1.
class GalleryHoverModel : public BvTableModel
{
public:
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 3; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.row() == m_nHoverRow)
            return QColor(172, 203, 219);
        return role == Qt::DisplayRole ? QVariant(index.row() * 10 + index.column()) : QVariant();
    }
};

TEST(GalleryB, EveryControlBuildsAndPaints)
{
    // Controls would still paint without their pictures, so a missing resource has to stop the
    // test here or the rest would pass without the theme.
    ASSERT_FALSE(QPixmap(ResFun::GetPngResUrlByName("playback/left", true)).isNull()) << "theme pictures not linked";
    QWidget page;
    auto *column = new QVBoxLayout(&page);

    auto *calendar = new BvCalendar(QDate(2024, 5, 10), false, false, &page);
    // The flagged day and the range lie in the same month as the starting date.
    calendar->setRecordFlag(QDate(2024, 5, 3));
    calendar->setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 31));
    column->addWidget(calendar);
    auto *edit = new BvDateTimeEdit(&page);
    column->addWidget(edit);
    auto *period = new periodDateTimeEdit(&page);
    column->addWidget(period);
    auto *search = new Widget_SearchBox(&page);
    column->addWidget(search);
    auto *combo = new CheckComboBox(&page);
    column->addWidget(combo);
    auto *box = new Widget_Playback_CheckBox(&page);
    box->OnInitDlg("Motion", QColor(255, 255, 0), false);
    column->addWidget(box);
    auto *files = new BvFileComboBox(&page);
    files->addItem("/tmp");
    column->addWidget(files);

    auto *channels = new CreatChkBoxForDevWidget(&page);
    channels->setDev(20);
    column->addWidget(channels);

    auto *tiles = new QWidget(&page);
    auto *flow = new BvFlowlayout(tiles, 4, 6, 6);
    for (int i = 0; i < 9; ++i)
        flow->addWidget(new QPushButton(QStringLiteral("Tile %1").arg(i), tiles));
    column->addWidget(tiles);

    QStandardItemModel list(3, 1);
    // Only row 0 gets a colour, so the delegate meets rows with and without one.
    list.setData(list.index(0, 0), QColor(Qt::green), BvItemDelegate::DecorationRole);
    BvItemDelegate itemDelegate;
    auto *listView = new QListView(&page);
    listView->setModel(&list);
    listView->setItemDelegate(&itemDelegate);
    column->addWidget(listView);

    QStandardItemModel tags(3, 8);
    auto *tagView = new QTableView(&page);
    tagView->setModel(&tags);
    // A view does not take ownership of its delegate; making the view its parent has the two
    // deleted together.
    tagView->setItemDelegate(new BvTagdelegate(tagView));
    column->addWidget(tagView);

    QStandardItemModel hotkeys(3, 2);
    auto *hotkeyView = new QTableView(&page);
    hotkeyView->setModel(&hotkeys);
    hotkeyView->setItemDelegate(new HotkeyItemDelegate(hotkeyView));
    column->addWidget(hotkeyView);

    GalleryHoverModel hover;
    auto *hoverView = new BvTableView(&page);
    hoverView->setModel(&hover);
    hoverView->updateRow(1);
    column->addWidget(hoverView);

    QStandardItemModel channelRows(2, 8);
    // Only the first of the two rows has the online value; the other leaves the role unset, so the
    // proxy and table handle both cases.
    channelRows.setData(channelRows.index(0, 4), true, TableViewSortProxy::OnlineRole);
    TableViewSortProxy proxy;
    proxy.setSourceModel(&channelRows);
    auto *channelTable = new CheckBoxTableView(&page);
    channelTable->setModelAndDelegate(&proxy, 7, false, 0);
    column->addWidget(channelTable);

    // Tall enough to give the stacked controls room; they all share this one column.
    page.resize(500, 1600);
    page.show();
    // Runs the pending layout and paint events, so the controls have their real places before the
    // grab.
    QApplication::processEvents();
    // Grabbing the page also renders its child widgets, so this one call covers every control
    // added to the column.
    EXPECT_TRUE(paints(&page));

    // From here on come widgets outside the page's column, which the page's grab does not cover,
    // so each is painted by itself.
    bvRecordTYpeWidget types;
    EXPECT_TRUE(paints(&types));
    BvDateTimeEditPopup popup;
    EXPECT_TRUE(paints(&popup));
    periodDateTimePopup periodPopup;
    EXPECT_TRUE(paints(&periodPopup));
    RecordTypeListWidget typeList;
    // One entry, so the list has a row to draw.
    typeList.addItem("All");
    EXPECT_TRUE(paints(&typeList));
    // These two popups belong to edits on the page and are painted without being opened, so the
    // page must still exist here.
    EXPECT_TRUE(paints(period->popup()));
    EXPECT_TRUE(paints(edit->popup()));
}

}  // namespace
