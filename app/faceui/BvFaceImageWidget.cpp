/*
 * Builds a fixed-size picture tile and reports clicks on it by signal. The kind given at
 * construction settles which lines are visible, and is tested again for the upload state and the
 * right-click menu. Texts arrive later through setters; setTitleText cuts its text to the width
 * that titleWidth works out, so anything that changes the title line belongs before it. The mouse
 * and hover handlers pass their state through setState to setTileLook, and press and release find
 * each other through the "pressed" property and m_pressMark.
 */
#include "faceui/BvFaceImageWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/TileLook.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

// The picture bytes go to the picture widget and are also kept in m_picture, because
// showsPlaceholder compares them later.
BvFaceImageWidget::BvFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent, bool showEdit)
    : QFrame(parent), m_kind(kind), m_picture(picture)
{
    setObjectName(QStringLiteral("BvFaceImageWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumWidth(153);
    resize(155, 200);
    // Of the 200 in height the picture takes 140, which leaves 60 for the title and bottom lines,
    // as this layout has neither spacing nor margins.
    setFixedSize(155, 200);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_pFrameTitle = new QFrame(this);
    m_pFrameTitle->setObjectName(QStringLiteral("m_pFrameTitle"));
    m_pFrameTitle->setFrameShape(QFrame::StyledPanel);
    m_pFrameTitle->setFrameShadow(QFrame::Raised);
    // Its own height only: a kind without the bottom line leaves the room below the picture.
    m_pFrameTitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *horizontalLayout = new QHBoxLayout(m_pFrameTitle);
    horizontalLayout->setContentsMargins(2, 2, 2, 2);
    m_pLabTime = new QLabel(m_pFrameTitle);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pLabTime->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_pLabTime->setMinimumSize(100, 20);
    horizontalLayout->addWidget(m_pLabTime, 4);
    m_pBtnInfo = new SSToolButton(m_pFrameTitle);
    m_pBtnInfo->setObjectName(QStringLiteral("m_pBtnInfo"));
    m_pBtnInfo->setFixedSize(20, 20);
    m_pBtnInfo->setToolTip(QStringLiteral("Edit"));
    // The strip's look is a style sheet of the button's own, which costs more than the rest of
    // the tile: only a tile that shows the button sets it (the button shows from the start or never).
    if (showEdit)
        m_pBtnInfo->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true, QString()),
                                   3, 20, 6, 0);
    horizontalLayout->addWidget(m_pBtnInfo);
    m_pChkSel = new QCheckBox(m_pFrameTitle);
    m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
    m_pChkSel->setLayoutDirection(Qt::RightToLeft);
    m_pChkSel->setTristate(false);
    horizontalLayout->addWidget(m_pChkSel);
    verticalLayout->addWidget(m_pFrameTitle);

    m_pWidgetPic = new BvFacePicWidget(this);
    m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_pWidgetPic->setFixedSize(150, 140);
    m_pWidgetPic->setPicture(picture);
    verticalLayout->addWidget(m_pWidgetPic, 0, Qt::AlignHCenter);

    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
    m_pFrameBottom->setFrameShadow(QFrame::Raised);
    auto *horizontalLayout_2 = new QHBoxLayout(m_pFrameBottom);
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(2, 0, 2, 2);
    m_pLabCh = new QLabel(m_pFrameBottom);
    m_pLabCh->setObjectName(QStringLiteral("m_pLabCh"));
    m_pLabCh->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_pLabCh->setMinimumHeight(20);
    m_pLabCh->setMaximumWidth(142);
    m_pLabCh->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(m_pLabCh);
    m_pLabSimilarity = new QLabel(m_pFrameBottom);
    m_pLabSimilarity->setObjectName(QStringLiteral("m_pLabSimilarity"));
    m_pLabSimilarity->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_pLabSimilarity->setMinimumHeight(20);
    m_pLabSimilarity->setLayoutDirection(Qt::LeftToRight);
    m_pLabSimilarity->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(m_pLabSimilarity);
    verticalLayout->addWidget(m_pFrameBottom);

    m_pBtnInfo->setVisible(showEdit);
    // The tile starts as uploaded; kinds that ignore setUploadSuccess stay that way.
    setProperty("upload", true);
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);
    // The kind decides which lines a tile shows.
    m_pFrameBottom->setVisible(kind != 0 && kind != 3 && kind != 6);
    // A label inside a hidden bottom line is not seen whatever its own flag: kind 3 passes this
    // test, yet shows no similarity. Kind 2 keeps the bottom line with the channel alone.
    m_pLabSimilarity->setVisible(kind != 2 && kind != 6);
    m_pChkSel->setVisible(kind != 5);

    connect(m_pBtnInfo, &QAbstractButton::clicked, this, &BvFaceImageWidget::OnInfoClick);
    // stateChanged fires for setChkState as well as for a user's click, whenever the state really
    // changes, so owners also hear of their own calls. The state is 0 or 2 (Qt::Unchecked or
    // Qt::Checked), since the box has no partial state.
    connect(m_pChkSel, &QCheckBox::stateChanged, this, [this](int state) {
        emit sendChkStatus(state);
        emit SendCurPicStatus(this, state);
    });
}

// The menu is a child of the tile and is deleted with it. Its actions trigger the tile's own
// signals directly, so the move or delete itself is left to whoever listens. The kind is not
// tested here but in mouseReleaseEvent; a call for another kind makes the menu too.
bvPopMenuWidget *BvFaceImageWidget::menu()
{
    // Made when first wanted: only person tiles of a group's editor offer it.
    if (!m_menu) {
        m_menu = new bvPopMenuWidget(this);
        QAction *move = m_menu->addAction(LoadStringFromID(1551));
        move->setData(1);
        QAction *del = m_menu->addAction(LoadStringFromID(54));
        del->setData(2);
        connect(move, &QAction::triggered, this, &BvFaceImageWidget::setFaceInfoMoveTo);
        connect(del, &QAction::triggered, this, &BvFaceImageWidget::setFaceInfoDelete);
    }
    return m_menu;
}

// The table of widths is shared by all tiles and lasts as long as the program. A tile with its
// check box hidden gets an entry apart from one that shows it, because the box takes its room from
// the label.
int BvFaceImageWidget::titleWidth()
{
    // Tiles of one look lay their title line out alike; laying each new tile out to learn its
    // label's width cost more than the rest of the tile, so it is learnt once per look.
    m_pLabTime->ensurePolished();
    static QHash<QString, int> widths;
    // The label is polished by now, so its font is the one the style sheet gives; an earlier key
    // would name another font. isVisibleTo also answers for a tile that is not on screen yet,
    // where isVisible would say false for both controls.
    const QString key = QStringLiteral("%1/%2/%3/%4/%5/%6")
                            .arg(m_kind)
                            .arg(m_pBtnInfo->isVisibleTo(this))
                            .arg(m_pChkSel->isVisibleTo(this))
                            .arg(width())
                            .arg(m_pLabTime->font().key())
                            .arg(quintptr(style()));
    const auto it = widths.constFind(key);
    if (it != widths.constEnd())
        return *it;
    // The outer layout comes first: it gives the title frame its width, which the inner layout
    // then shares out between label, button and box.
    layout()->activate();
    m_pFrameTitle->layout()->activate();
    const int w = m_pLabTime->width();
    widths.insert(key, w);
    return w;
}

void BvFaceImageWidget::setChkState(bool on) { m_pChkSel->setChecked(on); }

bool BvFaceImageWidget::isSel() const { return m_pChkSel->isChecked(); }

// Call it before setTitleText: the box changes the room left for the title, and a title already
// set is not cut again.
void BvFaceImageWidget::setChkVisible(bool visible) { m_pChkSel->setVisible(visible); }

void BvFaceImageWidget::setTitleText(const QString &text)
{
    m_fullTitle = text;
    // A tile not shown yet has not placed its label: measure against the width it will have, not
    // the label's first guess, or every capture time would be cut.
    int width = titleWidth();
    const QFontMetrics metrics(m_pLabTime->font());
    QString shown = text;
    // A label 100 wide takes a text of 100 whole. A text of 101 is cut, and with dots 9 wide it
    // then has to fit into 91, its ellipsis included.
    m_elided = metrics.horizontalAdvance(text) > width;
    if (m_elided) {
        width -= metrics.horizontalAdvance(QStringLiteral("..."));
        shown = metrics.elidedText(text, Qt::ElideRight, width);
        m_pLabTime->setToolTip(text);
    }
    m_pLabTime->setText(shown);
}

// For a cut title the label holds just the shortened text, so the whole one is read back from the
// tool tip. Giving m_pLabTime another tool tip would change this answer.
QString BvFaceImageWidget::getTitleText() const { return m_elided ? m_pLabTime->toolTip() : m_pLabTime->text(); }

QString BvFaceImageWidget::getName() const { return m_pLabTime->text(); }

void BvFaceImageWidget::setChNameText(const QString &text) { m_pLabCh->setText(text); }

void BvFaceImageWidget::setSimilarityText(const QString &text) { m_pLabSimilarity->setText(text); }

// Kinds other than 0 ignore the call.
void BvFaceImageWidget::setUploadSuccess(bool uploaded)
{
    if (m_kind == 0)
        setState("upload", uploaded);
}

void BvFaceImageWidget::setSelectRes(bool on)
{
    m_bSelected = on;
    setState("selected", on);
}

void BvFaceImageWidget::OnInfoClick() { emit OpenInfo(m_id); }

void BvFaceImageWidget::setState(const char *name, bool on) { setTileLook(this, name, on); }

// Encodes the icon as PNG anew on each call. A tile that is to count as a placeholder must be
// built with these very bytes, because it is recognised by comparing them.
QByteArray BvFaceImageWidget::addPlaceholderPicture()
{
    QByteArray placeholder;
    QBuffer buffer(&placeholder);
    buffer.open(QIODevice::WriteOnly);
    QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("emap/AddMap"), true, QString())).save(&buffer, "PNG");
    return placeholder;
}

// Looks at the bytes given to the constructor; a picture put on the widget later through picture()
// does not change the answer.
bool BvFaceImageWidget::showsPlaceholder() const { return addPlaceholderPicture() == m_picture; }

void BvFaceImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    // 0 is the id of no picture (also when it came from JSON as 0.0); an unset id still reports
    // the click.
    if (!(m_id.isValid() && m_id == QVariant(0)))
        emit picIsClick(m_id);
    // picIsClick has already gone out with the press, while LeftbtnClicked waits for the release
    // that belongs to this mark.
    if (!property("pressed").toBool()) {
        m_pressMark = true;
        setState("pressed", true);
        QFrame::mousePressEvent(event);
    }
}

void BvFaceImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A left release without a recorded press ends here and sends no click.
        if (!property("pressed").toBool())
            return;
        setState("pressed", false);
        QFrame::mouseReleaseEvent(event);
        if (m_pressMark) {
            m_pressMark = false;
            emit LeftbtnClicked();
        }
        return;
    }
    // The cheap tests stand first, since showsPlaceholder encodes a whole PNG each time it is
    // asked.
    if (event->button() == Qt::RightButton && m_kind == 6 && !showsPlaceholder()) {
        menu()->move(QCursor::pos());
        menu()->show();
    }
    QFrame::mouseReleaseEvent(event);
}

// Qt's default handler calls mousePressEvent, so a double click sends DoubleClicked and then
// picIsClick once more, and the release after it a second LeftbtnClicked. An id of 0 is not held
// back here as it is for picIsClick.
void BvFaceImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked(m_id);
    QFrame::mouseDoubleClickEvent(event);
}

void BvFaceImageWidget::enterEvent(QEvent *event)
{
    setState("hover", true);
    QFrame::enterEvent(event);
}

void BvFaceImageWidget::leaveEvent(QEvent *event)
{
    setState("hover", false);
    QFrame::leaveEvent(event);
}
