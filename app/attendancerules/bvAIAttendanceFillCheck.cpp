#include "attendancerules/bvAIAttendanceFillCheck.h"

#include "attendance/AttendanceServices.h"
#include "attendance/BvPersonManagementModel.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendance/bvPersonelFillCheckTable.h"
#include "attendancerules/AttendancePageKit.h"
#include "attendancerules/AttendanceTableParts.h"
#include "attendancerules/BvRecordCalculationDelegate.h"
#include "attendancerules/bvTransformWidget.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimeEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The texts are wall clock: written and read as UTC so that no local zone (and no
// daylight-saving gap) moves them.
const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QDateTime wallClock(const QString &text)
{
    return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(text.mid(11, 8), QStringLiteral("hh:mm:ss")), Qt::UTC);
}

}  // namespace

bvAIAttendanceFillCheck::bvAIAttendanceFillCheck(QWidget *parent, bvAttendanceConfigTable *store)
    : Widget_DialogBase(parent), m_store(store)
{
    setObjectName(QStringLiteral("bvAIAttendanceFillCheck"));
    resize(825, 430);
    m_table = new bvPersonelFillCheckTable(this);

    auto *outer = new QVBoxLayout(this);
    auto *halves = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *delRow = new QHBoxLayout;
    m_pBtnDelete = new SSPushButton(this);
    m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDelete"));
    m_pBtnDelete->setFixedSize(25, 25);
    delRow->addWidget(m_pBtnDelete);
    delRow->addStretch();
    left->addLayout(delRow);
    m_pTableView = new QTableView(this);
    m_pTableView->setObjectName(QStringLiteral("m_pTableView"));
    left->addWidget(m_pTableView);
    halves->addLayout(left, 1);

    m_ptransWidget = new QWidget(this);
    m_ptransWidget->setObjectName(QStringLiteral("m_ptransWidget"));
    auto *form = new QGridLayout(m_ptransWidget);
    auto *titleRow = new QHBoxLayout;
    m_pLabTitle = new QLabel(m_ptransWidget);
    m_pLabTitle->setObjectName(QStringLiteral("m_pLabTitle"));
    m_pBtnBack = new SSPushButton(m_ptransWidget);
    m_pBtnBack->setObjectName(QStringLiteral("m_pBtnBack"));
    m_pBtnBack->setFixedSize(25, 25);
    titleRow->addStretch();
    titleRow->addWidget(m_pLabTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_pBtnBack);
    form->addLayout(titleRow, 0, 0, 1, 2);
    m_pFrameDate = new BvCalendar(m_ptransWidget);
    m_pFrameDate->setObjectName(QStringLiteral("m_pFrameDate"));
    form->addWidget(m_pFrameDate, 1, 0, 1, 2);
    m_pComMainType = new BvXPComboBox(m_ptransWidget);
    m_pComMainType->setObjectName(QStringLiteral("m_pComMainType"));
    m_pComSubType = new BvXPComboBox(m_ptransWidget);
    m_pComSubType->setObjectName(QStringLiteral("m_pComSubType"));
    for (BvXPComboBox *b : {m_pComMainType, m_pComSubType})
        b->setMinimumHeight(35);
    form->addWidget(attendancekit::label(1789, "m_pLabMainType", m_ptransWidget), 3, 0);
    form->addWidget(m_pComMainType, 3, 1);
    form->addWidget(attendancekit::label(1790, "m_pLabSubType", m_ptransWidget), 4, 0);
    form->addWidget(m_pComSubType, 4, 1);
    auto *times = new QHBoxLayout;
    m_pTimeStart = new QTimeEdit(QTime(8, 30), m_ptransWidget);
    m_pTimeStart->setObjectName(QStringLiteral("m_pTimeStart"));
    m_pTimeEnd = new QTimeEdit(QTime(17, 30), m_ptransWidget);
    m_pTimeEnd->setObjectName(QStringLiteral("m_pTimeEnd"));
    times->addWidget(attendancekit::label(798, "m_pLabStartTime", m_ptransWidget));
    times->addWidget(m_pTimeStart);
    times->addWidget(attendancekit::label(799, "m_pLabEndTime", m_ptransWidget));
    times->addWidget(m_pTimeEnd);
    form->addLayout(times, 5, 0, 1, 2);
    m_pTextRemark = new QTextEdit(m_ptransWidget);
    m_pTextRemark->setObjectName(QStringLiteral("m_pTextRemark"));
    form->addWidget(attendancekit::label(1044, "m_pLabRemark", m_ptransWidget), 6, 0);
    form->addWidget(m_pTextRemark, 6, 1);
    halves->addWidget(m_ptransWidget);
    outer->addLayout(halves);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_pBtnSave = new QPushButton(LoadStringFromID(224), this);
    m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnCancel = new QPushButton(LoadStringFromID(755), this);
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    for (QPushButton *b : {m_pBtnSave, m_pBtnCancel}) {
        b->setMinimumWidth(75);
        bottom->addWidget(b);
    }
    outer->addLayout(bottom);

    init();
    Createconnect();
}

bvAIAttendanceFillCheck::~bvAIAttendanceFillCheck()
{
    qDeleteAll(m_records);
}

void bvAIAttendanceFillCheck::init()
{
    setFixedSize(1000, 560);
    m_ptransWidget->setAutoFillBackground(true);
    QColor background(214, 226, 236);
    if (const BvAppSettings *settings = BvAppSettings::instance()) {
        if (settings->isEdition(81))
            background = QColor(119, 119, 119);
        else if (settings->isEdition(65))
            background = QColor(185, 185, 185);
    }
    QPalette pal = m_ptransWidget->palette();
    pal.setColor(QPalette::Window, background);
    m_ptransWidget->setPalette(pal);

    m_header = new AttendanceCheckHeader(m_pTableView);
    m_header->setStretchLastSection(true);
    m_pTableView->setHorizontalHeader(m_header);
    m_model = new BvPersonFillCheckModel(this);
    m_pTableView->setModel(m_model);
    m_delegate = new bvPersonFillCheckDelegate(m_pTableView);
    m_pTableView->setItemDelegate(m_delegate);
    m_pTableView->verticalHeader()->hide();
    m_header->setMouseTracking(true);
    m_pTableView->setMouseTracking(true);
    m_pTableView->setFocusPolicy(Qt::NoFocus);
    m_pTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableView->setAlternatingRowColors(true);
    m_pTableView->setShowGrid(false);
    m_pTableView->resizeColumnsToContents();
    m_pTableView->setColumnWidth(0, 20);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_pTableView->setColumnWidth(c, 70);

    m_pLabTitle->setText(LoadStringFromID(767));
    m_pBtnBack->hide();
    m_pBtnBack->setIconSize(QSize(20, 20));
    m_pBtnDelete->setIconSize(QSize(20, 20));
    m_pBtnBack->setBorderImage(ResFun::GetSvgResUrlByName(QStringLiteral("faceID/transBack"), true), 3, 20, 6, 0);
    m_pBtnDelete->setBorderImage(ResFun::GetSvgResUrlByName(QStringLiteral("Equipmentmanagement/delete"), true), 3, 20, 6, 0);
    m_ptransWidget->setFixedSize(350, 510);

    bvAttendanceConfigTable *store = m_store ? m_store : AttendanceServices::configTable();
    QMap<QString, QStringList> types;
    if (store)
        store->getChirdMap(types);
    setLeaveTypes(types);

    m_flipTimer = new QTimer(this);
    m_flipTimer->setInterval(kFlipMs);
    m_flip = new bvTransformWidget(m_ptransWidget);
    m_flip->setFront(m_ptransWidget);
    m_flip->setBack(m_ptransWidget);
    m_flip->hide();
}

void bvAIAttendanceFillCheck::Createconnect()
{
    connect(m_model, &BvPersonFillCheckModel::checkstatetoheadview, m_header,
            [this](int s) { m_header->onCheckStateChangeToTable(Qt::CheckState(s)); });
    connect(m_header, &AttendanceCheckHeader::checkStateChange, m_model,
            [this](Qt::CheckState s) { m_model->oncheckstatechange(int(s)); });
    connect(m_pComMainType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { curMaintypeChange(m_pComMainType->itemText(i)); });
    connect(m_pBtnDelete, &QPushButton::clicked, this, &bvAIAttendanceFillCheck::onDeleteClicked);
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvAIAttendanceFillCheck::onSaveClicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &bvAIAttendanceFillCheck::onCancelClicked);
    connect(m_pBtnBack, &QPushButton::clicked, this, &bvAIAttendanceFillCheck::onBackClicled);
    connect(m_delegate, &bvPersonFillCheckDelegate::ModifyInfo, this, &bvAIAttendanceFillCheck::modfiyRow);
    connect(m_flipTimer, &QTimer::timeout, this, [this] {
        m_flip->hide();
        m_flipTimer->stop();
    });
}

void bvAIAttendanceFillCheck::getPersonFillCheckInfo(int personId)
{
    if (personId != 0) {
        const int modifiedId = m_modifying ? m_modifying->ID : -1;
        m_modifying = nullptr;
        qDeleteAll(m_records);
        m_records.clear();
        m_personId = personId;
        m_table->getFillCheckInfos(m_records, personId);
        for (FillCheckInfo *r : m_records)
            if (modifiedId >= 0 && r->ID == modifiedId)
                m_modifying = r;
        if (modifiedId >= 0 && !m_modifying)
            toAddMode();  // the row is gone: nothing left to rewrite
    }
    m_model->getFillCheckInfo(m_records);
}

void bvAIAttendanceFillCheck::setLeaveTypes(const QMap<QString, QStringList> &types)
{
    m_types = types;
    const QSignalBlocker quiet(m_pComMainType);
    m_pComMainType->clear();
    m_pComMainType->addItems(m_types.keys());
    fillSubTypes(m_pComMainType->currentText());
}

void bvAIAttendanceFillCheck::fillSubTypes(const QString &mainType)
{
    m_pComSubType->clear();
    m_pComSubType->addItems(m_types.value(mainType));
}

void bvAIAttendanceFillCheck::curMaintypeChange(const QString &text) { fillSubTypes(text); }

void bvAIAttendanceFillCheck::flip()
{
    m_flip->show();
    m_flip->raise();
    m_flip->start();
    m_flipTimer->start();
}

void bvAIAttendanceFillCheck::toAddMode()
{
    m_pLabTitle->setText(LoadStringFromID(767));
    m_pBtnBack->hide();
    m_modifying = nullptr;
    m_pFrameDate->setSelectDates({QDate::currentDate()});
    m_pTextRemark->clear();
}

void bvAIAttendanceFillCheck::modfiyRow(int row)
{
    if (row < 0 || row >= m_records.size())
        return;
    FillCheckInfo *r = m_records.at(row);
    if (!m_modifying)
        flip();
    m_pLabTitle->setText(LoadStringFromID(1010));
    m_pBtnBack->show();
    m_modifying = r;
    const QDateTime start = wallClock(r->StartTime);
    const QDateTime end = wallClock(r->EndTime);
    QList<QDate> dates;
    if (start.isValid() && end.isValid())
        for (QDate d = start.date(); d <= end.date() && dates.size() < 366; d = d.addDays(1))
            dates.append(d);
    if (!dates.isEmpty())
        m_pFrameDate->setSelectDates(dates);
    m_pTimeStart->setTime(start.time());
    m_pTimeEnd->setTime(end.time());
    m_pTextRemark->setPlainText(r->Remark);
    const int at = m_pComMainType->findText(r->MainType);
    if (at >= 0)
        m_pComMainType->setCurrentIndex(at);
    fillSubTypes(r->MainType);
    const int sub = m_pComSubType->findText(r->SubType);
    if (sub >= 0)
        m_pComSubType->setCurrentIndex(sub);
}

void bvAIAttendanceFillCheck::onSaveClicked()
{
    QList<QDate> dates = m_pFrameDate->getSelectDates();
    if (dates.isEmpty())
        return;
    std::sort(dates.begin(), dates.end());
    if (m_pTimeStart->time() > m_pTimeEnd->time()) {
        Msg() << LoadStringFromID(484);
        return;
    }
    // A correction without its type would count as a leave of no kind.
    if (m_pComMainType->currentText().isEmpty() || m_pComSubType->currentText().isEmpty()) {
        Msg() << LoadStringFromID(13310);
        return;
    }
    const QString start = QDateTime(dates.first(), m_pTimeStart->time(), Qt::UTC).toString(kFormat);
    const QString end = QDateTime(dates.last(), m_pTimeEnd->time(), Qt::UTC).toString(kFormat);
    auto fill = [&](FillCheckInfo *r) {
        r->StartTime = start;
        r->EndTime = end;
        r->MainType = m_pComMainType->currentText();
        r->SubType = m_pComSubType->currentText();
        r->Remark = m_pTextRemark->toPlainText();
    };
    if (m_modifying) {
        fill(m_modifying);
        m_table->modifyFillCheckInfo({m_modifying});
    } else {
        auto *r = new FillCheckInfo;
        r->personID = m_personId;
        r->CheckState = 0;
        fill(r);
        m_table->addFillCheckInfos(r);
        m_records.append(r);
    }
    m_model->getFillCheckInfo(m_records);
}

void bvAIAttendanceFillCheck::onDeleteClicked()
{
    const QList<FillCheckInfo *> ticked = m_model->getCheckPersonInfo();
    if (m_modifying)
        for (FillCheckInfo *r : ticked)
            if (r->ID == m_modifying->ID) {
                toAddMode();
                break;
            }
    m_table->deleteFillCheckInfo(ticked);
    getPersonFillCheckInfo(m_personId);
    m_header->onCheckStateChangeToTable(Qt::Unchecked);
}

void bvAIAttendanceFillCheck::onCancelClicked() { doneRequest(ResultType(0), nullptr); }

void bvAIAttendanceFillCheck::onBackClicled()
{
    flip();
    toAddMode();
}
