// The map editor's objects: drops from the e-map tree, hot regions, selection, properties,
// deletion, channels leaving the tree, live video of a hot spot and the alarms on hot spots.
#include "emap/BvEditEmapWidget.h"

#include "alarm/alarm_modelitem.h"
#include "base/MimeData.h"
#include "base/XmlLanguage.h"
#include "database/QDataBaseEvent.h"
#include "emap/BvEMapsModel.h"
#include "emap/BvEmap.h"
#include "emap/BvEmapTables.h"
#include "emap/Widget_emap_Object.h"
#include "emap/Widget_emap_addHotRegion.h"
#include "emap/Widget_emap_modify_object.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "videowindow/BvPreviewVideoForEmap.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "emap/EmapMessage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTimer>

namespace {
using ChannelDrag = MimeData<quint64>;

// A channel of this process's e-map tree, else 0: the payload is an object only this process
// makes, so bytes of another process with the same format are never taken for a channel.
quint64 draggedChannel(const QDropEvent *event)
{
    // Zero doubles as "no channel" for all three drag handlers, so a foreign payload and a channel
    // whose ID is 0 are refused alike.
    const ChannelDrag *d = ChannelDrag::of(event->mimeData(), QLatin1String(BvEditEmapWidget::kDragFormat));
    return d ? d->value() : 0;
}

// Sets the channel's on-map flag and then tells the tree model, so the flag must be written first
// for the model to see the new state. A null channel is accepted, which lets callers pass the
// result of channelOf directly even when the channel has left the tree.
void markChannel(bvChannelData *c, bool on)
{
    if (!c)
        return;
    c->m_bOnEmap = on;
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        tree->updateChannelhotSpot(c);
}

// ID 0 is the value hot regions carry, so it is answered with null without asking the tree.
bvChannelData *channelOf(quint64 id)
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    return tree && id ? tree->getChForID(id) : nullptr;
}

void toast(int textId)
{
    EmapMessage::refuse(textId);
}
}  // namespace

// Both signals end in slots that find the widget through sender(), so every object widget has to
// be connected here and those slots do nothing when called directly.
Widget_emap_Object *BvEditEmapWidget::makeObjectWidget(BvEmapObject *object)
{
    auto *w = new Widget_emap_Object(object, this);
    connect(w, &Widget_emap_Object::eMapObjectPress, this, &BvEditEmapWidget::ProcessEmapObjectPress);
    connect(w, &Widget_emap_Object::eMapObjectDBPress, this, &BvEditEmapWidget::ProcessEmapObjectDBPress);
    return w;
}

// Moves the one selection, which is kept in the thumbnail widget and not in the editor. The old
// widget loses its pressed look first, so selecting the same widget again with mark set ends up
// pressed. A null widget just clears the selection, and mark false leaves the pressed look to the
// caller.
void BvEditEmapWidget::select(Widget_emap_Object *widget, bool mark)
{
    if (Widget_emap_Object *s = m_pPreview->m_selected)
        s->clearMousePress();
    m_pPreview->m_selected = widget;
    if (widget && mark)
        widget->mousePress();
}

void BvEditEmapWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_bEditMode && draggedChannel(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    // The message is for preview mode alone; in edit mode a payload that is no channel is refused
    // silently.
    if (!m_bEditMode)
        toast(1182);
    event->ignore();
}

void BvEditEmapWidget::dragMoveEvent(QDragMoveEvent *event)
{
    // Entering the view is accepted anywhere, but a move is accepted only over the drawn picture,
    // because a point outside it has no place on the map to store.
    if (m_bEditMode && draggedChannel(event) && m_out.contains(event->pos())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void BvEditEmapWidget::dropEvent(QDropEvent *event)
{
    const QPoint p = event->pos();
    const quint64 channelId = draggedChannel(event);
    // The conditions of the move are checked again with the map added, since the record below
    // takes its map ID from m_map.
    if (!channelId || !m_out.contains(p) || !m_map || !m_bEditMode) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The payload carries only an ID, so the channel is looked up again at the drop. If it is no
    // longer in the tree, the drop ends here with nothing stored.
    bvChannelData *channel = channelOf(channelId);
    if (!channel)
        return;
    // Until it is appended to m_records the record belongs to this function, which is why the
    // failed insert deletes it. After the append the editor owns it and the widget merely points
    // to it.
    auto *o = new BvEmapObject;
    o->ChannelID = channel->m_id;
    o->Type = BvEmapObject::HotSpot;
    o->EmapID = m_map->ID;
    // The record stores the point in frame coordinates, not view pixels, so it does not depend on
    // the current zoom and pan.
    const QPointF at = framePointOf(p);
    o->CoordinateX = at.x();
    o->CoordinateY = at.y();
    o->Name = channel->itemName();
    o->LinkMapID = 0;
    o->picType = channel->m_iconKind ? 1 : 0;
    if (!BvEmapObjectTable().addEmapObject(o)) {
        delete o;
        toast(1183);
        return;
    }
    // Marked only once the spot is stored, so a failed insert leaves the channel as it was.
    if (BvEMapsModel *model = BvEMapsModel::instance())
        model->addChannelInEmapPair(channel->m_id, m_map->ID);
    markChannel(channel, true);
    m_records.append(o);
    Widget_emap_Object *w = makeObjectWidget(o);
    m_pPreview->m_objects.append(w);
    w->show();
    select(w, true);
    // The widget's corner goes 20 pixels left of and above the drop point: a drop at (300, 200)
    // puts it at (280, 180), while the record keeps the drop point itself.
    w->move(p.x() - 20, p.y() - 20);
    w->raise();
    // The thumbnail is raised after the object, otherwise the newly raised spot could cover it.
    m_pPreview->raise();
    emit showEditEmapObjectButton(true, 0);
}

// Only asks for the maps a region may link to. The answer comes back as an event to this widget,
// and customEvent goes on from there with m_linkable. The old list is owned here, so it is freed
// before the new request.
void BvEditEmapWidget::addHotRegion()
{
    if (!m_map)
        return;
    qDeleteAll(m_linkable);
    m_linkable.clear();
    BvEmapTable().getLinkedEmaps(m_map->ID, &m_linkable, this);
}

void BvEditEmapWidget::customEvent(QEvent *event)
{
    // The type is tested first, because the cast to QDataBaseEvent is valid only for events of
    // that type.
    if (event->type() != QEvent::Type(DB_OPERT_EMAP) || static_cast<QDataBaseEvent *>(event)->m_operation != DB_OP_LOAD)
        return;
    if (m_linkable.isEmpty()) {
        toast(1190);
        return;
    }
    // The candidates as the catalogue holds them, so a region opens the model's record.
    QList<BvEmap *> maps;
    BvEMapsModel *model = BvEMapsModel::instance();
    for (BvEmap *m : qAsConst(m_linkable))
        if (BvEmap *known = model ? model->getEmapForID(m->ID) : nullptr)
            maps.append(known);
    // This can be empty although m_linkable is not, when the model is absent or knows none of the
    // loaded maps.
    if (maps.isEmpty()) {
        toast(1190);
        return;
    }
    auto *content = new Widget_emap_addHotRegion(m_map, maps);
    Dialog_Base dialog(content, LoadStringFromID(1191), nullptr, true, 0);
    dialog.activateWindow();
    // Here 1 is the accepting result; the property and delete dialogs of this class use other
    // values, so the checks are not interchangeable.
    if (dialog.exec() != 1)
        return;
    const QList<Widget_emap_addHotRegion::Choice> chosen = content->choices();
    // New regions lie on each other at the centre of the shown picture, not selected.
    const QPoint c(int(m_out.x() + m_out.width() * 0.5), int(m_out.y() + m_out.height() * 0.5));
    // One point serves every chosen region. With the output at (10, 20) and 800 by 600 in size,
    // the centre is (410, 320) and each widget goes to (390, 300).
    const QPointF at = framePointOf(c);
    for (const Widget_emap_addHotRegion::Choice &choice : chosen) {
        auto *o = new BvEmapObject;
        o->EmapID = m_map->ID;
        o->LinkMapID = choice.map->ID;
        o->Type = BvEmapObject::HotRegion;
        o->Name = choice.name;
        o->ColorName = choice.colour;
        o->CoordinateX = at.x();
        o->CoordinateY = at.y();
        o->ChannelID = 0;
        if (!BvEmapObjectTable().addEmapObject(o)) {
            delete o;
            toast(1192);
            // A region that cannot be stored is reported and skipped; the other choices are still
            // added.
            continue;
        }
        m_records.append(o);
        Widget_emap_Object *w = makeObjectWidget(o);
        m_pPreview->m_objects.append(w);
        w->move(c.x() - 20, c.y() - 20);
        w->show();
        w->raise();
        m_pPreview->raise();
        emit showEditEmapObjectButton(true, 1);
    }
}

void BvEditEmapWidget::ProcessEmapObjectPress()
{
    auto *w = qobject_cast<Widget_emap_Object *>(sender());
    if (!w || !m_pPreview->m_objects.contains(w))
        return;
    // Selected without the mark, because the pressed look is set below, after setEmapObjectOnly
    // and the raise.
    select(w, false);
    w->setEmapObjectOnly();
    w->raise();
    m_pPreview->raise();
    w->mousePress();
    const BvEmapObject *o = w->getEmapObject();
    emit showEditEmapObjectButton(m_bEditMode, o ? int(o->Type) : -1);
    // Sends 0 for anything but a hot spot, so the receiver can tell that no channel belongs to the
    // pressed object.
    emit pressEmaoObjectReq(o && o->Type == BvEmapObject::HotSpot ? o->ChannelID : 0);
}

void BvEditEmapWidget::onTreeChannelResp(quint64 chId)
{
    Widget_emap_Object *found = nullptr;
    for (Widget_emap_Object *w : qAsConst(m_pPreview->m_objects)) {
        const BvEmapObject *o = w->getEmapObject();
        if (o && o->Type == BvEmapObject::HotSpot && o->ChannelID == chId && m_map && o->EmapID == m_map->ID) {
            found = w;
            break;
        }
    }
    // When this map has no spot for the channel, found is still null and the previous selection is
    // cleared. With several spots of one channel, the first in the list is taken.
    select(found, true);
}

void BvEditEmapWidget::ProcessEmapObjectDBPress()
{
    auto *w = qobject_cast<Widget_emap_Object *>(sender());
    if (!w || !m_pPreview->m_objects.contains(w))
        return;
    // Must come before modifyEmapObject, which takes no argument and works on the selected widget.
    select(w, false);
    if (m_bEditMode) {
        modifyEmapObject();
        return;
    }
    const BvEmapObject *o = w->getEmapObject();
    if (!o)
        return;
    if (o->Type == BvEmapObject::HotSpot) {
        openLiveVideo(w);
    } else if (o->Type == BvEmapObject::HotRegion) {
        BvEMapsModel *model = BvEMapsModel::instance();
        // The pointer is null when the model is absent or does not know the linked map, so
        // receivers have to expect that.
        emit onDbClickRegion(model ? model->getEmapForID(o->LinkMapID) : nullptr);
    }
}

QList<Dialog_Base *> BvEditEmapWidget::liveDialogs() const
{
    QList<Dialog_Base *> out;
    for (const QPointer<Dialog_Base> &d : m_dialogs)
        if (d)
            out.append(d);
    return out;
}

void BvEditEmapWidget::openLiveVideo(Widget_emap_Object *w)
{
    const BvEmapObject *o = w ? w->getEmapObject() : nullptr;
    // A hot region has channel ID 0 and therefore finds no channel, so nothing opens for it.
    bvChannelData *channel = o ? channelOf(o->ChannelID) : nullptr;
    if (!channel)
        return;
    BvCurUserRight *right = BvSession::curUserRight();
    if (!right || !right->isPermissionChannelLiveview(channel)) {
        toast(183);
        return;
    }
    // A channel already shown by this editor has its window brought forward. This is done before
    // the limit is tested, so it still works with the full number of windows open.
    for (Dialog_Base *d : liveDialogs()) {
        auto *video = qobject_cast<BvPreviewVideoForEmap *>(d->getMainWidget());
        if (video && video->channel() && video->channel()->m_id == channel->m_id) {
            d->raise();
            d->activateWindow();
            return;
        }
    }
    // The count is shared by all editors, unlike m_dialogs, which holds this editor's own windows.
    // With six open anywhere, the seventh is refused.
    if (s_nDialogNums >= kMaxLiveDialogs) {
        EmapMessage::refuse(LoadStringFromID(10001).arg(kMaxLiveDialogs));
        return;
    }
    auto *content = new BvPreviewVideoForEmap(channel, nullptr, true, false);
    auto *dialog = new Dialog_Base(content, channel->itemName(), parentWidget(), false, 0);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (Dialog_TitleBar *bar = dialog->getDialogTitle())
        bar->setMoreBtnVisble(true);
    // Every way of closing the frame (its close button ends it without a close event) deletes it,
    // and the count follows the windows themselves.
    connect(dialog, &Dialog_Base::sendCloseReq, dialog, &QObject::deleteLater);
    // The windows belong to the map's frame and may outlive this editor (Back deletes the frame,
    // the editor first): the count is lowered whoever goes first.
    QPointer<BvEditEmapWidget> self(this);
    // No context object is given, since Qt would drop the connection with the editor and the count
    // would stay too high. Qt clears guarded pointers before it emits destroyed, so the closed
    // window's entry is already null and removing null entries takes it out.
    connect(dialog, &QObject::destroyed, [self]() {
        --s_nDialogNums;
        if (self)
            self->m_dialogs.removeAll(QPointer<Dialog_Base>());
    });
    m_dialogs.append(dialog);
    // Read before the increment, so the first window gets offset 0, the second 50 and the sixth
    // 250 pixels in both directions.
    const int n = s_nDialogNums;
    dialog->move(mapToGlobal(pos()) + QPoint(50 * n, 50 * n));
    dialog->activateWindow();
    dialog->show();
    ++s_nDialogNums;
}

void BvEditEmapWidget::modifyEmapObject()
{
    Widget_emap_Object *w = m_pPreview->m_selected;
    if (!w) {
        toast(1184);
        return;
    }
    BvEmapObject *o = w->getEmapObject();
    if (!o) {
        toast(1185);
        return;
    }
    // Kept from before the dialog, because cancelling puts the picture kind back from this value,
    // while the name and the colours are read from the record again.
    const quint8 picBefore = o->picType;
    auto *content = new Widget_emap_modify_object(o, this);
    // While the dialog is open its changes go straight to the selected widget as a preview; the
    // name and colours reach the record only after it is accepted.
    connect(content, &Widget_emap_modify_object::textColorChange, this, &BvEditEmapWidget::updateEmapObjectColor);
    connect(content, &Widget_emap_modify_object::backGroundColorChange, this,
            &BvEditEmapWidget::updateEmapObjectBackGroundColor);
    connect(content, &Widget_emap_modify_object::objectNameChange, this, &BvEditEmapWidget::updateEmapObjectName);
    connect(content, &Widget_emap_modify_object::picTypeChange, this, &BvEditEmapWidget::updateEmapObjectPic);
    const QString title = o->Type == BvEmapObject::HotSpot     ? LoadStringFromID(1186)
                          : o->Type == BvEmapObject::HotRegion ? LoadStringFromID(1187)
                                                               : QString();
    content->setParent(nullptr);
    Dialog_Base dialog(content, title, nullptr, true, 0);
    dialog.activateWindow();
    const int result = dialog.exec();
    // Tested before the record is touched, because removing a widget also deletes its record and o
    // would then dangle.
    if (!m_pPreview->m_objects.contains(w))
        return;  // the spot left the map while the dialog was open
    if (result == -1) {
        w->setpaintColor(QColor(o->ColorName));
        w->setEmapObjectName(o->Name);
        w->setbackgroundColor(QColor(o->Reserve4));
        w->setPicType(picBefore);
        return;
    }
    // Starts from the whole record, so fields that the dialog does not edit go to the table
    // unchanged.
    BvEmapObject copy(*o);
    copy.Name = content->getObjectName();
    copy.ColorName = content->getColorName();
    copy.Reserve4 = content->getBackGroundName();
    BvEmapObjectTable().modifyEmapObject(&copy, this);
    o->Name = copy.Name;
    o->ColorName = copy.ColorName;
    o->Reserve4 = copy.Reserve4;
    w->setEmapObjectName(o->Name);
    w->setpaintColor(QColor(o->ColorName));
    w->setbackgroundColor(QColor(o->Reserve4));
    w->updatehotSpotToolTips();
}

// Like the three slots after it, this reaches the widget through the selection, so the edited
// object has to stay selected while its dialog is open.
void BvEditEmapWidget::updateEmapObjectName(const QString &name)
{
    if (Widget_emap_Object *w = m_pPreview->m_selected)
        w->setEmapObjectName(name);
}

void BvEditEmapWidget::updateEmapObjectColor(const QString &colorName)
{
    if (Widget_emap_Object *w = m_pPreview->m_selected)
        w->setpaintColor(QColor(colorName));
}

void BvEditEmapWidget::updateEmapObjectBackGroundColor(const QString &colorName)
{
    if (Widget_emap_Object *w = m_pPreview->m_selected)
        w->setbackgroundColor(QColor(colorName));
}

void BvEditEmapWidget::updateEmapObjectPic(int picType)
{
    if (Widget_emap_Object *w = m_pPreview->m_selected)
        w->setPicType(picType);
}

// Takes the object out of the selection, the thumbnail's list and m_records before anything is
// freed, so no later walk over them meets it. The table and the channel's mark are not touched; a
// caller that wants those changed does it first, while the record can still be read.
void BvEditEmapWidget::removeObjectWidget(Widget_emap_Object *w)
{
    if (m_pPreview->m_selected == w)
        m_pPreview->m_selected = nullptr;
    m_pPreview->m_objects.removeAll(w);
    BvEmapObject *o = w->getEmapObject();
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
    m_records.removeAll(o);
    // The widget may still be handling its own event: the record goes after it.
    QTimer::singleShot(0, [o]() { delete o; });
}

void BvEditEmapWidget::deleteEmapObject()
{
    Widget_emap_Object *w = m_pPreview->m_selected;
    if (!w) {
        toast(1184);
        return;
    }
    const BvEmapObject *o = w->getEmapObject();
    const int question = !o ? 0 : o->Type == BvEmapObject::HotSpot ? 1188 : o->Type == BvEmapObject::HotRegion ? 1189 : 0;
    auto *box = new Widget_ConfirmBox(question ? LoadStringFromID(question) : QString());
    Dialog_Base dialog(box, LoadStringFromID(45), nullptr, true, 0);
    dialog.activateWindow();
    // Here 0 is the confirming result. The widget is looked for again because it may have been
    // removed while the question was open.
    if (dialog.exec() != 0 || !m_pPreview->m_objects.contains(w) || !o)
        return;
    // The table comes first: if it refuses, the object stays on the map and in the model.
    if (!BvEmapObjectTable().deleteEmapObject(o))
        return;
    if (o->Type == BvEmapObject::HotSpot) {
        BvEMapsModel *model = BvEMapsModel::instance();
        // The channel loses its mark only if the model reports true for the removed pair.
        if (model && model->removeChannelInEmapPair(o->ChannelID, o->EmapID))
            markChannel(channelOf(o->ChannelID), false);
    }
    removeObjectWidget(w);
    emit showEditEmapObjectButton(true, -1);
}

void BvEditEmapWidget::deleteEmapObject(int type, int ChID)
{
    if (m_pPreview->m_objects.isEmpty())
        return;
    // The ID passes through quint32 so that a negative int is not sign-extended to 64 bits: -2
    // becomes 4294967294.
    if (type == 0) {
        // Emitted while the channel is still in the tree.
        const quint64 id = quint64(quint32(ChID));
        for (Widget_emap_Object *w : m_pPreview->m_objects) {
            const BvEmapObject *o = w->getEmapObject();
            if (o && o->Type == BvEmapObject::HotSpot && o->ChannelID == id)
                removeObjectWidget(w);
        }
        return;
    }
    // Devices and channel lists leave the tree around this signal: look once they are gone.
    QTimer::singleShot(0, this, &BvEditEmapWidget::sweepRemovedChannels);
}

void BvEditEmapWidget::sweepRemovedChannels()
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    // A missing tree says nothing about which channels are gone, so no spot is judged without one.
    if (!tree)
        return;
    for (Widget_emap_Object *w : m_pPreview->m_objects) {
        const BvEmapObject *o = w->getEmapObject();
        if (o && o->Type == BvEmapObject::HotSpot && !tree->getChForID(o->ChannelID))
            removeObjectWidget(w);
    }
}

void BvEditEmapWidget::processArrivedAlarm(const alarm_modelitem *alarm)
{
    if (!alarm || !alarm->pChannel)
        return;
    processArrivedAlarmFor(alarm->pChannel->m_id, int(alarm->type), alarm->isStart != 0);
}

void BvEditEmapWidget::processArrivedAlarmFor(quint64 chID, int type, bool on)
{
    if (!m_map)
        return;
    // There is no early exit, so every spot of the channel on this map gets the same light change.
    for (Widget_emap_Object *w : qAsConst(m_pPreview->m_objects)) {
        const BvEmapObject *o = w->getEmapObject();
        if (o && o->Type == BvEmapObject::HotSpot && o->ChannelID == chID)
            w->setHotSpotWithLight(type, on);
    }
}

void BvEditEmapWidget::processClearAllAlarmReq()
{
    if (!m_map)
        return;
    for (Widget_emap_Object *w : qAsConst(m_pPreview->m_objects))
        w->clearAlarmLight();
}

void BvEditEmapWidget::clearAllAlarm()
{
    for (Widget_emap_Object *w : qAsConst(m_pPreview->m_objects))
        w->clearAlarmLight();
}
