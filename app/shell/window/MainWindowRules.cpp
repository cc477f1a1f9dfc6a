/*
 * Maps key presses and stored settings to action numbers, and keeps two small rules that remember
 * their last input. bindHotKeys() turns the list from currentHotKeySettings() into a map, and
 * hotKeyIndex() gives the index to look up there. The two classes each compare a new input with
 * the one they stored before.
 */
#include "shell/window/MainWindowRules.h"

#include "settings/BvAppSettings.h"

namespace MainWindowRules {

int hotKeyIndex(int key, Qt::KeyboardModifiers modifiers)
{
    // Key_A is 65, so Ctrl+A gives 65 - 53 = 12, the next number after F12's 11.
    if (key >= Qt::Key_A && key <= Qt::Key_Z && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier)
        return key - 53;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return key - Qt::Key_F1;
    return -1;
}

QMap<int, int> bindHotKeys(const QVector<int> &actionKeys)
{
    QMap<int, int> map;
    for (int action = 0; action < actionKeys.size(); ++action)
        map.insert(actionKeys[action], action);
    return map;
}

QVector<int> currentHotKeySettings()
{
    BvAppSettings *s = BvAppSettings::instance();
    if (!s)
        return {};
    return {s->hotkeyRecordType.value(), s->hotkeyOpenPreview.value(), s->hotkeyOpenPlayBack.value(),
            s->hotkeyOpenSystem.value(), s->hotkeyOpenEvent.value(), s->hotkeyOpenMoniton.value(),
            s->hotkeyOpenEquipment.value(), s->hotkeyLockScreen.value(), s->hotkeySwitchUser.value(),
            s->hotkeyAlarmSound.value(), s->hotkeyLocalRecord.value()};
}

}  // namespace MainWindowRules

bool DiskFullThrottle::shouldShow(const QDateTime &now)
{
    if (m_last.isValid() && m_last.secsTo(now) < 12)
        return false;
    m_last = now;
    return true;
}

bool P2PStatusWatch::update(const QString &status)
{
    // Tests the previous status, so it has to run before m_last is overwritten.
    const bool reset = !m_last.isEmpty() && status.contains(QLatin1String("success"));
    m_last = status;
    return reset;
}
