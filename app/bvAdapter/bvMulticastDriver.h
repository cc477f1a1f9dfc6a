#pragma once
// The protocol side of the LAN-search page: searches by multicast, keeps the devices found by
// the current search, activates one and changes its wired address.
//
// Every search and every request goes out under a key pair of its own, made for it: a device
// seals its answer for the key that came with the datagram it answers, so an answer sealed for
// an earlier search or request no longer opens (the request id travels outside the seal, where
// anyone on the path may rewrite it, and the sealed answer carries none). Each pair also gives
// its exchange an AES key and IV of its own.
//
// A result counts only when it answers the pending request: opened with that request's key
// pair, sent by the target's key text, for the target's dev_id, echoing the request's id in its
// first vias entry. Anything else is dropped like a reply that does not open, and the answer
// timer ends the wait. A refused
// activation is reported at once and stays open: a later success answering that very request
// (until the next request is sent) still completes it.
#include "bvAdapter/DevinceInfo.h"
#include "bvAdapter/OwnKeyPair.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class bvMulticastSearch;
namespace bvmcast {
struct OpenedReply;
}

class bvMulticastDriver : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSearchWindowMs = 5000;
    static constexpr int kAnswerTimeoutMs = 30000;

    explicit bvMulticastDriver(QObject *parent = nullptr);
    ~bvMulticastDriver() override;

    // Shorter waits for tests and tools.
    void setTimeouts(int searchWindowMs, int answerTimeoutMs);

    // Sends a search; false when nothing could be sent.
    bool startSearch();
    // Activates a device that has no password yet, or (activated) changes its wired address in
    // two steps authorised by user and password; with changeNet an activation is followed by the
    // change. False when nothing was sent (sealing failed, no key for the device, another
    // request pending).
    bool modifyPassword(const QString &user, const QString &password, const DevinceInfo &target, bool changeNet);

    // The text id a page shows for a result code (0: success or nothing to show).
    static int activationTextId(int code);
    static int networkChangeTextId(int code);

    const QList<DevinceInfo> &devices() const { return m_found; }
    bool searching() const { return m_window.isActive(); }
    bool requestPending() const { return m_op != None; }
    // The key text of the current search or request.
    const std::string &ownKey() const { return m_keys->text(); }
    bvMulticastSearch *transport() const { return m_search; }

signals:
    void deviceFound(const DevinceInfo &device);
    void searchFinished();
    // Activation results: codes of the set-password answer (0 and 6 are success).
    void activationResult(const DevinceInfo &device, int code);
    // Final result of a network change: codes of the update answer (0 and 4 end it as success).
    void networkChangeResult(const DevinceInfo &device, int code);
    // No answer to the pending request within the answer time.
    void answerTimeout();

public slots:
    void recv_search(QByteArray datagram);

private:
    enum Op { None, SetPwd, UpdateFirst, UpdateSecond };
    struct Activation
    {
        std::string requestId;
        DevinceInfo target;
        QString user;
        QString password;
        bool changeNetAfter = false;
    };

    static bool boundTo(const bvmcast::OpenedReply &opened, const DevinceInfo &target, const std::string &requestId);
    static bool activationSucceeded(int code);
    void completeRefusedActivation(int code);
    void activated(Activation done, int code);

    bool sendRequest(Op op, const std::string &nonce);
    void timeOut();
    void finishRequest();
    void updateFound(const DevinceInfo &device);

    bvMulticastSearch *m_search = nullptr;
    // The pair of the latest search or request, replaced by the next; it outlives the transport,
    // which the destructor ends first.
    std::unique_ptr<OwnKeyPair> m_keys;
    QTimer m_window;
    QTimer m_answer;
    QList<DevinceInfo> m_found;

    Op m_op = None;
    std::string m_requestId;
    DevinceInfo m_target;
    QString m_user;
    QString m_password;
    bool m_changeNetAfter = false;
    Activation m_refused;
};
