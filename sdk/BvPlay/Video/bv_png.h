#pragma once
// PNG overlay pictures decoded from memory with libpng. Pictures come out as
// R, G, B, A rows so every overlay draws the same way whatever the file held.
#include "Common/BvFrame.h"

class bv_png
{
public:
    static int load_dll(const char*);
    static int unload_dll() { return 0; }
    // A __BV_DEC_FRAME_S__ record (recordSize bytes) followed by the rows;
    // free with std::free. Null for anything that is not a readable PNG.
    static __BV_DEC_FRAME_S__* read_from_memory(const char* data, int length, int recordSize);
    static bool ready();
};
