#include "app/glrenderer.h"
#include "app/webglpolicy.h"

#include "support/casename.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <string>

using namespace launcher;

namespace {

struct RendererCase
{
    std::string name;
    const char* renderer; // GL_RENDERER as drivers give it
    bool software;
};

void PrintTo(const RendererCase& c, std::ostream* out)
{
    *out << c.name << ": \"" << c.renderer << '"';
}

class RendererClassTest : public ::testing::TestWithParam<RendererCase>
{
};

const RendererCase kRenderers[] = {
    {"MesaLlvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"MesaSoftpipe", "softpipe", true},
    {"MesaClassicSwrast", "Software Rasterizer", true},
    {"MesaSwrastDri", "Mesa X11 swrast", true},
    {"SwiftShader", "Google SwiftShader", true},
    {"SwiftShaderThroughAngle",
     "ANGLE (Google, Vulkan 1.1.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
     true},
    {"UpperCaseStillSoftware", "LLVMPIPE (LLVM 16.0.0, 128 bits)", true},
    {"IntelIris", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"AmdRadeon", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
    {"Nvidia", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    // A virtual machine's host graphics passed through: drawn on a real chip.
    {"VirglOnTheHostsChip", "virgl (Mesa Intel(R) UHD Graphics 620)", false},
    {"VmwareSvga", "SVGA3D; build: RELEASE;  LLVM;", false},
};

INSTANTIATE_TEST_SUITE_P(Drivers, RendererClassTest, ::testing::ValuesIn(kRenderers),
                         testsupport::CaseName{});

GlRenderer renderer(const char* name)
{
    return {QString::fromLatin1(name), QStringLiteral("Mesa"),
            QStringLiteral("4.5 (Compatibility Profile) Mesa 22.3.6")};
}

const GlRenderer kLlvmpipe = renderer("llvmpipe (LLVM 15.0.6, 256 bits)");
const GlRenderer kRadeon = renderer("AMD Radeon RX 6600 (navi23, LLVM 15.0.6)");

struct FlagCase
{
    std::string name;
    Result<GlRenderer> gl;
    bool allowed;
    const char* userFlags;
    QStringList arguments;
    const char* flags; // nullptr: the user's flags stand unchanged
    const char* logged;
};

void PrintTo(const FlagCase& c, std::ostream* out)
{
    *out << c.name << ": flags \"" << c.userFlags << "\" arguments \""
         << c.arguments.join(u' ').toStdString() << '"';
}

class WebGlRequestTest : public ::testing::TestWithParam<FlagCase>
{
};

const QStringList kNoArguments{QStringLiteral("/usr/games/quorvel-launcher")};

// Everything the engine gets on a software driver, in its order.
const char kAllOurs[] = "--ignore-gpu-blocklist --disable-gpu-compositing "
                        "--disable-gpu-rasterization --disable-accelerated-2d-canvas";

const FlagCase kFlags[] = {
    {"SoftwareDriverWithoutFlags", kLlvmpipe, true, "", kNoArguments, kAllOurs,
     "asking the engine to use it for WebGL only (--ignore-gpu-blocklist "
     "--disable-gpu-compositing --disable-gpu-rasterization --disable-accelerated-2d-canvas)"},
    {"SoftwareDriverKeepsTheUsersFlags", kLlvmpipe, true, " --enable-logging  --v=1 ", kNoArguments,
     "--enable-logging  --v=1 --ignore-gpu-blocklist --disable-gpu-compositing "
     "--disable-gpu-rasterization --disable-accelerated-2d-canvas",
     "asking the engine"},
    // Another switch that only begins with the same words; and one of ours
    // the user set already is not given twice.
    {"DisableGpuCompositingIsNotDisableGpu", kLlvmpipe, true, "--disable-gpu-compositing",
     kNoArguments,
     "--disable-gpu-compositing --ignore-gpu-blocklist --disable-gpu-rasterization "
     "--disable-accelerated-2d-canvas",
     "(--ignore-gpu-blocklist --disable-gpu-rasterization --disable-accelerated-2d-canvas)"},
    {"UsersGpuRasterizationStands", kLlvmpipe, true, "--enable-gpu-rasterization", kNoArguments,
     "--enable-gpu-rasterization --ignore-gpu-blocklist --disable-gpu-compositing "
     "--disable-accelerated-2d-canvas",
     "asking the engine"},
    {"DisableGpuWins", kLlvmpipe, true, "--foo --disable-gpu", kNoArguments, nullptr,
     "--disable-gpu is set and stays in force"},
    {"DisableGpuWithOneDash", kLlvmpipe, true, "-disable-gpu", kNoArguments, nullptr,
     "--disable-gpu is set"},
    {"DisableGpuWithAValue", kLlvmpipe, true, "--disable-gpu=1", kNoArguments, nullptr,
     "--disable-gpu is set"},
    {"DisableGpuAmongTheArguments",
     kLlvmpipe,
     true,
     "",
     {QStringLiteral("launcher"), QStringLiteral("--disable-gpu")},
     nullptr,
     "--disable-gpu is set"},
    // The program's own path is not a switch, whatever its name.
    {"ProgramNamedLikeASwitch",
     kLlvmpipe,
     true,
     "",
     {QStringLiteral("--disable-gpu")},
     kAllOurs,
     "asking the engine"},
    {"AlreadyAskedForInTheFlags", kLlvmpipe, true, "--ignore-gpu-blocklist", kNoArguments, nullptr,
     "--ignore-gpu-blocklist is set already"},
    {"AlreadyAskedForAmongTheArguments",
     kLlvmpipe,
     true,
     "",
     {QStringLiteral("launcher"), QStringLiteral("--ignore-gpu-blocklist")},
     nullptr,
     "is set already"},
    {"OptionOff", kLlvmpipe, false, "--enable-logging", kNoArguments, nullptr,
     "this build leaves WebGL off there"},
    {"HardwareDriverKeepsTheBlocklist", kRadeon, true, "", kNoArguments, nullptr,
     "a hardware OpenGL driver, the engine's GPU blocklist decides"},
    {"NoOpenGL", fail(ErrorCode::Unsupported, QStringLiteral("no OpenGL context can be made")),
     true, "", kNoArguments, nullptr, "no OpenGL (no OpenGL context can be made)"},
};

INSTANTIATE_TEST_SUITE_P(Machines, WebGlRequestTest, ::testing::ValuesIn(kFlags),
                         testsupport::CaseName{});

} // namespace

TEST_P(RendererClassTest, KnowsSoftwareDriversByTheirRenderer)
{
    EXPECT_EQ(renderer(GetParam().renderer).isSoftware(), GetParam().software);
}

TEST(GlRendererDescription, NamesRendererVendorAndVersionOnOneLine)
{
    EXPECT_EQ(kLlvmpipe.describe(),
              QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits) | vendor Mesa | version 4.5 "
                             "(Compatibility Profile) Mesa 22.3.6"));
}

TEST_P(WebGlRequestTest, AddsTheSwitchOnlyForASoftwareDriverAndKeepsTheUsersFlags)
{
    const FlagCase& c = GetParam();
    const WebGlRequest request =
        requestWebGl({c.gl, c.allowed, QString::fromLatin1(c.userFlags), c.arguments});
    if (c.flags == nullptr)
        EXPECT_TRUE(request.flags.isNull()) << request.flags.toStdString();
    else
        EXPECT_EQ(request.flags, QString::fromLatin1(c.flags));
    EXPECT_TRUE(request.logLine.startsWith(QStringLiteral("WebGL: ")))
        << request.logLine.toStdString();
    EXPECT_TRUE(request.logLine.contains(QString::fromLatin1(c.logged)))
        << request.logLine.toStdString();
    EXPECT_FALSE(request.logLine.contains(u'\n'));
}
