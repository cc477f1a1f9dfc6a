#pragma once
// A rendered picture handed to drawing tools, copied whole.
#include <QEvent>

class QPicDataEvent : public QEvent
{
public:
    QPicDataEvent(int type, const char* pixels, int length, unsigned long long value, void* user);
    ~QPicDataEvent() override;

    QPicDataEvent(const QPicDataEvent&) = delete;
    QPicDataEvent& operator=(const QPicDataEvent&) = delete;

    char* m_data = nullptr;
    int m_len = 0;
    void* m_user = nullptr;
    unsigned long long m_value = 0;
};
