#include "attendancepage/SelAttendancePicDialog.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "faceui/BvSearchPicWidget.h"
#include "faceui/bvPicSelwidget.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const char kIdsMsg[] = "AttendanceDialog_GetAddedFacesId_VMS";
const char kFacesMsg[] = "AttendanceDialog_GetAddedFacesById_VMS";

SSToolButton *pageButton(const char *name, const char *picture, QWidget *parent)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMaximumSize(16, 16);
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, 16, 6, 0);
    return b;
}

}  // namespace

SelAttendancePicDialog::SelAttendancePicDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent), m_device(device)
{
    setObjectName(QStringLiteral("SelAttendancePicDialog"));
    resize(1130, 760);
    setMinimumSize(1024, 728);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *upper = new QHBoxLayout;
    upper->setSpacing(10);
    upper->setContentsMargins(10, 0, 0, 6);
    m_pListGrp = new QListWidget(this);
    m_pListGrp->setObjectName(QStringLiteral("m_pListGrp"));
    upper->addWidget(m_pListGrp, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    nameRow->setContentsMargins(20, 0, 0, 0);
    auto *labName = new QLabel(LoadStringFromID(486), this);
    labName->setObjectName(QStringLiteral("m_pLabName"));
    labName->setMinimumWidth(80);
    m_pEditName = new bvBaseLineEdit(this);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setFixedHeight(35);
    m_pEditName->setMaximumWidth(200);
    nameRow->addWidget(labName);
    nameRow->addWidget(m_pEditName);
    nameRow->addStretch();
    right->addLayout(nameRow);
    auto *gridArea = new QScrollArea(this);
    gridArea->setWidgetResizable(true);
    m_pSearchPic = new BvSearchPicWidget(gridArea);
    m_pSearchPic->setObjectName(QStringLiteral("m_pSearchPic"));
    gridArea->setWidget(m_pSearchPic);
    right->addWidget(gridArea, 1);
    auto *pageFrame = new QFrame(this);
    pageFrame->setObjectName(QStringLiteral("m_pPageBtnFrame"));
    pageFrame->setFrameShape(QFrame::StyledPanel);
    pageFrame->setMinimumHeight(35);
    auto *pageRow = new QHBoxLayout(pageFrame);
    pageRow->setContentsMargins(15, 0, 0, 0);
    m_pChkAll = new QCheckBox(LoadStringFromID(795), pageFrame);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    m_pChkAll->hide();  // until the first page of persons has arrived
    m_pBtnFirst = pageButton("m_pBtnFirst", "faceID/first", pageFrame);
    m_pBtnPrev = pageButton("m_pBtnPrev", "faceID/prev", pageFrame);
    m_pEditPage = new bvBaseLineEdit(pageFrame);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setFixedHeight(35);
    m_pEditPage->setMaximumWidth(70);
    m_pEditPage->setValidator(new QIntValidator(1, 666666666, m_pEditPage));
    m_pLabPage = new QLabel(QStringLiteral("/999999"), pageFrame);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pLabPage->setMinimumHeight(25);
    m_pBtnNext = pageButton("m_pBtnNext", "faceID/next", pageFrame);
    m_pBtnLast = pageButton("m_pBtnLast", "faceID/last", pageFrame);
    pageRow->addWidget(m_pChkAll);
    pageRow->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pEditPage, m_pLabPage, m_pBtnNext, m_pBtnLast})
        pageRow->addWidget(w);
    right->addWidget(pageFrame);
    upper->addLayout(right, 3);
    outer->addLayout(upper, 2);

    auto *lower = new QVBoxLayout;
    lower->setSpacing(0);
    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    bottom->setFrameShape(QFrame::StyledPanel);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(10, 10, 10, 10);
    auto *labSel = new QLabel(LoadStringFromID(1360), bottom);
    labSel->setObjectName(QStringLiteral("m_pLabSelPic"));
    m_pChkSelAll = new QCheckBox(LoadStringFromID(795), bottom);
    m_pChkSelAll->setObjectName(QStringLiteral("m_pChkSelAll"));
    m_pBtnCancel = new QPushButton(LoadStringFromID(54), bottom);
    m_pBtnOK = new QPushButton(LoadStringFromID(224), bottom);
    for (QPushButton *b : {m_pBtnCancel, m_pBtnOK}) {
        b->setMinimumSize(100, 28);
        b->setFocusPolicy(Qt::NoFocus);
        b->setObjectName(QStringLiteral("tablebtn"));  // the shared table-button look
    }
    bottomRow->addWidget(labSel);
    bottomRow->addStretch();
    bottomRow->addWidget(m_pChkSelAll);
    bottomRow->addWidget(m_pBtnCancel);
    bottomRow->addWidget(m_pBtnOK);
    lower->addWidget(bottom);
    auto *stripArea = new QScrollArea(this);
    stripArea->setWidgetResizable(true);
    m_facePicWidget = new bvPicSelwidget(stripArea);
    m_facePicWidget->setObjectName(QStringLiteral("facePicWidget"));
    stripArea->setWidget(m_facePicWidget);
    lower->addWidget(stripArea, 1);
    outer->addLayout(lower, 1);

    m_waitTimer.setInterval(kWaitMs);
    connect(m_pListGrp, &QListWidget::currentRowChanged, this, &SelAttendancePicDialog::OnSearchBtnClick);
    for (SSToolButton *b : {m_pBtnFirst, m_pBtnLast, m_pBtnPrev, m_pBtnNext})
        connect(b, &QToolButton::clicked, this, &SelAttendancePicDialog::OnPageBtnClick);
    connect(m_pEditName, &QLineEdit::textChanged, this, &SelAttendancePicDialog::OnNameEditTextChange);
    connect(m_pChkAll, &QCheckBox::clicked, m_pSearchPic, &BvSearchPicWidget::setAllPicChkStates);
    connect(m_pChkSelAll, &QCheckBox::clicked, m_facePicWidget, &bvPicSelwidget::selPic);
    connect(m_pSearchPic, &BvSearchPicWidget::addPicFinish, this, &SelAttendancePicDialog::stopWaitForDialg);
    connect(m_pSearchPic, &BvSearchPicWidget::selPicObj, this, &SelAttendancePicDialog::selPicObjSlot);
    connect(m_facePicWidget, &bvPicSelwidget::CurPicSel, this, &SelAttendancePicDialog::JudgeChkSelAllState);
    connect(m_pBtnOK, &QPushButton::clicked, this, [this] {
        QList<QJsonObject> checked;
        m_facePicWidget->getSelPic(checked);
        if (!checked.isEmpty())
            emit doneRequest(1, nullptr);
    });
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] {
        QList<QJsonObject> checked;
        m_facePicWidget->getSelPic(checked);
        if (checked.isEmpty())
            return;
        m_facePicWidget->delSelPic();
        m_pChkSelAll->setCheckState(Qt::Unchecked);
    });
    connect(&m_waitTimer, &QTimer::timeout, this, &SelAttendancePicDialog::stopWaitForDialg);
    if (FaceOperateObj *client = device ? FaceOperateObj::ofDevice(device) : nullptr) {
        connect(client, &FaceOperateObj::Req_Failed, this, &SelAttendancePicDialog::On_Req_Failed_Slot);
        connect(client, &FaceOperateObj::Attendance_Req, this, &SelAttendancePicDialog::Attendance_rspSlot);
    }
    InitGrpList();
}

SelAttendancePicDialog::~SelAttendancePicDialog()
{
    m_waitTimer.stop();
    if (m_wait)
        m_wait->dismiss();
}

void SelAttendancePicDialog::InitGrpList()
{
    {
        const QSignalBlocker block(m_pListGrp);
        if (m_device) {
            for (auto it = m_device->m_faceGroupMap.constBegin(); it != m_device->m_faceGroupMap.constEnd(); ++it) {
                const QJsonObject &g = it.value();
                const QString name = g.value(QLatin1String("Name")).toString();
                if (g.value(QLatin1String("Policy")).toInt() == 2 || it.key() == 4 || name == QLatin1String("Stranger"))
                    continue;
                auto *row = new QListWidgetItem(name, m_pListGrp);
                row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                row->setSizeHint(QSize(0, 30));
                m_groupOfRow.insert(row, it.key());
            }
        }
    }
    if (m_pListGrp->count() > 0)
        m_pListGrp->setCurrentRow(0);  // the row change asks for the first group
}

void SelAttendancePicDialog::OnSearchBtnClick()
{
    QListWidgetItem *row = m_pListGrp->currentItem();
    if (!row)
        return;
    const qint64 id = m_groupOfRow.value(row, -1);
    if (id != -1)
        OnSearchGrpFaces(id);
}

void SelAttendancePicDialog::OnSearchGrpFaces(qint64 groupId)
{
    send(QStringLiteral("AI_getAddedFacesId"), QStringLiteral("/API/AI/AddedFaces/GetId"),
         QJsonObject{{"MsgId", kIdsMsg}, {"GrpId", QJsonArray{double(groupId)}}});
}

void SelAttendancePicDialog::send(const QString &type, const QString &path, const QJsonObject &data)
{
    FaceOperateObj::s_EngineType = 1;
    if (m_device && FaceOperateObj::ofDevice(m_device))
        FaceOperateObj::sendRequest(m_device, path, QJsonObject{{"msgType", type}, {"data", data}}, kRequestIndex);
    // Without a face client nothing went out; the wait still ends by its timer.
    startWaitForDialg(nullptr);
}

void SelAttendancePicDialog::startWaitForDialg(QWidget *parent)
{
    if (m_wait)
        return;  // the first request's 15 s go on
    m_waitTimer.start();
    auto *w = new WaitingDialog(parent, 1);
    m_wait = w;
    w->Start();
    w->exec();
}

void SelAttendancePicDialog::stopWaitForDialg()
{
    if (!m_wait) {
        m_waitTimer.stop();
        return;
    }
    WaitingDialog *w = m_wait;
    m_wait = nullptr;
    w->Stop();
    w->dismiss();
    m_waitTimer.stop();
}

void SelAttendancePicDialog::On_Req_Failed_Slot() { stopWaitForDialg(); }

void SelAttendancePicDialog::Attendance_rspSlot(QJsonObject reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString id = data.value(QLatin1String("MsgId")).toString();
    if (id == QLatin1String(kIdsMsg)) {
        const QJsonArray ids = data.value(QLatin1String("FaceIds")).toArray();
        if (ids.isEmpty()) {
            // A group without persons: the grid and the pages keep what they showed.
            Msg() << LoadStringFromID(1312);
            stopWaitForDialg();
            return;
        }
        m_faceIds = ids;
        m_pLabPage->setText(QStringLiteral("/%1").arg((ids.size() + kPageSize - 1) / kPageSize));
        m_pEditPage->setText(QStringLiteral("1"));
        getPicReq();
    } else if (id == QLatin1String(kFacesMsg)) {
        // A page asks for 20 persons: a longer answer is not made into more tiles.
        QList<QJsonObject> persons;
        for (const QJsonValue &v : data.value(QLatin1String("FaceInfo")).toArray()) {
            if (persons.size() == kPageSize)
                break;
            persons << v.toObject();
        }
        m_pSearchPic->AddPicPersonSerach(persons, m_selectedIds, false);  // ends the wait through addPicFinish
        m_pChkAll->show();
        OnNameEditTextChange(m_pEditName->text());
        JudgeChkAllState();
    }
}

void SelAttendancePicDialog::getPicReq()
{
    const int p = m_pEditPage->text().toInt();
    QJsonArray ids;
    for (int i = qMax(0, (p - 1) * kPageSize); i < qMin(p * kPageSize, m_faceIds.size()); ++i)
        ids.append(double(m_faceIds.at(i).toVariant().toLongLong()));
    send(QStringLiteral("AI_getAddedFacesById"), QStringLiteral("/API/AI/AddedFaces/GetById"),
         QJsonObject{{"MsgId", kFacesMsg}, {"FacesId", ids}, {"SimpleInfo", 0}, {"WithImage", 1},
                     {"WithFeature", 0}, {"NeedMD5", 0}});
}

int SelAttendancePicDialog::pageCount() const { return m_pLabPage->text().remove(QLatin1Char('/')).toInt(); }

void SelAttendancePicDialog::OnPageBtnClick()
{
    QObject *from = sender();
    const int p = m_pEditPage->text().toInt();
    if (from == m_pBtnFirst) {
        m_pEditPage->setText(QStringLiteral("1"));
    } else if (from == m_pBtnLast) {
        m_pEditPage->setText(QString::number(pageCount()));
    } else if (from == m_pBtnPrev) {
        if (p == 1)
            return;
        m_pEditPage->setText(QString::number(p - 1));
    } else if (from == m_pBtnNext) {
        if (p == pageCount())
            return;
        m_pEditPage->setText(QString::number(p + 1));
    } else {
        return;
    }
    getPicReq();
}

void SelAttendancePicDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int p = m_pEditPage->text().toInt();
        if (p <= 0 || p > pageCount()) {
            Msg() << LoadStringFromID(195);
            event->accept();
            return;
        }
        getPicReq();
    }
    event->ignore();  // passed on to the parent
}

void SelAttendancePicDialog::OnNameEditTextChange(const QString &text)
{
    m_pSearchPic->compareName(text);
}

void SelAttendancePicDialog::selPicObjSlot(int state, QJsonObject person)
{
    const qint64 id = person.value(QLatin1String("Id")).toVariant().toLongLong();
    if (state != 0) {
        // A person already selected elsewhere (another group, an earlier page) is not added twice.
        if (!m_selectedIds.contains(id)) {
            m_selected.append(person);
            m_selectedIds.append(id);
        }
        m_facePicWidget->AddPicWidget(m_selected, true);
    } else {
        for (int i = 0; i < m_selected.size(); ++i)
            if (m_selected.at(i).value(QLatin1String("Id")).toVariant().toLongLong() == id) {
                m_selected.removeAt(i);
                break;
            }
        m_selectedIds.removeAll(id);
        m_facePicWidget->delPicById(person);
    }
    JudgeChkAllState();
    JudgeChkSelAllState();
}

void SelAttendancePicDialog::JudgeChkAllState()
{
    const QSignalBlocker block(m_pChkAll);
    const int state = m_pSearchPic->selState();
    m_pChkAll->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

void SelAttendancePicDialog::JudgeChkSelAllState()
{
    const QSignalBlocker block(m_pChkSelAll);
    QList<QJsonObject> checked;
    m_facePicWidget->getSelPic(checked);
    m_pChkSelAll->setCheckState(checked.isEmpty()                     ? Qt::Unchecked
                                : checked.size() == m_selected.size() ? Qt::Checked
                                                                      : Qt::PartiallyChecked);
}

void SelAttendancePicDialog::getSelPic(QList<QJsonObject> &out) const
{
    out.clear();
    m_facePicWidget->getSelPic(out);
}
