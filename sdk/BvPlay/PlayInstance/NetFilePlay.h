#pragma once
// Files played from a device over the network (kind 1): paced, large queue.
#include "NetStreamPlay.h"

class CNetFilePlay : public CNetStreamPlay
{
public:
    CNetFilePlay()
    {
        m_kind = 1;
        m_bRealTime = false;
        m_input.setLimit(10000);
    }
};
