// The Authorization value of a 401 answer: Digest strings against values
// computed independently, scheme choice and the challenge parser.
#include "BvNet/HttpAPI/HttpAuth.h"

#include <gtest/gtest.h>

using namespace bv::http_auth;

namespace {
const char kCnonce[] = "0a1b2c3d-0000-4000-8000-123456789abc";

std::string Digest(const std::string& challengeParams, const std::string& method, const std::string& uri,
                   const std::string& user = "admin")
{
    ParamMap map{{"username", user}, {"pwd", "123456"}, {"uri", uri}, {"method", method}};
    if (!parse_auth_params(challengeParams, map))
        return "parse failed";
    std::string out;
    return build_digest(map, kCnonce, out) ? out : "no value";
}
}  // namespace

TEST(HttpAuth, DigestHeaderStrings)
{
    EXPECT_EQ(Digest(R"( realm="Brevanto", nonce="abc123", qop="auth", opaque="zz")", "POST", "/API/Login/Heartbeat"),
              "Digest username=\"admin\",realm=\"Brevanto\",nonce=\"abc123\",uri=\"/API/Login/Heartbeat\",qop=\"auth\","
              "cnonce=\"0a1b2c3d-0000-4000-8000-123456789abc\",nc=00000001,"
              "response=\"b9e52ac68b1e58cf0b5cf90ae089bbc6\"");
    // SHA-256 with user-name hashing, and no qop offered: the older form without qop,
    // client nonce or count, in the header and in the hash.
    EXPECT_EQ(Digest(R"(realm="dev",nonce="n0",algorithm=SHA-256,userhash=true)", "GET", "/API/x?id=1"),
              "Digest username=\"59ed835f406cddd405a93cb6dc9f642b3b778ba47596eca72cd882ff7ae3563b\",userhash=\"true\","
              "realm=\"dev\",nonce=\"n0\",uri=\"/API/x?id=1\",algorithm=SHA-256,"
              "response=\"cb813686c318122befbb8c39659ce00f62fd07e80f4908e9915d411768a3dc23\"");
    // Values the device chose are quoted again, so they cannot add parameters.
    EXPECT_EQ(Digest(R"(realm="a\"b",nonce="n\",x=\"1",qop="auth")", "GET", "/"),
              "Digest username=\"admin\",realm=\"a\\\"b\",nonce=\"n\\\",x=\\\"1\",uri=\"/\",qop=\"auth\","
              "cnonce=\"0a1b2c3d-0000-4000-8000-123456789abc\",nc=00000001,"
              "response=\"8f95f8d7cbceb8e21d30a00e306524bc\"");
    // A qop list is answered with "auth"; unquoted values must be plain tokens.
    EXPECT_NE(Digest(R"(realm="r",nonce="n",qop="auth,auth-int")", "GET", "/").find(",qop=\"auth\",cnonce="),
              std::string::npos);
    EXPECT_EQ(Digest(R"(realm="r",nonce="n",qop="auth-int,other")", "GET", "/"), "no value");
    EXPECT_EQ(Digest(R"(realm="r",nonce="n",qop="auth",algorithm="MD5,opaque=1")", "GET", "/"), "no value");
    EXPECT_EQ(Digest(R"(realm="r",nonce="n",qop="auth",nc="1,x=2")", "GET", "/"), "no value");
    EXPECT_EQ(Digest(R"(realm="r",nonce="n",stale=false)", "GET", "/"), "no value");
    EXPECT_NE(Digest(R"(realm="r",nonce="n",stale=true)", "GET", "/").find("Digest "), std::string::npos);
    // The challenge cannot replace the caller's own entries.
    EXPECT_NE(Digest(R"(realm="r",nonce="n",username="evil",uri="/other")", "GET", "/a").find("username=\"admin\""),
              std::string::npos);
}

TEST(HttpAuth, SchemeChoiceNeverSendsThePasswordReadable)
{
    std::string v;
    // Basic goes only inside TLS and only when asked for by name; a bare 401 gets nothing.
    const struct
    {
        const char* challenge;
        bool overTls;
        const char* value;  // nullptr: refused
    } basic[] = {
        {"Basic realm=\"x\"", true, "Basic YWRtaW46MTIzNDU2"},
        {"Basic realm=\"digest x\"", true, "Basic YWRtaW46MTIzNDU2"},  // "digest" in a realm is no scheme
        {"Basic realm=\"x\"", false, nullptr},
        {"basic", false, nullptr},
        {"", false, nullptr},
        {"", true, nullptr},
        {"Bearer realm=\"x\"", true, nullptr},
        {"Bearer realm=\"x\"", false, nullptr},
        {"xDigest realm=\"x\"", true, nullptr},  // and no Basic to a broken Digest
    };
    for (const auto& c : basic) {
        SCOPED_TRACE(std::string(c.challenge) + (c.overTls ? " tls" : " plain"));
        v.clear();
        const bool made = generate_authorization("admin", "123456", c.challenge, "GET", "/", false, c.overTls, v);
        EXPECT_EQ(made, c.value != nullptr);
        EXPECT_EQ(v, c.value ? c.value : "");
    }
    // Scheme names in any case select Digest, on either channel.
    for (const char* scheme : {"digest", "DIGEST", "Digest"})
        for (bool overTls : {false, true}) {
            v.clear();
            ASSERT_TRUE(generate_authorization("admin", "123456", std::string(scheme) + " realm=\"x\",nonce=\"n\"",
                                               "GET", "/", false, overTls, v))
                << scheme;
            EXPECT_EQ(v.rfind("Digest username=\"admin\",realm=\"x\",nonce=\"n\",uri=\"/\",response=\"", 0), 0u) << v;
        }
    ASSERT_TRUE(generate_authorization("admin", "123456", "Basic realm=\"x\", Digest realm=\"x\",nonce=\"n\",qop=\"auth\"",
                                       "GET", "/", false, false, v));
    EXPECT_EQ(v.rfind("Digest ", 0), 0u);
    EXPECT_FALSE(generate_authorization("", "123456", "Basic", "GET", "/", false, true, v));
    EXPECT_FALSE(generate_authorization("admin", "", "Basic", "GET", "/", false, true, v));
    EXPECT_FALSE(generate_authorization("admin", "123456", "Digest realm=\"x\"", "GET", "/", true, true, v));
    // Client nonces are fresh random UUIDs.
    const std::string a = random_uuid(), b = random_uuid();
    EXPECT_EQ(a.size(), 36u);
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(a, b);
}

TEST(HttpAuth, ParserCases)
{
    struct Case { const char* text; bool ok; const char* key; const char* value; };
    const Case cases[] = {
        {R"(realm="a\"b", nonce=x)", true, "realm", "a\"b"},
        {R"(realm = "spaced" , nonce=1)", true, "realm", "spaced"},
        {"realm=\"bad\x01\"", false, "", ""},
        {R"(realm="x"; ignored rest)", true, "realm", "x"},
        {R"(realm=x; ignored rest)", true, "realm", "x"},
        {R"(realm="x", Basic realm="y")", false, "", ""},
        {R"(realm="unterminated)", true, "realm", "unterminated"},
        {R"(re(alm="x")", false, "", ""},
        {R"(realm="first", realm="second")", true, "realm", "first"},
    };
    for (const Case& c : cases) {
        ParamMap m;
        EXPECT_EQ(parse_auth_params(c.text, m), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(m[c.key], c.value) << c.text;
        }
    }
}
