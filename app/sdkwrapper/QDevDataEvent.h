#pragma once
// A device answer carried to the receiver's thread: a copied text or byte payload (always
// followed by two zero bytes), an accompanying text, a message id and a result.
#include <QEvent>
#include <QString>

class QDevDataEvent : public QEvent
{
public:
    QDevDataEvent(int type, const char* text, void* user);
    QDevDataEvent(int type, const char* extra, const char* text, void* user);
    QDevDataEvent(int type, const char* bytes, int length, void* user);
    QDevDataEvent(int type, int msgId, int result, const char* text, void* user);
    QDevDataEvent(int type, const char* extra, const char* bytes, int length, void* user);
    ~QDevDataEvent() override;

    QDevDataEvent(const QDevDataEvent&) = delete;
    QDevDataEvent& operator=(const QDevDataEvent&) = delete;

    char* m_data = nullptr;
    QString m_text;
    void* m_user = nullptr;
    int m_len = 0;
    int m_msgId = 0;
    int m_result = -1;

private:
    void copyText(const char* text);
    void copyBytes(const char* bytes, int length);
};
