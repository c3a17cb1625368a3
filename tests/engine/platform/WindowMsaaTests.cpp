// Multisampling is chosen by the renderer the driver gives and the settings:
// a CPU rasteriser pays for every sample, a GPU hardly at all.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineContext.h"
#include "engine/platform/Window.h"

namespace {

struct Case {
    const char* renderer;
    int samples;
    bool onSoftware;
    int expected;
};

TEST(WindowMsaa, ChosenByRendererAndSettings) {
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, false, 0},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, true, 4},
        {"softpipe", 8, false, 0},
        {"Mesa Software Rasterizer", 4, false, 0},
        {"Google SwiftShader", 4, false, 0},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 4, false, 4},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 2, false, 2},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 0, true, 0},  // asked for none: none anywhere
        {"", 4, false, 4},  // an unknown renderer is taken for a GPU
    };
    for (const Case& c : cases) {
        engine::WindowSettings s;
        s.msaaSamples = c.samples;
        s.msaaOnSoftware = c.onSoftware;
        EXPECT_EQ(engine::Window::ChooseMsaaSamples(s, c.renderer), c.expected) << c.renderer;
    }
}

// Needs a display (run under xvfb-run); skipped without one.
TEST(WindowMsaa, AWindowOnASoftwareRendererHasNoSamples) {
    engine::EngineContext context;  // an open window sets the screen; this puts it back
    engine::WindowSettings settings;
    settings.width = 120;
    settings.height = 200;
    settings.vsync = false;
    engine::Window window(settings);  // multisampling asked for, as the game does
    std::string error;
    if (!window.Open(error)) GTEST_SKIP() << "no GL display: " << error;
    if (engine::Window::IsSoftwareRenderer(window.GlRendererName())) {
        EXPECT_EQ(window.MsaaSamples(), 0) << window.GlRendererName();
    } else {
        EXPECT_GE(window.MsaaSamples(), 0) << window.GlRendererName();
    }
}

}  // namespace
