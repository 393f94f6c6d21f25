// The platform's cookies on their way from one launcher process to another:
// the line they travel as, and which cookies a platform host gets.
#include "browser/cookiecodec.h"
#include "browser/platformcookies.h"

#include "support/casename.h"
#include "support/qtprinters.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>

using namespace launcher;

namespace {

struct CookieCase
{
    std::string name;
    QNetworkCookie cookie;
    QUrl origin;
};

void PrintTo(const CookieCase& c, std::ostream* out)
{
    *out << c.name << ": " << c.cookie.toRawForm().toStdString() << " from "
         << c.origin.toString().toStdString();
}

QNetworkCookie cookie(const char* name, const char* value, const char* domain, const char* path)
{
    QNetworkCookie made(name, value);
    made.setDomain(QString::fromUtf8(domain));
    made.setPath(QString::fromUtf8(path));
    return made;
}

QNetworkCookie secureHttpOnlyExpiring()
{
    QNetworkCookie made = cookie("remember", "0f3a9c", ".example.test", "/play");
    made.setSecure(true);
    made.setHttpOnly(true);
    made.setExpirationDate(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC));
    return made;
}

QNetworkCookie httpOnlySession(const char* domain)
{
    QNetworkCookie made = cookie("qnbx_session", "5be1d0c2", domain, "/");
    made.setHttpOnly(true);
    return made;
}

QNetworkCookie strictSameSite()
{
    QNetworkCookie made = cookie("pref", "a=b/c+d==", "game.example.test", "/");
    made.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
    return made;
}

const QUrl kLogin(QStringLiteral("http://login.example.test/"));

class CookieCodecRoundTrip : public ::testing::TestWithParam<CookieCase>
{
};

TEST_P(CookieCodecRoundTrip, KeepsEveryPartOfTheCookieAndItsOrigin)
{
    const CookieCase& c = GetParam();
    const QByteArray line = CookieCodec::encode({{c.cookie, c.origin}});
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_FALSE(line.contains(' '));
    const Result<QList<HandedCookie>> decoded = CookieCodec::decode(line);
    ASSERT_TRUE(decoded) << decoded.errorText().toStdString();
    ASSERT_EQ(decoded.value().size(), 1);
    const HandedCookie& back = decoded.value().first();
    EXPECT_EQ(back.origin, c.origin);
    EXPECT_EQ(back.cookie.name(), c.cookie.name());
    EXPECT_EQ(back.cookie.value(), c.cookie.value());
    EXPECT_EQ(back.cookie.domain(), c.cookie.domain());
    EXPECT_EQ(back.cookie.path(), c.cookie.path());
    EXPECT_EQ(back.cookie.isSecure(), c.cookie.isSecure());
    EXPECT_EQ(back.cookie.isHttpOnly(), c.cookie.isHttpOnly());
    EXPECT_EQ(back.cookie.isSessionCookie(), c.cookie.isSessionCookie());
    EXPECT_EQ(back.cookie.expirationDate(), c.cookie.expirationDate());
    EXPECT_EQ(back.cookie.sameSitePolicy(), c.cookie.sameSitePolicy());
}

INSTANTIATE_TEST_SUITE_P(
    Cookies, CookieCodecRoundTrip,
    ::testing::Values(CookieCase{"HostOnlySession", httpOnlySession("127.0.0.1"),
                                 QUrl(QStringLiteral("http://127.0.0.1/"))},
                      CookieCase{"HostOnlyName", cookie("lang", "zh", "login.example.test", "/"),
                                 kLogin},
                      CookieCase{"DomainSecureHttpOnlyExpiring", secureHttpOnlyExpiring(),
                                 QUrl(QStringLiteral("https://login.example.test/"))},
                      CookieCase{"ValueWithBase64SignsAndSameSite", strictSameSite(),
                                 QUrl(QStringLiteral("http://game.example.test/"))}),
    testsupport::CaseName());

TEST(CookieCodec, SeveralCookiesTravelInOrderAndNoneMakeAnEmptyList)
{
    const QList<HandedCookie> cookies{{httpOnlySession("login.example.test"), kLogin},
                                      {secureHttpOnlyExpiring(), kLogin},
                                      {strictSameSite(), kLogin}};
    const Result<QList<HandedCookie>> decoded =
        CookieCodec::decode(CookieCodec::encode(cookies) + '\n');
    ASSERT_TRUE(decoded) << decoded.errorText().toStdString();
    ASSERT_EQ(decoded.value().size(), cookies.size());
    for (qsizetype i = 0; i < cookies.size(); ++i)
        EXPECT_EQ(decoded.value().at(i).cookie.name(), cookies.at(i).cookie.name()) << i;

    EXPECT_TRUE(CookieCodec::encode({}).isEmpty());
    const Result<QList<HandedCookie>> none = CookieCodec::decode("");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().isEmpty());
}

TEST(CookieCodec, RefusesALineThatIsNotCookies)
{
    const QByteArray origin = kLogin.toEncoded().toBase64();
    const QByteArray raw = QByteArray("a=1; domain=login.example.test").toBase64();
    const QByteArray twoCookies = QByteArray("a=1\nb=2").toBase64();
    const QByteArray noAddress = QByteArray("not an address").toBase64();
    const std::pair<const char*, QByteArray> cases[] = {
        {"one field", origin},
        {"three fields", origin + ':' + raw + ':' + raw},
        {"origin not base64", "%%%:" + raw},
        {"cookie not base64", origin + ":%%%"},
        {"two cookies in one entry", origin + ':' + twoCookies},
        {"no cookie in the entry", origin + ':'},
        {"origin without a host", noAddress + ':' + raw},
        {"a bad entry after a good one", origin + ':' + raw + " x"},
    };
    for (const auto& [what, line] : cases) {
        SCOPED_TRACE(what);
        const Result<QList<HandedCookie>> decoded = CookieCodec::decode(line);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.errorCode(), ErrorCode::InvalidInput);
    }
}

TEST(PlatformCookies, AHostGetsItsOwnCookiesAndThoseOfItsDomains)
{
    struct Case
    {
        const char* domain;
        const char* host;
        bool applies;
    };
    const Case cases[] = {
        {"login.example.test", "login.example.test", true},
        {"LOGIN.example.test", "login.example.test", true},
        {"example.test", "login.example.test", false},
        {"login.example.test", "example.test", false},
        {".example.test", "login.example.test", true},
        {".example.test", "example.test", true},
        {".example.test", "badexample.test", false},
        {".login.example.test", "example.test", false},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"", "login.example.test", false},
        {".example.test", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " for " + c.host);
        EXPECT_EQ(
            PlatformCookies::appliesTo(cookie("a", "1", c.domain, "/"), QString::fromUtf8(c.host)),
            c.applies);
    }
}

} // namespace
