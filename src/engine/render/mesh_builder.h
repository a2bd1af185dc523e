#pragma once
// Procedural meshes for the low-poly look, all centred on the origin with
// their front facing the camera (−z) unless stated: triangles clockwise seen
// from outside, flat faces get their own vertices (faceted normals).
// Counts, with s = segments:
//   Box        24 vertices, 12 triangles
//   Quad       4 vertices, 2 triangles (in the xy plane, facing −z)
//   Grid       columns × rows quads in the xy plane facing −z, u = 0 at the
//              left edge (a flag's pole side); (c + 1)(r + 1) vertices,
//              2cr triangles: enough vertices for the waving flag shader
//   Cylinder   axis z; 4(s + 1) vertices, 4s triangles
//   Cone       axis +y, base at y = 0; 1 + 4s vertices, 2s triangles
//   Sphere     (rings + 1)(s + 1) vertices, 2s(rings − 1) triangles
//   Wheel      axis z; sub-mesh 0 the tyre (front and back sidewalls and the
//              tread, each two rings of s vertices), sub-mesh 1 the rim lip,
//              hub, spokes and back plate; 10s + 2 + 4·spokes vertices,
//              10s + 2·spokes triangles; vertex colours darken the back
//              plate. The tyre's ring vertices can be
//              moved towards the hub to show it deforming.
//   Extrude    outline of n points extruded along z: caps triangulated by
//              ear clipping (n − 2 triangles each), side walls with their own
//              vertices; 6n vertices, 2(n − 2) + 2n triangles
// A bad outline (fewer than 3 points, crossing edges) logs one error naming
// the mesh and gives what could be built (side walls without caps).

#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

struct WheelShape {
    float radius = 0.5f;        ///< world units, tread
    float rimRadius = 0.32f;    ///< where the tyre meets the rim
    float hubRadius = 0.09f;
    float width = 0.3f;         ///< along z
    float treadDepth = 0.025f;  ///< every other tread vertex sits this much lower
    int segments = 48;          ///< vertices per ring (at least 8)
    int spokes = 5;
};

class MeshBuilder {
public:
    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1.f), std::string name = "Box");
    static std::shared_ptr<Mesh> Quad(float width = 1.f, float height = 1.f, std::string name = "Quad");
    static std::shared_ptr<Mesh> Grid(float width = 1.f, float height = 1.f, int columns = 8, int rows = 4,
                                      std::string name = "Grid");
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float depth = 1.f, int segments = 24,
                                          std::string name = "Cylinder");
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.f, int segments = 12,
                                      std::string name = "Cone");
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 8,
                                        std::string name = "Sphere");
    static std::shared_ptr<Mesh> Wheel(const WheelShape& shape = {}, std::string name = "Wheel");
    /// Extrudes a closed outline in the xy plane (either winding) to `depth`
    /// centred on z = 0.
    static std::shared_ptr<Mesh> Extrude(const std::vector<Vec2>& outline, float depth, std::string name = "Extrusion");
};

}  // namespace eng
