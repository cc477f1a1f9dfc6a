#pragma once
// The shared attendance rules store: made once after a normal login and deleted when the
// services are released. Null before that, and in single-device login.
class bvAttendanceConfigTable;
class BvPersonData;
class BvPersonManagementModel;
class BvAttendanceTableModel;

namespace AttendanceServices {

bvAttendanceConfigTable *configTable();
// Takes ownership; a second call keeps the first store and deletes the argument.
void setConfigTable(bvAttendanceConfigTable *table);
void releaseConfigTable();

// The one personnel model, made on first use and kept to the end of the process.
BvPersonManagementModel *personModel();
// The one attendance statistics model, made on first use and kept to the end of the process.
BvAttendanceTableModel *attendModel();

// What the details control of a calculated row opens for its person. Installed by whoever
// provides the person details dialog; nothing happens while none is installed.
using DetailsHook = void (*)(BvPersonData *person);
void setDetailsHook(DetailsHook hook);
DetailsHook detailsHook();

// Set once a device's persons have been asked for in this process (the personnel page, a quick
// opening of the records); the attendance scene clears it when its device changes, so the next
// quick opening reads the persons afresh.
bool &personsRequested();

}  // namespace AttendanceServices
