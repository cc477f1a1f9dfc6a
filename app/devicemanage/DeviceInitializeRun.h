#pragma once
// Runs the activation / address form for one found device in the dialog frame, as the LAN-search
// page and the LAN probe tool do: the form is set up from the record (no wired connection: no
// network part; activated: address change), run modally, and its results returned.
#include "bvAdapter/DevinceInfo.h"

#include <QString>

#include <functional>

class QWidget;
class widget_Device_Initialize;

struct DeviceInitializeResult
{
    bool accepted = false;
    QString user;
    QString password;
    bool changeNet = false;
};

// shown runs once the dialog is up (a tool fills the form from there).
DeviceInitializeResult runDeviceInitialize(DevinceInfo &record, QWidget *parent,
                                           const std::function<void(widget_Device_Initialize *)> &shown = {});
