#include "faceui/BvFaceConfigDataBaseDelegate.h"

#include "faceui/ButtonPairCell.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/buttons/SSPushButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

namespace {

QString svg(const char *name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")); }

SSPushButton *spriteButton(const char *name)
{
    auto *b = new SSPushButton;
    b->setBorderImage(svg(name), 3, 48, 6, 0);
    b->ensurePolished();
    return b;
}

}  // namespace

BvFaceConfigDataBaseDelegate::BvFaceConfigDataBaseDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_offline(svg("Equipmentmanagement/Offline")),
      m_online(svg("Equipmentmanagement/Online")),
      m_status(std::make_unique<QPushButton>()),
      m_upload(spriteButton("faceID/Upload")),
      m_download(spriteButton("faceID/Download"))
{
    // The theme's general button frame and padding would squeeze the icon out of its square.
    m_status->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0px;"));
    m_status->ensurePolished();
}

BvFaceConfigDataBaseDelegate::~BvFaceConfigDataBaseDelegate() = default;

QRect BvFaceConfigDataBaseDelegate::buttonRect(const QRect &cell, int which)
{
    const int left = cell.left() + (cell.width() - 55) / 2;
    const int top = cell.top() + (cell.height() - 25) / 2;
    return QRect(left + which * 30, top, 25, 25);
}

void BvFaceConfigDataBaseDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    if (index.column() == 2)
        plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() == 2) {
        const bool on = index.data().toInt() == 1;
        QStyleOptionButton b;
        b.rect = QRect(option.rect.left() + (option.rect.width() - 25) / 2, option.rect.top() + (option.rect.height() - 25) / 2, 25, 25);
        b.state = on ? QStyle::State_Enabled : QStyle::State_Off;
        b.icon = on ? m_online : m_offline;
        b.iconSize = QSize(25, 25);
        // Each template's own style, so that its sheet applies with or without the theme's.
        m_status->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_status.get());
        return;
    }
    if (index.column() != 3)
        return;
    const QRect rects[2] = {buttonRect(option.rect, 0), buttonRect(option.rect, 1)};
    const SSPushButton *const styles[2] = {m_upload.get(), m_download.get()};
    ButtonPairCell::draw(painter, rects, styles, m_mousePos, m_btnState);
}

bool BvFaceConfigDataBaseDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                               const QModelIndex &index)
{
    if (!index.isValid() || index.column() != 3)
        return false;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return true;
    m_mousePos = mouse->pos();
    const QRect rects[2] = {buttonRect(option.rect, 0), buttonRect(option.rect, 1)};
    // Only the upload button shows a pressed look; the download button would need the row's
    // tool-tip data set, which the model never gives. Its release still counts.
    const ButtonPairCell::Tracked t = ButtonPairCell::track(
        *mouse, m_mousePos, rects, m_btnState,
        [&index](int which) { return which == 0 || index.data(Qt::ToolTipRole).toBool(); });
    // Moving over a button names it for five seconds.
    if (mouse->type() == QEvent::MouseMove)
        for (int which = 0; which < 2; ++which)
            if (rects[which].contains(mouse->pos()))
                QToolTip::showText(mouse->globalPos(), LoadStringFromID(which == 0 ? 815 : 1375),
                                   const_cast<QWidget *>(option.widget), QRect(), 5000);
    if (t.clicked == 0)
        emit uploadData(index.row());
    else if (t.clicked == 1)
        emit downloadData(index.row());
    return t.handled;
}
