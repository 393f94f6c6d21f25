// The hot-key parser against a second reading of the same rule: the parts
// before the last "+" add modifier flags, the part after it is the key.
//
// Input: the text as UTF-8.
#include "fuzzcheck.h"
#include "game/keynametable.h"

#include <QStringList>

using namespace launcher;

namespace {

quint32 modifierFlag(const QString& name)
{
    if (name == QLatin1String("Alt"))
        return kModAlt;
    if (name == QLatin1String("Ctrl"))
        return kModCtrl;
    if (name == QLatin1String("Shift"))
        return kModShift;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const KeyNameTable table;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const HotKey parsed = parseHotKeyText(table, text);
    const QStringList parts = text.split(u'+');
    quint32 modifiers = 0;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        modifiers |= modifierFlag(parts[i]);
    fuzzsupport::check(parsed.modifiers == modifiers, "modifiers come from the parts before a +");
    fuzzsupport::check(parsed.key == table.code(parts.last()),
                       "the key is the part after the last +");
    return 0;
}
