#include "attendance/AttendanceServices.h"

#include "attendance/BvAttendanceTableModel.h"

#include "attendance/BvPersonManagementModel.h"
#include "attendance/bvAttendanceConfigTable.h"

#include <QCoreApplication>

namespace AttendanceServices {

namespace {
bvAttendanceConfigTable *s_table = nullptr;
DetailsHook s_details = nullptr;
}  // namespace

bvAttendanceConfigTable *configTable()
{
    return s_table;
}

void setConfigTable(bvAttendanceConfigTable *table)
{
    if (s_table) {
        if (table != s_table)
            delete table;
        return;
    }
    s_table = table;
}

void releaseConfigTable()
{
    delete s_table;
    s_table = nullptr;
}

BvPersonManagementModel *personModel()
{
    static BvPersonManagementModel *model = new BvPersonManagementModel(QCoreApplication::instance());
    return model;
}

BvAttendanceTableModel *attendModel()
{
    static BvAttendanceTableModel *model = new BvAttendanceTableModel(QCoreApplication::instance());
    return model;
}

void setDetailsHook(DetailsHook hook)
{
    s_details = hook;
}

DetailsHook detailsHook()
{
    return s_details;
}

bool &personsRequested()
{
    static bool asked = false;
    return asked;
}

}  // namespace AttendanceServices
