/*
 * Edits the stored layouts through one working grid. Selecting a list row loads that stored layout
 * into m_grid, and leaving the row, saving or adding a layout writes the grid back. Row k of the
 * list widget and entry k of m_CustomWidgets must describe the same layout, so additions append to
 * both and a deletion takes the same index from both. Changes made here stay in memory; the file
 * is not written from these methods.
 */
#include "videowindow/bvcustomcutwidget.h"

#include "base/XmlLanguage.h"
#include "videowindow/BvAddCustomLayout.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The entries are created without a parent widget, so Qt does not free them; DelLayout and
// clearStoredLayouts do.
QList<bvCustomScreen *> bvcustomcutwidget::m_CustomWidgets;

bvcustomcutwidget::bvcustomcutwidget(const QString &, QWidget *parent)
    : Widget_DialogBase(parent)
{
    resize(896, 582);
    m_addBtn = new QPushButton(this);
    m_deleteBtn = new QPushButton(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedSize(200, 500);
    m_cutName = new QLabel(this);
    m_cutName->setObjectName(QStringLiteral("CutName"));
    m_cutName->setMinimumWidth(100);
    m_nameEdit = new bvBaseLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("CutNameEdit"));
    m_sizeBox = new BvXPComboBox(this);
    m_sizeBox->setObjectName(QStringLiteral("CutLayOutBox"));
    m_sizeBox->setMinimumSize(150, 35);
    m_mergeBtn = new QPushButton(this);
    m_unmergeBtn = new QPushButton(this);
    m_grid = new bvCustomScreen(this);
    m_grid->setObjectName(QStringLiteral("CustomWidget"));
    m_saveBtn = new QPushButton(this);
    m_addBtn->setMinimumWidth(90);
    m_deleteBtn->setMinimumWidth(90);
    // The style sheet styles the editor's buttons by this one name.
    for (QPushButton *b : {m_addBtn, m_deleteBtn, m_saveBtn, m_unmergeBtn, m_mergeBtn})
        b->setObjectName(QStringLiteral("tablebtn"));

    auto *grid = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_addBtn);
    top->addWidget(m_deleteBtn);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(m_list, 1, 0);
    auto *right = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_cutName);
    bar->addWidget(m_nameEdit);
    bar->addWidget(m_sizeBox);
    bar->addWidget(m_mergeBtn);
    bar->addWidget(m_unmergeBtn);
    right->addLayout(bar);
    right->addWidget(m_grid);
    grid->addLayout(right, 1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_saveBtn);
    grid->addLayout(bottom, 2, 0, 1, 2);

    {
        const QSignalBlocker block(m_sizeBox);
        // Index 0 is 3*3 and index 5 is 8*8. setSizeBoxSilently relies on this offset of 3 between
        // index and rows.
        for (int n = 3; n <= 8; ++n)
            m_sizeBox->addItem(QStringLiteral("%1*%1").arg(n));
        m_sizeBox->setCurrentIndex(0);
    }
    // The button stays connected but hidden; the grid is stored on a row change and before an
    // addition instead.
    m_saveBtn->hide();
    InitText();
    CreatConnect();
    InitCustomWidget();
}

void bvcustomcutwidget::InitText()
{
    m_addBtn->setText(LoadStringFromID(767));
    m_deleteBtn->setText(LoadStringFromID(771));
    m_saveBtn->setText(LoadStringFromID(224));
    m_unmergeBtn->setText(LoadStringFromID(1287));
    m_mergeBtn->setText(LoadStringFromID(1288));
    m_cutName->setText(LoadStringFromID(1289));
    // The field just displays the name, which is chosen in the dialog that AddLayout opens.
    m_nameEdit->setReadOnly(true);
}

void bvcustomcutwidget::CreatConnect()
{
    // This signal also fires when code changes the index, which is why setSizeBoxSilently blocks
    // it.
    connect(m_sizeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &bvcustomcutwidget::SwitchScreen);
    connect(m_mergeBtn, &QPushButton::clicked, this, &bvcustomcutwidget::MergeScreen);
    connect(m_unmergeBtn, &QPushButton::clicked, this, &bvcustomcutwidget::UnmergeScreen);
    connect(m_addBtn, &QPushButton::clicked, this, &bvcustomcutwidget::AddLayout);
    connect(m_deleteBtn, &QPushButton::clicked, this, &bvcustomcutwidget::DelLayout);
    connect(m_list, &QListWidget::currentItemChanged, this, &bvcustomcutwidget::onCurrentItemChanged);
    connect(m_saveBtn, &QPushButton::clicked, this, &bvcustomcutwidget::onSave);
}

void bvcustomcutwidget::InitCustomWidget()
{
    m_grid->initLayout();
    // With nothing stored, editing is disabled, while the add button stays usable because
    // SetBtnEnable leaves it alone.
    if (m_CustomWidgets.isEmpty()) {
        SetBtnEnable(false);
        m_grid->setLayout(0);
        return;
    }
    for (const bvCustomScreen *stored : qAsConst(m_CustomWidgets))
        m_list->addItem(stored->m_name);
    m_list->setCurrentRow(0);
    ChangeLayout(0);
    if (m_CustomWidgets.size() >= kMaxLayouts)
        m_addBtn->setEnabled(false);
}

// The size box is left out as well: AddLayout takes the size of a new layout from it, even when
// the list is empty.
void bvcustomcutwidget::SetBtnEnable(bool enable)
{
    for (QWidget *w : {static_cast<QWidget *>(m_mergeBtn), static_cast<QWidget *>(m_unmergeBtn),
                       static_cast<QWidget *>(m_saveBtn), static_cast<QWidget *>(m_deleteBtn),
                       static_cast<QWidget *>(m_grid)})
        w->setEnabled(enable);
}

void bvcustomcutwidget::setSizeBoxSilently(int rows)
{
    // A row count the box has no entry for leaves the box unchanged; 5 rows select index 2.
    if (rows < 3 || rows > 8)
        return;
    // Without the block SwitchScreen would run and lay out the working grid again, although the
    // user chose no new size.
    const QSignalBlocker block(m_sizeBox);
    m_sizeBox->setCurrentIndex(rows - 3);
}

void bvcustomcutwidget::ChangeLayout(int index)
{
    if (index < 0 || index >= m_CustomWidgets.size())
        return;
    const bvCustomScreen *stored = m_CustomWidgets[index];
    setSizeBoxSilently(stored->m_nRows);
    // Later edits on the grid reach the stored layout through storeGridInto.
    m_grid->loadLayout(stored->m_cells, stored->m_name, stored->m_nRows, stored->m_nColumns, stored->m_windows);
    m_nameEdit->setText(stored->m_name);
}

void bvcustomcutwidget::storeGridInto(int row)
{
    // A row of -1, which currentRow gives when nothing is selected, ends here, so SaveCurLayout
    // may be called with an empty list.
    if (row < 0 || row >= m_CustomWidgets.size())
        return;
    m_CustomWidgets[row]->loadLayout(m_grid->m_cells, m_grid->m_name, m_grid->m_nRows, m_grid->m_nColumns,
                                     m_grid->m_windows);
}

void bvcustomcutwidget::SaveCurLayout()
{
    storeGridInto(m_list->currentRow());
}

void bvcustomcutwidget::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    // The outgoing layout is stored before the new one is loaded, since both use the same grid. In
    // the other order the new layout's cells would be written into the old row. On the first
    // selection there is no previous item and nothing is stored.
    if (previous) {
        const int row = m_list->row(previous);
        if (row >= 0) {
            storeGridInto(row);
            setSizeBoxSilently(m_grid->m_nRows);
        }
    }
    if (current) {
        const int row = m_list->row(current);
        if (row >= 0)
            ChangeLayout(row);
    }
}

void bvcustomcutwidget::onSave()
{
    SaveCurLayout();
    Msg() << LoadStringFromID(1384);
}

void bvcustomcutwidget::SwitchScreen(int sizeIndex)
{
    // Works on the grid alone; the stored layout takes the new size at the next storeGridInto.
    m_grid->initLayout();
    m_grid->setLayout(sizeIndex);
}

void bvcustomcutwidget::MergeScreen()
{
    m_grid->mergeLayout();
}

void bvcustomcutwidget::UnmergeScreen()
{
    m_grid->unmergeLayout();
}

void bvcustomcutwidget::AddLayout()
{
    auto *content = new BvAddCustomLayout;
    Dialog_Base dialog(content, LoadStringFromID(1286));
    dialog.raise();
    // Any result other than 1 leaves the layouts as they were.
    if (dialog.exec() != 1)
        return;
    // The name is read while the dialog that shows the content still exists.
    const QString name = content->getName();
    SaveCurLayout();
    auto *stored = new bvCustomScreen(nullptr);
    stored->m_name = name;
    stored->m_canvas = m_grid->m_canvas.copy();
    stored->setLayout(m_sizeBox->currentIndex());
    // The stored entry must exist before setCurrentItem below. That call triggers
    // onCurrentItemChanged, which loads the new row by its index; without the entry, ChangeLayout
    // would return early and the grid would go on showing the previous layout.
    m_CustomWidgets.append(stored);
    auto *item = new QListWidgetItem(name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(item->sizeHint().width(), 25));
    m_list->addItem(item);
    m_list->setCurrentItem(item);
    SetBtnEnable(true);
    // With kMaxLayouts at 5, the button goes off once the fifth layout is in the list.
    if (m_list->count() > kMaxLayouts - 1)
        m_addBtn->setEnabled(false);
}

void bvcustomcutwidget::DelLayout()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    Dialog_Base dialog(new Widget_ConfirmBox(LoadStringFromID(1290)), LoadStringFromID(1291));
    if (dialog.exec() != Widget_ConfirmBox::Yes)
        return;
    // Checked before either list is touched, so that a row without a stored entry removes nothing
    // from the widget and the two stay in step.
    if (row >= m_CustomWidgets.size())
        return;
    {
        // The edits of the layout being deleted are dropped: the current-row change that the
        // removal causes must not store them into a neighbour.
        const QSignalBlocker block(m_list);
        // takeItem hands the item over to the caller, so it is deleted here.
        delete m_list->takeItem(row);
    }
    // Later layouts move down one place: deleting row 1 of 4 turns rows 2 and 3 into 1 and 2, in
    // both lists.
    delete m_CustomWidgets.takeAt(row);
    if (m_list->count() == 0) {
        SetBtnEnable(false);
        return;
    }
    m_addBtn->setEnabled(true);
    // The blocked signal did not load the row that is now current, so it is loaded by hand.
    ChangeLayout(m_list->currentRow());
}

void bvcustomcutwidget::MoveWindow(QPoint point)
{
    // The point is an offset, not a position: (5, -3) moves a window at (100, 100) to (105, 97).
    move(pos() + point);
}

void bvcustomcutwidget::closeDialog()
{
    // Hiding stores nothing; edits of the current row are kept in m_CustomWidgets by
    // SaveCurLayout.
    hide();
}

void bvcustomcutwidget::clearStoredLayouts()
{
    qDeleteAll(m_CustomWidgets);
    // qDeleteAll leaves the pointers in the list, so it must be cleared before anyone reads it
    // again.
    m_CustomWidgets.clear();
}
