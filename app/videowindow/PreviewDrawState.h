#pragma once
// What a live window's draw callback may read on the play library's render step: an immutable
// snapshot of the overlays, replaced as a whole under a mutex whenever the window changes one.
// The callback copies the pointer under the mutex and draws from its copy.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <atomic>
#include <memory>
#include <mutex>

class devBase;

struct PreviewOverlay
{
    // Zoom selection being dragged, as fractions of the picture; none when not valid.
    bool hasSelection = false;
    bv_rect selection {0, 0, 0, 0};
    // Pictures uploaded to the session, drawn into rectangles given as fractions (id 0: none).
    int alarmPicture = 0;
    bv_rect alarmRect {0, 0, 0, 0};
    int recordPicture = 0;
    bv_rect recordRect {0, 0, 0, 0};
    // The Tarvo edition's status row, one picture per slot (0: none).
    int tarvoPicture[5] = {0, 0, 0, 0, 0};
    bv_rect tarvoRect[5] = {};
};

class PreviewDrawState
{
public:
    void publish(std::shared_ptr<const PreviewOverlay> overlay)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_overlay = std::move(overlay);
    }
    std::shared_ptr<const PreviewOverlay> overlay() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_overlay;
    }
    // The device and session to draw on: set on the GUI thread around the session's life.
    void setTarget(devBase *dev, void *session, int vendor = 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dev = dev;
        m_session = session;
        m_vendor = vendor;
    }
    void target(devBase *&dev, void *&session, int &vendor) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dev = m_dev;
        session = m_session;
        vendor = m_vendor;
    }
    std::atomic<unsigned> draws {0};

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const PreviewOverlay> m_overlay = std::make_shared<PreviewOverlay>();
    devBase *m_dev = nullptr;
    void *m_session = nullptr;
    int m_vendor = 0;
};
