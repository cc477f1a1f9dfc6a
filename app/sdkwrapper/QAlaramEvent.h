#pragma once
// A binary alarm or status block of a device of the family, copied (at most 4 MiB).
#include <QEvent>

class QAlaramEvent : public QEvent
{
public:
    QAlaramEvent(int type, int kind, const char* bytes, int length, void* user);
    ~QAlaramEvent() override;

    QAlaramEvent(const QAlaramEvent&) = delete;
    QAlaramEvent& operator=(const QAlaramEvent&) = delete;

    int m_kind = 0;
    char* m_data = nullptr;
    int m_len = 0;
    void* m_user = nullptr;
};
