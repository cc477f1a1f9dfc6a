#pragma once
// Decoding for picture callbacks without a window (kind 6).
#include "NetStreamPlay.h"

class CDecodePlay : public CNetStreamPlay
{
public:
    CDecodePlay()
    {
        m_kind = 6;
        m_bRealTime = false;
        m_input.setLimit(10000);
    }
};
