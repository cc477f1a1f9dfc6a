// The face search page's attribute filter, select-all boxes and export.
#include "aisearch/BvFaceID.h"

#include "base/XmlLanguage.h"
#include "face/FaceOperateObj.h"
#include "faceui/BvAttributesWidget.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/BvExportFacePicDlg.h"
#include "faceui/BvSearchPicWidget.h"
#include "videowindow/PlaybackEnv.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

// Builds the search page's filter, comparison, select-all and export controls and keeps their
// state in step with the result grid and the compare strip. Both select-all boxes work in two
// directions: a click goes down to the pictures, and picSelReq coming back from the pictures sets
// the box and the button that depends on the selection. Tick changes in the strip are also written
// to m_comparePics, from which its pages are drawn. Export hands the checked results to a
// replaceable runner.
std::function<void(BvExportFacePicDlg *)> &BvFaceID::exportRunner()
{
    static std::function<void(BvExportFacePicDlg *)> runner = [](BvExportFacePicDlg *content) {
        Dialog_Base frame(content, QStringLiteral("Copy pic"), nullptr);
        frame.exec();
    };
    return runner;
}

// State 0 is none and 2 is all; any other value shows as partly checked. Setting the state from
// code does not emit clicked, so the handlers that call this are not entered again.
void BvFaceID::setTriState(QCheckBox *box, int state)
{
    box->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

void BvFaceID::buildControls(QGridLayout *times, QHBoxLayout *tabs, QHBoxLayout *compareRow, QHBoxLayout *pageRow,
                             QHBoxLayout *stripPages)
{
    m_pAttributes = new BvAttributesWidget(this);
    m_pBtnAttributes = new QPushButton(LoadStringFromID(1482), this);
    m_pBtnAttributes->setMinimumHeight(30);
    times->addWidget(m_pBtnAttributes, 1, 2);
    m_pBtnAttributes->setVisible(m_faceMode);
    connect(m_pBtnAttributes, &QPushButton::clicked, this, &BvFaceID::OnAttributesClick);

    m_pBtnMCompare = new QPushButton(LoadStringFromID(998), this);
    m_pBtnMCompare->setMinimumHeight(25);
    m_pBtnMCompare->setVisible(m_faceMode);
    // Nothing is checked yet; the grid's picSelReq handler enables the button once a picture is.
    m_pBtnMCompare->setEnabled(false);
    pageRow->addWidget(m_pBtnMCompare);
    connect(m_pBtnMCompare, &QPushButton::clicked, this, &BvFaceID::OnMCompareBtnClick);
    pageRow->addSpacing(5);
    m_pChkAllEx = new QCheckBox(LoadStringFromID(914), this);
    m_pChkAllEx->setObjectName(QStringLiteral("m_pChkAllEx"));
    pageRow->addWidget(m_pChkAllEx);
    m_pBtnBackup = iconButton("Equipmentmanagement/Export", this);
    m_pBtnBackup->setToolTip(LoadStringFromID(1266));
    tabs->addWidget(m_pBtnBackup);
    connect(m_pBtnBackup, &QToolButton::clicked, this, &BvFaceID::OnExportClick);
    connect(m_pChkAllEx, &QCheckBox::clicked, this, [this](bool checked) {
        m_grid->setAllPicChkStates(checked);
        // A click on a partly checked box checks everything: the box shows what it did.
        setTriState(m_pChkAllEx, checked ? 2 : 0);
    });
    connect(m_grid, &BvSearchPicWidget::picSelReq, this, [this](int) {
        const int state = m_grid->selState();
        setTriState(m_pChkAllEx, state);
        m_pBtnMCompare->setEnabled(state != 0);
    });

    m_pChkAll = new QCheckBox(LoadStringFromID(795), this);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    compareRow->insertWidget(0, m_pChkAll);
    connect(m_pChkAll, &QCheckBox::clicked, this, [this](bool checked) {
        m_compare->setAllPicChkStates(checked);
        setTriState(m_pChkAll, checked ? 2 : 0);
    });
    // "-" takes the checked compare pictures out: usable while the strip holds a checked one.
    m_pBtnDel->setEnabled(false);
    connect(m_compare, &BvComparePicWidget::picSelReq, this, [this](int) {
        const int checked = m_compare->getSelPic(true).size();
        // Zero is tested first, so an empty strip, where 0 equals count(), shows an empty box and
        // not a ticked one. With 12 tiles, 5 checked gives partly checked and 12 gives checked.
        setTriState(m_pChkAll, checked == 0 ? 0 : checked == m_compare->count() ? 2 : 1);
        m_pBtnDel->setEnabled(checked != 0);
    });
    // The store follows the strip's check boxes, so a page shown again keeps them.
    connect(m_compare, &BvComparePicWidget::updataCurPicStatus, this, [this](const QJsonObject &pic) {
        const qint64 id = pic.value(QLatin1String("Id")).toVariant().toLongLong();
        // Only an entry still in the store is replaced; a late signal for a removed picture must
        // not bring it back.
        if (m_comparePics.contains(id))
            m_comparePics.insert(id, pic);
    });
    // A tile's menu sends its picture to the current device again; no wait, as at the first send.
    connect(m_compare, &BvComparePicWidget::uploadPicReq, this, [this](const QJsonObject &pic) {
        if (m_curDevice && FaceOperateObj::ofDevice(m_curDevice) && !pic.isEmpty())
            OnFillComparePicJson({pic}, {m_curDevice.data()}, QStringLiteral("FaceID_Add_ComparePic_VMS"), false);
    });
    buildGroupControls(times, stripPages);
}

void BvFaceID::OnAttributesClick()
{
    const QPoint p = m_pBtnAttributes->mapToGlobal(QPoint(0, 0));
    // The size is settled before the move because the height enters the position. With the
    // button's corner at (100, 200), a width of 80 and a panel 60 high, the panel goes to (180,
    // 170), centred on the button's top edge.
    m_pAttributes->adjustSize();
    m_pAttributes->move(p.x() + m_pBtnAttributes->width(), p.y() - m_pAttributes->height() / 2);
    m_pAttributes->show();
}

void BvFaceID::OnExportClick()
{
    QList<QJsonObject> pics;
    m_grid->getSelPic(pics);
    if (pics.isEmpty()) {
        PlaybackEnv::toast(1232);
        return;
    }
    // One file name chosen, the further pictures under it with "_1", "_2"...
    auto *content = new BvExportFacePicDlg(pics, nullptr);
    // The mode is set before the runner starts, since the default runner returns only when the
    // dialog has closed.
    content->setFaceMode(m_faceMode);
    exportRunner()(content);
}
