// Where a new window's address goes, and which schemes a page may navigate.
#include "browser/newwindowpolicy.h"
#include "browser/platformhosts.h"

#include "base/productstrings.h"

#include "support/casename.h"

#include <gtest/gtest.h>

using namespace launcher;

namespace {

const QUrl kLogin(QStringLiteral("https://play.Example.com:8443/ostrels/qnbx/loginexe.php"));
const QString kListed = QStringLiteral(" pay.example.net,,Forum.Example.org ");

struct AddressCase
{
    const char* name;
    const char* url;
    WindowTarget target;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.url;
}

const AddressCase kAddressCases[] = {
    {"login_host_other_path", "https://play.example.com/recharge?id=3", WindowTarget::Popup},
    {"login_host_other_port_and_http", "http://play.example.com:81/forum", WindowTarget::Popup},
    {"login_host_upper_case", "https://PLAY.EXAMPLE.COM/", WindowTarget::Popup},
    {"listed_host", "https://pay.example.net/checkout", WindowTarget::Popup},
    {"listed_host_given_in_upper_case", "http://forum.example.org/t/1", WindowTarget::Popup},
    {"subdomain_of_login_host", "https://evil.play.example.com/", WindowTarget::DefaultBrowser},
    {"parent_of_login_host", "https://example.com/", WindowTarget::DefaultBrowser},
    {"look_alike_prefix", "https://evil-play.example.com/", WindowTarget::DefaultBrowser},
    {"look_alike_suffix", "https://play.example.com.evil.net/", WindowTarget::DefaultBrowser},
    {"login_host_in_user_info", "https://play.example.com@evil.net/", WindowTarget::DefaultBrowser},
    {"login_host_in_query", "https://evil.net/?play.example.com", WindowTarget::DefaultBrowser},
    {"outside_web_address", "https://www.example.org/news", WindowTarget::DefaultBrowser},
    {"empty", "", WindowTarget::BlankPopup},
    {"about_blank", "about:blank", WindowTarget::BlankPopup},
    {"data_from_the_opener", "data:text/html,<p>hi", WindowTarget::Popup},
    {"blob_from_the_opener", "blob:https://play.example.com/0b5e", WindowTarget::Popup},
    {"steam", "steam://run/440", WindowTarget::Refused},
    {"magnet", "magnet:?xt=urn:btih:abc", WindowTarget::Refused},
    {"smb", "smb://play.example.com/share", WindowTarget::Refused},
    {"file", "file:///etc/passwd", WindowTarget::Refused},
    {"mailto", "mailto:help@example.com", WindowTarget::Refused},
    {"javascript", "javascript:alert(1)", WindowTarget::Refused},
    {"qrc", "qrc:/strings/productstrings.tsv", WindowTarget::Refused},
    {"ftp_on_login_host", "ftp://play.example.com/", WindowTarget::Refused},
    {"http_without_host", "http:///path", WindowTarget::Refused},
};

class NewWindowTarget : public ::testing::TestWithParam<AddressCase>
{
};

} // namespace

TEST_P(NewWindowTarget, GoesWhereTheAddressBelongs)
{
    const NewWindowPolicy policy(PlatformHosts(kLogin, kListed));
    const QUrl url(QString::fromUtf8(GetParam().url));
    EXPECT_EQ(policy.targetFor(url), GetParam().target);
    // The platform's hosts are exactly the pop-up's web addresses.
    const bool webPopup =
        GetParam().target == WindowTarget::Popup && url.scheme().startsWith(QLatin1String("http"));
    EXPECT_EQ(PlatformHosts(kLogin, kListed).contains(url), webPopup);
}

INSTANTIATE_TEST_SUITE_P(Addresses, NewWindowTarget, ::testing::ValuesIn(kAddressCases),
                         testsupport::CaseName());

TEST(NavigableScheme, OnlyWebAndInPageSchemes)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://a.example/", true},
        {"HTTPS://a.example/", true},
        {"about:blank", true},
        {"data:text/html,x", true},
        {"blob:http://a.example/1", true},
        {"steam://run/1", false},
        {"magnet:?xt=1", false},
        {"smb://host/share", false},
        {"file:///tmp/x", false},
        {"javascript:void(0)", false},
        {"qrc:/x", false},
        {"mailto:a@b.example", false},
        {"", false},
    };
    for (const auto& [url, navigable] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(isNavigableScheme(QUrl(QString::fromUtf8(url))), navigable);
    }
}

TEST(PlatformHosts, LoginHostAloneWhenNothingIsListed)
{
    const PlatformHosts hosts(kLogin, QString());
    EXPECT_EQ(hosts.hosts(), QStringList{QStringLiteral("play.example.com")});
    // A login address that is not a web address gives no host at all.
    EXPECT_TRUE(
        PlatformHosts(QUrl(QStringLiteral("file:///login.html")), QString()).hosts().isEmpty());
}

TEST(PlatformHosts, ProductStringsGiveTheLoginHostAndTheDeploymentList)
{
    const PlatformHosts hosts = PlatformHosts::fromProductStrings();
    const QUrl login(productString(ids::LoginUrl));
    ASSERT_FALSE(login.host().isEmpty());
    EXPECT_TRUE(hosts.contains(login.resolved(QUrl(QStringLiteral("/somewhere")))));
    for (const QString& listed : productString(ids::PlatformHosts).split(u',', Qt::SkipEmptyParts))
        EXPECT_TRUE(hosts.contains(QUrl(QStringLiteral("https://") + listed + u'/')))
            << listed.toStdString();
    EXPECT_FALSE(hosts.contains(QUrl(QStringLiteral("http://outside.invalid/"))));
}
