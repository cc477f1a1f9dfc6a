#include "faceui/bvPicSelwidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "faceui/BvRepeatVisitorsFaceImage.h"
#include "faceui/FaceLibraryRules.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QListWidget>
#include <QPixmap>
#include <QStandardPaths>
#include <QToolButton>

namespace {
const char kAddMsgId[] = "RepeatDetail_AddExtraFaces_VMS";
const char kDelMsgId[] = "Repeat_DeleteExtraFaces_VMS";

QToolButton *arrow(QWidget *parent, const char *name, const char *picture)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    b->setMinimumWidth(36);
    b->setIconSize(QSize(32, 32));
    b->setIcon(QIcon(ResFun::GetPngResUrlByName(QLatin1String(picture), true, QString())));
    return b;
}

QByteArray addPicture()
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("emap/AddMap"), true, QString())).save(&buf, "PNG");
    return bytes;
}

// The first element of "Result"; a missing or empty array, or no number there, is success.
int replyResult(const QJsonObject &data)
{
    const QJsonArray r = data.value(QStringLiteral("Result")).toArray();
    return r.isEmpty() || !r.first().isDouble() ? 0 : r.first().toInt();
}
// Yes to the question of that text (removal and addition ask alike).
bool confirmed(int textId)
{
    if (bvPicSelwidget::seams().confirm)
        return bvPicSelwidget::seams().confirm(textId);
    Dialog_Base frame(new Widget_ConfirmBox(LoadStringFromID(textId)), LoadStringFromID(bvPicSelwidget::kTextTitle), nullptr);
    frame.activateWindow();
    return frame.exec() == Widget_ConfirmBox::Yes;
}
}  // namespace

bvPicSelwidget::Seams &bvPicSelwidget::seams()
{
    static Seams s;
    return s;
}

bvPicSelwidget::bvPicSelwidget(QWidget *parent) : QWidget(parent)
{
    resize(582, 130);
    auto *h = new QHBoxLayout(this);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    m_btnForward = arrow(this, "btn_forward", "faceID/left");
    m_picwidget = new QListWidget(this);
    m_picwidget->setObjectName(QStringLiteral("picwidget"));
    m_picwidget->setFrameShape(QFrame::NoFrame);
    m_picwidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_picwidget->setFlow(QListView::LeftToRight);
    m_picwidget->setWrapping(false);
    m_picwidget->setResizeMode(QListView::Adjust);
    m_btnBackward = arrow(this, "btn_backward", "faceID/right");
    h->addWidget(m_btnForward);
    h->addWidget(m_picwidget);
    h->addWidget(m_btnBackward);
    connect(m_btnForward, &QToolButton::clicked, this, &bvPicSelwidget::on_btn_forward_clicked);
    connect(m_btnBackward, &QToolButton::clicked, this, &bvPicSelwidget::on_btn_backward_clicked);
}

bvPicSelwidget::~bvPicSelwidget() { stopWaitForDialg(); }

void bvPicSelwidget::RepeatAddPicWidget(const QList<QJsonObject> &pics, int mode, DeviceIteminfo *device)
{
    if (m_device && m_device != device) {
        if (FaceOperateObj *old = FaceOperateObj::ofDevice(m_device))
            disconnect(old, nullptr, this, nullptr);
        m_addPending = m_delPending = false;
    }
    m_device = device;
    if (FaceOperateObj *client = device ? FaceOperateObj::ofDevice(device) : nullptr) {
        connect(client, &FaceOperateObj::Req_Failed, this, &bvPicSelwidget::On_Req_Failed_Slot, Qt::UniqueConnection);
        connect(client, &FaceOperateObj::RepeatVisitor_rsp, this, &bvPicSelwidget::RepeatVisitor_rspSlot,
                Qt::UniqueConnection);
    }
    setBtn(pics.isEmpty());
    DelAddPic(true);
    for (const QJsonObject &rec : pics) {
        auto *tile = new BvRepeatVisitorsFaceImage(
            QByteArray::fromBase64(rec.value(QStringLiteral("Image")).toString().toLatin1()), this);
        tile->ShowBtn(mode != ViewOnly);
        tile->id = rec.value(QStringLiteral("Id")).toInt();
        tile->clickable = false;
        connect(tile, &BvRepeatVisitorsFaceImage::DelPicReq, this, &bvPicSelwidget::OnDelPicReq);
        appendTile(tile, rec);
    }
    if (mode != ViewOnly)
        AdditionalPic(device);
}

void bvPicSelwidget::FaceConfigAddEtrFace(const QList<QJsonObject> &pics, DeviceIteminfo *device,
                                          const QJsonObject &person)
{
    m_PersonObj = person;
    RepeatAddPicWidget(pics, Edit, device);
}

void bvPicSelwidget::setBtn(bool disable)
{
    m_btnForward->setEnabled(!disable);
    m_btnBackward->setEnabled(!disable);
}

void bvPicSelwidget::appendTile(BvRepeatVisitorsFaceImage *tile, const QJsonObject &record)
{
    auto *item = new QListWidgetItem(m_picwidget);
    item->setSizeHint(QSize(160, 200));
    m_picwidget->setItemWidget(item, tile);
    m_extraTiles.insert(tile, record);
    m_extraItems.insert(tile, item);
}

void bvPicSelwidget::takeTile(BvRepeatVisitorsFaceImage *tile)
{
    delete m_extraItems.take(tile);
    m_extraTiles.remove(tile);
    // The tile may still be inside the press of its own delete button.
    tile->hide();
    tile->setParent(nullptr);
    tile->deleteLater();
}

void bvPicSelwidget::DelAddPic(bool all)
{
    const QList<BvRepeatVisitorsFaceImage *> tiles = m_extraTiles.keys();
    for (BvRepeatVisitorsFaceImage *t : tiles)
        if (all || t->id == -1)
            takeTile(t);
}

void bvPicSelwidget::AdditionalPic(DeviceIteminfo *device)
{
    m_device = device;
    auto *tile = new BvRepeatVisitorsFaceImage(addPicture(), this);
    tile->ShowBtn(false);
    tile->id = -1;
    tile->clickable = true;
    connect(tile, &BvRepeatVisitorsFaceImage::RepeatPicIsClick, this, &bvPicSelwidget::OnPicIsClickReq);
    appendTile(tile, QJsonObject());
}

QList<BvRepeatVisitorsFaceImage *> bvPicSelwidget::extraTiles() const
{
    QList<BvRepeatVisitorsFaceImage *> out;
    for (int row = 0; row < m_picwidget->count(); ++row)
        if (auto *t = qobject_cast<BvRepeatVisitorsFaceImage *>(m_picwidget->itemWidget(m_picwidget->item(row))))
            out << t;
    return out;
}

BvRepeatVisitorsFaceImage *bvPicSelwidget::addTile() const
{
    for (BvRepeatVisitorsFaceImage *t : m_extraTiles.keys())
        if (t->id == -1)
            return t;
    return nullptr;
}

void bvPicSelwidget::OnPicIsClickReq(int)
{
    // Snapped faces of the device are not offered here yet: the add tile picks local files.
    QList<QJsonObject> picked;
    selPicByLocal(picked);
    if (!picked.isEmpty())
        OnAddExtrPicJson(picked);
}

void bvPicSelwidget::selPicByLocal(QList<QJsonObject> &out)
{
    QStringList files;
    if (seams().pickFiles) {
        files = seams().pickFiles();
    } else {
        BvFileDialog chooser;
        chooser.fileMode = QFileDialog::ExistingFiles;
        chooser.nameFilter = QStringLiteral("*.jpg *.jpeg *.png ");
        chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        chooser.showDialog();
        files = chooser.selectedFiles;
    }
    if (files.isEmpty() || files.size() > kMaxLocalFiles) {
        toast(0, QStringLiteral("Not selected or selected too many pictures, please choose to add pictures within 30 pictures"),
              false);
        return;
    }
    for (const QString &path : files) {
        // Every picture is checked and sized as a head picture: nothing unreadable or unbounded goes out.
        const FaceLibraryRules::Picture pic = FaceLibraryRules::devicePictureFromFile(path);
        if (!pic.ok) {
            toast(pic.textId, false);
            continue;
        }
        out << QJsonObject{{"Id", -1},
                           {"FaceId", m_PersonObj.value(QStringLiteral("Id"))},
                           {"Image", QString::fromLatin1(pic.bytes.toBase64())}};
    }
}

void bvPicSelwidget::OnAddExtrPicJson(const QList<QJsonObject> &pics)
{
    if (pics.isEmpty())
        return;
    if (!confirmed(kTextAskAdd))
        return;
    for (BvRepeatVisitorsFaceImage *t : m_extraTiles.keys())
        t->clickable = false;
    m_AddPicList = pics;
    QJsonArray info;
    for (const QJsonObject &p : pics)
        info << p;
    m_addPending = true;
    send(QStringLiteral("AI_addExtraFaces"), QStringLiteral("/API/AI/ExtraFaces/Add"),
         QJsonObject{{"MsgId", kAddMsgId}, {"Count", pics.size()}, {"ExtFaceInfo", info}});
}

void bvPicSelwidget::OnDelPicReq(BvRepeatVisitorsFaceImage *pic)
{
    if (!m_extraTiles.contains(pic))
        return;
    m_DelPicObj = m_extraTiles.value(pic);
    if (!confirmed(kTextAskDelete))
        return;
    takeTile(pic);
    m_delPending = true;
    send(QStringLiteral("AI_deleteExtraFaces"), QStringLiteral("/API/AI/ExtraFaces/Remove"),
         QJsonObject{{"MsgId", kDelMsgId}, {"ExtFaceInfo", QJsonArray{m_DelPicObj}}});
    startWaitForDialg();
}

void bvPicSelwidget::send(const QString &type, const QString &path, const QJsonObject &data)
{
    if (m_device)
        FaceOperateObj::sendRequest(m_device, path, QJsonObject{{"msgType", type}, {"data", data}}, kRequestIndex);
}

void bvPicSelwidget::RepeatVisitor_rspSlot(const QJsonObject &obj)
{
    const QJsonObject data = obj.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (msgId == QLatin1String(kDelMsgId) && m_delPending) {
        m_delPending = false;
        if (replyResult(data) == 0) {
            toast(1428, true);
            emit DelPicFinish();  // the owner rebuilds, then ends the wait
        } else {
            toast(1427, false);
            stopWaitForDialg();
        }
    } else if (msgId == QLatin1String(kAddMsgId) && m_addPending) {
        m_addPending = false;
        if (replyResult(data) == 0) {
            toast(1429, true);
            emit AddPicFinish();
        } else {
            toast(1430, false);
            m_AddPicList.clear();
            stopWaitForDialg();
        }
    }
}

void bvPicSelwidget::On_Req_Failed_Slot()
{
    m_addPending = m_delPending = false;
    stopWaitForDialg();
}

void bvPicSelwidget::startWaitForDialg() { m_wait.open(); }

void bvPicSelwidget::stopWaitForDialg() { m_wait.close(); }

void bvPicSelwidget::on_btn_forward_clicked()
{
    const int row = m_picwidget->currentRow();
    if (row > 0)
        m_picwidget->setCurrentRow(row - 1);
}

void bvPicSelwidget::on_btn_backward_clicked()
{
    const int row = m_picwidget->currentRow();
    if (row < m_picwidget->count() - 1)
        m_picwidget->setCurrentRow(row + 1);
}

void bvPicSelwidget::toast(int textId, const QString &text, bool success)
{
    if (seams().toast)
        seams().toast(textId, text, success);
    else
        Msg().setMsg(text, success ? 1 : 0, false);
}

void bvPicSelwidget::toast(int textId, bool success) { toast(textId, LoadStringFromID(textId), success); }
