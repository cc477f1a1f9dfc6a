#pragma once
// The small decisions of the main window that need no widget: hot-key mapping and binding,
// the disk-full message throttle and the P2P status rule.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>
#include <Qt>

namespace MainWindowRules {

// Key index of a key press: 12..37 for Ctrl+A..Z (Ctrl alone), 0..11 for F1..F12 (any
// modifiers), -1 otherwise.
int hotKeyIndex(int key, Qt::KeyboardModifiers modifiers);

// Key index -> action number for the stored key indexes of actions 0..10 in order; where two
// actions share an index the higher action number wins.
QMap<int, int> bindHotKeys(const QVector<int> &actionKeys);

// The key indexes of actions 0..10 as the settings hold them now.
QVector<int> currentHotKeySettings();

}  // namespace MainWindowRules

// Shows a disk-full message at most once every 12 whole seconds; a suppressed one does not
// move the time.
class DiskFullThrottle
{
public:
    bool shouldShow(const QDateTime &now);

private:
    QDateTime m_last;
};

// The first P2P status after start-up never resets P2P networking; a later one containing
// "success" does.
class P2PStatusWatch
{
public:
    bool update(const QString &status);

private:
    QString m_last;
};
