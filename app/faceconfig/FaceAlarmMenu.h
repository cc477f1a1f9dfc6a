#pragma once
// The dialogs behind the live face-alarm list's menu: the person dialog (modify, details, add
// to a group after the group chooser) and the one-record player around the alarm. The shell
// installs them at start; the list itself knows no dialog.
namespace FaceAlarmMenu {

void install();

}  // namespace FaceAlarmMenu
