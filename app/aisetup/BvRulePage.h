#pragma once
// What every AI rule page shares. A page shows one channel of one device: its settings in a
// column of controls and, to the right, the channel's live picture with the rules over it. The
// page never talks to the device: the host hands it the Range reply (what the device allows, per
// channel and setting) and the Get reply (what each channel holds), and sends the Set body the page
// builds from the two maps below.
#include <QFont>
#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class BvAlarmConfigBtn;
class BvXPComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QSpacerItem;
class QSpinBox;

class BvRulePage : public QWidget
{
    Q_OBJECT
public:
    using RangeEntry = QMap<QString, QJsonObject>;  // setting key -> descriptor
    using ValueEntry = QMap<QString, QVariant>;     // setting key -> value

    static constexpr int kPictureWidth = 320;
    static constexpr int kPictureHeight = 240;

    // Forgets both replies (the host, before a new Range).
    void clearData();

    QString currentChannel() const { return m_curChannel; }
    const QMap<QString, RangeEntry> &rangeMap() const { return m_rangeMap; }
    const QMap<QString, ValueEntry> &valueMap() const { return m_valueMap; }
    QPixmap pixmap() const { return m_pixmap; }
    QPoint pictureOrigin() const { return m_picOrigin; }

    // The page background of the AI pages by edition.
    static QColor pageBackground();

    // The grey picture shown until the channel's first live picture.
    static QPixmap placeholder();
    // The channel number the host streams for a channel name: its first run of decimal digits
    // (0 when it has none).
    static int channelNumber(const QString &name);
    // The Range and Get bodies, and the Set envelope around the channels' objects.
    static QJsonObject requestBody();
    static QJsonObject setEnvelope(const QJsonObject &channels);
    // The Range reply's channels, each with its settings' descriptors, and the Get reply's
    // channels ("reason" marks one the device cannot serve: left out). Empty for an empty reply.
    static QJsonObject rangeChannels(const QJsonObject &reply);
    static QJsonObject valueChannels(const QJsonObject &reply);
    // One channel of the Range of a page with a single rule: each setting's descriptor by key,
    // "rule_info" as the descriptors of that rule's members ("rule_number1" -> "items").
    static RangeEntry singleRuleRange(const QJsonObject &channel);
    // Device coordinates of one shape and picture pixels, both ways (product first, truncated), and
    // the test that a picture point lies within 1..w and 1..h.
    struct Scale
    {
        int xmax = 0, ymax = 0, w = 0, h = 0;
        QPoint toPicture(const QPoint &device) const;
        QPoint toDevice(const QPoint &picture) const;
        // A picture offset as a device offset.
        QPoint deviceStep(const QPoint &pictureStep) const;
        bool inside(const QPoint &picture) const
        {
            return picture.x() >= 1 && picture.x() <= w && picture.y() >= 1 && picture.y() <= h;
        }
    };
    // The scale of a shape of the shown channel's rule ("rule_rect", "rule_line"): no value when the
    // Range gives it no usable maximum or there is no picture.
    std::optional<Scale> shapeScale(const char *shape) const;
    // The same for a shape of the rule stored under its own key (pages with several rules).
    std::optional<Scale> shapeScale(const QString &ruleKey, const char *shape) const;

    // A shape as the Set body sends it: its corners "x1".."y<n>" as they are when they form a valid
    // zone (convex for four corners, not crossing itself for eight), otherwise all zero.
    static QJsonObject sentZone(const QJsonObject &shape, int corners);
    // Whether those corners form a valid zone.
    static bool zoneValid(const QJsonObject &shape, int corners);

    // The "max" of a coordinate's descriptor under a shape's "items" ("x1" or "y1"): no value when
    // missing or not positive, so a shape without a usable maximum is neither drawn nor edited.
    static std::optional<int> shapeMaximum(const QJsonObject &shapeDescriptor, const char *coordinate);

protected:
    explicit BvRulePage(QWidget *parent = nullptr);

    // The Range reply into the range map: every channel with every setting's descriptor, a rule's
    // descriptors unwrapped from "items" -> "rule_number1" -> "items". `name` turns a channel key
    // into the page's name for it; with `skipUnserved` a channel marked "reason" is left out.
    // An empty reply changes nothing.
    void readRange(const QJsonObject &reply, const std::function<QString(const QString &)> &name = nullptr,
                   bool skipUnserved = false);
    // The Get reply into the value map: `take` gives the value kept for a setting (none: dropped);
    // a channel marked "reason" is left out. An empty reply changes nothing.
    void readValues(const QJsonObject &reply, const std::function<std::optional<QVariant>(const QString &, const QJsonValue &)> &take,
                    const std::function<QString(const QString &)> &name = nullptr);
    // The value map as the Set body: `put` gives what is sent for a setting (none: left out);
    // `key` turns the page's name for a channel into the device's key.
    QJsonObject writeValues(const std::function<std::optional<QJsonValue>(const QString &, const QVariant &)> &put,
                            const std::function<QString(const QString &)> &key = nullptr) const;
    // A single rule's stored "rule_info" as sent: its zone checked over `corners` corners, the
    // rule under "rule_number1"; with `numbered` the rule also names itself "rule_number1".
    static QJsonObject sentSingleRule(const QVariant &stored, int corners, bool numbered = false);
    // A new live picture: kept, the delete row (if any) placed for it, the picture repainted.
    void takePicture(const QPixmap &picture, QLayout *deleteRow);

    // The form's controls, named as the pages' forms name them.
    QLabel *formLabel(const char *name);
    BvXPComboBox *formCombo(const char *name);
    BvAlarmConfigBtn *formSwitch(const char *name);
    QPushButton *formButton(const char *name, QSize minimum);
    QSpinBox *formSpin(const char *name);
    // A number setting's row from its descriptor: minimum, maximum, then the value (so a value out
    // of range shows clamped), and the hint "(min~max)".
    static void fillRange(QSpinBox *spin, QLabel *hint, const QJsonObject &descriptor, int value);
    // Each of the labels and buttons its text id.
    static void setTexts(std::initializer_list<std::pair<QWidget *, int>> texts);

    // Background by edition, grey placeholder.
    void initFrame();
    // Hides every control of the form but `keep` (null: every one) and folds the rows' spacers
    // and the hint's.
    void hideForm(QWidget *keep, const QMap<int, QSpacerItem *> &rowSpacers, QSpacerItem *hintSpacer);
    // The hint row's text state (no data, time-out): only the hint and Refresh show.
    void showHint(QLabel *hint, QSpacerItem *hintSpacer, int textId);
    // The delete buttons' row under a picture of the pixmap's size.
    static void placeDeleteRow(QLayout *row, const QPixmap &picture);
    // Painting: false when the shown channel lacks either entry (nothing is painted then);
    // otherwise the painter is set up in picture coordinates, clipped to the picture, with the
    // picture drawn.
    bool beginPicture(QPainter &p, int originX) { return beginPicture(p, QPoint(originX, 30)); }
    bool beginPicture(QPainter &p, const QPoint &origin);
    // The warning above the picture that a zone is not a convex quadrilateral.
    static void drawZoneWarning(QPainter &p);
    // Drawing pieces that several pages share, in picture coordinates.
    // The 17 x 17 tick box beside a shape's first point, toward the picture's middle (its hit box).
    static QRect tickBox(const QPoint &at, const QSize &picture);
    // The red box, and its tick while selected.
    static void drawTickBox(QPainter &p, const QRect &box, bool selected);
    // The outline of a shape of n corners ("x1".."y<n>"), side by side from corner 1; a side is
    // not drawn ahead of a zero corner while placing, nor between two zero corners. Handles on
    // every corner while selected. Gives the number of sides drawn.
    static int drawOutline(QPainter &p, const Scale &scale, const QJsonObject &shape, int corners, bool placing, bool selected);
    // A text beside the tick box of the shape's first point, further toward the picture's middle.
    static void drawBoxLabel(QPainter &p, const QPoint &at, const QSize &picture, const QString &text);
    // The white disc with the rule's number on the far side of the tick box.
    static void drawNumberDisc(QPainter &p, const QPoint &at, const QSize &picture, int number = 1);
    // A directed line P1-P2: the line (handles on its ends while selected), its side marks "A" and
    // "B" on the perpendicular through its middle (A on E1 when P1 lies left of P2, else on E2),
    // and the arrows of its direction ("A->B", "B->A", and both for "A<-->B" where the rule may
    // count both ways).
    static void drawDirectedLine(QPainter &p, const QPoint &P1, const QPoint &P2, bool selected, const QString &direction,
                                 bool bothWays = true);
    // The band around a line in which a press grabs it whole: 7 pixels left and right of a line
    // whose ends differ by more than 5 pixels in height, above and below a flatter one.
    static bool inLineBand(const QPoint &p, const QPoint &a, const QPoint &b);
    // The direction arrow from the middle of a line to a side mark.
    static void drawArrow(QPainter &p, const QPoint &middle, const QPoint &tip);
    // Editing pieces: the first corner (1..n) whose handle holds a picture point, 0 for none; and
    // the whole shape moved by a picture step, refused (false, unchanged) when any corner would
    // leave 1..w, 1..h.
    static int cornerAt(const Scale &scale, const QJsonObject &shape, int corners, const QPoint &p);
    static bool moveShape(QJsonObject &shape, int corners, const Scale &scale, const QPoint &step);

    // Repaints the picture area only (the whole page when the picture's size changed): a new
    // live picture changes nothing else of the page.
    void updatePicture();
    // For a paint: whether the last repaint asked for was a new picture's alone (the paint's own
    // region tells whether anything else was asked for since); cleared for the next paint.
    bool takePictureOnlyRepaint();

    // The channel to show: the one named, else the one shown while the Range still lists it, else
    // the first.
    void chooseChannel(const QString &name);

    // A mouse position in picture coordinates, when it lies on the picture (edges included).
    std::optional<QPoint> picturePoint(const QPoint &widgetPos) const;

    QString m_curChannel;
    QPixmap m_pixmap;
    QPoint m_picOrigin;
    QSize m_paintedSize;  // the picture's size at the last paint
    bool m_pictureOnly = false;
    // The font of everything drawn over the picture, made once: making it for every paint cost as
    // much as beginning the painter.
    const QFont m_pictureFont{QStringLiteral("Arial"), 12};
    // Set by a page whose paint fills its own background when a picture repaint skipped it.
    bool m_opaquePictureRepaints = false;
    QMap<QString, RangeEntry> m_rangeMap;
    QMap<QString, ValueEntry> m_valueMap;
};
