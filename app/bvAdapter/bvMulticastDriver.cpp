#include "bvAdapter/bvMulticastDriver.h"

#include "bvAdapter/MulticastMessages.h"
#include "bvAdapter/bvMulticastSearch.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMulticast)

bvMulticastDriver::bvMulticastDriver(QObject *parent) : QObject(parent), m_keys(std::make_unique<OwnKeyPair>())
{
    qRegisterMetaType<DevinceInfo>();
    m_search = new bvMulticastSearch(this);
    connect(m_search, &bvMulticastSearch::resvData, this, &bvMulticastDriver::recv_search);
    m_window.setSingleShot(true);
    m_window.setInterval(kSearchWindowMs);
    m_answer.setSingleShot(true);
    m_answer.setInterval(kAnswerTimeoutMs);
    connect(&m_window, &QTimer::timeout, this, [this] {
        m_search->stopResv();
        emit searchFinished();
    });
    connect(&m_answer, &QTimer::timeout, this, &bvMulticastDriver::timeOut);
}

bvMulticastDriver::~bvMulticastDriver()
{
    m_window.stop();
    m_answer.stop();
    // The transport goes first (its thread is joined), so no datagram arrives after the key.
    delete m_search;
    m_search = nullptr;
}

void bvMulticastDriver::setTimeouts(int searchWindowMs, int answerTimeoutMs)
{
    m_window.setInterval(searchWindowMs);
    m_answer.setInterval(answerTimeoutMs);
}

bool bvMulticastDriver::startSearch()
{
    m_keys = std::make_unique<OwnKeyPair>();
    if (m_keys->text().empty())
        return false;
    const QByteArray d = bvmcast::composeSearch(bvmcast::newRequestId(), m_keys->text());
    if (d.isEmpty())
        return false;
    m_found.clear();
    m_window.start();
    m_search->sendSearchWork(d);
    return true;
}

bool bvMulticastDriver::modifyPassword(const QString &user, const QString &password, const DevinceInfo &target,
                                       bool changeNet)
{
    if (m_op != None || target.devId.isEmpty() || target.devKey.isEmpty())
        return false;
    // A new request replaces an activation that was refused and kept open.
    m_refused = Activation();
    m_target = target;
    m_user = user;
    m_password = password;
    m_changeNetAfter = changeNet && !target.activated;
    if (!sendRequest(target.activated ? UpdateFirst : SetPwd, std::string())) {
        m_password.clear();
        return false;
    }
    return true;
}

bool bvMulticastDriver::sendRequest(Op op, const std::string &nonce)
{
    const std::string id = bvmcast::newRequestId();
    // A fresh pair: answers sealed for any earlier exchange stop opening from here on.
    m_keys = std::make_unique<OwnKeyPair>();
    const multicast::DecRequest req = op == SetPwd
        ? bvmcast::setPasswordRequest(m_password.toStdString())
        : bvmcast::updateRequest(m_user.toStdString(), m_password.toStdString(), nonce, m_target);
    const QByteArray d = bvmcast::composeRequest(m_keys->handle(), id, m_keys->text(), m_target.devId.toStdString(),
                                                 m_target.devKey.toStdString(), req);
    if (d.isEmpty()) {
        m_op = None;
        return false;
    }
    // A request ends the search window: its answers must still be forwarded.
    if (m_window.isActive()) {
        m_window.stop();
        emit searchFinished();
    }
    m_op = op;
    m_requestId = id;
    m_answer.start();
    m_search->sendSearchWork(d);
    return true;
}

void bvMulticastDriver::recv_search(QByteArray datagram)
{
    bvmcast::OpenedReply opened;
    const auto res = bvmcast::openDatagram(m_keys->handle(), datagram, opened);
    if (res == bvmcast::ReadResult::DecryptFail)
        qCDebug(lcMulticast) << "decrypt fail";
    if (res != bvmcast::ReadResult::Opened)
        return;
    const auto &r = opened.reply;
    switch (r.msg_case()) {
    case multicast::DecReply::kSearch: {
        DevinceInfo dev;
        if (!bvmcast::readSearchAnswer(opened, dev))
            return;
        for (const DevinceInfo &f : qAsConst(m_found))
            if (f.mac == dev.mac)
                return;
        m_found << dev;
        emit deviceFound(dev);
        return;
    }
    case multicast::DecReply::kSetPwd:
    case multicast::DecReply::kUpdate:
        break;
    default:
        return;
    }
    // Only the answer of the pending request from its target counts, and a later answer to an
    // activation the device refused before.
    if (m_op == None || !boundTo(opened, m_target, m_requestId)) {
        if (r.msg_case() == multicast::DecReply::kSetPwd && !m_refused.requestId.empty()
            && boundTo(opened, m_refused.target, m_refused.requestId)) {
            completeRefusedActivation(r.set_pwd().code());
            return;
        }
        qCDebug(lcMulticast) << "reply not of the pending request dropped";
        return;
    }
    if (r.msg_case() == multicast::DecReply::kSetPwd) {
        if (m_op != SetPwd)
            return;
        const int code = r.set_pwd().code();
        if (!activationSucceeded(code)) {
            // Reported now, and kept open: a later success for this very request completes it.
            m_refused = Activation{m_requestId, m_target, m_user, m_password, m_changeNetAfter};
            const DevinceInfo dev = m_target;
            finishRequest();
            emit activationResult(dev, code);
            return;
        }
        Activation done{m_requestId, m_target, m_user, m_password, m_changeNetAfter};
        finishRequest();
        activated(done, code);
        return;
    }
    if (m_op == UpdateFirst) {
        if (r.update().nonce().empty())
            return;
        m_answer.stop();
        if (!sendRequest(UpdateSecond, r.update().nonce())) {
            const DevinceInfo dev = m_target;
            finishRequest();
            emit networkChangeResult(dev, multicast::DecReply_UpdateInfo_ErrorCode_CHECK_ERROR);
        }
        return;
    }
    if (m_op != UpdateSecond)
        return;
    const int code = r.update().code();
    // UPDATE_FAILED says the device kept its old address: only NO_ERROR moves the entry.
    if (code == multicast::DecReply_UpdateInfo_ErrorCode_NO_ERROR)
        updateFound(m_target);
    const DevinceInfo dev = m_target;
    finishRequest();
    emit networkChangeResult(dev, code);
}

bool bvMulticastDriver::boundTo(const bvmcast::OpenedReply &opened, const DevinceInfo &target,
                                const std::string &requestId)
{
    return opened.senderKey == target.devKey.toStdString() && opened.reply.dev_id() == target.devId.toStdString()
        && opened.firstVia == requestId;
}

bool bvMulticastDriver::activationSucceeded(int code)
{
    return code == multicast::DecReply_SetPassword_ErrorCode_NO_ERROR
        || code == multicast::DecReply_SetPassword_ErrorCode_ACTIVATED;
}

void bvMulticastDriver::completeRefusedActivation(int code)
{
    if (!activationSucceeded(code))
        return;  // the refusal was shown already
    Activation done = m_refused;
    m_refused = Activation();
    activated(done, code);
}

void bvMulticastDriver::activated(Activation done, int code)
{
    done.target.activated = true;
    updateFound(done.target);
    emit activationResult(done.target, code);
    if (done.changeNetAfter && m_op == None) {
        // The change is authorised by the password just set.
        m_target = done.target;
        m_user = done.user;
        m_password = done.password;
        if (!sendRequest(UpdateFirst, std::string()))
            emit networkChangeResult(done.target, multicast::DecReply_UpdateInfo_ErrorCode_CHECK_ERROR);
    }
}

void bvMulticastDriver::timeOut()
{
    m_answer.stop();
    m_search->stopResv();
    const bool pending = m_op != None;
    finishRequest();
    if (pending)
        emit answerTimeout();
}

void bvMulticastDriver::finishRequest()
{
    m_answer.stop();
    m_op = None;
    m_requestId.clear();
    m_password.clear();
    m_user.clear();
    m_changeNetAfter = false;
}

void bvMulticastDriver::updateFound(const DevinceInfo &device)
{
    for (DevinceInfo &f : m_found)
        if (f.devId == device.devId) {
            f.activated = device.activated;
            f.ip = device.ip;
            f.netmask = device.netmask;
            f.gateway = device.gateway;
        }
}

int bvMulticastDriver::activationTextId(int code)
{
    // NO_SUPPORT, CHECK_ERROR, KEY_ERROR, RULE_NOT_MET, WEAK_PWD_DICT; SAVE_FAILED (the device
    // could not keep the password) is a failure too: "Operation failed.".
    static const int ids[] = {1982, 1983, 1985, 1986, 1987};
    if (code == multicast::DecReply_SetPassword_ErrorCode_SAVE_FAILED)
        return 171;
    return code >= 1 && code <= 5 ? ids[code - 1] : 0;
}

int bvMulticastDriver::networkChangeTextId(int code)
{
    // NO_SUPPORT, CHECK_ERROR, AUTH_FAILED; UPDATE_FAILED (the address was not changed) is a
    // failure too: "Operation failed.".
    static const int ids[] = {1982, 1983, 1984};
    if (code == multicast::DecReply_UpdateInfo_ErrorCode_UPDATE_FAILED)
        return 171;
    return code >= 1 && code <= 3 ? ids[code - 1] : 0;
}
