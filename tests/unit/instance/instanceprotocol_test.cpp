#include "instance/instanceprotocol.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <string>

using namespace launcher;

namespace {

struct LineCase
{
    std::string name;
    QByteArray line;
    std::optional<InstanceRequest> expected;
};

class RequestLineTest : public ::testing::TestWithParam<LineCase>
{
};

const LineCase kLines[] = {
    {"NameAlone", "raise", InstanceRequest{"raise", {}}},
    {"NameAndArgument", "cookies http://h/ x", InstanceRequest{"cookies", "http://h/ x"}},
    {"Empty", "", std::nullopt},
    {"UpperCase", "Raise", std::nullopt},
    {"Digits", "raise2", std::nullopt},
    {"LeadingBlank", " raise", std::nullopt},
    {"CarriageReturn", "raise\r", std::nullopt},
    {"TooLongAName", QByteArray(33, 'a'), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Lines, RequestLineTest, ::testing::ValuesIn(kLines),
                         testsupport::CaseName{});

TEST_P(RequestLineTest, IsParsed)
{
    const LineCase& c = GetParam();
    const std::optional<InstanceRequest> parsed = parseRequestLine(c.line);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
        EXPECT_EQ(*parsed, *c.expected);
    }
}

TEST(InstanceProtocol, RequestsTheLineCannotCarryAreRefused)
{
    EXPECT_EQ(encodeRequest({"toggle", {}}).value(), QByteArray("toggle\n"));
    EXPECT_EQ(encodeRequest({"cookies", "a b"}).value(), QByteArray("cookies a b\n"));
    for (const InstanceRequest& bad :
         {InstanceRequest{"", {}}, InstanceRequest{"a b", {}},
          InstanceRequest{"raise", "two\nlines"},
          InstanceRequest{"raise", QByteArray(kMaxRequestBytes, 'x')}}) {
        SCOPED_TRACE(bad.name.toStdString());
        const Result<QByteArray> encoded = encodeRequest(bad);
        ASSERT_FALSE(encoded.ok());
        EXPECT_EQ(encoded.errorCode(), ErrorCode::InvalidInput);
    }
}

TEST(InstanceProtocol, AnswersComeBackAsSent)
{
    const QByteArray body("line one\nline two\n");
    EXPECT_EQ(parseAnswer(encodeAnswer(body)).value(), body);
    EXPECT_EQ(parseAnswer(encodeAnswer(QByteArray())).value(), QByteArray());

    const Result<QByteArray> error =
        parseAnswer(encodeAnswer(fail(ErrorCode::NotFound, QStringLiteral("no game\nwindow"))));
    ASSERT_FALSE(error.ok());
    EXPECT_EQ(error.errorCode(), ErrorCode::Refused);
    EXPECT_EQ(error.errorText(), QStringLiteral("no game window"));

    for (const QByteArray& garbage : {QByteArray(), QByteArray("ok"), QByteArray("error cut")}) {
        SCOPED_TRACE(garbage.toStdString());
        EXPECT_EQ(parseAnswer(garbage).errorCode(), ErrorCode::InvalidInput);
    }
}

} // namespace
