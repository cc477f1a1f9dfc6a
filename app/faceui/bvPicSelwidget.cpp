#include "faceui/bvPicSelwidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "faceui/AddOptionDialog.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/BvRepeatSelSnapedFacePicDialog.h"
#include "faceui/BvRepeatVisitorsFaceImage.h"
#include "face/FaceRecords.h"
#include "faceui/FaceLibraryRules.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QListWidget>
#include <QStandardPaths>
#include <QToolButton>

#include <algorithm>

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
    auto *tile = new BvRepeatVisitorsFaceImage(BvFaceImageWidget::addPlaceholderPicture(), this);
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
    QList<QJsonObject> picked;
    const int source = seams().chooseSource ? seams().chooseSource() : AddOptionDialog::choose();
    if (source == AddOptionDialog::DeviceCapture)
        selPicByDevCapture(picked);
    else if (source == AddOptionDialog::LocalFile)
        selPicByLocal(picked);
    if (!picked.isEmpty())
        OnAddExtrPicJson(picked);
    // The chooser and the question took the mouse release: the add tile would stay pressed and
    // ignore every later press.
    if (BvRepeatVisitorsFaceImage *t = addTile())
        t->releasePress();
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

QJsonObject bvPicSelwidget::captureRecord(const QJsonObject &chosen, const QJsonValue &personId)
{
    const QJsonValue own = chosen.value(QStringLiteral("bFaceImage"));
    const bool registered = !own.isUndefined() && !own.toBool();
    return QJsonObject{{"Id", -1},
                       {"FaceId", personId},
                       {"Image", chosen.value(registered ? QStringLiteral("Image1") : QStringLiteral("FaceImage"))}};
}

bool bvPicSelwidget::selPicByDevCapture(QList<QJsonObject> &out)
{
    if (!m_device)
        return false;
    FaceOperateObj::s_EngineType = 1;
    auto *chooser = new BvRepeatSelSnapedFacePicDialog(m_device, nullptr);
    chooser->m_nSelMode = 2;
    chooser->setPic(m_PersonObj);
    chooser->hideChk(true);
    int result = 0;
    if (seams().runCapture) {
        result = seams().runCapture(chooser);
    } else {
        Dialog_Base frame(chooser, LoadStringFromID(631), nullptr);
        frame.activateWindow();
        frame.raise();
        result = frame.exec();
        chooser->hide();
        chooser->setParent(nullptr);
    }
    QList<QJsonObject> chosen;
    chooser->getSelPic(chosen);
    delete chooser;
    FaceOperateObj::s_EngineType = 0;
    if (result != 1)
        return false;
    if (chosen.isEmpty()) {
        toast(1280, false);
        return false;
    }
    for (const QJsonObject &c : qAsConst(chosen))
        out << captureRecord(c, m_PersonObj.value(QStringLiteral("Id")));
    return true;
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
            releaseAddTile();
            stopWaitForDialg();
        }
    }
}

void bvPicSelwidget::On_Req_Failed_Slot()
{
    if (m_addPending)
        releaseAddTile();
    m_addPending = m_delPending = false;
    stopWaitForDialg();
}

void bvPicSelwidget::releaseAddTile()
{
    // The add tile was shut while the addition was out; after a failure the pictures can be picked again.
    if (BvRepeatVisitorsFaceImage *t = addTile())
        t->clickable = true;
}

void bvPicSelwidget::startWaitForDialg() { m_wait.open(); }

void bvPicSelwidget::stopWaitForDialg() { m_wait.close(); }

void bvPicSelwidget::on_btn_forward_clicked()
{
    const int row = m_picwidget->currentRow();
    if (row > 0) {
        m_picwidget->setCurrentRow(row - 1);
        SetSelPicEffect(qobject_cast<BvFaceImageWidget *>(m_picwidget->itemWidget(m_picwidget->item(row - 1))));
    }
}

void bvPicSelwidget::on_btn_backward_clicked()
{
    const int row = m_picwidget->currentRow();
    if (row < m_picwidget->count() - 1) {
        m_picwidget->setCurrentRow(row + 1);
        SetSelPicEffect(qobject_cast<BvFaceImageWidget *>(m_picwidget->itemWidget(m_picwidget->item(row + 1))));
    }
}

// ---- face picture tiles

namespace {

QByteArray pictureOf(const QJsonObject &rec, bool headPicture)
{
    QJsonValue v;
    if (headPicture) {
        v = rec.value(QStringLiteral("Image1"));
        if (v.isUndefined() || v.isNull())
            v = rec.value(QStringLiteral("FaceImage"));
    } else {
        const QJsonValue own = rec.value(QStringLiteral("bFaceImage"));
        v = rec.value(own.isBool() && own.toBool() ? QStringLiteral("FaceImage") : QStringLiteral("Image1"));
    }
    // Bounded before decoding; the tile's view checks the size the picture claims.
    return FaceRecords::pictureBytes(v.toString());
}

}  // namespace

void bvPicSelwidget::appendFaceTile(BvFaceImageWidget *tile, const QJsonObject &record)
{
    auto *item = new QListWidgetItem(m_picwidget);
    item->setSizeHint(QSize(160, 200));
    m_picwidget->setItemWidget(item, tile);
    m_faceTiles.insert(tile, record);
    m_faceItems.insert(tile, item);
    connect(tile, &BvFaceImageWidget::LeftbtnClicked, this, [this, tile] { SetSelPicEffect(tile); });
}

void bvPicSelwidget::takeFaceTile(BvFaceImageWidget *tile)
{
    QListWidgetItem *item = m_faceItems.take(tile);
    m_faceTiles.remove(tile);
    if (item) {
        m_picwidget->removeItemWidget(item);
        delete m_picwidget->takeItem(m_picwidget->row(item));
    }
}

bool bvPicSelwidget::showsRecord(const QJsonObject &rec) const
{
    for (auto it = m_faceTiles.constBegin(); it != m_faceTiles.constEnd(); ++it)
        if (it.value() == rec)
            return true;
    return false;
}

QList<BvFaceImageWidget *> bvPicSelwidget::faceTiles() const
{
    QList<BvFaceImageWidget *> out;
    for (int i = 0; i < m_picwidget->count(); ++i)
        if (auto *t = qobject_cast<BvFaceImageWidget *>(m_picwidget->itemWidget(m_picwidget->item(i))))
            out << t;
    return out;
}

void bvPicSelwidget::AddPicWidget(const QList<QJsonObject> &pics, bool replace)
{
    if (replace)
        for (BvFaceImageWidget *t : m_faceTiles.keys())
            takeFaceTile(t);
    for (const QJsonObject &rec : pics) {
        if (showsRecord(rec))
            continue;
        auto *tile = new BvFaceImageWidget(pictureOf(rec, false), 0, this, false);
        tile->setChkState(true);
        const int n = nextNumber(m_picwidget->count() + 1);
        tile->setTitleText(QString::number(n));
        tile->m_nNum = n;
        appendFaceTile(tile, rec);
        if (replace)
            connect(tile, &BvFaceImageWidget::sendChkStatus, this, &bvPicSelwidget::CurPicSel);
    }
}

BvFaceImageWidget *bvPicSelwidget::headTile(const QJsonObject &rec, int number)
{
    auto *tile = new BvFaceImageWidget(pictureOf(rec, true), FaceOperateObj::s_EngineType != 0 ? 2 : 1, this, false);
    connect(tile, &BvFaceImageWidget::picIsClick, this, &bvPicSelwidget::HeadPicClickReq);
    const QJsonValue name = rec.value(QStringLiteral("Name"));
    tile->setTitleText(QString::number(number) + (name.isUndefined() || name.isNull() ? QString() : name.toVariant().toString()));
    tile->m_nNum = number;
    tile->setChkState(true);
    tile->m_id = rec.value(QStringLiteral("Id")).toVariant();
    tile->setSimilarityText(QString());
    appendFaceTile(tile, rec);
    return tile;
}

void bvPicSelwidget::AddHeadPicByMore(const QList<QJsonObject> &pics)
{
    for (BvFaceImageWidget *t : m_faceTiles.keys())
        takeFaceTile(t);
    int i = 0;
    for (const QJsonObject &rec : pics)
        headTile(rec, ++i);
}

void bvPicSelwidget::AddHeadPicBySingle(const QList<QJsonObject> &pics)
{
    if (pics.isEmpty())
        return;
    const QJsonObject rec = pics.size() == 1 ? pics.first() : pics.at(1);
    if (showsRecord(rec))
        return;
    BvFaceImageWidget *tile = headTile(rec, nextNumber(m_faceTiles.size() + 1));
    connect(tile, &BvFaceImageWidget::sendChkStatus, this, &bvPicSelwidget::HeadPicSelReq);
}

void bvPicSelwidget::setChkStatus(const QVariant &id)
{
    for (BvFaceImageWidget *t : faceTiles())
        if (t->m_id == id) {
            t->setChkState(!t->isSel());
            emit HeadPicSelReq(0);
            return;
        }
}

void bvPicSelwidget::selPic(bool checked)
{
    for (BvFaceImageWidget *t : faceTiles())
        t->setChkState(checked);
}

void bvPicSelwidget::delPicById(const QJsonObject &rec)
{
    const QJsonValue id = rec.value(QStringLiteral("Id"));
    const bool byId = !id.isUndefined() && !id.isNull();
    for (BvFaceImageWidget *t : faceTiles()) {
        const QJsonObject mine = m_faceTiles.value(t);
        if (byId ? mine.value(QStringLiteral("Id")) == id
                 : mine.value(QStringLiteral("SnapId")) == rec.value(QStringLiteral("SnapId"))) {
            takeFaceTile(t);
            return;
        }
    }
}

void bvPicSelwidget::delSelPic(const QJsonObject &rec)
{
    for (BvFaceImageWidget *t : faceTiles())
        if (m_faceTiles.value(t) == rec) {
            takeFaceTile(t);
            return;
        }
}

void bvPicSelwidget::delSelPic()
{
    for (BvFaceImageWidget *t : faceTiles())
        if (t->isSel())
            takeFaceTile(t);
}

int bvPicSelwidget::nextNumber(int byCount) const
{
    // A count alone repeats a number still shown once a tile has gone, and the tiles' numbers
    // order what is read back: past every number in use, a new tile's number is its own.
    int n = byCount;
    for (BvFaceImageWidget *t : m_faceTiles.keys())
        n = qMax(n, t->m_nNum + 1);
    return n;
}

void bvPicSelwidget::getSelPic(QList<QJsonObject> &out) const
{
    // By number, and in the order shown where numbers meet: every checked tile gives its record.
    QList<BvFaceImageWidget *> checked;
    for (BvFaceImageWidget *t : faceTiles())
        if (t->isSel())
            checked << t;
    std::stable_sort(checked.begin(), checked.end(),
                     [](const BvFaceImageWidget *a, const BvFaceImageWidget *b) { return a->m_nNum < b->m_nNum; });
    out.clear();
    for (BvFaceImageWidget *t : qAsConst(checked))
        out << m_faceTiles.value(t);
}

void bvPicSelwidget::SetSelPicEffect(BvFaceImageWidget *tile)
{
    if (!tile || tile->isSelectRes())
        return;
    for (BvFaceImageWidget *t : faceTiles())
        t->setSelectRes(t == tile);
}

void bvPicSelwidget::toast(int textId, const QString &text, bool success)
{
    if (seams().toast)
        seams().toast(textId, text, success);
    else
        Msg().setMsg(text, success ? 1 : 0, false);
}

void bvPicSelwidget::toast(int textId, bool success) { toast(textId, LoadStringFromID(textId), success); }
