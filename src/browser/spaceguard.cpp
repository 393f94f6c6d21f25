#include "browser/spaceguard.h"

namespace launcher {

namespace {

// Capture listeners on window, added before any page script runs, see the
// key first; stopImmediatePropagation keeps it from the page's own handlers.
const char kSource[] = R"JS(
(function () {
    function focusedElement(doc) {
        var el = doc.activeElement;
        while (el && el.shadowRoot && el.shadowRoot.activeElement)
            el = el.shadowRoot.activeElement;
        return el;
    }
    function editable(el) {
        if (!el)
            return false;
        return el.isContentEditable || el.tagName === 'INPUT' || el.tagName === 'TEXTAREA';
    }
    function guard(event) {
        if (event.key !== ' ' || editable(focusedElement(document)))
            return;
        event.preventDefault();
        event.stopImmediatePropagation();
    }
    ['keydown', 'keypress', 'keyup'].forEach(function (type) {
        window.addEventListener(type, guard, true);
    });
})();
)JS";

} // namespace

QWebEngineScript spaceGuardScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("space-guard"));
    script.setSourceCode(QString::fromUtf8(kSource));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

} // namespace launcher
