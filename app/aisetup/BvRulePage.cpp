/*
 * Turns the device's Range and Get replies into two maps keyed by channel name, builds the Set
 * body from the value map, and supplies the form and painting pieces around them. readRange and
 * readValues fill the maps, chooseChannel picks the entry to show, and writeValues walks the value
 * map to produce the body. Painting and mouse handling meet in shared state: beginPicture records
 * where and at what size the picture was painted, and updatePicture and picturePoint rely on that
 * record. Shape coordinates stay in device units in the maps and are converted through a Scale
 * built from the Range maxima and the current pixmap size.
 */
#include "aisetup/BvRulePage.h"

#include "aisetup/LivePicture.h"
#include "rulegeom/RuleGeometry.h"

#include "base/XmlLanguage.h"
#include "settings/EditionFlags.h"
#include "widgets/KitEnvironment.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QSpinBox>

BvRulePage::BvRulePage(QWidget *parent) : QWidget(parent) {}

// The current channel and the picture are kept, so a later chooseChannel with an empty name can
// return to the same channel if the new Range still lists it.
void BvRulePage::clearData()
{
    m_rangeMap.clear();
    m_valueMap.clear();
}

// A given name is taken without checking it against the range map; beginPicture then paints
// nothing if either map lacks it. With an empty name, a Range holding at least one channel must
// have been read, because firstKey() needs a non-empty map.
void BvRulePage::chooseChannel(const QString &name)
{
    if (!name.isEmpty())
        m_curChannel = name;
    else if (!m_rangeMap.contains(m_curChannel))
        m_curChannel = m_rangeMap.firstKey();
}

QPixmap BvRulePage::placeholder()
{
    QPixmap grey(kPictureWidth, kPictureHeight);
    grey.fill(QColor(Qt::gray));
    return grey;
}

int BvRulePage::channelNumber(const QString &name)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch m = digits.match(name);
    // Nine digits at most keep toInt() within a 32-bit int, since 999999999 fits and a longer run
    // could fail to convert. For example "CH12-3" gives 12, the first run alone.
    return m.hasMatch() ? m.captured().left(9).toInt() : 0;
}

QJsonObject BvRulePage::requestBody()
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("page_type"), QStringLiteral("ChannelConfig")}}}};
}

QJsonObject BvRulePage::setEnvelope(const QJsonObject &channels)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("channel_info"), channels},
                                                            {QStringLiteral("page_type"), QStringLiteral("ChannelConfig")}}}};
}

// The Range wraps its channels in one more "items" level than the Get reply does. A missing level
// reads as an empty object, so an incomplete reply yields no channels rather than an error.
QJsonObject BvRulePage::rangeChannels(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info")).toObject()
        .value(QStringLiteral("items")).toObject();
}

QJsonObject BvRulePage::valueChannels(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info")).toObject();
}

// Unwrapping lets shapeScale look up a shape directly: the descriptor at rule_info, items,
// rule_number1, items, rule_rect ends up as entry["rule_info"]["rule_rect"]. Other settings keep
// their descriptor unchanged.
BvRulePage::RangeEntry BvRulePage::singleRuleRange(const QJsonObject &channel)
{
    RangeEntry entry;
    const QJsonObject settings = channel.value(QStringLiteral("items")).toObject();
    for (auto s = settings.begin(); s != settings.end(); ++s)
        entry.insert(s.key(), s.key() == QLatin1String("rule_info")
                                  ? s.value().toObject().value(QStringLiteral("items")).toObject()
                                        .value(QStringLiteral("rule_number1")).toObject()
                                        .value(QStringLiteral("items")).toObject()
                                  : s.value().toObject());
    return entry;
}

std::optional<int> BvRulePage::shapeMaximum(const QJsonObject &shapeDescriptor, const char *coordinate)
{
    const int max = shapeDescriptor.value(QStringLiteral("items")).toObject().value(QLatin1String(coordinate)).toObject()
                        .value(QStringLiteral("max")).toInt();
    // A missing descriptor at any level also arrives here as 0, so this one test covers both
    // absent and non-positive maxima and keeps zero out of the scale's divisions.
    if (max <= 0)
        return std::nullopt;
    return max;
}

QLabel *BvRulePage::formLabel(const char *name)
{
    auto *l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    return l;
}

BvXPComboBox *BvRulePage::formCombo(const char *name)
{
    auto *c = new BvXPComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setMinimumSize(290, 35);
    return c;
}

BvAlarmConfigBtn *BvRulePage::formSwitch(const char *name)
{
    auto *b = new BvAlarmConfigBtn(this);
    b->setObjectName(QLatin1String(name));
    b->setFrameShape(QFrame::StyledPanel);
    b->setFrameShadow(QFrame::Raised);
    return b;
}

QPushButton *BvRulePage::formButton(const char *name, QSize minimum)
{
    auto *b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(minimum);
    return b;
}

QSpinBox *BvRulePage::formSpin(const char *name)
{
    auto *s = new QSpinBox(this);
    s->setObjectName(QLatin1String(name));
    s->setMinimumSize(180, 35);
    return s;
}

void BvRulePage::fillRange(QSpinBox *spin, QLabel *hint, const QJsonObject &descriptor, int value)
{
    // The limits go in before the value because a spin box clamps setValue() to the range it has
    // at that moment; the other order would clamp a valid value to the previous limits.
    const int min = descriptor.value(QStringLiteral("min")).toInt(), max = descriptor.value(QStringLiteral("max")).toInt();
    spin->setMinimum(min);
    spin->setMaximum(max);
    spin->setValue(value);
    hint->setText(QStringLiteral("(%1~%2)").arg(min).arg(max));
}

void BvRulePage::setTexts(std::initializer_list<std::pair<QWidget *, int>> texts)
{
    // Widgets that are neither a label nor a button are passed over silently.
    for (const auto &t : texts) {
        if (auto *l = qobject_cast<QLabel *>(t.first))
            l->setText(LoadStringFromID(t.second));
        else if (auto *b = qobject_cast<QAbstractButton *>(t.first))
            b->setText(LoadStringFromID(t.second));
    }
}

QPoint BvRulePage::Scale::toPicture(const QPoint &d) const
{
    // Each coordinate is converted on its own, and one that cannot be converted becomes 0 without
    // affecting the other.
    return QPoint(RuleGeometry::deviceToPicture(d.x(), xmax, w).value_or(0), RuleGeometry::deviceToPicture(d.y(), ymax, h).value_or(0));
}

QPoint BvRulePage::Scale::toDevice(const QPoint &p) const
{
    return QPoint(RuleGeometry::pictureToDevice(p.x(), xmax, w).value_or(0), RuleGeometry::pictureToDevice(p.y(), ymax, h).value_or(0));
}

QPoint BvRulePage::Scale::deviceStep(const QPoint &step) const
{
    // The 64-bit product avoids overflow before the division, which truncates toward zero. With
    // xmax 704 and w 320, a step of 10 pixels gives 7040 / 320 = 22 and a step of -1 gives -2.
    // Both w and h must be non-zero, which shapeScale guarantees for the scales it returns.
    return QPoint(int(qint64(step.x()) * xmax / w), int(qint64(step.y()) * ymax / h));
}

std::optional<BvRulePage::Scale> BvRulePage::shapeScale(const char *shape) const
{
    return shapeScale(QStringLiteral("rule_info"), shape);
}

// The maxima of "x1" and "y1" stand for every corner of the shape. An unknown channel, rule or
// shape falls through as an empty descriptor and ends in no value. The result holds the pixmap's
// present size, so it must be fetched again after a picture of another size arrives.
std::optional<BvRulePage::Scale> BvRulePage::shapeScale(const QString &ruleKey, const char *shape) const
{
    const QJsonObject d = m_rangeMap.value(m_curChannel).value(ruleKey).value(QLatin1String(shape)).toObject();
    const std::optional<int> x = shapeMaximum(d, "x1"), y = shapeMaximum(d, "y1");
    if (!x || !y || m_pixmap.width() <= 0 || m_pixmap.height() <= 0)
        return std::nullopt;  // no usable maximum: the shape is neither drawn nor edited
    return Scale{*x, *y, m_pixmap.width(), m_pixmap.height()};
}

bool BvRulePage::zoneValid(const QJsonObject &shape, int corners)
{
    auto corner = [&](int n) {
        // A corner missing from the shape reads as (0, 0).
        return QPoint(shape.value(QStringLiteral("x%1").arg(n)).toInt(), shape.value(QStringLiteral("y%1").arg(n)).toInt());
    };
    if (corners == 4)
        return RuleGeometry::judgeRuleRect(corner(1), corner(2), corner(3), corner(4));
    if (corners == 8) {
        RuleGeometry::Polygon8 c;
        for (int n = 1; n <= 8; ++n)
            c[std::size_t(n - 1)] = corner(n);
        return RuleGeometry::judgeRuleRect(c);
    }
    // Any corner count other than 4 or 8 is judged invalid, so sentZone sends such a shape as
    // zeros.
    return false;
}

QJsonObject BvRulePage::sentZone(const QJsonObject &shape, int corners)
{
    const bool valid = zoneValid(shape, corners);
    if (valid)
        return shape;
    // The zeros go into a copy: the caller's shape keeps its points, and members other than the
    // corner coordinates are sent as they were.
    QJsonObject zero = shape;
    for (int n = 1; n <= corners; ++n) {
        zero.insert(QStringLiteral("x%1").arg(n), 0);
        zero.insert(QStringLiteral("y%1").arg(n), 0);
    }
    return zero;
}

QColor BvRulePage::pageBackground()
{
    // The editions are tested in order, so the first match decides if both flags apply.
    if (KitEnvironment::isEdition(EditionFlag::kFirstGrey))
        return QColor(119, 119, 119);
    if (KitEnvironment::isEdition(EditionFlag::kSecondGrey))
        return QColor(185, 185, 185);
    return QColor(214, 226, 236);
}

void BvRulePage::initFrame()
{
    // Without auto-fill a plain child widget would not paint the palette's Window brush;
    // updatePicture also checks this setting before it skips the background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, pageBackground());
    setPalette(pal);
    // The placeholder gives the pixmap a real size, so shapeScale can work before a live picture
    // has come.
    m_pixmap = placeholder();
}

// The map is rebuilt from scratch, so channels absent from the new reply disappear. If `name` maps
// two keys to the same text, the later one replaces the earlier. The current channel is not
// adjusted here; chooseChannel does that.
void BvRulePage::readRange(const QJsonObject &reply, const std::function<QString(const QString &)> &name, bool skipUnserved)
{
    if (reply.isEmpty())
        return;
    m_rangeMap.clear();
    const QJsonObject channels = rangeChannels(reply);
    for (auto ch = channels.begin(); ch != channels.end(); ++ch) {
        const QJsonObject channel = ch.value().toObject();
        if (skipUnserved && channel.contains(QStringLiteral("reason")))
            continue;
        m_rangeMap.insert(name ? name(ch.key()) : ch.key(), singleRuleRange(channel));
    }
}

// `take` must be callable, while `name` may be null. It should name channels as readRange did,
// because beginPicture looks up the same channel name in both maps.
void BvRulePage::readValues(const QJsonObject &reply,
                            const std::function<std::optional<QVariant>(const QString &, const QJsonValue &)> &take,
                            const std::function<QString(const QString &)> &name)
{
    if (reply.isEmpty())
        return;
    m_valueMap.clear();
    const QJsonObject channels = valueChannels(reply);
    for (auto ch = channels.begin(); ch != channels.end(); ++ch) {
        const QJsonObject values = ch.value().toObject();
        if (values.contains(QStringLiteral("reason")))
            continue;  // the device cannot serve this channel
        ValueEntry entry;
        for (auto v = values.begin(); v != values.end(); ++v)
            if (const std::optional<QVariant> kept = take(v.key(), v.value()))
                entry.insert(v.key(), *kept);
        // The channel is stored even when `take` dropped all its settings, so it still counts as
        // present for beginPicture.
        m_valueMap.insert(name ? name(ch.key()) : ch.key(), entry);
    }
}

// Channels left out by readValues are not in the value map and so are not sent back. `key` has to
// undo the naming used when reading, or the device receives the page's names as keys. A channel
// for which `put` gives nothing is still sent, as an empty object.
QJsonObject BvRulePage::writeValues(
    const std::function<std::optional<QJsonValue>(const QString &, const QVariant &)> &put,
    const std::function<QString(const QString &)> &key) const
{
    QJsonObject channels;
    for (auto ch = m_valueMap.begin(); ch != m_valueMap.end(); ++ch) {
        QJsonObject out;
        for (auto it = ch->begin(); it != ch->end(); ++it)
            if (const std::optional<QJsonValue> sent = put(it.key(), *it))
                out.insert(it.key(), *sent);
        channels.insert(key ? key(ch.key()) : ch.key(), out);
    }
    return setEnvelope(channels);
}

QJsonObject BvRulePage::sentSingleRule(const QVariant &stored, int corners, bool numbered)
{
    // This is a copy, so zeroing an invalid zone for sending leaves the zone in the value map as
    // it was drawn.
    QJsonObject rule = stored.toJsonObject();
    rule.insert(QStringLiteral("rule_rect"), sentZone(rule.value(QStringLiteral("rule_rect")).toObject(), corners));
    if (numbered)
        rule.insert(QStringLiteral("rule_number"), QStringLiteral("rule_number1"));
    return QJsonObject{{QStringLiteral("rule_number1"), rule}};
}

void BvRulePage::takePicture(const QPixmap &picture, QLayout *deleteRow)
{
    // The pixmap is replaced first because both the row placement and the repaint take their size
    // from it.
    m_pixmap = picture;
    if (deleteRow)
        placeDeleteRow(deleteRow, m_pixmap);
    updatePicture();
}

void BvRulePage::hideForm(QWidget *keep, const QMap<int, QSpacerItem *> &rowSpacers, QSpacerItem *hintSpacer)
{
    // Direct children suffice: hiding a control hides what is inside it, and its inner parts keep
    // their own visibility for when it is shown again.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != keep)
            w->hide();
    // A resized spacer takes effect once its layout is invalidated, which showHint does after
    // changing the hint's spacer.
    for (QSpacerItem *s : rowSpacers)
        s->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    hintSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BvRulePage::showHint(QLabel *hint, QSpacerItem *hintSpacer, int textId)
{
    hint->setText(LoadStringFromID(textId));
    if (hintSpacer)
        hintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
    hint->show();
    if (layout())
        layout()->invalidate();
    update();
}

void BvRulePage::placeDeleteRow(QLayout *row, const QPixmap &picture)
{
    if (!row)
        return;
    // The side margins centre a row 180 pixels wide under the picture: a width of 320 gives (320 -
    // 180) / 2 = 70 on each side, and a height of 240 gives a top margin of 276.
    const int side = (picture.width() - 180) / 2;
    row->setContentsMargins(side, picture.height() + 36, side, 0);
}

bool BvRulePage::beginPicture(QPainter &p, const QPoint &origin)
{
    // On this early return the painter is untouched and the recorded origin and size stay those of
    // the last successful paint.
    if (!m_valueMap.contains(m_curChannel) || !m_rangeMap.contains(m_curChannel))
        return false;
    m_picOrigin = origin;
    m_paintedSize = m_pixmap.size();
    p.setFont(m_pictureFont);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(m_picOrigin);
    // Set after the translation, so the rectangle is in picture coordinates and shapes drawn later
    // cannot spill over the controls.
    p.setClipRect(QRect(0, 0, m_pixmap.width(), m_pixmap.height()), Qt::ReplaceClip);
    LivePicture::draw(p, m_pixmap);
    return true;
}

void BvRulePage::drawZoneWarning(QPainter &p)
{
    p.save();
    // The clip set by beginPicture ends at the picture's top edge, so it is replaced by a strip
    // 500 pixels wide and 30 high directly above; restore() brings the picture clip and the former
    // pen back.
    p.setClipRect(QRect(QPoint(0, -30), QPoint(499, -1)), Qt::ReplaceClip);
    p.setPen(QPen(Qt::black, 1));
    p.drawText(QPoint(0, -5), LoadStringFromID(1636));
    p.restore();
}

void BvRulePage::updatePicture()
{
    // A null origin is taken to mean that nothing has been painted, so a page painting its picture
    // at (0, 0) gets a full update each time. Returning before the flag is set keeps this full
    // paint from being taken for a picture-only one.
    if (m_picOrigin.isNull() || m_pixmap.size() != m_paintedSize) {
        update();  // not painted yet, or at another size: where the picture stands is known after a paint
        return;
    }
    // Only the picture changed: the rule over it is repainted, but not the strip above it (its
    // warning follows the rule, whose edits repaint the whole page) nor the controls beside it.
    m_pictureOnly = true;
    // An opaque picture covers its area whole: the page's background need not be filled under it
    // first. The paint clears the flag and fills whatever else was asked for meanwhile.
    if (m_opaquePictureRepaints && autoFillBackground() && !m_pixmap.hasAlphaChannel())
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    // Painted at once, together with whatever else waits to be painted: pictures come at most
    // five a second, and a posted update would cost a turn of the event loop and its wake-up
    // on top of the paint itself.
    repaint(QRect(m_picOrigin, m_pixmap.size()));
}

// Reading clears the flag, so a paint should call this once and keep the answer. Qt skips
// repaint() on a hidden widget, in which case the flag waits for the next paint, whatever its
// region.
bool BvRulePage::takePictureOnlyRepaint()
{
    const bool only = m_pictureOnly;
    m_pictureOnly = false;
    return only;
}

std::optional<QPoint> BvRulePage::picturePoint(const QPoint &widgetPos) const
{
    const QPoint p = widgetPos - m_picOrigin;
    // Both edges count, so a 320-pixel-wide picture accepts x from 0 to 320, whereas Scale::inside
    // starts at 1. With the origin at (400, 30), a mouse position of (420, 50) gives (20, 20).
    if (p.x() < 0 || p.y() < 0 || p.x() > m_pixmap.width() || p.y() > m_pixmap.height())
        return std::nullopt;
    return p;
}
