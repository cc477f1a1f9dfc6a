#include "faceui/SelDevFacePicDialog.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "faceui/SelChannelWidget.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvSearchPicWidget.h"
#include "faceui/bvPicSelwidget.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The request index of the picker's answers: they go to the device's own client.
constexpr int kPickerIndex = 102;
const char *const kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// A button drawn by its theme picture (four states side by side).
SSToolButton *pictureButton(const char *picture, QWidget *parent)
{
    auto *b = new SSToolButton(parent);
    // The theme holds these pictures as PNG.
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, 16, 6, 0);
    return b;
}

QScrollArea *scrolled(QWidget *w, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setWidget(w);
    return area;
}
}  // namespace

SelDevFacePicDialog::SelDevFacePicDialog(DeviceIteminfo *dev, QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("SelDevFacePicDialog"));
    resize(1130, 760);
    setMinimumSize(1024, 728);
    Init();
    CreateConnect();
    InitGrpList(dev);
}

SelDevFacePicDialog::~SelDevFacePicDialog()
{
    WaitingDialog::end(m_pWaitDlg);
    if (m_pProxyModel)
        m_pProxyModel->setSourceModel(nullptr);
    if (m_model)
        m_model->delFaceDevModel();
}

void SelDevFacePicDialog::Init()
{
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    column->addLayout(top, 2);

    auto *tree = new BvTreeView(this);
    m_faceTree = tree;
    m_faceTree->setObjectName(QStringLiteral("faceTree"));
    m_faceTree->setHeaderHidden(true);
    top->addWidget(m_faceTree, 1);
    m_model = bvTreeServices::treeModel();
    if (m_model) {
        m_pProxyModel = new bvTreeModelProxy(true, this);
        m_pProxyModel->setRexType(bvTreeKind::REXTYPE_FACEPIC);
        m_model->initFaceDevModel();
        m_pProxyModel->setSourceModel(m_model);
        m_pProxyModel->update();
        m_faceTree->setModel(m_pProxyModel);
        tree->setProxyModel(m_pProxyModel);
        auto *delegate = new BvItemDelegate;
        delegate->setParent(this);
        m_faceTree->setItemDelegate(delegate);
        m_faceTree->header()->setStretchLastSection(true);
        // Only the face branch: the device tree beside it stays hidden here.
        for (int r = 0; r < m_pProxyModel->rowCount(); ++r) {
            bvItemData *n = bvTreeModel::objectPointFromIndex(m_pProxyModel->mapToSource(m_pProxyModel->index(r, 0)));
            m_faceTree->setRowHidden(r, QModelIndex(), !n || n->m_treeItemType != bvTreeKind::FaceDevice);
        }
    }

    auto *right = new QVBoxLayout;
    top->addLayout(right, 3);
    m_pRightStack = new QStackedWidget(this);
    m_pRightStack->setMinimumHeight(40);
    auto *grpPage = new QWidget(m_pRightStack);
    auto *grpRow = new QHBoxLayout(grpPage);
    grpRow->addWidget(new QLabel(LoadStringFromID(486), grpPage));
    m_pEditName = new bvBaseLineEdit(grpPage);
    m_pEditName->setFixedHeight(35);
    m_pEditName->setMaximumWidth(200);
    grpRow->addWidget(m_pEditName);
    grpRow->addStretch();
    m_pRightStack->addWidget(grpPage);

    auto *capPage = new QWidget(m_pRightStack);
    auto *capRow = new QHBoxLayout(capPage);
    m_pDateStart = new BvDateTimeEdit(capPage);
    m_pDateEnd = new BvDateTimeEdit(capPage);
    capRow->addWidget(new QLabel(LoadStringFromID(798), capPage));
    capRow->addWidget(m_pDateStart);
    capRow->addWidget(new QLabel(LoadStringFromID(799), capPage));
    capRow->addWidget(m_pDateEnd);
    for (QDateTimeEdit *e : {m_pDateStart, m_pDateEnd}) {
        e->setMinimumWidth(180);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_pBtnSearch = new QPushButton(LoadStringFromID(764), capPage);
    m_pBtnSearch->setEnabled(false);
    capRow->addWidget(m_pBtnSearch);
    m_pBtnPrevDay = pictureButton("faceID/prev", capPage);
    m_pComDay = new BvXPComboBox(capPage);
    m_pComDay->setMinimumSize(100, 35);
    m_pComDay->addItem(QStringLiteral("1 ") + LoadStringFromID(999), 1);
    for (int d = 2; d <= 6; ++d)
        m_pComDay->addItem(QStringLiteral("%1 ").arg(d) + LoadStringFromID(1000), d);
    m_pComDay->addItem(LoadStringFromID(1001), 7);
    m_pComDay->addItem(LoadStringFromID(1002), 30);
    m_pBtnNextDay = pictureButton("faceID/next", capPage);
    m_pBtnChannels = new QPushButton(LoadStringFromID(921), capPage);
    m_pBtnChannels->setMinimumSize(110, 28);
    capRow->addWidget(m_pBtnPrevDay);
    capRow->addWidget(m_pComDay);
    capRow->addWidget(m_pBtnNextDay);
    capRow->addWidget(m_pBtnChannels);
    capRow->addStretch();
    m_pRightStack->addWidget(capPage);
    right->addWidget(m_pRightStack);

    m_pSelChannel = new SelChannelWidget(this);
    m_pSelChannel->hide();

    m_pSearchPic = new BvSearchPicWidget(this);
    right->addWidget(scrolled(m_pSearchPic, this), 1);

    auto *pageFrame = new QFrame(this);
    pageFrame->setObjectName(QStringLiteral("m_pPageBtnFrame"));
    pageFrame->setMinimumHeight(35);
    auto *pageBar = new QHBoxLayout(pageFrame);
    pageBar->setContentsMargins(0, 0, 0, 0);
    m_pChkAllEx = new QCheckBox(LoadStringFromID(914), this);
    pageBar->addWidget(m_pChkAllEx);
    pageBar->addStretch();
    const char *pictures[] = {"faceID/first", "faceID/prev", "faceID/next", "faceID/last"};
    QToolButton **buttons[] = {&m_pBtnFirst, &m_pBtnPrev, &m_pBtnNext, &m_pBtnLast};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = pictureButton(pictures[i], this);
        (*buttons[i])->setMaximumSize(16, 16);
        if (i == 2) {
            m_pEditPage = new QLineEdit(QStringLiteral("1"), this);
            m_pEditPage->setMaximumWidth(70);
            m_pEditPage->setValidator(new QIntValidator(1, 666666666, m_pEditPage));
            m_pLabPage = new QLabel(QStringLiteral("/999999"), this);
            pageBar->addWidget(m_pEditPage);
            pageBar->addWidget(m_pLabPage);
        }
        pageBar->addWidget(*buttons[i]);
    }
    right->addWidget(pageFrame);

    auto *bottomFrame = new QFrame(this);
    bottomFrame->setObjectName(QStringLiteral("m_pFrameBottom"));
    auto *bottom = new QHBoxLayout(bottomFrame);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(new QLabel(LoadStringFromID(1858), this));
    m_pChkSelAll = new QCheckBox(LoadStringFromID(795), this);
    m_pChkSelAll->setChecked(true);
    bottom->addWidget(m_pChkSelAll);
    bottom->addStretch();
    m_pBtnCancel = new QPushButton(LoadStringFromID(54), this);
    m_pBtnOK = new QPushButton(LoadStringFromID(224), this);
    for (QPushButton *b : {m_pBtnCancel, m_pBtnOK}) {
        b->setMinimumSize(100, 28);
        bottom->addWidget(b);
    }
    for (QPushButton *b : {m_pBtnSearch, m_pBtnChannels, m_pBtnCancel, m_pBtnOK})
        b->setFocusPolicy(Qt::NoFocus);
    column->addWidget(bottomFrame);
    m_facePicWidget = new bvPicSelwidget(this);
    column->addWidget(scrolled(m_facePicWidget, this), 1);

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
}

void SelDevFacePicDialog::CreateConnect()
{
    connect(m_pBtnSearch, &QPushButton::clicked, this, &SelDevFacePicDialog::OnSearchSnappedFaces);
    for (QToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPageBtnClick);
    connect(m_pBtnPrevDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPrevDayBtnClick);
    connect(m_pBtnNextDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnNextDayBtnClick);
    connect(m_pBtnChannels, &QPushButton::clicked, this, [this] {
        const QPoint at = m_pBtnChannels->mapToGlobal(QPoint(0, m_pBtnChannels->height()));
        // As wide as its button, tall enough for a long channel list.
        m_pSelChannel->setGeometry(QRect(at, QSize(m_pBtnChannels->width(), 450)));
        m_pSelChannel->show();
    });
    connect(m_faceTree, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        m_pBtnSearch->setEnabled(true);
        const QModelIndex source = m_pProxyModel ? m_pProxyModel->mapToSource(index) : index;
        bvItemData *node = bvTreeModel::objectPointFromIndex(source);
        if (node && node->m_treeItemType == bvTreeKind::FaceEntry)
            doTreeItemClicked(static_cast<bvChannelData *>(node));
    });
    connect(m_pEditName, &QLineEdit::textChanged, m_pSearchPic, &BvSearchPicWidget::compareName);
    connect(m_pSearchPic, &BvSearchPicWidget::selPicObj, this, &SelDevFacePicDialog::selPicObjSlot);
    connect(m_pSearchPic, &BvSearchPicWidget::picSelReq, this, [this](int) {
        const int state = m_pSearchPic->selState();
        m_pChkAllEx->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
    });
    connect(m_pSearchPic, &BvSearchPicWidget::addPicFinish, this, &SelDevFacePicDialog::stopWaitForDialg);
    connect(m_pChkAllEx, &QCheckBox::clicked, m_pSearchPic, &BvSearchPicWidget::setAllPicChkStates);
    connect(m_pChkSelAll, &QCheckBox::clicked, m_facePicWidget, &bvPicSelwidget::selPic);
    // Cancel takes the checked pictures out of the strip; the dialog stays open.
    connect(m_pBtnCancel, &QPushButton::clicked, m_facePicWidget, qOverload<>(&bvPicSelwidget::delSelPic));
    connect(m_pBtnOK, &QPushButton::clicked, this, [this] {
        QList<QJsonObject> checked;
        m_facePicWidget->getSelPic(checked);
        if (!checked.isEmpty())
            emit doneRequest(1, nullptr);
    });
    connect(m_pWaitTimer, &QTimer::timeout, this, &SelDevFacePicDialog::stopWaitForDialg);
}

void SelDevFacePicDialog::InitGrpList(DeviceIteminfo *dev)
{
    if (!m_model || !dev)
        return;
    // The face branch hangs below the tree's root: walk down to the start device's node.
    QList<QModelIndex> todo{QModelIndex()};
    while (!todo.isEmpty()) {
        const QModelIndex parent = todo.takeFirst();
        for (int row = 0; row < m_pProxyModel->rowCount(parent); ++row) {
            const QModelIndex index = m_pProxyModel->index(row, 0, parent);
            bvItemData *node = bvTreeModel::objectPointFromIndex(m_pProxyModel->mapToSource(index));
            if (!node)
                continue;
            if (node->m_treeItemType != bvTreeKind::FaceDevice) {
                todo << index;
                continue;
            }
            if (node->m_id != quint64(dev->ID))
                continue;
            for (QModelIndex up = index; up.isValid(); up = up.parent())
                m_faceTree->expand(up);
            for (int c = 0; c < m_pProxyModel->rowCount(index); ++c) {
                bvItemData *entry = bvTreeModel::objectPointFromIndex(m_pProxyModel->mapToSource(m_pProxyModel->index(c, 0, index)));
                if (entry && entry->m_treeItemType == bvTreeKind::FaceEntry
                    && entry->m_itemName == QLatin1String("Snapped faces")) {
                    doTreeItemClicked(static_cast<bvChannelData *>(entry));
                    return;
                }
            }
            return;
        }
    }
}

void SelDevFacePicDialog::doTreeItemClicked(bvChannelData *entry)
{
    if (!entry)
        return;
    m_haveItem = true;
    m_itemSnapped = entry->m_bSnappedFaces;
    m_itemDeviceId = entry->m_deviceID;
    m_itemGroupId = qint64(entry->m_chNo);
    DeviceIteminfo *dev = entry->getDevice();
    if (!dev)
        return;
    if (m_curClient)
        disconnect(m_curClient, nullptr, this, nullptr);
    m_pCurDev = dev;
    m_curClient = FaceOperateObj::ofDevice(dev);
    // Another entry of the same device keeps the channels the user ticked.
    if (m_channelsOf != dev) {
        m_channelsOf = dev;
        m_pSelChannel->initChsList(dev, false);
    }
    if (m_curClient) {
        connect(m_curClient, &FaceOperateObj::SelDevPicDialog_Req, this, &SelDevFacePicDialog::On_SelDevPicDialog_Req_Slot);
        connect(m_curClient, &FaceOperateObj::Req_Failed, this, &SelDevFacePicDialog::On_Req_Failed_Slot);
    }
    if (m_itemSnapped) {
        m_pRightStack->setCurrentIndex(1);
        OnSearchSnappedFaces();
    } else {
        m_pRightStack->setCurrentIndex(0);
        OnSearchGrpFaces(m_itemGroupId);
    }
}

bool SelDevFacePicDialog::send(const char *type, const char *msgId, const char *path, QJsonObject members)
{
    members.insert(QStringLiteral("MsgId"), QLatin1String(msgId));
    const QJsonObject request{{"msgType", QLatin1String(type)}, {"data", members}};
    if (m_pCurDev && FaceOperateObj::sendRequest(m_pCurDev, QLatin1String(path), request, kPickerIndex))
        return true;
    toast(FaceOperateObj::kFailureText);
    stopWaitForDialg();
    return false;
}

void SelDevFacePicDialog::toast(int textId)
{
    if (FaceOperateObj::toastHook())
        FaceOperateObj::toastHook()(textId);
}

void SelDevFacePicDialog::OnSearchSnappedFaces()
{
    FaceOperateObj::s_SearchType = 0;
    QList<int> rows;
    m_pSelChannel->getChkChannels(rows);
    QJsonArray chn;
    for (int r : qAsConst(rows))
        chn.append(r);
    if (chn.isEmpty()) {
        toast(626);
        return;
    }
    // A period that ends before it starts finds nothing: say why instead of asking.
    if (m_pDateStart->dateTime() > m_pDateEnd->dateTime()) {
        toast(1349);
        return;
    }
    if (send("AI_searchSnapedFaces", "SelDevPicDialog_searchSnapedFaces_VMS", "/API/AI/SnapedFaces/Search",
             {{"StartTime", m_pDateStart->dateTime().toString(QLatin1String(kTimeFormat))},
              {"EndTime", m_pDateEnd->dateTime().toString(QLatin1String(kTimeFormat))},
              {"Chn", chn},
              {"Similarity", -1},
              {"WithRecord", 1},
              {"Engine", 1},
              {"count", 0}}))
        startWaitForDialg();
}

void SelDevFacePicDialog::OnSearchGrpFaces(qint64 grpId)
{
    if (send("AI_searchAddedFaces", "SelDevPicDialog_searchAddedFaces_VMS", "/API/AI/AddedFaces/Search",
             {{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", double(grpId)}}}}}))
        startWaitForDialg();
}

void SelDevFacePicDialog::On_SelDevPicDialog_Req_Slot(QJsonObject reply)
{
    // Only the current device's answers: a device left behind may still answer.
    if (sender() != m_curClient)
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString id = data.value(QLatin1String("MsgId")).toString();
    if (id == QLatin1String("SelDevPicDialog_searchSnapedFaces_VMS"))
        parseObj_SearchSnapedFaces(data);
    else if (id == QLatin1String("SelDevPicDialog_getSnapedFaces_VMS"))
        parseObj_GetSnapedFaces(data);
    else if (id == QLatin1String("SelDevPicDialog_getSnapedFacesById_VMS"))
        parseObj_GetSnapedFacesById(data);
    else if (id == QLatin1String("SelDevPicDialog_searchAddedFaces_VMS"))
        parseObj_SearchAddedFaces(data);
    else if (id == QLatin1String("SelDevPicDialog_GetAddedFaces_VMS"))
        parseObj_GetAddedFaces(data);
    else if (id == QLatin1String("SelDevPicDialog_GetAddedFacesById_VMS"))
        parseObj_GetAddedFacesById(data);
}

void SelDevFacePicDialog::parseObj_SearchSnapedFaces(const QJsonObject &data)
{
    const int count = FaceRecords::readCount(data);
    if (count < 0) {  // no count a list could be asked for
        toast(FaceOperateObj::kFailureText);
        stopWaitForDialg();
        return;
    }
    updatePageCountRsp(count);
    const int engine = FaceOperateObj::s_EngineType;
    send("AI_getSnapedFaces", "SelDevPicDialog_getSnapedFaces_VMS", "/API/AI/SnapedFaces/GetByIndex",
         {{"Engine", engine},
          {"MatchedFaces", FaceOperateObj::s_SearchType},
          {"StartIndex", 0},
          {"Count", count},
          {"SimpleInfo", 1},
          {"WithFaceImage", 0},
          {"WithBodyImage", 0},
          {"WithBackgroud", engine == 0 ? 1 : 0},
          {"WithFeature", 0}});
}

void SelDevFacePicDialog::parseObj_GetSnapedFaces(const QJsonObject &data)
{
    bool ok = true;
    const QJsonArray list = FaceRecords::readList(data, QStringLiteral("SnapedFaceInfo"), &ok);
    if (!ok) {
        toast(FaceOperateObj::kFailureText);
        stopWaitForDialg();
        return;
    }
    m_listSnapUUIds.clear();
    for (const QJsonValue &v : list)
        m_listSnapUUIds << v.toObject().value(QLatin1String("UUId")).toVariant();
    getPicForPageChange(0);
}

void SelDevFacePicDialog::parseObj_GetSnapedFacesById(const QJsonObject &data)
{
    for (const QJsonObject &r : FaceRecords::readRecords(data, QStringLiteral("SnapedFaceInfo"), nullptr, kPageSize)) {
        if (m_listSnapUUIds.contains(r.value(QLatin1String("UUId")).toVariant()) && !m_listSnapPagePics.contains(r))
            m_listSnapPagePics << r;
    }
    m_pSearchPic->AddPicWidget(m_listSnapPagePics);
}

void SelDevFacePicDialog::parseObj_SearchAddedFaces(const QJsonObject &data)
{
    const int count = FaceRecords::readCount(data);
    if (count < 0) {
        toast(FaceOperateObj::kFailureText);
        stopWaitForDialg();
        return;
    }
    updatePageCountRsp(count);
    send("AI_getAddedFaces", "SelDevPicDialog_GetAddedFaces_VMS", "/API/AI/AddedFaces/GetByIndex",
         {{"StartIndex", 0}, {"Count", count}, {"SimpleInfo", 1}});
}

void SelDevFacePicDialog::parseObj_GetAddedFaces(const QJsonObject &data)
{
    m_listGrpFaceIds.clear();
    const int count = FaceRecords::readCount(data);
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    // A count beyond the entries reads the missing ones as id 0, but never past the bound.
    for (int i = 0; i < qMax(0, count); ++i)
        m_listGrpFaceIds << faces.at(i).toObject().value(QLatin1String("Id")).toVariant().toLongLong();
    getPicForPageChange(0);
}

void SelDevFacePicDialog::parseObj_GetAddedFacesById(const QJsonObject &data)
{
    const int count = FaceRecords::readCount(data, kPageSize);
    const QJsonArray faces = data.value(QLatin1String("FaceInfo")).toArray();
    for (int i = 0; i < qMax(0, count); ++i)
        m_listGrpPagePics << faces.at(i).toObject();
    m_pSearchPic->AddGrpFacePic(m_listGrpPagePics, m_facePicWidget->facePictures());
}

void SelDevFacePicDialog::updatePageCountRsp(int total)
{
    m_nPageCount = total / kPageSize + (total % kPageSize ? 1 : 0);
    m_pLabPage->setText(QStringLiteral("/%1").arg(m_nPageCount));
    m_nCurPage = 0;
    m_pEditPage->setText(QStringLiteral("1"));
}

bool SelDevFacePicDialog::getPicForPageChange(int start)
{
    if (!m_haveItem || !m_pCurDev || quint64(m_pCurDev->ID) != m_itemDeviceId)
        return false;
    if (m_itemSnapped) {
        m_listSnapPagePics.clear();
        QJsonArray ids;
        for (const QVariant &v : m_listSnapUUIds.mid(qMax(0, start), kPageSize))
            ids.append(QJsonValue::fromVariant(v));
        const int engine = FaceOperateObj::s_EngineType;
        send("AI_getSnapedFacesById", "SelDevPicDialog_getSnapedFacesById_VMS", "/API/AI/SnapedFaces/GetById",
             {{"Engine", engine},
              {"UUIds", ids},
              {"WithFaceImage", 1},
              {"WithBodyImage", 0},
              {"WithBackgroud", engine == 0 ? 1 : 0},
              {"WithFeature", 1}});
    } else {
        m_listGrpPagePics.clear();
        QJsonArray ids;
        for (qint64 id : m_listGrpFaceIds.mid(qMax(0, start), kPageSize))
            ids.append(double(id));
        send("AI_getAddedFacesById", "SelDevPicDialog_GetAddedFacesById_VMS", "/API/AI/AddedFaces/GetById",
             {{"FacesId", ids}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 1}});
    }
    return true;
}

void SelDevFacePicDialog::askPageAndWait(int start)
{
    if (getPicForPageChange(start))
        startWaitForDialg();
    else
        toast(1303);
}

void SelDevFacePicDialog::OnPageBtnClick()
{
    if (m_nPageCount <= 0)
        return;
    QObject *b = sender();
    if (b == m_pBtnFirst) {
        m_nCurPage = 0;
    } else if (b == m_pBtnLast) {
        m_nCurPage = m_nPageCount - 1;
    } else if (b == m_pBtnPrev) {
        if (m_nCurPage == 0)
            return;
        --m_nCurPage;
    } else if (b == m_pBtnNext) {
        if (m_nCurPage >= m_nPageCount - 1)
            return;
        ++m_nCurPage;
    }
    m_pEditPage->setText(QString::number(m_nCurPage + 1));
    askPageAndWait(m_nCurPage * kPageSize);
}

void SelDevFacePicDialog::goToPageInEdit()
{
    const int n = m_pEditPage->text().toInt();
    if (n <= 0) {
        toast(195);
        return;
    }
    m_nCurPage = n - 1;
    askPageAndWait(int(qMin<qint64>(qint64(n - 1) * kPageSize, INT_MAX)));
}

void SelDevFacePicDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        goToPageInEdit();
    event->ignore();
}

void SelDevFacePicDialog::stepPeriod(int direction)
{
    const int days = m_pComDay->currentData().toInt();
    const QDateTime start = m_pDateStart->dateTime();
    const QDateTime end = m_pDateEnd->dateTime();
    if (direction < 0) {
        m_pDateStart->setDateTime(start.addDays(-days));
        m_pDateEnd->setDateTime(start.addSecs(-1));
    } else {
        m_pDateStart->setDateTime(end.addSecs(1));
        m_pDateEnd->setDateTime(end.addDays(days));
    }
    OnSearchSnappedFaces();
}

void SelDevFacePicDialog::selPicObjSlot(int state, const QJsonObject &obj)
{
    if (state != 0) {
        m_facePicWidget->AddPicWidget({obj}, false);
        return;
    }
    // A record with neither "Id" nor "SnapId" would match the first such picture of the strip,
    // not its own: it is found by the whole record, which the strip keeps as it was given.
    const auto has = [&obj](const char *key) {
        const QJsonValue v = obj.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    if (has("Id") || has("SnapId"))
        m_facePicWidget->delPicById(obj);
    else
        m_facePicWidget->delSelPic(obj);
}

void SelDevFacePicDialog::getSelPic(QList<QJsonObject> &list, bool &flag) const
{
    Q_UNUSED(flag)
    QList<QJsonObject> checked;
    m_facePicWidget->getSelPic(checked);
    list << checked;
}

void SelDevFacePicDialog::startWaitForDialg()
{
    if (m_pWaitDlg)
        return;
    m_pWaitTimer->start(kWaitMs);
    // Modeless: the GUI thread goes on handling the answers that end the wait.
    m_pWaitDlg = WaitingDialog::showModeless(nullptr);
}

void SelDevFacePicDialog::stopWaitForDialg()
{
    if (!m_pWaitDlg)
        return;
    WaitingDialog::end(m_pWaitDlg);
    m_pWaitDlg = nullptr;
    m_pWaitTimer->stop();
}

void SelDevFacePicDialog::On_Req_Failed_Slot() { stopWaitForDialg(); }

QToolButton *SelDevFacePicDialog::pageButton(int which) const
{
    const QToolButton *const all[] = {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast};
    return const_cast<QToolButton *>(all[qBound(0, which, 3)]);
}

int SelDevFacePicDialog::currentStackPage() const { return m_pRightStack->currentIndex(); }

QList<QJsonObject> SelDevFacePicDialog::pick(DeviceIteminfo *dev)
{
    QList<QJsonObject> out;
    auto *content = new SelDevFacePicDialog(dev, nullptr);
    Dialog_Base frame(content, LoadStringFromID(631), nullptr);
    frame.activateWindow();
    frame.raise();
    if (frame.exec() == 1) {
        bool flag = false;
        content->getSelPic(out, flag);
    }
    return out;
}
