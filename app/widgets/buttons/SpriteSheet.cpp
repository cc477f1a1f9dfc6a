#include "widgets/buttons/SpriteSheet.h"

#include <QImageReader>
#include <QPixmap>

namespace SpriteSheet {

QString slices(const QSize &picture, int direction, int step)
{
    const int w = picture.width();
    const int h = picture.height();
    if (direction < 1 || direction > 4)
        return QStringLiteral("0 0 0 0");
    if (step <= 0)
        return QString();
    const int count = (direction <= 2 ? h : w) / step;
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        int top = 0, right = 0, bottom = 0, left = 0;
        switch (direction) {
        case 1:
            top = i * step;
            bottom = h - (i + 1) * step;
            break;
        case 2:
            top = h - (i + 1) * step;
            bottom = i * step;
            break;
        case 3:
            left = i * step;
            right = w - (i + 1) * step;
            break;
        default:
            right = i * step;
            left = w - (i + 1) * step;
            break;
        }
        entries << QStringLiteral("%1 %2 %3 %4").arg(top).arg(right).arg(bottom).arg(left);
    }
    return entries.join(QLatin1Char(':'));
}

QString slicesOfFile(const QString &path, int direction, int step)
{
    // Only the size is needed; a missing picture measures 0 x 0 and gives no slices.
    QImageReader reader(path);
    QSize size = reader.size();
    if (!size.isValid())
        size = QPixmap(path).size();
    return slices(size, direction, step);
}

namespace {

struct Templates
{
    const char *normal;
    const char *unchecked;
    const char *hover;
    const char *pressed;
    const char *checked;
    const char *disabled;
};

const Templates kPushTemplates = {
    "QPushButton{border-image:url(%1) %2;}",
    nullptr,
    "QPushButton:hover{border-image:url(%1) %2;}",
    "QPushButton:pressed{border-image:url(%1) %2; padding: 1px; margin: 1px;}",
    nullptr,
    "QPushButton:disabled{border-image:url(%1) %2;}",
};

const Templates kToolTemplates = {
    "QToolButton{border-image:url(%1) %2;}",
    "QToolButton:unchecked{border-image:url(%1) %2;}",
    "QToolButton:hover{border-image:url(%1) %2;}",
    "QToolButton:pressed{border-image:url(%1) %2; padding: 1px; margin: 1px;}",
    "QToolButton:checked{border-image:url(%1) %2;}",
    "QToolButton:disabled{border-image:url(%1) %2;}",
};

const Templates kRadioTemplates = {
    "QRadioButton::indicator:unchecked{image:url(%1) %2;}",  // the radio's normal look
    "QRadioButton::indicator:unchecked{image:url(%1) %2;}",
    "QRadioButton::indicator:hover{image:url(%1) %2;}",
    "QRadioButton::indicator:pressed{image:url(%1) %2;}",
    "QRadioButton::indicator:checked{image:url(%1) %2;}",
    "QRadioButton::indicator:disabled{image:url(%1) %2;}",
};

enum State { Normal, Unchecked, Hover, Pressed, Checked, Disabled };

const char *templateOf(const Templates &t, State s)
{
    switch (s) {
    case Normal: return t.normal;
    case Unchecked: return t.unchecked;
    case Hover: return t.hover;
    case Pressed: return t.pressed;
    case Checked: return t.checked;
    default: return t.disabled;
    }
}

struct Rule
{
    State state;
    int offset;  // slice index relative to the first slice
};

struct KindRules
{
    int count;
    Rule rules[6];
};

const KindRules kKind0 = {1, {{Normal, 0}}};
const KindRules kKind1 = {1, {{Hover, 0}}};
const KindRules kKind2 = {1, {{Pressed, 0}}};
const KindRules kKind3 = {2, {{Normal, 0}, {Hover, 1}}};
const KindRules kKind4 = {3, {{Normal, 0}, {Hover, 1}, {Pressed, 2}}};
const KindRules kKind5 = {3, {{Normal, 0}, {Hover, 1}, {Disabled, 2}}};
const KindRules kKind6 = {4, {{Normal, 0}, {Hover, 1}, {Pressed, 2}, {Disabled, 3}}};
const KindRules kKind7Tool = {6, {{Normal, 0}, {Unchecked, 0}, {Hover, 1}, {Pressed, 2}, {Checked, 2}, {Disabled, 3}}};
const KindRules kKind7Radio = {5, {{Unchecked, 0}, {Hover, 1}, {Pressed, 2}, {Checked, 2}, {Disabled, 3}}};
const KindRules kKind8Tool = {2, {{Normal, 0}, {Disabled, 1}}};
const KindRules kKind8Radio = {2, {{Unchecked, 0}, {Disabled, 1}}};
const KindRules kKind10Tool = {2, {{Normal, 2}, {Disabled, 3}}};

// The states a kind dresses and the slice each takes; null when the kind sets no rules.
const KindRules *kindRules(Family family, int kind)
{
    switch (kind) {
    case 0: return &kKind0;
    case 1: return &kKind1;
    case 2: return &kKind2;
    case 3: return &kKind3;
    case 4: return &kKind4;
    case 5: return &kKind5;
    case 6: return &kKind6;
    case 7:
        return family == Family::Tool ? &kKind7Tool : family == Family::Radio ? &kKind7Radio : nullptr;
    case 8:
        return family == Family::Tool ? &kKind8Tool : family == Family::Radio ? &kKind8Radio : nullptr;
    case 10:
        return family == Family::Tool ? &kKind10Tool : nullptr;
    default:
        return nullptr;
    }
}

}  // namespace

QString stateRules(Family family, const QString &path, const QString &sliceList, int kind,
                   int firstSlice)
{
    const KindRules *rules = kindRules(family, kind);
    if (!rules)
        return QString();

    const Templates &t = family == Family::Push ? kPushTemplates
                         : family == Family::Tool ? kToolTemplates
                                                  : kRadioTemplates;
    QString sheet;
    for (int i = 0; i < rules->count; ++i) {
        const Rule &r = rules->rules[i];
        const char *tpl = templateOf(t, r.state);
        if (!tpl)
            continue;
        sheet += QString::fromLatin1(tpl).arg(path, sliceList.section(QLatin1Char(':'), firstSlice + r.offset,
                                                                      firstSlice + r.offset));
    }
    return sheet;
}

QString imageRules(Family family, const QString &normal, const QString &hover,
                   const QString &pressed, const QString &disabled, bool withPressedRule)
{
    const QString sel = family == Family::Push ? QStringLiteral("QPushButton")
                        : family == Family::Tool ? QStringLiteral("QToolButton")
                                                 : QStringLiteral("QRadioButton::indicator");
    QString sheet;
    if (!normal.isEmpty()) {
        sheet += (family == Family::Radio ? sel + QStringLiteral(":unchecked") : sel)
                 + QStringLiteral("{image: url(%1);}").arg(normal);
    }
    if (!hover.isEmpty())
        sheet += sel + QStringLiteral(":hover{image: url(%1);}").arg(hover);
    if (withPressedRule) {
        if (!pressed.isEmpty()) {
            sheet += sel + QStringLiteral(":pressed{image: url(%1);padding: 1px; margin: 1px;}").arg(pressed);
            if (family == Family::Radio)
                sheet += sel + QStringLiteral(":checked{image: url(%1);}").arg(pressed);
        } else {
            sheet += sel + QStringLiteral(":pressed{padding: 1px; margin: 1px;}");
        }
    }
    if (!disabled.isEmpty())
        sheet += sel + QStringLiteral(":disabled{image: url(%1);}").arg(disabled);
    return sheet;
}

QString radioIndicatorSizeRule(int size)
{
    return QStringLiteral("QRadioButton::indicator { width: %1px;height: %2px; }").arg(size).arg(size);
}

}  // namespace SpriteSheet
