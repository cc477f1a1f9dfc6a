// The multicast messages against hand-written wire bytes: what the client writes, what it
// accepts and what makes it drop a whole message.
#include "WireBytes.h"

#include "bvAdapter/MulticastMessages.h"
#include "bvAdapter/X25519EncDec.h"
#include "bvAdapter/bvMulticastDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace wire;

// One X25519 key pair that plays either the client or a device. It creates and destroys h itself,
// so helpers take a Handle by reference to keep one destroy for one create.
struct Handle
{
    void *h = createX25519();
    // Declared after h because members initialise in declaration order and the public key is read
    // from the finished handle.
    std::string key = getPublicKey(h, true);
    ~Handle() { destroyX25519(h); }
};

// A reply datagram carrying `inner` sealed by `device` for `client`.
QByteArray replyDatagram(Handle &device, const std::string &clientKey, const std::string &inner,
                         const std::string &via = "req-1")
{
    // Sealing takes the sender's handle and the receiver's public key. The sender's own public key
    // travels unsealed in field 2, because the client needs it to open field 5.
    std::string sealed;
    EXPECT_TRUE(encrypt(device.h, clientKey, inner, sealed, true));
    const std::string m = len(1, via) + len(2, device.key) + len(5, len(1, sealed));
    return QByteArray("\x11\xaa", 2) + QByteArray::fromStdString(m);
}

TEST(MulticastMessages, SearchDatagramBytes)
{
    const std::string id = "0123abcd-0000-4000-8000-00000000beef";
    Handle c;
    const QByteArray d = bvmcast::composeSearch(id, c.key);
    // The parts add up to 107: 2 header bytes, 2 + 36 for the id, 2 + 45 for the key text and 2 +
    // 18 for the body, each 2 being a tag and a length byte.
    ASSERT_EQ(d.size(), 107);
    EXPECT_EQ(uint8_t(d[0]), 0x11);
    EXPECT_EQ(uint8_t(d[1]), 0xAA);
    const std::string body = bytes("08 01 10 C8 01 1A 08 62 72 65 76 61 6E 74 6F 22 01 02");
    const std::string expected = len(1, id) + len(2, c.key) + len(3, body);
    EXPECT_EQ(d.mid(2).toStdString(), expected);
}

TEST(MulticastMessages, RequestIdIsAFreshUuidText)
{
    const std::string a = bvmcast::newRequestId(), b = bvmcast::newRequestId();
    // 32 hex digits and 4 hyphens; the character check below also rules out braces and capital
    // letters.
    EXPECT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef-"), std::string::npos);
}

TEST(MulticastMessages, RequestNeverWritesRequestFieldOneNorDeviceInfoField21)
{
    Handle client, device;
    DevinceInfo target;
    target.ip = "10.0.0.9";
    target.netmask = "255.0.0.0";
    target.gateway = "10.0.0.1";
    const auto req = bvmcast::updateRequest("admin", "Secret12", "NONCE", target);
    const QByteArray d = bvmcast::composeRequest(client.h, "id-1", client.key, "DEV1", device.key, req);
    ASSERT_FALSE(d.isEmpty());
    multicast::Multicast m;
    ASSERT_TRUE(m.ParseFromArray(d.constData() + 2, d.size() - 2));
    ASSERT_EQ(m.msg_case(), multicast::Multicast::kRequest);
    std::string reqBytes;
    m.request().SerializeToString(&reqBytes);
    // A protobuf tag is the field number times 8 plus the wire type, so field 1 as a varint would
    // put 0x08 first. Fields are serialized in number order, so the first byte is enough to look
    // at.
    EXPECT_NE(uint8_t(reqBytes[0]), 0x08) << "field 1 of the request is on the wire";
    ASSERT_EQ(m.request().packs_size(), 1);
    EXPECT_EQ(m.request().packs(0).dev_id(), "DEV1");

    std::string plain;
    ASSERT_TRUE(decrypt(device.h, client.key, m.request().packs(0).sealed_request(), plain));
    multicast::DecRequest inner;
    ASSERT_TRUE(inner.ParseFromString(plain));
    std::string info;
    inner.update().dst_dev_info().SerializeToString(&info);
    // Comparing the whole serialized message catches extra fields: field 21 written beside the
    // three address fields would lengthen the bytes.
    EXPECT_EQ(info, len(14, "10.0.0.9") + len(15, "255.0.0.0") + len(16, "10.0.0.1"));
    EXPECT_EQ(inner.update().pwd_digest().size(), 32u);
}

TEST(MulticastMessages, FirstUpdateCarriesAnEmptyDeviceInfo)
{
    std::string out;
    bvmcast::updateRequest("admin", "pw", "", DevinceInfo()).SerializeToString(&out);
    // A submessage has presence, so setting field 4 without filling it still writes its tag and a
    // zero length. The empty nonce leaves the digest out, while the request built with a nonce
    // above carries 32 bytes of it.
    EXPECT_EQ(out, len(2, len(1, "admin") + len(4, "")));
}

TEST(MulticastMessages, SetPasswordCodeZeroIsAnEmptyBody)
{
    multicast::DecReply r;
    r.mutable_set_pwd()->set_code(multicast::DecReply_SetPassword_ErrorCode_NO_ERROR);
    std::string out;
    r.SerializeToString(&out);
    // Protobuf leaves a zero scalar off the wire, so success is just tag 0x1A and length 0. The
    // reply kind has to be read from msg_case, not from whether the body holds anything.
    EXPECT_EQ(out, len(3, ""));
    multicast::DecReply back;
    ASSERT_TRUE(back.ParseFromString(out));
    EXPECT_EQ(back.msg_case(), multicast::DecReply::kSetPwd);
    EXPECT_EQ(back.set_pwd().code(), 0);
}

TEST(MulticastMessages, OpenEnumsKeepUnknownCodes)
{
    multicast::DecReply r;
    ASSERT_TRUE(r.ParseFromString(len(3, num(1, 9))));
    // An unlisted number survives parsing, while IsValid is false and Name is empty. Code that
    // reports such an answer needs the number, because the name says nothing.
    EXPECT_EQ(int(r.set_pwd().code()), 9);
    EXPECT_FALSE(multicast::DecReply_SetPassword_ErrorCode_IsValid(9));
    EXPECT_EQ(multicast::DecReply_SetPassword_ErrorCode_Name(multicast::DecReply_SetPassword_ErrorCode(9)), "");
    EXPECT_EQ(multicast::DecReply_UpdateInfo_ErrorCode_Name(multicast::DecReply_UpdateInfo_ErrorCode_AUTH_FAILED),
              "AUTH_FAILED");
}

TEST(MulticastMessages, UnknownFieldsAreWrittenBack)
{
    // Fields 77 and 300 are unknown to this message. Unknown fields are written after the known
    // ones, so the input puts field 8 first to compare equal byte for byte.
    const std::string in = len(1, num(8, 4) + num(77, 5) + len(300, "x"));
    multicast::DecReply_SearchDevice s;
    ASSERT_TRUE(s.ParseFromString(in));
    EXPECT_EQ(s.dev_info().channel_num(), 4u);
    std::string out;
    s.SerializeToString(&out);
    EXPECT_EQ(out, in);
}

TEST(MulticastMessages, InvalidUtf8AnywhereFailsTheWholeMessage)
{
    // The explicit length 5 covers Dev and the two invalid bytes. The bad string is nested and has
    // a valid neighbour, yet the outer parse fails.
    const std::string badName = len(1, len(3, std::string("Dev\xff\xfe", 5)) + len(4, "00:11"));
    multicast::DecReply_SearchDevice s;
    EXPECT_FALSE(s.ParseFromString(badName));
    // The same bytes in a bytes field are fine.
    multicast::DecReply r;
    EXPECT_TRUE(r.ParseFromString(len(1, std::string("\xff\xfe", 2))));
    multicast::DecRequest req;
    EXPECT_FALSE(req.ParseFromString(len(1, len(1, std::string("\xc3", 1)))));
}

// The search answer's repeated numbers, packed and unpacked, read the same.
struct RepeatedForm
{
    const char *name;
    std::string values;
    std::string classes;
};

TEST(MulticastMessages, PackedAndUnpackedReadAlike)
{
    // The packed form writes one tag and a total length: 300 is the varint AC 02, so 7 and 300
    // make a 3-byte payload. The unpacked form repeats the tag for each value.
    const RepeatedForm forms[] = {
        {"packed", len(2, varint(7) + varint(300)), len(4, varint(4) + varint(2) + varint(9))},
        {"unpacked", num(2, 7) + num(2, 300), num(4, 4) + num(4, 2) + num(4, 9)},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.name);
        Handle client, device;
        const std::string search = len(1, len(4, "aa:bb") + num(10, 1) + num(8, 8) + num(9, 8))
            + f.values + len(3, len(13, num(1, 8) + num(2, 16) + num(3, 2) + f.classes + len(5, "!#")));
        const QByteArray d = replyDatagram(device, client.key, len(1, "ID7") + len(2, search));
        bvmcast::OpenedReply opened;
        ASSERT_EQ(bvmcast::openDatagram(client.h, d, opened), bvmcast::ReadResult::Opened);
        ASSERT_EQ(opened.reply.search().values_size(), 2);
        EXPECT_EQ(opened.reply.search().values(1), 300u);
        DevinceInfo dev;
        ASSERT_TRUE(bvmcast::readSearchAnswer(opened, dev));
        // Three class numbers go in and two names come out: a number the client has no name for is
        // skipped and does not fail the answer.
        EXPECT_EQ(dev.pwdClasses, QStringList({"special", "ALLAlpha"}));
        EXPECT_EQ(dev.pwdMinLength, 8u);
        EXPECT_EQ(dev.pwdMaxLength, 16u);
        EXPECT_EQ(dev.pwdClassCount, 2u);
        EXPECT_EQ(dev.pwdSpecialSet, "!#");
        EXPECT_EQ(dev.kind, DevinceInfo::KindDvr);
        EXPECT_EQ(dev.devId, "ID7");
        EXPECT_EQ(dev.devKey.toStdString(), device.key);
    }
}

// DecryptFail is kept for a reply whose sealed part does not open. The other cases are Ignored,
// whether they stop before that step, like the client's own search, or after it, like an opened
// reply that does not parse.
TEST(MulticastMessages, DatagramsThatAreDropped)
{
    Handle client, device, other;
    const std::string search = len(2, len(1, len(4, "aa")));
    struct Case
    {
        const char *name;
        QByteArray datagram;
        bvmcast::ReadResult expected;
    } cases[] = {
        {"one byte", QByteArray("\x11", 1), bvmcast::ReadResult::Ignored},
        {"not protobuf", QByteArray("\x11\xaa\xff\xff\xff", 5), bvmcast::ReadResult::Ignored},
        {"own search coming back", bvmcast::composeSearch("x", client.key), bvmcast::ReadResult::Ignored},
        {"sealed for another client", replyDatagram(device, other.key, search), bvmcast::ReadResult::DecryptFail},
        {"inner reply not protobuf", replyDatagram(device, client.key, "\xff\xff"), bvmcast::ReadResult::Ignored},
    };
    for (const auto &c : cases) {
        bvmcast::OpenedReply o;
        EXPECT_EQ(bvmcast::openDatagram(client.h, c.datagram, o), c.expected) << c.name;
    }
    // Sealed by one device but claiming another's key in sender_key.
    std::string sealed;
    ASSERT_TRUE(encrypt(device.h, client.key, search, sealed, true));
    const QByteArray forged = QByteArray("\x11\xaa", 2)
        + QByteArray::fromStdString(len(2, other.key) + len(5, len(1, sealed)));
    bvmcast::OpenedReply o;
    // The client derives the shared secret from its own private key and the key in sender_key.
    // With another device's key there, the secret differs from the one used for sealing, so the
    // open fails.
    EXPECT_EQ(bvmcast::openDatagram(client.h, forged, o), bvmcast::ReadResult::DecryptFail);
}

TEST(MulticastMessages, AnyHeaderAndTwoViasAreAccepted)
{
    Handle client, device;
    QByteArray d = replyDatagram(device, client.key, len(1, "D") + len(2, len(1, len(4, "m1"))), "first");
    d[0] = 'x';
    d[1] = 'y';
    // A second vias entry appended after the others (field order does not matter on reading).
    d += QByteArray::fromStdString(len(1, "second"));
    bvmcast::OpenedReply o;
    ASSERT_EQ(bvmcast::openDatagram(client.h, d, o), bvmcast::ReadResult::Opened);
    // The parser adds the later entry behind the earlier one, so firstVia still names the id the
    // reply was built with.
    EXPECT_EQ(o.firstVia, "first");
}

TEST(MulticastMessages, SearchAnswerFields)
{
    Handle client, device;
    struct Case
    {
        const char *name;
        std::string info;
        // Category 1 is split by fields 8 and 9. With 8 in field 8, an absent field 9 gives an
        // NVR, 4 gives a mixed DVR, and 8 gives the plain DVR seen in PackedAndUnpackedReadAlike.
        DevinceInfo::Kind kind;
    } cases[] = {
        {"camera", num(10, 0) + num(8, 1), DevinceInfo::KindCamera},
        {"switch", num(10, 2) + num(8, 8), DevinceInfo::KindSwitch},
        {"NVR", num(10, 1) + num(8, 8), DevinceInfo::KindNvr},
        {"mixed DVR", num(10, 1) + num(8, 8) + num(9, 4), DevinceInfo::KindMixedDvr},
        {"unknown category", num(10, 7) + num(8, 8), DevinceInfo::KindUnknown},
    };
    for (const auto &c : cases) {
        const std::string info = len(1, "NVR8") + len(2, "V1") + len(3, "name") + len(4, "mac") + len(7, "P2P")
            + c.info + num(13, 1) + len(14, " 192.168.1.5 ") + len(15, "255.255.255.0") + len(16, "192.168.1.1")
            + num(19, 80) + num(22, 1) + num(100, 9000) + num(101, 554);
        const QByteArray d = replyDatagram(device, client.key, len(1, "ID") + len(2, len(1, info)));
        bvmcast::OpenedReply o;
        ASSERT_EQ(bvmcast::openDatagram(client.h, d, o), bvmcast::ReadResult::Opened) << c.name;
        DevinceInfo dev;
        ASSERT_TRUE(bvmcast::readSearchAnswer(o, dev)) << c.name;
        EXPECT_EQ(dev.kind, c.kind) << c.name;
        EXPECT_EQ(dev.ip, "192.168.1.5");
        EXPECT_EQ(dev.webPort, 80);
        EXPECT_EQ(dev.mediaPort, 9000);
        EXPECT_TRUE(dev.activated);
        EXPECT_TRUE(dev.wiredConnected);
        EXPECT_TRUE(dev.pwdClasses.isEmpty());
        EXPECT_EQ(dev.pwdMinLength, 0u);
    }
    // No dev_info: dropped.
    bvmcast::OpenedReply o;
    // The envelope opens and holds a search answer, only an empty one, so the gap shows first in
    // readSearchAnswer. Callers have to check both results.
    ASSERT_EQ(bvmcast::openDatagram(client.h, replyDatagram(device, client.key, len(2, "")), o),
              bvmcast::ReadResult::Opened);
    DevinceInfo dev;
    EXPECT_FALSE(bvmcast::readSearchAnswer(o, dev));
}

TEST(MulticastMessages, AddressPartsAreDecimal)
{
    const struct
    {
        const char *wire, *listed;
    } cases[] = {
        {"192.168.001.010", "192.168.1.10"},
        {"010.000.000.008", "10.0.0.8"},
        {"192.168.1.5", "192.168.1.5"},
        {" 192.168.1.5 ", "192.168.1.5"},
        {"192.168..9", "192.168.0.9"},
        {"192.168.x.9", "192.168.0.9"},
        {"0x0a.1.2.3", "0.1.2.3"},
    };
    Handle client, device;
    for (const auto &c : cases) {
        EXPECT_EQ(bvmcast::ipTrimmed(c.wire).toStdString(), c.listed) << c.wire;
        // The same through a whole search answer, as the page and the network change see it.
        const std::string info = len(1, "IPC") + num(10, 0) + len(14, c.wire);
        const QByteArray d = replyDatagram(device, client.key, len(1, "ID") + len(2, len(1, info)));
        bvmcast::OpenedReply o;
        ASSERT_EQ(bvmcast::openDatagram(client.h, d, o), bvmcast::ReadResult::Opened) << c.wire;
        DevinceInfo dev;
        ASSERT_TRUE(bvmcast::readSearchAnswer(o, dev)) << c.wire;
        EXPECT_EQ(dev.ip.toStdString(), c.listed) << c.wire;
    }
}

TEST(MulticastMessages, ResultTexts)
{
    // A text id of 0 does not mean success: codes 6 and 9 map to 0 as well, so a caller has to
    // look at the code itself.
    const int activation[][2] = {{0, 0}, {1, 1982}, {2, 1983}, {3, 1985}, {4, 1986}, {5, 1987}, {6, 0}, {7, 171}, {9, 0}};
    for (const auto &c : activation)
        EXPECT_EQ(bvMulticastDriver::activationTextId(c[0]), c[1]) << c[0];
    // Equal codes differ between the tables: 3 gives 1984 here but 1985 for activation, and 4
    // gives 171 here but 1986 there. Each kind of answer needs its own function.
    const int change[][2] = {{0, 0}, {1, 1982}, {2, 1983}, {3, 1984}, {4, 171}, {9, 0}};
    for (const auto &c : change)
        EXPECT_EQ(bvMulticastDriver::networkChangeTextId(c[0]), c[1]) << c[0];
}

}  // namespace
