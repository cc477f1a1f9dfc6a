/*
 * Draws and edits the cells of the face group table. Columns 1 to 4 use in-place editors: the name
 * and policy go to the model through setModelData, while the switch and the similarity report
 * changes by signal. Column 0 and columns from 5 up have no editor; editorEvent reacts to a click
 * on their icon, toggling the policy or opening a popup for linkage, schedule or channels. Each
 * popup works on data taken from the model and is written back with setData, and the last channel
 * viewed is remembered for the next opening.
 */
#include "aialarm/bvalarmFDdelegate.h"

#include "aialarm/AiAlarmRecords.h"
#include "aialarm/AlarmDialogs.h"
#include "aialarm/bvFDAlarmSchedulewidget.h"
#include "aialarm/bvFDAlarmwidget.h"
#include "aialarm/bvalarmFDmodel.h"
#include "aisetup/bvAlarmOutWidget.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include <memory>

// The bool of the switch is passed on as 1 or 0, the form in which setEditorData compares the
// model's value.
bvFaceAlarmEnable::bvFaceAlarmEnable(QWidget *parent) : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    m_pEnableSwitch = new BvAlarmConfigBtn(this);
    h->addWidget(m_pEnableSwitch);
    connect(m_pEnableSwitch, &BvAlarmConfigBtn::statusChange, this,
            [this](bool on) { emit EnableStatusChanged(on ? 1 : 0); });
}

BvFaceAlarmSimilarity::BvFaceAlarmSimilarity(QWidget *parent) : QWidget(parent)
{
    // The compare sign and the percent sign are filled in by createEditor, since the compare sign
    // depends on the row.
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    m_pLaCompare = new QLabel(this);
    m_pSimilaritySpin = new QSpinBox(this);
    m_pSimilaritySpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pLaPercent = new QLabel(this);
    h->addWidget(m_pLaCompare);
    h->addWidget(m_pSimilaritySpin);
    h->addWidget(m_pLaPercent);
    connect(m_pSimilaritySpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &BvFaceAlarmSimilarity::Spinboxchanged);
}

// The button has no parent and is never shown; paint hands it to the style as the widget to draw
// for. Having no owner, it is deleted in the destructor. m_scheduleChannel starts with the name
// the schedule popup gives to the first channel.
bvalarmFDdelegate::bvalarmFDdelegate(QWidget *parent)
    : QStyledItemDelegate(parent),
      m_pStatusButton(new QPushButton), m_policyItems{LoadStringFromID(1021), LoadStringFromID(1022)},
      m_scheduleChannel(LoadStringFromID(1573) + QStringLiteral("1"))
{
    m_pStatusButton->setObjectName(QStringLiteral("StatusButton"));
}

bvalarmFDdelegate::~bvalarmFDdelegate() { delete m_pStatusButton; }

// paint and editorEvent both use this square, so the clickable area is the drawn icon and not the
// whole cell. A cell 80 wide starting at 100 puts the square at 127, as 55 / 2 rounds down to 27.
QRect bvalarmFDdelegate::targetSquare(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 25) / 2, cell.top() + (cell.height() - 25) / 2, 25, 25);
}

void bvalarmFDdelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    // The base class paints the background and selection first; the icon then goes on top.
    QStyledItemDelegate::paint(painter, opt, index);
    const QRect square = targetSquare(option.rect);
    if (index.column() == 0) {
        QStyleOptionButton button;
        button.rect = square;
        button.state = QStyle::State_Enabled;
        static const char *const icons[] = {"common/Allow", "common/Deny", "common/Stranger"};
        const int policy = index.data(Qt::EditRole).toInt();
        // The value indexes the icon table, so anything outside 0 to 2 draws the button without an
        // icon.
        if (policy >= 0 && policy <= 2) {
            button.icon = QIcon(ResFun::GetPngResUrlByName(QLatin1String(icons[policy]), true));
            button.iconSize = QSize(19, 19);
        }
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pStatusButton);
    } else if (index.column() >= 5) {
        painter->drawPixmap(square, QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/SystemTab"), true)));
    }
}

QWidget *bvalarmFDdelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    switch (index.column()) {
    case 1: {
        // The name box takes the focus as it is made, so typing goes into a name at once.
        auto *e = new QLineEdit(parent);
        e->setFocus();
        return e;
    }
    case 2:
        return new bvFaceAlarmEnable(parent);
    case 3: {
        auto *c = new BvXPComboBox(parent);
        c->addItems(m_policyItems);
        return c;
    }
    case 4: {
        auto *s = new BvFaceAlarmSimilarity(parent);
        // Row 2 matches at or below its value, the other rows at or above it.
        s->compareLabel()->setText(index.row() == 2 ? QStringLiteral("<=") : QStringLiteral(">="));
        // findChildren lists the labels in the order they were created, and the percent label is
        // made last in the constructor. A label added after it would receive the sign instead.
        s->findChildren<QLabel *>().last()->setText(QStringLiteral("%"));
        return s;
    }
    default:
        return nullptr;
    }
}

void bvalarmFDdelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const int row = index.row();
    switch (index.column()) {
    case 1:
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->setText(index.data(Qt::EditRole).toString());
        break;
    case 2:
        if (auto *e = qobject_cast<bvFaceAlarmEnable *>(editor)) {
            e->enableSwitch()->setBtnStatus(index.data(Qt::EditRole).toInt() == 1);
            // Connected once per editor, after its first value: loading a row emits nothing.
            if (!e->property("bvReporting").toBool()) {
                e->setProperty("bvReporting", true);
                connect(e, &bvFaceAlarmEnable::EnableStatusChanged, this,
                        [this, row](int s) { emit ChangeEnableData(row, s); });
            }
        }
        break;
    case 3:
        // A cell without a value selects nothing. Converting it straight to int would give 0 and
        // show the first policy as if it had been set.
        if (auto *c = qobject_cast<BvXPComboBox *>(editor))
            c->setCurrentIndex(index.data(Qt::EditRole).isValid() ? index.data(Qt::EditRole).toInt() : -1);
        break;
    case 4:
        if (auto *s = qobject_cast<BvFaceAlarmSimilarity *>(editor)) {
            // The spin box is blocked while it is loaded. Later loads find the connection below
            // already made, and without the block they would report the model's own value as a
            // user's change.
            QSignalBlocker block(s->spin());
            s->spin()->setValue(index.data(Qt::EditRole).toInt());
            // A view may load the same editor repeatedly. The property marks it as connected,
            // since a second connection would emit ChangeSimilarityData twice for one change.
            if (!s->property("bvReporting").toBool()) {
                s->setProperty("bvReporting", true);
                connect(s, &BvFaceAlarmSimilarity::Spinboxchanged, this,
                        [this, row](int v) { emit ChangeSimilarityData(row, v); });
            }
        }
        break;
    default:
        break;
    }
}

// Handles the name and the policy. Columns 2 and 4 are left out because their editors report
// through ChangeEnableData and ChangeSimilarityData while being edited.
void bvalarmFDdelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == 1) {
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            model->setData(index, e->text(), Qt::EditRole);
    } else if (index.column() == 3) {
        // With nothing selected the index is -1, and the model keeps its old policy.
        if (auto *c = qobject_cast<BvXPComboBox *>(editor))
            if (c->currentIndex() >= 0)
                model->setData(index, c->currentIndex(), Qt::EditRole);
    }
}

void bvalarmFDdelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

// Accepts a left press inside the icon square of an enabled cell. Returning true marks the event
// as handled; false leaves it to the view's usual handling.
bool bvalarmFDdelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (!(index.flags() & Qt::ItemIsEnabled))
        return false;
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    m_mousePos = mouse->pos();
    if (mouse->button() != Qt::LeftButton || !targetSquare(option.rect).contains(m_mousePos))
        return false;
    switch (index.column()) {
    case 7:
        openChannels(model, index);
        return true;
    case 6:
        openSchedule(model, index);
        return true;
    case 5:
        openLinkage(model, index);
        return true;
    case 0: {
        // The first three rows have a fixed policy. From the fourth row on, a click swaps 0 and 1;
        // another value is left alone, though the click still counts as handled.
        if (index.row() < 3)
            return false;
        const int policy = index.data(Qt::EditRole).toInt();
        if (policy == 0 || policy == 1)
            model->setData(index, policy == 0 ? 1 : 0, Qt::EditRole);
        return true;
    }
    default:
        return false;
    }
}

QStringList bvalarmFDdelegate::getTriggerList(const QJsonObject &alarmOut)
{
    return aialarm::triggerList(alarmOut, LoadStringFromID(1573));
}

QStringList bvalarmFDdelegate::getChannelList(const QStringList &names, const QJsonArray &bitmap)
{
    return aialarm::checkedChannels(names, bitmap);
}

int bvalarmFDdelegate::runDialog(QWidget *content, const QString &title)
{
    return m_runDialog ? m_runDialog(content, title) : aialarm::runFramed(content, title, nullptr);
}

// Column 7 holds the bitmap of channels, but the number of channels to offer comes from the first
// configuration in column 6 of the same row. If that is missing, at(0) converts to an empty
// object, the count is 0 and the list is empty.
void bvalarmFDdelegate::openChannels(QAbstractItemModel *model, const QModelIndex &index)
{
    const QJsonArray configs = index.sibling(index.row(), 6).data(Qt::EditRole).toJsonArray();
    const int n = std::min(aialarm::kMaxChannels,
                           int(configs.at(0).toObject().value(QStringLiteral("ChnAlarmOut")).toArray().size()));
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << LoadStringFromID(1573) + QString::number(i);
    const QJsonArray bitmap = index.data(Qt::EditRole).toJsonArray();
    const QString title = index.sibling(index.row(), 1).data(Qt::EditRole).toString();
    std::unique_ptr<bvAlarmOutWidget> chooser(new bvAlarmOutWidget(names, getChannelList(names, bitmap), false));
    if (runDialog(chooser.get(), title) != 0)
        return;  // Cancel, the close button or Escape: the row keeps its channels
    // The chosen names are turned back into channel numbers counted from 1; names without a
    // positive number are left out.
    QList<int> selected;
    for (const QString &s : chooser->getSelectedItems())
        if (aialarm::firstNumber(s) > 0)
            selected << aialarm::firstNumber(s);
    model->setData(index, aialarm::withChannelBits(bitmap, selected, n), Qt::EditRole);
}

// Opens the schedule of the row's first policy configuration. The model can be updated twice: on
// each Save while the popup is open, and once more when it ends with -1. The other entries of the
// configuration array pass through unchanged.
void bvalarmFDdelegate::openSchedule(QAbstractItemModel *model, const QModelIndex &index)
{
    QJsonArray configs = index.data(Qt::EditRole).toJsonArray();
    const QString title = index.sibling(index.row(), 1).data(Qt::EditRole).toString();
    std::unique_ptr<bvFDAlarmSchedulewidget> popup(new bvFDAlarmSchedulewidget);
    popup->setScheduleData(configs.at(0).toObject());
    popup->setCurChannel(m_scheduleChannel);
    auto writeBack = [&] {
        m_lastPolicy = popup->getScheduleData();
        // A group without a policy configuration gets one rather than a write past the end.
        if (configs.isEmpty())
            configs.append(m_lastPolicy);
        else
            configs[0] = m_lastPolicy;
        model->setData(index, configs, Qt::EditRole);
    };
    // The popup runs its own event loop, during which rows may disappear. The persistent index
    // turns invalid in that case, and the checks below then skip the write.
    const QPersistentModelIndex keep(index);
    connect(popup.get(), &bvFDAlarmSchedulewidget::saveRequest, this, [&] {
        if (!keep.isValid())
            return;
        // The model is updated before the signal, so a receiver that reads the table finds the new
        // schedule.
        writeBack();
        emit SaveAlarmSchedule();
    });
    const int result = runDialog(popup.get(), title);
    // A result of -1 still stores the edits, and the channel last viewed becomes the one selected
    // at the next opening, whichever row that is for.
    if (result == -1 && keep.isValid()) {
        writeBack();
        m_scheduleChannel = popup->curChannel();
    }
}

// Works like openSchedule, with the linkage popup in its place. The list of available outputs
// comes from a separate model role, because the policy records which outputs are set and not which
// exist.
void bvalarmFDdelegate::openLinkage(QAbstractItemModel *model, const QModelIndex &index)
{
    QJsonArray configs = index.data(Qt::EditRole).toJsonArray();
    const QJsonObject alarmOut = index.data(bvalarmFDmodel::kAlarmOutRole).toJsonObject();
    const QString title = index.sibling(index.row(), 1).data(Qt::EditRole).toString();
    std::unique_ptr<bvFDAlarmwidget> popup(new bvFDAlarmwidget);
    popup->analysisAlarmInfo(configs.at(0).toObject(), m_lastLinkChannel);
    popup->getTriggerList(getTriggerList(alarmOut));
    const QPersistentModelIndex keep(index);
    // getObject first saves the popup's visible channel, so this has to run while the popup still
    // exists. An empty array gains its first entry here.
    auto writeBack = [&] {
        m_lastPolicy = popup->getObject();
        if (configs.isEmpty())
            configs.append(m_lastPolicy);
        else
            configs[0] = m_lastPolicy;
        model->setData(keep, configs, Qt::EditRole);
    };
    connect(popup.get(), &bvFDAlarmwidget::SendAlarmInfo, this, [&] {
        if (!keep.isValid())
            return;
        writeBack();
        emit SaveAlarm();
    });
    // Cancel and the close button keep the edits in the table (sent with a later save).
    if (runDialog(popup.get(), title) == -1 && keep.isValid()) {
        // The channel index is shared by all rows, so the next linkage popup opens on the same
        // channel even for another group.
        m_lastLinkChannel = popup->curChannel();
        writeBack();
    }
}
