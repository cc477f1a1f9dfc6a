#include "faceui/BvRepeatSelSnapedFacePicDialog.h"

#include "faceui/SelChannelWidget.h"
#include "videowindow/PreviewDevList.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/bvPicSelwidget.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvSearchPicWidget.h"
#include "videowindow/PlaybackEnv.h"
#include "base/ResFun.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const kPickerSearchId = "RepeatDialog_SearchSnapedFaces_VMS";
const char *const kPickerFetchId = "RepeatDialog_GetSnapedFaces_VMS";
const char *const kPickerCompareId = "RepeatDialog_AddCompareFaces_VMS";

// An arrow of the day steps or the paging: the theme's picture strip of 16-pixel state cells.
SSToolButton *pickerArrow(QWidget *parent, const char *name, const char *picture)
{
    auto *b = new SSToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(16, 16);
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, 16, 6, 0);
    return b;
}

Qt::CheckState pickerStateOf(int checked, int all)
{
    if (all == 0 || checked == 0)
        return Qt::Unchecked;
    return checked == all ? Qt::Checked : Qt::PartiallyChecked;
}

}  // namespace

BvRepeatSelSnapedFacePicDialog::BvRepeatSelSnapedFacePicDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_device(device)
{
    setObjectName(QStringLiteral("BvRepeatSelSnapedFacePicDialog"));
    buildForm();
    setFixedSize(900, 790);
    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    connect(m_pWaitTimer, &QTimer::timeout, this, &BvRepeatSelSnapedFacePicDialog::stopWaitForDialg);

    connect(m_pBtnSearch, &QPushButton::clicked, this, &BvRepeatSelSnapedFacePicDialog::OnSearchBtnClick);
    connect(m_pWidSelPic, &BvSearchPicWidget::picClickReq, this, &BvRepeatSelSnapedFacePicDialog::OnPicClickReq);
    connect(m_pWidSelPic, &BvSearchPicWidget::picSelReq, this, &BvRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus);
    connect(m_pHeadPic, &bvPicSelwidget::HeadPicClickReq, this, &BvRepeatSelSnapedFacePicDialog::OnPicClickReq);
    connect(m_pHeadPic, &bvPicSelwidget::HeadPicSelReq, this, &BvRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus);
    connect(m_pBtnChannels, &QPushButton::clicked, this, [this] {
        m_pChannels->setGeometry(QRect(m_pBtnChannels->mapToGlobal(QPoint(0, m_pBtnChannels->height())),
                                       QSize(m_pBtnChannels->width(), 450)));
        m_pChannels->show();
    });
    connect(m_pBtnOk, &QPushButton::clicked, this, [this] {
        QList<QJsonObject> chosen;
        getSelPic(chosen);
        if (chosen.isEmpty())
            return;
        if (m_nSelMode == 1 && chosen.size() > 1) {
            PlaybackEnv::toast(1694);
            return;
        }
        emit doneRequest(1, nullptr);
    });
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
    connect(m_pBtnDelete, &QPushButton::clicked, this, &BvRepeatSelSnapedFacePicDialog::OnDeleteBtnClick);
    connect(m_pChkSelectAllHeadPic, &QCheckBox::clicked, this, [this](bool on) {
        m_pHeadPic->selPic(on);
        setSelAllChkBoxStatus(0);
    });
    connect(m_pChkSelectAll, &QCheckBox::clicked, m_pWidSelPic, &BvSearchPicWidget::setAllPicChkStates);
    for (QToolButton *b : {m_pBtnFirst, m_pBtnLast, m_pBtnPrev, m_pBtnNext})
        connect(b, &QToolButton::clicked, this, &BvRepeatSelSnapedFacePicDialog::OnPageBtnClick);
    connect(m_pBtnPrevDay, &QToolButton::clicked, this, &BvRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick);
    connect(m_pBtnNextDay, &QToolButton::clicked, this, &BvRepeatSelSnapedFacePicDialog::OnNextDayBtnClick);
    connect(m_pLineSimilarity, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty())
            m_pLineSimilarity->setText(QStringLiteral("0"));
    });
    if (FaceOperateObj *client = FaceOperateObj::ofDevice(device)) {
        connect(client, &FaceOperateObj::Req_Failed, this, &BvRepeatSelSnapedFacePicDialog::On_Req_Failed_Slot);
        connect(client, &FaceOperateObj::RepeatVisitor_rsp, this, &BvRepeatSelSnapedFacePicDialog::RepeatVisitor_rspSlot);
    }
}

BvRepeatSelSnapedFacePicDialog::~BvRepeatSelSnapedFacePicDialog()
{
    // A wait still open goes with the dialog.
    stopWaitForDialg();
}

void BvRepeatSelSnapedFacePicDialog::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    top->addWidget(label("m_pLabStartTime", LoadStringFromID(798)), 0, 0);
    m_pDateStart = new BvDateTimeEdit(this);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    m_pDateEnd = new BvDateTimeEdit(this);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    for (QDateTimeEdit *e : {m_pDateStart, m_pDateEnd}) {
        e->setMinimumSize(170, 35);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    top->addWidget(m_pDateStart, 0, 1);
    top->addWidget(label("m_pLabEndTime", LoadStringFromID(799)), 0, 2);
    top->addWidget(m_pDateEnd, 0, 3);
    m_pBtnPrevDay = pickerArrow(this, "m_pBtnPrevDay", "faceID/prev");
    top->addWidget(m_pBtnPrevDay, 0, 4);
    m_pComBoxDaySearch = new BvXPComboBox(this);
    m_pComBoxDaySearch->setObjectName(QStringLiteral("m_pComBoxDaySearch"));
    m_pComBoxDaySearch->setMinimumSize(120, 35);
    m_pComBoxDaySearch->addItem(QStringLiteral("1") + LoadStringFromID(999), 1);
    for (int d = 2; d <= 6; ++d)
        m_pComBoxDaySearch->addItem(QString::number(d) + LoadStringFromID(1000), d);
    m_pComBoxDaySearch->addItem(LoadStringFromID(1001), 7);
    m_pComBoxDaySearch->addItem(LoadStringFromID(1002), 30);
    top->addWidget(m_pComBoxDaySearch, 0, 5);
    m_pBtnNextDay = pickerArrow(this, "m_pBtnNextDay", "faceID/next");
    top->addWidget(m_pBtnNextDay, 0, 6);
    m_pBtnChannels = new QPushButton(LoadStringFromID(808), this);
    m_pBtnChannels->setObjectName(QStringLiteral("m_pBtnChannels"));
    m_pBtnChannels->setMinimumSize(110, 28);
    m_pBtnChannels->setAutoDefault(false);
    top->addWidget(m_pBtnChannels, 0, 7, 1, 2);
    m_pBtnSearch = new QPushButton(LoadStringFromID(486), this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(28);
    m_pBtnSearch->setMaximumWidth(100);
    m_pBtnSearch->setAutoDefault(false);
    top->addWidget(m_pBtnSearch, 0, 9);
    // The shared picture strip's head pictures: the same tiles as the other pickers.
    m_pHeadPic = new bvPicSelwidget(this);
    m_pHeadPic->setObjectName(QStringLiteral("m_pHeadPic"));
    m_pHeadPic->setMaximumHeight(245);
    top->addWidget(m_pHeadPic, 1, 0, 4, 7);
    m_pChkSelectAllHeadPic = new QCheckBox(LoadStringFromID(230), this);
    m_pChkSelectAllHeadPic->setObjectName(QStringLiteral("m_pChkSelectAllHeadPic"));
    m_pChkSelectAllHeadPic->setChecked(true);
    top->addWidget(m_pChkSelectAllHeadPic, 1, 7);
    m_pBtnDelete = new QPushButton(LoadStringFromID(54), this);
    m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDelete"));
    m_pBtnDelete->setMinimumHeight(28);
    top->addWidget(m_pBtnDelete, 2, 7);
    for (int r : {1, 2})
        top->addItem(new QSpacerItem(98, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), r, 8, 1, 2);
    auto *sim = new QHBoxLayout;
    sim->addWidget(label("m_pLabSimilarity", LoadStringFromID(796)));
    m_pLineSimilarity = new bvBaseLineEdit(this);
    m_pLineSimilarity->setText(QStringLiteral("70"));
    m_pLineSimilarity->setObjectName(QStringLiteral("m_pLineSimilarity"));
    m_pLineSimilarity->setMinimumHeight(35);
    m_pLineSimilarity->setMaximumWidth(100);
    m_pLineSimilarity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^100|([0-9]{2})$")), m_pLineSimilarity));
    sim->addWidget(m_pLineSimilarity);
    sim->addWidget(label("m_pLabPersent", QStringLiteral("%")));
    top->addLayout(sim, 3, 7, 1, 3);
    top->addItem(new QSpacerItem(168, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 7, 1, 3);
    outer->addLayout(top, 1);

    m_pWidSelPic = new BvSearchPicWidget(this);
    m_pWidSelPic->setObjectName(QStringLiteral("m_pWidSelPic"));
    outer->addWidget(m_pWidSelPic, 2);

    auto *row = new QHBoxLayout;
    m_pChkSelectAll = new QCheckBox(LoadStringFromID(230), this);
    m_pChkSelectAll->setObjectName(QStringLiteral("m_pChkSelectAll"));
    row->addWidget(m_pChkSelectAll);
    m_pBtnFirst = pickerArrow(this, "m_pBtnFirst", "faceID/first");
    m_pBtnPrev = pickerArrow(this, "m_pBtnPrev", "faceID/prev");
    m_pLinePage = new bvBaseLineEdit(this);
    m_pLinePage->setObjectName(QStringLiteral("m_pLinePage"));
    m_pLinePage->setText(QStringLiteral("1"));
    m_pLinePage->setMinimumHeight(35);
    m_pLinePage->setFixedWidth(100);
    m_pLinePage->setValidator(new QIntValidator(1, 666666666, m_pLinePage));
    m_pLabPage = label("m_pLabPage", QStringLiteral("/1"));
    m_pLabPage->setMinimumHeight(25);
    m_pBtnNext = pickerArrow(this, "m_pBtnNext", "faceID/next");
    m_pBtnLast = pickerArrow(this, "m_pBtnLast", "faceID/last");
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pLinePage, m_pLabPage, m_pBtnNext,
                                                       m_pBtnLast})
        row->addWidget(w);
    row->addStretch();
    m_pBtnOk = new QPushButton(LoadStringFromID(754), this);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnCancel = new QPushButton(LoadStringFromID(755), this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    for (QPushButton *b : {m_pBtnOk, m_pBtnCancel}) {
        b->setMinimumSize(100, 28);
        row->addWidget(b);
    }
    outer->addLayout(row, 0);

    // The channel popup: the device's channels by their tree names, all checked, under an all box.
    m_pChannels = new SelChannelWidget(this);
    m_pChannels->initChsList(m_device, false);
    m_pChannels->hide();
}

void BvRepeatSelSnapedFacePicDialog::setTimeRange(const QDateTime &start, const QDateTime &end)
{
    m_pDateStart->setDateTime(start);
    m_pDateEnd->setDateTime(end);
}

QDateTime BvRepeatSelSnapedFacePicDialog::startTime() const { return m_pDateStart->dateTime(); }

QDateTime BvRepeatSelSnapedFacePicDialog::endTime() const { return m_pDateEnd->dateTime(); }

void BvRepeatSelSnapedFacePicDialog::showHeadPics(const QList<QJsonObject> &heads)
{
    // Single mode adds the one picture to what is shown; otherwise the strip holds exactly these,
    // all checked.
    if (m_nSelMode == 1) {
        if (!heads.isEmpty())
            m_pHeadPic->AddHeadPicBySingle(heads);
    } else {
        m_pHeadPic->AddHeadPicByMore(heads);
    }
    setSelAllChkBoxStatus(0);
}

void BvRepeatSelSnapedFacePicDialog::setPic(const QJsonObject &picture)
{
    m_personPic = picture;
    // One head picture in either mode; several only come from compare answers.
    m_headPics = {picture};
    showHeadPics(m_headPics);
}

void BvRepeatSelSnapedFacePicDialog::getSelPic(QList<QJsonObject> &out) const { m_pWidSelPic->getSelPic(out); }

void BvRepeatSelSnapedFacePicDialog::hideChk(bool visible) { m_pChkSelectAll->setVisible(visible); }

QList<QJsonObject> BvRepeatSelSnapedFacePicDialog::checkedHeadPics() const
{
    QList<QJsonObject> out;
    m_pHeadPic->getSelPic(out);
    return out;
}

bool BvRepeatSelSnapedFacePicDialog::send(const QString &path, const char *msgType, const char *msgId,
                                          const QJsonObject &fields)
{
    if (!m_device || !FaceOperateObj::ofDevice(m_device))
        return false;
    QJsonObject data = fields;
    data.insert(QStringLiteral("MsgId"), QLatin1String(msgId));
    return FaceOperateObj::sendRequest(m_device, path, QJsonObject{{"msgType", QLatin1String(msgType)}, {"data", data}},
                                       kRequestIndex);
}

void BvRepeatSelSnapedFacePicDialog::OnSearchBtnClick()
{
    m_nReceived = 0;
    m_nRemaining = 0;
    m_results.clear();
    m_compares.clear();
    QList<QJsonObject> checked;
    m_pWidSelPic->getSelPic(checked);
    m_pWidSelPic->AddPicWidget({});
    m_nResultCount = 0;
    m_pLabPage->setText(QStringLiteral("/0"));
    m_pLinePage->setText(QStringLiteral("1"));
    if (checked.isEmpty())
        ToSearchSnapedFace(checkedHeadPics());
    else
        ToAddCompareFaces(checked);
}

void BvRepeatSelSnapedFacePicDialog::ToSearchSnapedFace(const QList<QJsonObject> &compare)
{
    FaceOperateObj::s_SearchType = 1;
    FaceOperateObj::s_EngineType = 0;
    QList<int> checked;
    m_pChannels->getChkChannels(checked);
    QJsonArray chn;
    for (int c : qAsConst(checked))
        chn.append(c);
    if (chn.isEmpty()) {
        PlaybackEnv::toast(626);
        return;
    }
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QJsonObject f{{"StartTime", m_pDateStart->dateTime().toString(format)},
                  {"EndTime", m_pDateEnd->dateTime().toString(format)},
                  {"Chn", chn},
                  {"Similarity", m_pLineSimilarity->text().toInt()},
                  {"Engine", 0},
                  {"count", 0}};
    if (!compare.isEmpty()) {
        QJsonArray faces;
        for (const QJsonObject &c : compare)
            faces.append(QJsonObject{{"Id", c.value(QLatin1String("Id"))}});
        f.insert(QStringLiteral("FaceInfo"), faces);
        f.insert(QStringLiteral("count"), faces.size());
    }
    QJsonObject data = f;
    data.insert(QStringLiteral("MsgId"), QLatin1String(kPickerSearchId));
    qDebug() << "req obj:" << QJsonObject{{"msgType", "AI_searchSnapedFaces"}, {"data", data}};
    send(QStringLiteral("/API/AI/SnapedFaces/Search"), "AI_searchSnapedFaces", kPickerSearchId, f);
    startWaitForDialg(nullptr);
}

void BvRepeatSelSnapedFacePicDialog::ToAddCompareFaces(const QList<QJsonObject> &faces)
{
    QJsonArray info;
    for (const QJsonObject &f : faces)
        info.append(QJsonObject{{"Image1", f.value(QLatin1String("FaceImage"))}});
    send(QStringLiteral("/API/AI/CompareFaces/Add"), "AI_addCompareFaces", kPickerCompareId,
         {{"WithImage", 1}, {"WithFeature", 0}, {"FaceInfo", info}});
    startWaitForDialg(nullptr);
}

void BvRepeatSelSnapedFacePicDialog::GetSnapsInfoByPage()
{
    const int chunk = qMin(m_nRemaining, kFetchBatch);
    m_nRemaining -= chunk;
    send(QStringLiteral("/API/AI/SnapedFaces/GetByIndex"), "AI_getSnapedFaces", kPickerFetchId,
         {{"Engine", 0},
          {"StartIndex", m_nReceived},
          {"Count", chunk},
          {"SimpleInfo", 0},
          {"WithFaceImage", 1},
          {"WithBodyImage", 0},
          {"WithBackgroud", 0},
          {"WithFeature", 0}});
}

void BvRepeatSelSnapedFacePicDialog::RepeatVisitor_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString id = data.value(QLatin1String("MsgId")).toString();
    const bool mine = id == QLatin1String(kPickerSearchId) || id == QLatin1String(kPickerFetchId) || id == QLatin1String(kPickerCompareId);
    if (!mine)
        return;
    stopWaitForDialg();
    if (id == QLatin1String(kPickerSearchId)) {
        // A count beyond what the dialog can hold is no result.
        m_nRemaining = qMax(0, FaceRecords::readCount(data));
        qDebug() << "total count:" << m_nRemaining;
        if (m_nRemaining == 0) {
            PlaybackEnv::toast(1278);
            return;
        }
        m_nReceived = 0;
        GetSnapsInfoByPage();
    } else if (id == QLatin1String(kPickerFetchId)) {
        const QList<QJsonObject> faces = FaceRecords::readRecords(data, QStringLiteral("SnapedFaceInfo"));
        if (faces.isEmpty()) {
            PlaybackEnv::toast(1278);
            return;
        }
        // The next fetch starts after the faces that came, not after the answer's "Count".
        m_nReceived += faces.size();
        m_results << faces;
        if (m_nRemaining > 0) {
            GetSnapsInfoByPage();
            return;
        }
        m_nResultCount = m_results.size();
        m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount()));
        m_pLinePage->setText(QStringLiteral("1"));
        ShowByPage();
    } else {
        m_compares << FaceRecords::readRecords(data, QStringLiteral("FaceInfo"));
        QList<QJsonObject> heads = checkedHeadPics();
        heads << m_compares;
        if (m_nSelMode != 1 || !heads.isEmpty()) {
            m_headPics = heads;
            showHeadPics(m_headPics);
        }
        ToSearchSnapedFace(heads);
    }
}

int BvRepeatSelSnapedFacePicDialog::pageCount() const { return (m_nResultCount + kPageSize - 1) / kPageSize; }

void BvRepeatSelSnapedFacePicDialog::ShowByPage()
{
    const int p = m_pLinePage->text().toInt();
    if (p < 1)
        return;
    const int from = (p - 1) * kPageSize;
    m_pWidSelPic->AddPicWidget(from < m_results.size() ? m_results.mid(from, qMin(kPageSize, m_nResultCount - from))
                                                       : QList<QJsonObject>());
}

void BvRepeatSelSnapedFacePicDialog::OnPageBtnClick()
{
    const QObject *b = sender();
    const int p = m_pLinePage->text().toInt();
    const int pages = m_pLabPage->text().remove(QLatin1Char('/')).toInt();
    if (b == m_pBtnFirst) {
        m_pLinePage->setText(QStringLiteral("1"));
    } else if (b == m_pBtnLast) {
        m_pLinePage->setText(QString::number(pages > 0 ? pages : 1));
    } else if (b == m_pBtnPrev) {
        if (p <= 1)
            return;
        m_pLinePage->setText(QString::number(p - 1));
    } else if (b == m_pBtnNext) {
        if (p >= pages)
            return;
        m_pLinePage->setText(QString::number(p + 1));
    }
    ShowByPage();
}

void BvRepeatSelSnapedFacePicDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int p = m_pLinePage->text().toInt();
        const int pages = m_pLabPage->text().remove(QLatin1Char('/')).toInt();
        if (p <= 0 || p > pages) {
            PlaybackEnv::toast(195);
            event->accept();
            return;
        }
        ShowByPage();
    }
    event->ignore();
}

void BvRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick()
{
    const int d = m_pComBoxDaySearch->currentData().toInt();
    const QDateTime start = m_pDateStart->dateTime().addDays(-d);
    m_pDateStart->setDateTime(start);
    m_pDateEnd->setDateTime(start.addDays(d).addSecs(-1));
    OnSearchBtnClick();
}

void BvRepeatSelSnapedFacePicDialog::OnNextDayBtnClick()
{
    const int d = m_pComBoxDaySearch->currentData().toInt();
    const QDateTime end = m_pDateEnd->dateTime().addDays(d);
    m_pDateEnd->setDateTime(end);
    m_pDateStart->setDateTime(end.addDays(-d).addSecs(1));
    OnSearchBtnClick();
}

void BvRepeatSelSnapedFacePicDialog::OnPicClickReq(QVariant id)
{
    for (const QJsonObject &r : qAsConst(m_results))
        if (r.value(QLatin1String("UUId")).toVariant() == id) {
            if (m_nSelMode == 1) {
                m_pWidSelPic->setAllPicChkStates(false);
                m_pWidSelPic->setOnePicChkStates(r);
            } else {
                m_pWidSelPic->setChkStatus(id);
            }
            return;
        }
    for (BvFaceImageWidget *tile : m_pHeadPic->faceTiles())
        if (tile->m_id == id) {
            tile->setChkState(!tile->isSel());
            setSelAllChkBoxStatus(0);
            return;
        }
}

void BvRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus(int)
{
    int checked = 0;
    const QList<BvFaceImageWidget *> tiles = m_pWidSelPic->faceTiles();
    for (BvFaceImageWidget *t : tiles)
        checked += t->isSel() ? 1 : 0;
    m_pChkSelectAll->setCheckState(pickerStateOf(checked, tiles.size()));
    int heads = 0;
    for (BvFaceImageWidget *t : m_pHeadPic->faceTiles())
        heads += t->isSel() ? 1 : 0;
    m_pChkSelectAllHeadPic->setCheckState(pickerStateOf(heads, m_pHeadPic->faceTiles().size()));
}

void BvRepeatSelSnapedFacePicDialog::OnDeleteBtnClick()
{
    const QList<QJsonObject> checked = checkedHeadPics();
    QList<QJsonObject> kept;
    for (const QJsonObject &h : qAsConst(m_headPics))
        if (!checked.contains(h))
            kept << h;
    m_headPics = kept;
    m_pHeadPic->delSelPic();
    setSelAllChkBoxStatus(0);
}

void BvRepeatSelSnapedFacePicDialog::startWaitForDialg(QWidget *parent)
{
    if (m_pWaitDlg)
        return;
    m_pWaitTimer->start(kWaitMs);
    // The waiting indicator without a close button, modal to the whole application while the
    // device searches; it is shown, not run in a nested loop, and the answer, a failure report
    // or the 15 s guard ends it.
    auto *wait = new WaitingDialog(parent, 1);
    wait->setWindowModality(Qt::ApplicationModal);
    wait->Start();
    wait->show();
    m_pWaitDlg = wait;
}

void BvRepeatSelSnapedFacePicDialog::stopWaitForDialg()
{
    if (!m_pWaitDlg)
        return;
    m_pWaitTimer->stop();
    WaitingDialog::end(m_pWaitDlg);
    m_pWaitDlg = nullptr;
}

void BvRepeatSelSnapedFacePicDialog::On_Req_Failed_Slot() { stopWaitForDialg(); }

PreviewDevList *BvRepeatSelSnapedFacePicDialog::channelList() const
{
    return m_pChannels->list();
}
