#pragma once

namespace launcher {

// Answers of the question box, the values callers compare DoModal() with.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

} // namespace launcher
