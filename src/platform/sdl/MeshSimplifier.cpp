/*
 * Thins out a mesh by merging the vertices that share a grid cell. One pass gives each vertex a
 * cell and sums its attributes there, the next turns every sum into one output vertex, and the
 * last rewrites the triangles through `remap`, dropping the ones that no longer serve. A null
 * result tells the caller to stay with the full mesh.
 */
#include "platform/sdl/MeshSimplifier.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace platform::sdl {

std::shared_ptr<engine::Mesh> MeshSimplifier::Cluster(const engine::Mesh& m, int cells) {
    if (!m.IsValid() || m.triangleCount() < kMinTriangles || cells < 2) return nullptr;
    const engine::Bounds b = m.bounds();
    const engine::Vector3 size = b.size();
    const float longest = std::max({size.x, size.y, size.z});
    // Rejects a mesh with all its points in one place, which would make the cell size zero, and
    // NaN bounds as well.
    if (!(longest > 0)) return nullptr;
    const float cell = longest / float(cells);
    auto cellOf = [&](engine::Vector3 p) {
        // With a longest side of 14 and 7 cells, a cell is 2 wide and a vertex 5 above the minimum
        // lands in cell 2. One exactly at the maximum gets index 7, so that side can yield 8
        // indices.
        auto q = [&](float v, float lo) { return int(std::floor((v - lo) / cell)); };
        return std::make_tuple(q(p.x, b.min.x), q(p.y, b.min.y), q(p.z, b.min.z));
    };
    struct Acc {
        engine::Vector3 p{}, n{};
        engine::Vector2 uv{};
        int count = 0;
    };
    std::map<std::tuple<int, int, int>, uint32_t> ids;
    std::vector<Acc> acc;
    std::vector<uint32_t> remap(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        auto key = cellOf(m.vertices[i]);
        // Cells are numbered in order of first use, so the id is at once the index into `acc` and
        // that of the output vertex.
        auto [it, added] = ids.try_emplace(key, uint32_t(acc.size()));
        if (added) acc.push_back({});
        Acc& a = acc[it->second];
        a.p += m.vertices[i];
        // Normals and uv are read by vertex index, so both need one entry per vertex.
        a.n += m.normals[i];
        a.uv = {a.uv.x + m.uv[i].x, a.uv.y + m.uv[i].y};
        ++a.count;
        remap[i] = it->second;
    }
    auto out = std::make_shared<engine::Mesh>();
    out->name = m.name + " (coarse)";
    for (const Acc& a : acc) {
        float k = 1.0f / float(a.count);
        out->vertices.push_back(a.p * k);
        engine::Vector3 n = a.n.normalized();
        // Opposite normals in one cell can cancel out; up stands in so that the vertex still has a
        // direction.
        out->normals.push_back(n.sqrMagnitude() > 0 ? n : engine::Vector3::up());
        out->uv.push_back({a.uv.x * k, a.uv.y * k});
    }
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> seen;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        uint32_t a = remap[m.triangles[t]], c1 = remap[m.triangles[t + 1]], c2 = remap[m.triangles[t + 2]];
        if (a == c1 || c1 == c2 || a == c2) continue;
        // The same triangle whichever corner it starts from is one triangle.
        auto key =
            std::min({std::make_tuple(a, c1, c2), std::make_tuple(c1, c2, a), std::make_tuple(c2, a, c1)});
        // Rotation keeps the winding: (5, 2, 9) and (9, 5, 2) share the key (2, 9, 5), while the
        // reversed (5, 9, 2) gives (2, 5, 9) and stays as a separate face.
        if (!seen.insert(key).second) continue;
        // Folded over by the merge: its face no longer points the way its corners do.
        engine::Vector3 face = engine::Vector3::Cross(out->vertices[c1] - out->vertices[a],
                                                      out->vertices[c2] - out->vertices[a]);
        engine::Vector3 along = out->normals[a] + out->normals[c1] + out->normals[c2];
        if (engine::Vector3::Dot(face, along) <= 0) continue;
        out->triangles.insert(out->triangles.end(), {a, c1, c2});
    }
    // A source of 300 triangles must come down to 200 or fewer, and a result under 8 is refused.
    if (out->triangleCount() < 8 || out->triangleCount() * 3 > m.triangleCount() * 2) return nullptr;
    return out;
}

} // namespace platform::sdl
