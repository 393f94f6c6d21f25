#pragma once

#include <QString>

#include <functional>

namespace launcher {

// The file name a page's download is saved under.
class DownloadName
{
public:
    // The name the page suggested, made safe to put in a folder: no path
    // separators or control characters, no leading dots or blanks, never
    // empty.
    static QString safe(const QString& suggested);

    // name itself when it is free, else the first free of "name (1).ext",
    // "name (2).ext", ... (".tar.gz" and the like count as one extension).
    static QString unique(const QString& name, const std::function<bool(const QString&)>& taken);

    static constexpr QLatin1StringView kFallback{"download"};
};

} // namespace launcher
