#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Names a parameterised case after its `name` field (letters, digits and
// underscores only), so ctest lists "DriveLetter" instead of the case's bytes.
struct CaseName
{
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

} // namespace testsupport
