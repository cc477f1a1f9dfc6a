#pragma once
// The datagrams of the LAN discovery protocol, composed and read in one place for every page
// and tool that speaks it: two header bytes 0x11 0xAA, then one serialized multicast.Multicast.
#include "bvAdapter/DevinceInfo.h"
#include "bvAdapter/multicast.pb.h"

#include <QByteArray>

#include <string>

namespace bvmcast {

// A fresh request identifier: a UUID text without braces (36 characters).
std::string newRequestId();

// The search datagram; empty when serialization fails (nothing is to be sent then).
QByteArray composeSearch(const std::string &requestId, const std::string &ownKey);

// A request to one found device, its inner request sealed for the device's key text with the
// handle's key pair. Empty when serialization or sealing fails: nothing is sent then.
QByteArray composeRequest(void *handle, const std::string &requestId, const std::string &ownKey,
                          const std::string &devId, const std::string &devKey,
                          const multicast::DecRequest &request);

enum class ReadResult {
    Ignored,     // too short, not parseable, not a reply, or an inner reply that does not parse
    DecryptFail, // a reply not sealed for this client (or by another key than its sender's)
    Opened
};

// One opened reply: the datagram's first vias entry and sender key, and the inner reply.
struct OpenedReply
{
    std::string firstVia;
    std::string senderKey;
    multicast::DecReply reply;
};

// Reads a received datagram whole (header included) and opens its sealed reply.
ReadResult openDatagram(void *handle, const QByteArray &datagram, OpenedReply &out);

// The found-device record of a search answer; false when the answer carries no dev_info.
bool readSearchAnswer(const OpenedReply &opened, DevinceInfo &out);

// A dotted address with every part read as a decimal number (a part that is no number gives 0):
// "192.168.001.010" gives "192.168.1.10".
QString ipTrimmed(const QString &address);

// The class word of a password character class ("" for values outside the enum).
QString classWord(int characterType);

// The update request of a network change: the first step (empty digest and nonce, an empty
// dst_dev_info) when nonce is empty, the second otherwise with SHA-256(password, nonce).
multicast::DecRequest updateRequest(const std::string &user, const std::string &password,
                                    const std::string &nonce, const DevinceInfo &target);
multicast::DecRequest setPasswordRequest(const std::string &password);

}  // namespace bvmcast
