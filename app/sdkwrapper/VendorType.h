#pragma once
// Which implementation serves a device: the family's own wrapper, two empty adapters, ONVIF.
enum VendorType : int {
    VendorBrevanto = 0,
    VendorHikvision = 1,
    VendorDahua = 2,
    VendorOnvif = 3,
};
