#pragma once
// What a wall asks of the page it sits in, handed to the wall at construction: the live page
// implements it. A wall outside a page (an alarm window, a test) has none.
class VideoWallPage
{
public:
    // The page talks to a whole device: no window may open a talk of its own meanwhile.
    virtual bool deviceTalkOpen() const = 0;

protected:
    ~VideoWallPage() = default;
};
