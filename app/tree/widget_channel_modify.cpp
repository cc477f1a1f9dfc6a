/*
 * Builds a small form around one bvChannelData and applies it in onSave. The order there is check,
 * change in memory, store, then tell others: the name is tested against the devices' own channels,
 * the channel object is altered, and modChannel has to succeed before the log, the refresh and the
 * device hear of it. If storing fails, the old name and icon kind are put back. A refused name
 * keeps the form open, whereas success and failed storing both end in doneRequest. The tree and
 * its hooks come from bvTreeServices and may be absent.
 */
#include "tree/widget_channel_modify.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolTip>

namespace {

// Operation-log kind and manner of a modified group channel.
constexpr int kWcmChannelLogKind = 3;
constexpr int kWcmChannelLogModify = 2;
// The words of the two icon choices.
constexpr int kWcmFixedCameraText = 13410;
constexpr int kWcmDomeCameraText = 13411;

// The parent owns the label, so callers need to keep the pointer only to place it.
QLabel *wcmPictureLabel(const QString &objectName, const QString &picture, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setPixmap(QPixmap(ResFun::GetPngResUrlByName(picture, true)));
    return l;
}

}  // namespace

// The channel is kept as a bare pointer and is used again in onSave, so it has to outlive the
// dialog's use.
widget_channel_modify::widget_channel_modify(bvChannelData *channel, QWidget *parent)
    : Widget_DialogBase(parent), m_channel(channel)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(454, 373);
    setMinimumSize(300, 120);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(20);

    auto *nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    nameRow->setSpacing(10);
    auto *label = new QLabel(LoadStringFromID(490), this);
    label->setObjectName(QStringLiteral("label"));
    m_plinedit = new bvBaseLineEdit(this);
    m_plinedit->setObjectName(QStringLiteral("m_plinedit"));
    m_plinedit->setMinimumSize(150, 35);
    nameRow->addWidget(label);
    nameRow->addWidget(m_plinedit);
    // Spans all three columns, while the rows below use them for caption, choice and picture.
    grid->addLayout(nameRow, 0, 0, 1, 3);

    auto *iconLabel = new QLabel(LoadStringFromID(1172), this);
    iconLabel->setObjectName(QStringLiteral("label_2"));
    // Each choice is named beside its picture: two small tree icons alone did not say which
    // camera kind the user picks.
    m_radiogun = new QRadioButton(LoadStringFromID(kWcmFixedCameraText), this);
    m_radiogun->setObjectName(QStringLiteral("m_radiogun"));
    grid->addWidget(iconLabel, 1, 0);
    grid->addWidget(m_radiogun, 1, 1);
    QLabel *fixedPicture = wcmPictureLabel(QStringLiteral("label_3"), QStringLiteral("model/ch_online"), this);
    fixedPicture->setToolTip(m_radiogun->text());
    grid->addWidget(fixedPicture, 1, 2);
    // Both radio buttons have the dialog as parent, and Qt keeps such siblings exclusive. Checking
    // one clears the other, which lets onSave look at m_radiogun alone.
    m_radioball = new QRadioButton(LoadStringFromID(kWcmDomeCameraText), this);
    m_radioball->setObjectName(QStringLiteral("m_radioball"));
    grid->addWidget(m_radioball, 2, 1);
    QLabel *domePicture =
        wcmPictureLabel(QStringLiteral("label_4"), QStringLiteral("model/Ball_machine/ch_online"), this);
    domePicture->setToolTip(m_radioball->text());
    grid->addWidget(domePicture, 2, 2);

    m_btnSave = new QPushButton(LoadStringFromID(224), this);
    m_btnSave->setObjectName(QStringLiteral("tablebtn"));
    m_btnSave->setFixedSize(75, 23);
    grid->addWidget(m_btnSave, 3, 2);

    // Four expanding spacers surround the middle cell (1, 1), so the form stays centred when the
    // dialog grows.
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    outer->addLayout(grid, 1, 1);
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    if (m_channel) {
        // Any icon kind other than 0 preselects the dome choice.
        m_plinedit->setText(m_channel->itemName());
        (m_channel->m_iconKind != 0 ? m_radioball : m_radiogun)->setChecked(true);
    } else {
        // Without a channel the form still has a valid choice, but onSave will do nothing.
        m_radiogun->setChecked(true);
    }
    connect(m_btnSave, &QPushButton::clicked, this, &widget_channel_modify::onSave);
}

// Stores the text ID for lastRefusal and shows the hint at the field's top left corner. It does
// not emit doneRequest, so the user can correct the name and save again.
void widget_channel_modify::refuse(int textId)
{
    m_refusal = textId;
    QToolTip::showText(m_plinedit->mapToGlobal(QPoint(0, 0)), LoadStringFromID(textId), m_plinedit);
}

void widget_channel_modify::onSave()
{
    if (!m_channel)
        return;
    const QString name = m_plinedit->text();
    if (name.isEmpty()) {
        refuse(578);
        return;
    }
    bvTreeModel *tree = bvTreeServices::treeModel();
    // Without a tree the comparison is skipped, but nothing gets saved either: the write below
    // then counts as failed.
    if (tree) {
        // Only the devices' own channels count: a copy in a custom group may share the name.
        for (bvChannelData *c : tree->getAllChannel(bvTreeModel::OwnChannels)) {
            // The channel itself is left out by its ID, so saving with the name unchanged, for
            // example to switch just the icon, is not refused.
            if (c->m_id != m_channel->m_id && c->itemName() == name) {
                refuse(579);
                return;
            }
        }
    }
    // Reached only when the name has passed, so a refusal from an earlier try no longer shows in
    // lastRefusal.
    m_refusal = 0;
    // Both old values are taken before the change, because modChannel is given the already altered
    // object and a failure has to be undone.
    const QString oldName = m_channel->itemName();
    const int oldKind = m_channel->m_iconKind;
    m_channel->setTreeItemName(name);
    m_channel->m_iconKind = m_radiogun->isChecked() ? 0 : 1;

    // True only with a tree present, which is why the code after the failure branch uses tree
    // without testing it.
    const bool written = tree && tree->modChannel(m_channel);
    if (!written) {
        // What is not stored is neither shown nor sent: the next start would bring the old
        // values back.
        m_channel->setTreeItemName(oldName);
        m_channel->m_iconKind = oldKind;
        if (tree && tree->hooks().toast)
            tree->hooks().toast(1171);
        // Same signal as after success; the toast text (1171 here, 225 there) is what tells the
        // user the difference.
        emit doneRequest(1, nullptr);
        return;
    }
    if (tree->hooks().toast)
        tree->hooks().toast(225);
    if (tree->hooks().operationLog)
        tree->hooks().operationLog(kWcmChannelLogKind, kWcmChannelLogModify, m_channel);
    m_channel->updateInfo();

    // A channel that is offline or shown in a live window keeps its name on the device.
    const int status = m_channel->m_nPreviewStatus;
    DeviceIteminfo *device = m_channel->getDevice();
    if (device && (status == bvTreeKind::CH_ONLINE || status == bvTreeKind::CH_ALARM || status == bvTreeKind::CH_SLEEP)) {
        // The list is replaced, not extended, so it names this one channel, and it is set before
        // the call on the device that follows.
        device->m_renameChannels = {m_channel};
        device->queryChName(false);
    }
    emit doneRequest(1, nullptr);
}
