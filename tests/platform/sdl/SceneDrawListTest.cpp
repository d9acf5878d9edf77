/*
 * Checks how a scene becomes a draw list, with no window or GL context: the tests read lists,
 * flags and matrices instead of pixels. A fixture supplies an engine with one camera, a helper
 * adds spheres to it, and Build turns their renderers into opaque and transparent items for a view
 * and a shadow focus. Material classification, camera order, the light and the view matrix are
 * also asked for directly through static calls, without building a list.
 */
#include "platform/sdl/SceneDrawList.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

using platform::sdl::SceneDrawList;

namespace {

// The material gets the object's name, so a test can tell from a list item which object it came
// from. Each call makes a new material; objects share one only after SetSharedMaterial.
engine::MeshRenderer* Put(engine::Engine& e, const char* name, engine::Vector3 at,
                          std::string shader = "Standard") {
    auto* o = e.CreateObject(name);
    o->transform().SetPosition(at);
    auto m = std::make_shared<engine::Material>(shader, name);
    return o->AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere(0.5f), m);
}

// The camera stands unrotated at z -10 and looks along +z, so the origin lies ten units ahead of
// it.
struct Fixture {
    engine::Engine e;
    engine::Camera* cam = nullptr;
    Fixture() {
        auto* c = e.CreateObject("Main Camera");
        c->tag = "MainCamera";
        c->transform().SetPosition({0, 0, -10});
        cam = c->AddComponent<engine::Camera>();
        e.Step(1.0 / 60);
    }
    SceneDrawList::View View() { return *SceneDrawList::ViewOf(*cam, 1280, 720); }
};

} // namespace

TEST(SceneDrawList, DrawsWhatIsInViewAndKeepsShadowCastersNearTheFocus) {
    Fixture f;
    Put(f.e, "ahead", {0, 0, 0});
    Put(f.e, "behind", {0, 0, -30});          // behind the camera, far from the shadow focus
    Put(f.e, "casterOutOfView", {0, 0, -12}); // behind, but close to where the shadows fall
    auto* off = Put(f.e, "disabled", {0, 0, 0});
    // This sphere and the inactive one stand in view, so only their being switched off can keep
    // them out of the list.
    off->SetEnabled(false);
    auto* hidden = Put(f.e, "inactive", {1, 0, 0});
    hidden->sceneObject()->SetActive(false);
    SceneDrawList list;
    // The shadow focus is at z -10 with a reach of 5: the caster at z -12 is 2 away and stays, the
    // sphere at z -30 is 20 away and goes.
    list.Build(f.e, f.View(), {0, 0, -10}, 5);
    std::vector<std::string> names;
    for (auto& it : list.opaque)
        names.push_back(it.material->name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ahead", "casterOutOfView"}));
    // Only "behind" counts as culled; the disabled and inactive spheres are left out of the count.
    EXPECT_EQ(list.culled, 1u);
    // A caster kept just for its shadow is in the list but not marked visible.
    for (auto& it : list.opaque)
        EXPECT_EQ(it.visible, it.material->name == "ahead");
}

TEST(SceneDrawList, ClassifiesMaterialsByShaderAndAlpha) {
    struct Case {
        std::string shader;
        bool transparentFlag;
        float alpha;
        bool transparent, additive, unlit, outline;
    };
    // Transparency can come from the flag, an alpha below 1 or the shader alone. Only the opaque,
    // lit rows expect an outline.
    const Case cases[] = {
        {"Standard", false, 1, false, false, false, true},
        {"Toon/Lit", false, 1, false, false, false, true},
        {"Unlit/Color", false, 1, false, false, true, false},
        {"Particles/Additive", false, 1, true, true, true, false},
        {"Standard", true, 1, true, false, false, false},
        {"Standard", false, 0.5f, true, false, false, false},
        {"Legacy/Transparent", false, 1, true, false, false, false},
    };
    for (const auto& c : cases) {
        engine::Material m(c.shader);
        m.transparent = c.transparentFlag;
        m.SetColor(engine::Color(1, 1, 1, c.alpha));
        SceneDrawList::Item item;
        SceneDrawList::Classify(&m, item);
        EXPECT_EQ(item.transparent, c.transparent) << c.shader;
        EXPECT_EQ(item.additive, c.additive) << c.shader;
        EXPECT_EQ(item.unlit, c.unlit) << c.shader;
        EXPECT_EQ(item.outline, c.outline) << c.shader;
    }
    engine::Material noOutline("Standard");
    noOutline.SetFloat("_Outline", 0);
    SceneDrawList::Item item;
    SceneDrawList::Classify(&noOutline, item);
    EXPECT_FALSE(item.outline);
}

TEST(SceneDrawList, SortsTransparentFromFarToNearAndOpaqueByMaterial) {
    Fixture f;
    // The depths are out of order on purpose: from the camera they are 12, 18 and 14 units away,
    // so neither creation order nor its reverse passes.
    for (float z : {2.0f, 8.0f, 4.0f}) {
        auto* r = Put(f.e, "glass", {0, 0, z});
        r->sharedMaterial()->transparent = true;
    }
    auto shared = std::make_shared<engine::Material>("Standard", "shared");
    for (float x : {-1.0f, 1.0f})
        Put(f.e, "a", {x, 0, 0})->SetSharedMaterial(shared);
    Put(f.e, "b", {0, 1, 0});
    // Created after "b", which has its own material, so creation order would give three runs
    // (shared, b, shared) instead of two.
    Put(f.e, "c", {0, -1, 0})->SetSharedMaterial(shared);
    SceneDrawList list;
    list.Build(f.e, f.View(), {0, 0, 0}, 10);
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_GT(list.transparent[0].distance, list.transparent[1].distance);
    EXPECT_GT(list.transparent[1].distance, list.transparent[2].distance);
    ASSERT_EQ(list.opaque.size(), 4u);
    // The three that share a material are drawn one after another.
    int runs = 1;
    for (size_t i = 1; i < list.opaque.size(); ++i)
        if (list.opaque[i].material != list.opaque[i - 1].material) ++runs;
    EXPECT_EQ(runs, 2);
}

TEST(SceneDrawList, CamerasLightAndViewFollowTheScene) {
    Fixture f;
    auto* second = f.e.CreateObject("Overlay Camera");
    auto* c2 = second->AddComponent<engine::Camera>();
    // The main camera was created first, so only sorting by depth puts this one ahead of it.
    c2->depth = -1;
    f.e.Step(1.0 / 60);
    auto cams = SceneDrawList::Cameras(f.e);
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[0], c2); // lower depth first
    second->SetActive(false);
    EXPECT_EQ(SceneDrawList::Cameras(f.e).size(), 1u);

    // No light in the scene: a default sun from above.
    auto sun = SceneDrawList::LightOf(f.e);
    EXPECT_FALSE(sun.fromScene);
    EXPECT_LT(sun.direction.y, -0.5f);
    auto* lo = f.e.CreateObject("Sun");
    lo->transform().SetEulerAngles({90, 0, 0}); // straight down
    auto* light = lo->AddComponent<engine::Light>();
    light->color = engine::Color(1, 0.5f, 0.25f, 1);
    light->intensity = 2;
    auto l = SceneDrawList::LightOf(f.e);
    EXPECT_TRUE(l.fromScene);
    EXPECT_NEAR(l.direction.y, -1, 1e-4f);
    // Intensity is multiplied into the colour: red 1 * 2 = 2, blue 0.25 * 2 = 0.5.
    EXPECT_NEAR(l.color.x, 2, 1e-5f);
    EXPECT_NEAR(l.color.z, 0.5f, 1e-5f);

    // The view looks down +z from the camera; a point ahead lands in front in clip space.
    auto v = f.View();
    glm::vec4 clip = v.viewProj * glm::vec4(0, 0, 0, 1);
    // A positive w means the point is in front of the camera; dividing by w then gives its screen
    // position, with 0 at the centre.
    EXPECT_GT(clip.w, 0);
    EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
    glm::vec4 right = v.viewProj * glm::vec4(1, 0, 0, 1);
    EXPECT_GT(right.x / right.w, 0); // x right stays right on screen
    glm::vec4 up = v.viewProj * glm::vec4(0, 1, 0, 1);
    EXPECT_GT(up.y / up.w, 0);
    EXPECT_NEAR(v.aspect, 1280.0f / 720.0f, 1e-5f);
}
