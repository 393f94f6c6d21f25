#pragma once

#include <QString>

// A cache folder's worth of small files in nested folders, as an engine's
// cache leaves them: 20 folders of 10 folders each, the files spread evenly.
class CacheTree
{
public:
    // Creates count files of 2 KiB below folder; false when one could not be written.
    static bool fill(const QString& folder, int count);
};
