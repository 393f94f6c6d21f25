#include "base/productstrings.h"

#include <gtest/gtest.h>

using namespace launcher;

TEST(ProductStrings, FixedEntriesHoldTheirValues)
{
    const std::pair<int, const char16_t*> cases[] = {
        {102, u"Quorvel"},
        {105, u"Tesmora"},
        {107, u"Quorvel登录器"},
        {109, u"卸载-Quorvel"},
        {116, u"缓存清理中，请稍后……"},
        {117, u"qnbx"},
        {118, u"\\zpqnbxtmp.exe"},
        {119, u"\\tivrun\\"},
        {120, u"\\cache\\zpqnbxtmpu.exe"},
        {124, u"tivrun"},
        {125, u"Tesmora"},
        {192, u"getClientVersion.php?p=tivrun&g=qnbx&v="},
        {197, u"res//systemset.ini"},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(productString(id), QString::fromUtf16(text)) << "id " << id;
}

TEST(ProductStrings, DeploymentAddressesHaveTheFixedShape)
{
    const QString login = productString(ids::LoginUrl);
    EXPECT_TRUE(login.startsWith(QStringLiteral("http"))) << login.toStdString();
    EXPECT_TRUE(login.endsWith(QStringLiteral("/ostrels/qnbx/loginexe.php")))
        << login.toStdString();
    const QString base = productString(ids::UpdateBaseUrl);
    EXPECT_TRUE(base.startsWith(QStringLiteral("http")));
    EXPECT_FALSE(base.endsWith(u'/'));
    EXPECT_EQ(QByteArray::fromBase64(productString(ids::UpdatePublicKey).toLatin1()).size(), 32);
    // A build option, written as the code reads it.
    const QString webGl = productString(ids::WebGlOnSoftwareGl);
    EXPECT_TRUE(webGl == QLatin1String("1") || webGl == QLatin1String("0")) << webGl.toStdString();
}

TEST(ProductStrings, UnknownIdGivesEmptyText)
{
    for (int id : {0, 101, 103, 198, -1, 100000})
        EXPECT_TRUE(productString(id).isEmpty()) << "id " << id;
}
