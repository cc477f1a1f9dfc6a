/*
 * Copies the two e-map records field by field, since QObject itself cannot be copied; the copy
 * constructors run through these operators as well, so a field added to a record must be added
 * here too.
 */
#include "emap/BvEmap.h"

BvEmap &BvEmap::operator=(const BvEmap &o)
{
    if (this == &o)
        return *this;
    ID = o.ID;
    Name = o.Name;
    Path = o.Path;
    ZoomRate = o.ZoomRate;
    CoordinateX = o.CoordinateX;
    CoordinateY = o.CoordinateY;
    Width = o.Width;
    Height = o.Height;
    return *this;
}

BvEmapObject &BvEmapObject::operator=(const BvEmapObject &o)
{
    if (this == &o)
        return *this;
    ID = o.ID;
    CoordinateX = o.CoordinateX;
    CoordinateY = o.CoordinateY;
    Type = o.Type;
    EmapID = o.EmapID;
    ChannelID = o.ChannelID;
    LinkMapID = o.LinkMapID;
    Name = o.Name;
    ColorName = o.ColorName;
    picType = o.picType;
    Reserve4 = o.Reserve4;
    return *this;
}
