/*
 * Builds the scene's widgets and paints the card and picture backgrounds from pictures scaled to
 * the widget. A person card has no fields for the capture times: setcurInfo() writes them into
 * label texts and setcurStatus() parses them back to choose the colours, so the two methods must
 * agree on prefixes and time format. Backgrounds are pixmaps of one exact size held in the
 * palette, hence the refill on resize. Event filters catch the mouse entering a label and show
 * names as tooltips.
 */
#include "attendancescene/bvAttendanceCards.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace attendancescene {

// The first matching edition wins; no match, or no settings object, gives Dark.
Theme theme()
{
    const BvAppSettings *s = BvAppSettings::instance();
    if (s && s->isEdition(EditionFlag::kFirstGrey))
        return Theme::Grey;
    if (s && s->isEdition(EditionFlag::kSecondGrey))
        return Theme::White;
    return Theme::Dark;
}

QString tagColor(int index)
{
    static const char *const colors[16] = {
        "rgb(0, 51, 102)",   "rgb(228, 51, 51)",  "rgb(133, 123, 255)", "rgb(204, 153, 0)",
        "rgb(153, 51, 153)", "rgb(102, 104, 0)",  "rgb(51, 102, 204)",  "rgb(102, 153, 0)",
        "rgb(255, 153, 102)", "rgb(0, 204, 102)", "rgb(51, 0, 51)",     "rgb(0, 153, 153)",
        "rgb(153, 255, 21)", "rgb(201, 103, 41)", "rgb(102, 102, 153)", "rgb(153, 102, 153)"};
    // Negative indexes share the last colour too: -1, 15 and 16 all give rgb(153, 102, 153).
    return QString::fromLatin1(index >= 0 && index < 16 ? colors[index] : colors[15]);
}

}  // namespace attendancescene

namespace {

using attendancescene::Theme;

QString themed(const char *grey, const char *white, const char *dark)
{
    switch (attendancescene::theme()) {
    case Theme::Grey: return QString::fromLatin1(grey);
    case Theme::White: return QString::fromLatin1(white);
    default: return QString::fromLatin1(dark);
    }
}

QString textColor() { return themed("color:#000000;", "color:#00b450;", "color:#ffffff;"); }

QPixmap svg(const char *name, const QSize &size)
{
    return QIcon(ResFun::GetSvgResUrlByName(QString::fromLatin1(name), true)).pixmap(size.isEmpty() ? QSize(1, 1) : size);
}

void fillWith(QWidget *w, const char *picture)
{
    QPalette pal = w->palette();
    // QIcon may return a pixmap smaller than requested, and a brush repeats its texture, so the
    // picture is stretched to the exact widget size.
    pal.setBrush(QPalette::Window, QBrush(svg(picture, w->size()).scaled(w->size(), Qt::IgnoreAspectRatio)));
    w->setPalette(pal);
}

}  // namespace

// ---- the counts bar

bvAIsceneAttendancedata::bvAIsceneAttendancedata(QWidget *parent, const QString &groupName)
    : QWidget(parent), m_strGroupName(groupName)
{
    m_pLabGroupTag = new QLabel(this);
    m_pLabTotalIcon = new QLabel(this);
    m_pLabPresentIcon = new QLabel(this);
    m_pLabAbsentIcon = new QLabel(this);
    m_pLabTotal = new QLabel(this);
    m_pLabPresent = new QLabel(this);
    m_pLabAbsent = new QLabel(this);
    for (QLabel *l : {m_pLabGroupTag, m_pLabTotal, m_pLabPresent, m_pLabAbsent})
        l->setStyleSheet(textColor());
    m_pLabGroupTag->installEventFilter(this);
    const struct
    {
        QLabel *icon;
        const char *picture;
        int tip;
    } icons[] = {{m_pLabTotalIcon, "faceID/attendance_sum", 1683},
                 {m_pLabPresentIcon, "faceID/attendance_attend", 1761},
                 {m_pLabAbsentIcon, "faceID/attendance_sbsence", 1339}};
    for (const auto &i : icons) {
        i.icon->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QString::fromLatin1(i.picture), true, QStringLiteral("PNG"))));
        i.icon->setMaximumWidth(40);
        i.icon->setToolTip(LoadStringFromID(i.tip));
    }
    for (QLabel *l : {m_pLabTotal, m_pLabPresent, m_pLabAbsent}) {
        l->setFixedWidth(33);
        l->setText(QStringLiteral(" 0 "));
    }
    auto *row = new QHBoxLayout(this);
    row->setSpacing(6);
    // An empty name means a bar without a tag. The tag's 61 pixels are the difference between the
    // two fixed widths: 280 - 61 = 219.
    if (!groupName.isEmpty()) {
        m_pLabGroupTag->setMaximumWidth(61);
        row->addWidget(m_pLabGroupTag);
    } else {
        // The tag is still a child of this widget though outside the row, so it would show over
        // the icons if it were not hidden.
        m_pLabGroupTag->hide();
    }
    for (QLabel *l : {m_pLabTotalIcon, m_pLabTotal, m_pLabPresentIcon, m_pLabPresent, m_pLabAbsentIcon, m_pLabAbsent})
        row->addWidget(l);
    setFixedWidth(groupName.isEmpty() ? 219 : 280);
}

void bvAIsceneAttendancedata::setCurData(int total, int present, int absent, int colorIndex)
{
    m_pLabTotal->setText(QString::number(total));
    m_pLabPresent->setText(QString::number(present));
    m_pLabAbsent->setText(QString::number(absent));
    // -1 keeps the tag's present style. Other values replace its whole style sheet, text colour
    // included, so 1 gives "background-color: rgb(228, 51, 51)".
    if (colorIndex != -1)
        m_pLabGroupTag->setStyleSheet(QStringLiteral("background-color: %1").arg(attendancescene::tagColor(colorIndex)));
}

bool bvAIsceneAttendancedata::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pLabGroupTag && event->type() == QEvent::Enter) {
        QToolTip::showText(QCursor::pos(), m_strGroupName);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the picture cell

bvAISceneAttendancepic::bvAISceneAttendancepic(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    placeholder();
    setFixedSize(117, 130);
}

void bvAISceneAttendancepic::placeholder() { fillWith(this, "faceID/attendance_facePic"); }

void bvAISceneAttendancepic::setImage(const QByteArray &data)
{
    m_baImage = data;
    update();
}

void bvAISceneAttendancepic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeholder();
}

void bvAISceneAttendancepic::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The stored bytes are decoded again on each paint; bytes that are empty or not a readable
    // image leave the placeholder showing.
    if (m_baImage.isEmpty())
        return;
    const QImage image = QImage::fromData(m_baImage);
    if (image.isNull())
        return;
    QPainter p(this);
    // At the fixed 117x130 the picture fills 97x110 from (10, 10), stretched regardless of its
    // proportions, with a 10 pixel rim of placeholder around it.
    p.drawImage(QRect(10, 10, width() - 20, height() - 20), image);
}

// ---- the person card

bvAISceneAttendanceWid::bvAISceneAttendanceWid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bvAISceneAttendanceWid"));
    resize(380, 252);
    auto *outer = new QHBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *picFrame = new QWidget(this);
    auto *grid = new QGridLayout(picFrame);
    m_pWidPic = new bvAISceneAttendancepic(picFrame);
    grid->addWidget(m_pWidPic, 1, 0);
    row->addWidget(picFrame);
    auto *column = new QVBoxLayout;
    m_pLabName = new QLabel(this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLabName->setMinimumHeight(30);
    m_pLabName->setAlignment(Qt::AlignCenter);
    m_pLabName->setWordWrap(true);
    column->addWidget(m_pLabName);
    column->addStretch();
    m_pLabGroup = new QLabel(this);
    m_pLabOnDuty = new QLabel(this);
    m_pLabOffDuty = new QLabel(this);
    for (QLabel *l : {m_pLabGroup, m_pLabOnDuty, m_pLabOffDuty}) {
        l->setMinimumHeight(25);
        l->setStyleSheet(textColor());
        column->addWidget(l);
    }
    column->addStretch();
    row->addLayout(column);
    outer->addLayout(row);

    setAutoFillBackground(true);
    m_pLabName->installEventFilter(this);
    m_pLabGroup->installEventFilter(this);
    m_pLabName->setStyleSheet(themed("font-size: 14px;color:#fa4616;", "font-size: 20px;color:#00b450;", "font-size: 20px;color:#0f4cb2;"));
    // The final size comes before background(), which scales to the current size; a hidden widget
    // gets its resize event only once it is shown.
    setFixedSize(280, 174);
    background();
}

void bvAISceneAttendanceWid::background() { fillWith(this, "faceID/attendance_faceImage"); }

void bvAISceneAttendanceWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    background();
}

void bvAISceneAttendanceWid::setcurInfo(const AttendancePicInfo *info)
{
    if (!info)
        return;
    m_pLabName->setText(info->personName);
    m_pLabGroup->setText(QStringLiteral("Group:  ") + info->groupName);
    // An invalid time prints as an empty string, leaving only the prefix, which setcurStatus()
    // reads as no capture.
    m_pLabOnDuty->setText(QStringLiteral("On Duty: ") + info->onDutyTime.toString(QStringLiteral("hh:mm:ss")));
    // Equal times mean a single capture, or none when both are invalid. With 08:03:10 in both, the
    // card shows "Off Duty: - -", which later parses to an invalid time and so keeps the normal
    // colour.
    m_pLabOffDuty->setText(info->offDutyTime == info->onDutyTime
                               ? QStringLiteral("Off Duty: - -")
                               : QStringLiteral("Off Duty:") + info->offDutyTime.toString(QStringLiteral("hh:mm:ss")));
    m_pWidPic->setImage(info->picData);
}

void bvAISceneAttendanceWid::setcurStatus(QTime onDuty, QTime offDuty)
{
    const QString normal = themed("color:#000000", "color:#00b450", "color:#ffffff;");
    const QString red = QStringLiteral("color:#e43333;");
    // text() returns a copy, so removing the prefix leaves the label as it is. If a prefix or
    // format here differed from setcurInfo(), parsing would fail and the red marking would be
    // lost.
    const QTime first = QTime::fromString(m_pLabOnDuty->text().remove(QStringLiteral("On Duty: ")), QStringLiteral("hh:mm:ss"));
    const QTime last = QTime::fromString(m_pLabOffDuty->text().remove(QStringLiteral("Off Duty:")), QStringLiteral("hh:mm:ss"));
    // Only strictly later is late: with duty at 09:00:00, a capture at 09:00:00 stays normal and
    // 09:00:01 turns red. Leaving is judged the other way round, so with 18:00:00 a last capture
    // at 17:59:59 is red. An unset duty time marks nobody.
    m_pLabOnDuty->setStyleSheet(first.isValid() && onDuty.isValid() && first > onDuty ? red : normal);
    m_pLabOffDuty->setStyleSheet(last.isValid() && offDuty.isValid() && last < offDuty ? red : normal);
}

bool bvAISceneAttendanceWid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter && (watched == m_pLabName || watched == m_pLabGroup)) {
        // The group label carries a prefix that the tooltip leaves out: "Group:  Sales" shows
        // "Sales".
        const QString text = watched == m_pLabName ? m_pLabName->text() : m_pLabGroup->text().remove(QStringLiteral("Group:  "));
        QToolTip::showText(QCursor::pos(), text);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
