#pragma once

#include <QString>

namespace launcher {

// Ids of the product strings. Every product name, folder name and server
// address comes from this table and nowhere else.
namespace ids {
// Named like enumerators, read as ids::GameName.
// NOLINTBEGIN(readability-identifier-naming)
inline constexpr int GameName = 102;
inline constexpr int PlatformMenuName = 105;
inline constexpr int LauncherTitle = 107;
inline constexpr int UninstallLinkName = 109;
inline constexpr int LoginUrl = 114;
inline constexpr int CacheCleaningText = 116;
inline constexpr int GameCode = 117;
inline constexpr int UpdateFileName = 118;
inline constexpr int PlatformCodeSlashed = 119;
inline constexpr int UninstallerCopy = 120;
inline constexpr int PlatformCode = 124;
inline constexpr int PlatformDesktopName = 125;
inline constexpr int UpdateBaseUrl = 191;
inline constexpr int VersionCheckPage = 192;
inline constexpr int SettingsRelativePath = 197;
inline constexpr int UpdatePublicKey = 200;
inline constexpr int UpdateSizeCap = 201;
// The executable's file name; also the windows' class, which desktop
// entries name so that docks group the windows under them.
inline constexpr int ExecutableName = 202;
// Host names besides the login page's whose pages open in launcher pop-ups,
// separated by commas; may be empty.
inline constexpr int PlatformHosts = 203;
// "1" when web pages may use a software OpenGL driver for WebGL.
inline constexpr int WebGlOnSoftwareGl = 204;
// NOLINTEND(readability-identifier-naming)
} // namespace ids

// The string for an id; an unknown id gives the empty text.
QString productString(int id);

} // namespace launcher
