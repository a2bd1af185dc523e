#pragma once
// A camera: perspective or orthographic projection of the world seen along
// its object's forward axis (+z; the game camera sits at negative z looking
// towards +z, x to the right, y up), a viewport on the screen, and what is
// drawn behind the scene (a solid colour or a vertical sky gradient).
// Pure math with no GL: matrices and screen projections work headless, using
// Screen's size. Screen points are pixels from the bottom-left; their z is the
// distance in world units in front of the camera (negative behind it).

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace eng {

enum class CameraClearFlags {
    Gradient,    ///< vertical sky gradient skyBottomColor → skyTopColor, then depth
    SolidColor,  ///< backgroundColor, then depth
    Depth,       ///< depth only (draws over earlier cameras)
    Nothing,
};

class Camera final : public Component {
public:
    /// The first shown camera tagged "MainCamera", else the first shown camera.
    static Camera* main();
    /// Shown cameras in the order they were shown.
    static const std::vector<Camera*>& allCameras();

    bool orthographic = false;
    float fieldOfView = 60.f;      ///< degrees, vertical
    float orthographicSize = 5.f;  ///< world units, half the view height
    float nearClipPlane = 0.3f;    ///< world units
    float farClipPlane = 1000.f;   ///< world units
    Rect rect{0.f, 0.f, 1.f, 1.f};  ///< viewport, normalised screen units
    float depth = 0.f;              ///< cameras draw in increasing depth
    uint32_t cullingMask = 0xFFFFFFFFu;  ///< layers drawn (bit i = layer i)
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    Color skyTopColor{0.35f, 0.62f, 0.95f, 1.f};
    Color skyBottomColor{0.80f, 0.90f, 1.f, 1.f};

    /// Viewport in pixels of the screen.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// World → camera space (right-handed, looking down −z), ignoring scale.
    Mat4 worldToCameraMatrix() const;
    /// Camera space → clip space (OpenGL depth range −1..1).
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// x, y in pixels; z = distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// Viewport points are normalised (0..1 over the viewport).
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

}  // namespace eng
