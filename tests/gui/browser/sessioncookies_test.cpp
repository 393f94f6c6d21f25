// What a profile keeps of a session between two processes: the engine
// stores session cookies of a profile that forces persistent cookies and
// gives them back as session cookies; ending them keeps the page's very
// first request from carrying one, and leaves the cookies with an expiry.
#include "browser/cookieseeder.h"
#include "browser/sessioncookies.h"
#include "browser/webprofile.h"

#include "support/loopbackhttpserver.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <optional>

using namespace launcher;
using testsupport::waitFor;

namespace {

QNetworkCookie cookie(const char* name, const QString& host, bool withExpiry)
{
    QNetworkCookie made(name, "v");
    made.setDomain(host);
    made.setPath(QStringLiteral("/"));
    if (withExpiry)
        made.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    return made;
}

// The cookie names of the first request for target (path and query), sorted.
QStringList cookieNamesOf(const testsupport::LoopbackHttpServer& server, const QByteArray& target)
{
    for (const QByteArray& head : server.requestHeads()) {
        if (!head.startsWith(QByteArray("GET " + target + ' ')))
            continue;
        static const QRegularExpression header(QStringLiteral("\\r\\nCookie: ([^\\r]*)"),
                                               QRegularExpression::CaseInsensitiveOption);
        QStringList names;
        const QString value = header.match(QString::fromLatin1(head)).captured(1);
        for (const QString& pair : value.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            names.append(pair.section(u'=', 0, 0));
        names.sort();
        return names;
    }
    return {QStringLiteral("(no request)")};
}

} // namespace

TEST(SessionCookies, EndedBeforeTheFirstPageKeptOtherwise)
{
    testsupport::LoopbackHttpServer server;
    server.serve("/page", testsupport::httpReply(200, "<p>page</p>"));
    const QUrl origin(server.baseUrl() + QStringLiteral("/"));
    struct Case
    {
        const char* name;
        bool end;
        QStringList sent;
    };
    const Case cases[] = {
        {"handed_over", false, {QStringLiteral("remembered"), QStringLiteral("session")}},
        {"from_an_entry", true, {QStringLiteral("remembered")}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("web"));
        {
            WebProfile before(folder);
            CookieSeeder seeder(&before);
            std::optional<Status> seeded;
            QObject::connect(&seeder, &CookieSeeder::finished,
                             [&](const Status& result) { seeded = result; });
            seeder.seed({{cookie("session", origin.host(), false), origin},
                         {cookie("remembered", origin.host(), true), origin}});
            ASSERT_TRUE(waitFor([&] { return seeded.has_value(); }, 30000));
            ASSERT_TRUE(*seeded) << seeded->errorText().toStdString();
        }
        // Stored with the mark of a session cookie, which the engine keeps
        // when it gives the cookie back. The engine holds the database
        // locked until the profile has closed it, after the destructor.
        testsupport::ProcessResult stored;
        ASSERT_TRUE(waitFor(
            [&] {
                stored = testsupport::runCommand(
                    QStringLiteral("sqlite3"),
                    {folder + QStringLiteral("/Cookies"),
                     QStringLiteral(
                         "select name, has_expires, is_persistent from cookies order by name")});
                return stored.exitCode == 0;
            },
            30000))
            << stored.output.toStdString();
        EXPECT_EQ(stored.output.trimmed(), QStringLiteral("remembered|1|1\nsession|0|0"));

        WebProfile after(folder);
        if (item.end) {
            const Status ended = SessionCookies::end(&after);
            ASSERT_TRUE(ended) << ended.errorText().toStdString();
        }
        QWebEnginePage page(&after);
        const QByteArray path = QByteArray("/page?") + item.name;
        page.load(QUrl(server.baseUrl() + QString::fromLatin1(path)));
        ASSERT_TRUE(waitFor([&] { return server.requests().contains(path); }, 30000));
        EXPECT_EQ(cookieNamesOf(server, path), item.sent);
    }
}
