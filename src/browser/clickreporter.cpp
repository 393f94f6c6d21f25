#include "browser/clickreporter.h"

#include <QRandomGenerator>

namespace launcher {

namespace {

// The script runs in its own world: it shares the DOM and its events with the
// page but none of the page's variables, so the token stays out of reach.
// It never stops the click, so the link still does what it does. Clicks a
// page's script makes (element.click(), dispatchEvent) are not the player's
// and go unreported.
constexpr char16_t kScript[] = uR"JS(
(function () {
  const token = %1;
  document.addEventListener('click', function (event) {
    if (!event.isTrusted)
      return;
    for (let node = event.target; node; node = node.parentElement) {
      if (node.tagName === 'A' || node.tagName === 'a') {
        console.log(token + (node.getAttribute('href') || ''));
        return;
      }
    }
  }, true);
})();
)JS";

QString randomToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (quint32 word : words)
        token += QString::number(word, 16).rightJustified(8, u'0');
    return QStringLiteral("click-report:") + token + u':';
}

} // namespace

ClickReporter::ClickReporter() : m_token(randomToken()) {}

ClickReporter::ClickReporter(const QString& token) : m_token(token) {}

QWebEngineScript ClickReporter::script() const
{
    QWebEngineScript script;
    script.setName(QStringLiteral("click-reporter"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    // The token is hex and colons: quoting it as a JS string is safe.
    script.setSourceCode(QString::fromUtf16(kScript).arg(u'\'' + m_token + u'\''));
    return script;
}

std::optional<QString> ClickReporter::reportedAddress(const QString& message) const
{
    if (!message.startsWith(m_token))
        return std::nullopt;
    return message.mid(m_token.size());
}

} // namespace launcher
