#pragma once
// The 3-D graph's surface: the temperature field T(x, y), or the magnitude of the heat-flux
// density, sampled on a regular grid over the model's bounding rectangle, with the value
// range of its axis and the texts of its axes and caption. The window draws it as a surface.

#include <string>
#include <vector>

namespace nodra {

struct Problem;
struct ColorState;

enum class SurfaceMatrix { Automatic, M10, M30, M50, M100 };

// The choices of the 3-D graph's Options menu that shape the surface.
struct SurfaceOptions {
    bool heatFlows = false;     // "Plot heat flows" (else "Plot temperatures")
    bool definedRange = false;  // "Use defined scale range" (else "Automatic scale range")
    SurfaceMatrix matrix = SurfaceMatrix::Automatic;
    bool wireFrame = false;     // "Wire frame" (else "Solid")
    bool bluePanel = true;
};

inline constexpr int kSurfaceAutoMaxSamples = 25;

struct SurfaceData {
    int nx = 0, ny = 0;  // intervals: (nx + 1) × (ny + 1) sample points
    // value[a][b] for a = 0..nx (x) and b = 0..ny (y); `valid` false where the point lies
    // outside the model (it is not drawn).
    std::vector<std::vector<float>> value;
    std::vector<std::vector<bool>> valid;
    int validCount = 0;
    float min = 1e7f, max = -1e7f;      // of the valid points
    float axisMin = -1e6f, axisMax = 1e7f;
    std::string xTitle, yTitle, valueTitle, caption;
};

// Samples the surface. With "Use defined scale range" the post-processor's colour-scale range
// of the plotted quantity gives the axis; a range whose maximum is not above its minimum is
// corrected there to minimum + 1 (so `scales` may change).
SurfaceData MakeSurface(const Problem& P, const SurfaceOptions& o, ColorState* scales);

}  // namespace nodra
