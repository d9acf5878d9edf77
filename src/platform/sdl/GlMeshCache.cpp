/*
 * Keeps vertex and index buffers for each mesh it is asked for, keyed by the mesh's address. Get
 * decides whether the stored slot still belongs to the mesh and calls Upload when it does not;
 * Upload has Fill build the full copy and, where clustering gives a usable result, a coarse one
 * beside it. Slots own their GL names only through explicit Release calls, so whatever drops or
 * reuses a slot must release both entries first, with the GL context current.
 */
#include "platform/sdl/GlMeshCache.h"

#include "engine/Log.h"
#include "engine/render/Mesh.h"
#include "platform/sdl/MeshSimplifier.h"
#include "platform/sdl/OutlineMesh.h"

#include "platform/sdl/Gl.h"

#include <cmath>
#include <vector>

namespace platform::sdl {

GlMeshCache::~GlMeshCache() {
    for (auto& [k, s] : entries_) {
        Release(s.gl);
        Release(s.coarse);
    }
}

// Resetting the whole entry also clears `coarse` and `instanceLayout`, so a vertex array made
// later is not taken for one whose instanced attributes are already enabled. Names of 0 are
// skipped, which makes a second call harmless.
void GlMeshCache::Release(Entry& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ibo) glDeleteBuffers(1, &e.ibo);
    e = Entry{};
}

void GlMeshCache::Upload(Slot& s, const engine::Mesh& m) {
    Release(s.gl);
    Release(s.coarse);
    s.vertices = m.vertices.size();
    s.triangles = m.triangles.size();
    // The counts are stored before this, even for a mesh that fails, so Get does not retry and log
    // it again until its counts change.
    s.broken = !Fill(s.gl, m);
    if (s.broken) return;
    // The pointer leads into the same slot. An unordered_map does not move its elements when it
    // rehashes, so it holds until the slot is released or erased.
    if (m.IsValid())
        if (auto coarse = MeshSimplifier::Cluster(m, 7); coarse && Fill(s.coarse, *coarse))
            s.gl.coarse = &s.coarse;
}

bool GlMeshCache::Fill(Entry& e, const engine::Mesh& m) {
    bool hasNormals = m.normals.size() == m.vertices.size();
    bool hasUv = m.uv.size() == m.vertices.size();
    bool indicesOk = m.triangles.size() % 3 == 0;
    for (uint32_t i : m.triangles)
        if (i >= m.vertices.size()) indicesOk = false;
    if (m.vertices.empty() || m.triangles.empty() || !indicesOk) {
        // A wholly empty mesh is refused without a message; one with vertices but no triangles, or
        // an index past the end, is logged.
        if (!m.vertices.empty() || !m.triangles.empty())
            engine::Log::Warningf("renderer: mesh '{}' has bad triangles; not drawn", m.name);
        return false;
    }
    std::vector<engine::Vector3> normals =
        hasNormals ? m.normals : OutlineMesh::FaceNormals(m.vertices, m.triangles);
    std::vector<engine::Vector3> outline = OutlineMesh::SmoothNormals(m.vertices, normals);

    std::vector<float> data;
    data.reserve(m.vertices.size() * 11);
    engine::Bounds b = m.bounds();
    engine::Vector3 c = b.center();
    float r2 = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const engine::Vector3& p = m.vertices[i];
        engine::Vector3 n = normals[i];
        engine::Vector2 uv = hasUv ? m.uv[i] : engine::Vector2{0, 0};
        engine::Vector3 o = outline[i];
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, o.x, o.y, o.z});
        // The sphere is centred on the bounding box and reaches the farthest vertex: a cube of
        // side 2 gets radius sqrt(3), about 1.73. Squares are compared here and one root is taken
        // after the loop.
        r2 = std::fmax(r2, (p - c).sqrMagnitude());
    }
    e.cx = c.x;
    e.cy = c.y;
    e.cz = c.z;
    e.radius = std::sqrt(r2);
    e.indexCount = int(m.triangles.size());
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so it has to be made while
    // `e.vao` is bound, and the array unbound before another index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.triangles.size() * sizeof(uint32_t)),
                 m.triangles.data(), GL_STATIC_DRAW);
    // 11 floats make 44 bytes: position at byte 0, normal at 12, uv at 24, outline normal at 32.
    // This must match the order of the insert above.
    const GLsizei stride = 11 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

const GlMeshCache::Entry* GlMeshCache::Get(const std::shared_ptr<const engine::Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto [it, added] = entries_.try_emplace(mesh.get());
    Slot& s = it->second;
    // An expired owner under a live mesh's address means the allocator reused the address, so the
    // old buffers belong to a different mesh.
    if (!added && s.owner.expired()) {
        Release(s.gl);
        Release(s.coarse);
        s = Slot{};
        added = true;
    }
    if (added) {
        s.owner = mesh;
        Upload(s, *mesh);
    } else if (s.vertices != mesh->vertices.size() || s.triangles != mesh->triangles.size()) {
        Upload(s, *mesh);
    }
    return s.broken ? nullptr : &s.gl;
}

void GlMeshCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            // Slot has no destructor that frees GL names, so they must go before the erase.
            Release(it->second.gl);
            Release(it->second.coarse);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::sdl
