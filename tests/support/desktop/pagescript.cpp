#include "support/desktop/pagescript.h"

#include "support/processrunner.h"

#include <QWebEnginePage>

#include <memory>

QVariant runScript(QWebEnginePage& page, const QString& source)
{
    // Shared: the answer may come after we stopped waiting.
    auto answer = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(source, [answer](const QVariant& value) { *answer = value; });
    testsupport::waitFor([&] { return answer->has_value(); }, 30000);
    return answer->value_or(QVariant());
}
