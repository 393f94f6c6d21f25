#pragma once

#include <QString>

namespace launcher {

// The user's folders that shortcuts and a page's downloads go into. Empty
// when the platform cannot name the folder; the folder need not exist yet.
class UserFolders
{
public:
    virtual ~UserFolders() = default;
    virtual QString desktop() const = 0;
    virtual QString programs() const = 0;
    virtual QString downloads() const = 0;

    // The platform's implementation.
    static const UserFolders& system();
};

} // namespace launcher
