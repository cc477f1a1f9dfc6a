#pragma once
// The modal tag dialog of a window's "Tag" tool: the channel and time shown, the name asked for.
class QString;

// True with the name entered when the user confirms; false when the dialog is cancelled.
bool askTagName(const QString &channel, const QString &time, QString *name);
