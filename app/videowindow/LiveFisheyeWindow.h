#pragma once
// What a live window needs of the fish-eye window it opens for its channel: the window itself
// (its own stream, the mode picker, the mouse on the dewarped picture) belongs to the live-view
// page, which registers its maker; the live window only hands the picker's state in and out and
// stops the window's stream when its dialog closed.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <functional>

class bvChannelData;

// The fish-eye window's mode buttons, kept between openings: the index of the chosen button of
// the mount group, then of the four display-mode groups.
struct btnStatus_s
{
    int status[5] = {0, 0, 0, 0, 0};
};

class LiveFisheyeWindow : public Widget_DialogBase
{
    Q_OBJECT
public:
    using Widget_DialogBase::Widget_DialogBase;

    virtual void setBtnStatus(const btnStatus_s &status) = 0;
    virtual void getBtnStatus(btnStatus_s &status) const = 0;
    virtual void stopPreview() = 0;

    // Made by the live-view page; none (no fish-eye window) until it registers.
    using Maker = std::function<LiveFisheyeWindow *(bvChannelData *channel)>;
    static Maker &maker();
};
