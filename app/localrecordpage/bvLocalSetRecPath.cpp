/*
 * Lets the user choose the overwrite policy and the recording folders in a dialog, and supplies
 * the table, width, folder and toast helpers that the record manager's own save-path table also
 * uses. A click on a row's button or a double click on its path travels from the delegate to
 * ModifyVideoPath, and chooseFolder then puts the answer in the service's shared model.
 * SaveDiskChange stores the rows and asks for the dialog to end, which ask() turns into a bool.
 */
#include "localrecordpage/bvLocalSetRecPath.h"

#include "localrecordpage/bvLocalRecordSchedule.h"
#include "localrecordpage/bvlocaldiskdelegate.h"

#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/bvLocalRecDiskModel.h"
#include "tree/BvEquipmentHeadView.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

bvLocalSetRecPath::bvLocalSetRecPath(BvLocalRecordService *service, QWidget *parent)
    : Widget_DialogBase(parent), m_service(service), m_model(service->diskModel())
{
    setObjectName(QStringLiteral("bvLocalSetRecPath"));
    setMinimumSize(1015, 300);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(LoadStringFromID(1097), this));
    m_policy = new QComboBox(this);
    m_policy->setObjectName(QStringLiteral("m_pComOverWrite"));
    m_policy->setMinimumSize(100, 35);
    bvLocalRecManger::fillPolicies(m_policy);
    top->addWidget(m_policy);
    top->addStretch();
    auto *save = new QPushButton(LoadStringFromID(224), this);
    save->setObjectName(QStringLiteral("tablebtn"));
    top->addWidget(save);
    v->addLayout(top);

    // The screen starts from the save paths in force, not from another screen's unsaved rows.
    m_model->reload();
    // The delegate has to exist before the table, since makeDiskTable installs it; its two signals
    // are connected here because each screen answers them with its own slot.
    m_delegate = new bvlocaldiskdelegate(this);
    m_table = makeDiskTable(this, m_model, m_delegate);
    v->addWidget(m_table, 1);

    connect(save, &QPushButton::clicked, this, &bvLocalSetRecPath::SaveDiskChange);
    connect(m_delegate, &bvlocaldiskdelegate::ModifyPath, this, &bvLocalSetRecPath::ModifyVideoPath);
    connect(m_delegate, &bvlocaldiskdelegate::ChangePath, this, &bvLocalSetRecPath::ModifyVideoPath);
}

// The table gets the parent as its owner, but a view does not own its delegate or model, so both
// must outlive it. Callers give the delegate the same parent as the table.
QTableView *bvLocalSetRecPath::makeDiskTable(QWidget *parent, bvLocalRecDiskModel *model, bvlocaldiskdelegate *delegate)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QStringLiteral("m_pTableDisk"));
    auto *header = new BvEquipmentHeadView(bvLocalRecDiskModel::CheckColumn, Qt::Horizontal, table);
    table->setHorizontalHeader(header);
    table->setModel(model);
    table->setItemDelegate(delegate);
    table->verticalHeader()->hide();
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    // Without tracking, Qt sends move events only while a button is held, and the delegate could
    // not show the edit button as hovered.
    table->setMouseTracking(true);
    header->setStretchLastSection(true);
    QObject::connect(header, &BvEquipmentHeadView::checkStateChange, model, &bvLocalRecDiskModel::onCheckStateChange);
    QObject::connect(model, &bvLocalRecDiskModel::checkStateToHeaderView, header, &BvEquipmentHeadView::onCheckStateChangeToTable);
    // Called after both connections, so that a check state the model reports from here reaches the
    // new header.
    model->updataCheck();
    return table;
}

// The first four widths add up to 360, and the other columns share what is left. With a table
// width of 1015 and 8 columns, (1015 - 360) / 5 gives 131 each for columns 4 to 7, or more where a
// title needs it; the last one also stretches over the remainder, as makeDiskTable sets it to.
void bvLocalSetRecPath::fitColumns(QTableView *table)
{
    // No column narrower than its title: the shared width, (width - 360) / (columns - 3), cut
    // "Reserved Space (GB)" at both ends in a dialog of its least width. The check column draws
    // its own box.
    const QHeaderView *header = table->horizontalHeader();
    const auto fit = [&](int c, int width) {
        table->setColumnWidth(c, c == 0 ? width : std::max(width, header->sectionSizeHint(c)));
    };
    const int widths[] = {20, 40, 150, 150};
    for (int c = 0; c < 4; ++c)
        fit(c, widths[c]);
    const int n = table->model() ? table->model()->columnCount() : 0;
    // Also keeps the division below from a zero or negative divisor: n - 3 is 0 for three columns.
    if (n <= 3)
        return;
    const int rest = std::max(40, (table->width() - 360) / (n - 3));
    for (int c = 4; c < n; ++c)
        fit(c, rest);
}

// Returns a reference to one static function, so an assignment through it changes the chooser for
// both save-path screens.
std::function<QString(QWidget *, const QString &)> &bvLocalSetRecPath::folderPrompt()
{
    static std::function<QString(QWidget *, const QString &)> prompt = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, LoadStringFromID(1181), start, QFileDialog::ShowDirsOnly);
    };
    return prompt;
}

void bvLocalSetRecPath::chooseFolder(QWidget *parent, bvLocalRecDiskModel *model, int row)
{
    // The row comes from a signal, so it is checked against the model's present row count before
    // it is used.
    if (!model || row < 0 || row >= model->rowCount())
        return;
    // An emptied prompt counts as a cancelled one: the chosen folder is empty, the row keeps its
    // path and no message appears.
    const QString chosen = folderPrompt() ? folderPrompt()(parent, model->startFolder(row)) : QString();
    if (!chosen.isEmpty() && !model->setRowPath(row, chosen))
        Msg() << LoadStringFromID(1123);
}

void bvLocalSetRecPath::toastSaveResult(int text)
{
    if (text == bvLocalRecDiskModel::kSavedText)
        Msg().setMsg(LoadStringFromID(text), 1, false);
    else
        Msg() << LoadStringFromID(text);
}

void bvLocalSetRecPath::ModifyVideoPath(int Row) { chooseFolder(this, m_model, Row); }

void bvLocalSetRecPath::SaveDiskChange()
{
    // The policy is handed over before the paths are saved, so it has been passed on even when the
    // save is refused. The result is shown before the dialog is asked to end.
    m_service->setOverwritePolicy(m_policy->currentData().toInt());
    toastSaveResult(m_model->SaveDiskChangeState());
    emit doneRequest(Accepted, nullptr);
}

void bvLocalSetRecPath::resizeEvent(QResizeEvent *e)
{
    // The constructor sets the minimum size before m_table exists; Qt holds back the resize event
    // of a hidden widget until it is shown, and by then the table is there.
    Widget_DialogBase::resizeEvent(e);
    fitColumns(m_table);
}

bool bvLocalSetRecPath::ask(BvLocalRecordService *service, QWidget *parent)
{
    auto *content = new bvLocalSetRecPath(service, nullptr);
    Dialog_Base frame(content, LoadStringFromID(1181), parent);
    frame.setModal(true);
    return (runner() ? runner()(&frame) : frame.exec()) == Accepted;
}

// The static function starts empty, and ask() then falls back to exec() on the frame; a function
// put here receives the frame instead and its return value is compared with Accepted.
std::function<int(QWidget *)> &bvLocalSetRecPath::runner()
{
    static std::function<int(QWidget *)> run;
    return run;
}
