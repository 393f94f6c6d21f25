#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// The user's trash: items moved there can be restored to where they were.
class Trash
{
public:
    virtual ~Trash() = default;
    virtual Status moveToTrash(const QString& path) const = 0;

    // The platform's implementation.
    static const Trash& system();
};

} // namespace launcher
