// The version check's answer rule and the address a download asks for.
//
// Input: the server's answer as UTF-8.
#include "fuzzcheck.h"
#include "update/updateclient.h"

#include "base/fileutils.h"

using namespace launcher;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString answer =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool update = isUpdateAnswer(answer);
    // Whatever isUpdateAnswer decides, an accepted answer must be longer than five characters and
    // must not open with a negative integer.
    fuzzsupport::check(!update || answer.size() > 5, "an answer of 5 characters is no update");
    fuzzsupport::check(!update || leadingInteger(answer) >= 0,
                       "an answer that starts negative is no update");
    const QString address = requestAddressOf(answer);
    // requestAddressOf may only drop the end of the answer: the address must be a prefix. What
    // remains after it is nothing, "\n" or "\r\n", so "abc\r\n" may give "abc" but never "ab".
    fuzzsupport::check(answer.startsWith(address), "the address is the answer's start");
    const QString cut = answer.mid(address.size());
    fuzzsupport::check(cut.isEmpty() || cut == QLatin1String("\n") || cut == QLatin1String("\r\n"),
                       "only one trailing line break is cut");
    return 0;
}
