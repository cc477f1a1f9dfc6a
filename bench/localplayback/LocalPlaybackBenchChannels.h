#pragma once
// The channels a local playback benchmark searches, handed to the page through its seams with
// every right granted and no toasts.
#include "localplayback/Widget_LocalPlayback.h"
#include "model/bvChannelData.h"

#include <QList>

#include <memory>
#include <vector>

namespace bvbench {

class LocalPlaybackChannels
{
public:
    // Channels 1 to count, offered to the page until the next call.
    explicit LocalPlaybackChannels(int count)
    {
        for (int c = 1; c <= count; ++c) {
            m_channels.push_back(std::make_unique<bvChannelData>());
            m_channels.back()->m_id = quint64(c);
            m_chosen << m_channels.back().get();
        }
        Widget_LocalPlayback::Seams &s = Widget_LocalPlayback::seams();
        s.toast = [](int) {};
        s.toastText = [](const QString &) {};
        s.playbackRight = [](bvChannelData *) { return true; };
        const QList<bvChannelData *> chosen = m_chosen;
        s.channels = [chosen] { return chosen; };
    }

private:
    std::vector<std::unique_ptr<bvChannelData>> m_channels;
    QList<bvChannelData *> m_chosen;
};

}  // namespace bvbench
