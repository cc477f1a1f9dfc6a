/*
 * Builds the outgoing LAN discovery datagrams and turns received ones back into device records. A
 * search carries the caller's public key text; openDatagram opens an answer with the key pair
 * behind the handle, and readSearchAnswer copies its device fields, id and key into a DevinceInfo.
 * That id and key are what composeRequest needs to address and seal a later request, whose inner
 * message comes from updateRequest or setPasswordRequest. Both composers return an empty array on
 * failure, so a caller tests for that before sending.
 */
#include "bvAdapter/MulticastMessages.h"

#include "bvAdapter/X25519EncDec.h"

#include <QStringList>
#include <QUuid>

#include <openssl/sha.h>

namespace bvmcast {

namespace {

const char kHeader[2] = {char(0x11), char(0xAA)};

QByteArray frame(const multicast::Multicast &m)
{
    const size_t size = m.ByteSizeLong();
    // Left uninitialized because the header and the message fill it whole: a message of 50 bytes
    // gives 52.
    QByteArray out(int(size) + 2, Qt::Uninitialized);
    out[0] = kHeader[0];
    out[1] = kHeader[1];
    if (!m.SerializeToArray(out.data() + 2, int(size)))
        return QByteArray();
    return out;
}

QString utf8(const std::string &s) { return QString::fromStdString(s); }

}  // namespace

std::string newRequestId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

QByteArray composeSearch(const std::string &requestId, const std::string &ownKey)
{
    multicast::Multicast m;
    // This is the slot openDatagram reads back as firstVia, so a caller can compare the two.
    m.add_vias(requestId);
    // Must be the public text of the pair later passed to openDatagram, as an answer sealed for
    // another pair does not open.
    m.set_sender_key(ownKey);
    auto *s = m.mutable_search();
    s->set_search_all(true);
    s->set_wait_ms(200);
    s->add_manufactures("brevanto");
    s->add_categories(multicast::SWITCH);
    return frame(m);
}

QByteArray composeRequest(void *handle, const std::string &requestId, const std::string &ownKey,
                          const std::string &devId, const std::string &devKey,
                          const multicast::DecRequest &request)
{
    std::string inner;
    // Only this inner message is sealed; the request id, own key and device id stay readable in
    // the outer one. A request with nothing set serializes to no bytes, which encrypt refuses, so
    // it gives an empty array too.
    if (!request.SerializeToString(&inner))
        return QByteArray();
    std::string sealed;
    if (!encrypt(handle, devKey, inner, sealed, true))
        return QByteArray();
    multicast::Multicast m;
    m.add_vias(requestId);
    m.set_sender_key(ownKey);
    auto *pack = m.mutable_request()->add_packs();
    pack->set_dev_id(devId);
    pack->set_sealed_request(sealed);
    return frame(m);
}

ReadResult openDatagram(void *handle, const QByteArray &datagram, OpenedReply &out)
{
    // The header bytes are not checked: devices differ there.
    if (datagram.size() < 2)
        return ReadResult::Ignored;
    multicast::Multicast m;
    // A datagram of exactly two bytes parses as an empty message and is then ignored for not being
    // a reply.
    if (!m.ParseFromArray(datagram.constData() + 2, datagram.size() - 2))
        return ReadResult::Ignored;
    if (m.msg_case() != multicast::Multicast::kReply)
        return ReadResult::Ignored;
    std::string plain;
    if (!decrypt(handle, m.sender_key(), m.reply().sealed_reply(), plain))
        return ReadResult::DecryptFail;
    multicast::DecReply reply;
    if (!reply.ParseFromString(plain))
        return ReadResult::Ignored;
    // out is written only from here on; after the other results it still holds what the caller had
    // in it.
    out.firstVia = m.vias_size() > 0 ? m.vias(0) : std::string();
    out.senderKey = m.sender_key();
    out.reply.Swap(&reply);
    return ReadResult::Opened;
}

QString classWord(int characterType)
{
    // PwdRuleSet compares these words case-sensitively, so "ALPHA" (upper case) and "alpha" (lower
    // case) must keep their exact spelling.
    switch (characterType) {
    case multicast::DeviceInfoLimit::UPPER_ALPHA: return QStringLiteral("ALPHA");
    case multicast::DeviceInfoLimit::LOWER_ALPHA: return QStringLiteral("alpha");
    case multicast::DeviceInfoLimit::ALPHA: return QStringLiteral("ALLAlpha");
    case multicast::DeviceInfoLimit::DIGIT: return QStringLiteral("digit");
    case multicast::DeviceInfoLimit::SPECIAL: return QStringLiteral("special");
    default: return QString();
    }
}

bool readSearchAnswer(const OpenedReply &opened, DevinceInfo &out)
{
    const auto &r = opened.reply;
    if (r.msg_case() != multicast::DecReply::kSearch || !r.search().has_dev_info())
        return false;
    const auto &d = r.search().dev_info();
    DevinceInfo f;
    f.deviceType = utf8(d.dev_type());
    f.deviceVersion = utf8(d.software_version());
    f.deviceName = utf8(d.dev_name());
    f.mac = utf8(d.mac());
    f.p2pId = utf8(d.p2pid());
    f.channelNum = d.channel_num();
    f.analogChannelNum = d.analog_channel_num();
    const int cat = d.dev_category();
    // A category outside this range leaves -1 and KindUnknown. For recorders the counts decide,
    // with zero tested first: 16 channels with 0 analog give KindNvr, with 16 analog KindDvr, with
    // 8 analog KindMixedDvr.
    if (cat >= multicast::IPC && cat <= multicast::SWITCH) {
        f.category = cat;
        if (cat == multicast::IPC)
            f.kind = DevinceInfo::KindCamera;
        else if (cat == multicast::SWITCH)
            f.kind = DevinceInfo::KindSwitch;
        else if (f.analogChannelNum == 0)
            f.kind = DevinceInfo::KindNvr;
        else if (f.analogChannelNum == f.channelNum)
            f.kind = DevinceInfo::KindDvr;
        else
            f.kind = DevinceInfo::KindMixedDvr;
    }
    f.activated = d.activated();
    f.ip = ipTrimmed(utf8(d.wired_ip()));
    f.netmask = utf8(d.wired_mask());
    f.gateway = utf8(d.wired_gw());
    f.webPort = quint16(d.web_port());
    f.mediaPort = quint16(d.media_port());
    f.wiredConnected = d.wired_connected();
    f.devId = QByteArray::fromStdString(r.dev_id());
    // The key comes from the outer datagram, not from the device record, and is the peer key
    // composeRequest seals for.
    f.devKey = QByteArray::fromStdString(opened.senderKey);
    if (r.search().has_dev_limit() && r.search().dev_limit().has_password()) {
        const auto &p = r.search().dev_limit().password();
        f.pwdMinLength = p.min_length();
        f.pwdMaxLength = p.max_length();
        f.pwdClassCount = p.character_combinations_num();
        for (int c : p.character_combinations()) {
            const QString w = classWord(c);
            if (!w.isEmpty())
                f.pwdClasses << w;
        }
        f.pwdSpecialSet = utf8(p.special_character_set());
    }
    // Replaces the whole record: members not read above, such as userName, go back to their
    // defaults. A false return leaves out untouched.
    out = f;
    return true;
}

QString ipTrimmed(const QString &address)
{
    // Devices pad the parts with zeros ("192.168.001.010"); every part is decimal, never octal
    // as the C and Qt address readers take a leading zero.
    QStringList parts = address.trimmed().split(QLatin1Char('.'));
    for (QString &part : parts) {
        bool ok = false;
        // Base 10 is given so that "010" reads as 10, not 8. An empty address still splits into
        // one empty part and gives "0".
        const qulonglong n = part.trimmed().toULongLong(&ok, 10);
        part = QString::number(ok ? n : 0);
    }
    return parts.join(QLatin1Char('.'));
}

multicast::DecRequest setPasswordRequest(const std::string &password)
{
    multicast::DecRequest r;
    r.mutable_set_pwd()->set_password(password);
    return r;
}

multicast::DecRequest updateRequest(const std::string &user, const std::string &password,
                                    const std::string &nonce, const DevinceInfo &target)
{
    multicast::DecRequest r;
    auto *u = r.mutable_update();
    u->set_username(user);
    // Taking the mutable pointer is what makes dst_dev_info present, so the first step sends it
    // although it is empty.
    auto *info = u->mutable_dst_dev_info();
    if (nonce.empty())
        return r;
    // The nonce bytes follow the password bytes with no separator, and the digest goes out as 32
    // raw bytes, not as hex text.
    std::string data = password + nonce;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(data.data()), data.size(), digest);
    u->set_pwd_digest(std::string(reinterpret_cast<const char *>(digest), sizeof digest));
    u->set_nonce(nonce);
    info->set_wired_ip(target.ip.toStdString());
    info->set_wired_mask(target.netmask.toStdString());
    info->set_wired_gw(target.gateway.toStdString());
    return r;
}

}  // namespace bvmcast
