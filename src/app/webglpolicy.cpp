#include "app/webglpolicy.h"

namespace launcher {
namespace {

const QString kPrefix = QStringLiteral("WebGL: ");

QStringView bareName(QStringView word)
{
    if (word.startsWith(u"--"))
        return word.mid(2);
    if (word.startsWith(u'-'))
        return word.mid(1);
    return {};
}

} // namespace

bool hasEngineSwitch(const QStringList& words, QStringView name)
{
    const QStringView wanted = bareName(name);
    for (const QString& word : words) {
        const QStringView bare = bareName(word);
        if (bare.isEmpty() || !bare.startsWith(wanted))
            continue;
        if (bare.size() == wanted.size() || bare.at(wanted.size()) == u'=')
            return true;
    }
    return false;
}

WebGlRequest requestWebGl(const WebGlInput& input)
{
    if (!input.gl) {
        return {QString(), kPrefix + QStringLiteral("no OpenGL (%1), the engine decides alone")
                                         .arg(input.gl.errorText())};
    }
    if (!input.gl.value().isSoftware()) {
        return {QString(),
                kPrefix + QStringLiteral("a hardware OpenGL driver, the engine's GPU blocklist "
                                         "decides")};
    }
    if (!input.allowedOnSoftwareGl) {
        return {QString(), kPrefix + QStringLiteral("a software OpenGL driver, and this build "
                                                    "leaves WebGL off there")};
    }
    // Qt splits its variable on blanks; the arguments count as well.
    const QStringList words =
        input.userFlags.split(u' ', Qt::SkipEmptyParts) + input.arguments.mid(1);
    if (hasEngineSwitch(words, u"--disable-gpu")) {
        return {QString(), kPrefix + QStringLiteral("a software OpenGL driver, but --disable-gpu "
                                                    "is set and stays in force")};
    }
    if (hasEngineSwitch(words, QStringView(kIgnoreGpuBlocklist))) {
        return {QString(), kPrefix + QStringLiteral("a software OpenGL driver, and %1 is set "
                                                    "already")
                                         .arg(QStringView(kIgnoreGpuBlocklist))};
    }
    QStringList added;
    for (const EngineSwitch& wanted : kWebGlOnlySwitches) {
        const bool userChose = hasEngineSwitch(words, QStringView(wanted.name)) ||
                               (wanted.userChoice != nullptr &&
                                hasEngineSwitch(words, QStringView(wanted.userChoice)));
        if (!userChose)
            added << QString::fromUtf16(wanted.name);
    }
    QString flags = input.userFlags.trimmed();
    if (!flags.isEmpty())
        flags += u' ';
    flags += added.join(u' ');
    return {flags, kPrefix + QStringLiteral("a software OpenGL driver, asking the engine to use it "
                                            "for WebGL only (%1)")
                                 .arg(added.join(u' '))};
}

} // namespace launcher
