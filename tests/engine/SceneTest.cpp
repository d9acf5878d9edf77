// Scene loading: the build list, single and additive loads, asynchronous loads with held
// activation, survivors, and the life points of a loaded scene's objects.
#include "Recorder.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

using enginetest::Journal;
using enginetest::kStep;
using enginetest::Recorder;
using Calls = std::vector<std::string>;

namespace {

// A build list in the game's shape; every scene makes one root named after itself with a
// recorder labelled the same, and notes its build in the journal.
class Scenes : public testing::Test {
protected:
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;

    void SetUp() override {
        std::vector<engine::SceneInfo> list;
        // The order here sets the build indices the tests use: First is 0, Menu 1, GamePlay 2,
        // Environment1 3 and Environment2 4.
        for (const char* n : {"First", "Menu", "GamePlay", "Environment1", "Environment2"})
            list.push_back({n, [this, name = std::string(n)](engine::Scene& s) {
                                j.Add("build " + name);
                                s.CreateObject(name)->AddComponent<Recorder>(&j, name);
                            }});
        e.SetBuildList(std::move(list));
    }

    // Names in the order of the engine's list, copied out so that a result does not depend on
    // scenes that a later load removes.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> out;
        for (auto* s : e.loadedScenes())
            out.push_back(s->name());
        return out;
    }
    void Frames(int n) { testsupport::FrameDriver(e).Step(n); }
};

} // namespace

TEST_F(Scenes, BuildListIsLookedUpByIndexAndName) {
    EXPECT_EQ(e.buildList().size(), 5u);
    EXPECT_EQ(e.BuildIndexOf("GamePlay"), 2);
    EXPECT_EQ(e.BuildIndexOf("Nowhere"), -1);
}

TEST_F(Scenes, SingleLoadReplacesAtTheEndOfTheFrameAndAdditiveAdds) {
    e.LoadScene(0);
    EXPECT_TRUE(Loaded().empty()); // nothing until the frame ends
    Frames(1);
    EXPECT_EQ(Loaded(), (Calls{"First"}));
    EXPECT_EQ(e.activeScene()->name(), "First");
    EXPECT_EQ(e.activeScene()->buildIndex(), 0);

    e.LoadScene("GamePlay");
    Frames(1);
    e.LoadScene("Environment1", engine::LoadSceneMode::Additive);
    Frames(1);
    EXPECT_EQ(Loaded(), (Calls{"GamePlay", "Environment1"}));
    EXPECT_EQ(e.activeScene()->name(), "GamePlay");
    // First was built at the end of frame 1. It gets its one full frame in frame 2 and is then
    // replaced at the end of that same frame, which is why each point appears exactly once.
    EXPECT_EQ(j.Of("First"),
              (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(e.Find("First"), nullptr);
    ASSERT_NE(e.Find("Environment1"), nullptr);
    EXPECT_EQ(e.Find("Environment1")->scene(), e.GetSceneByName("Environment1"));

    // A single load takes the additive scene away as well.
    e.LoadScene(1);
    Frames(1);
    EXPECT_EQ(Loaded(), (Calls{"Menu"}));
    // Only Menu's root is left; the objects of GamePlay and Environment1 went with their scenes.
    EXPECT_EQ(e.ObjectCount(), 1u);
}

TEST_F(Scenes, AdditiveLoadIntoNothingBecomesTheActiveScene) {
    e.LoadScene("Environment2", engine::LoadSceneMode::Additive);
    Frames(1);
    ASSERT_NE(e.activeScene(), nullptr);
    EXPECT_EQ(e.activeScene()->name(), "Environment2");
    // There is an active scene by now, so this additive load leaves it as it is; only
    // SetActiveScene moves the role to Menu.
    e.LoadScene("Menu", engine::LoadSceneMode::Additive);
    Frames(1);
    EXPECT_EQ(e.activeScene()->name(), "Environment2");
    EXPECT_TRUE(e.SetActiveScene(e.GetSceneByName("Menu")));
    EXPECT_EQ(e.activeScene()->name(), "Menu");
    // New objects go to the active scene.
    EXPECT_EQ(e.CreateObject("Loose")->scene(), e.GetSceneByName("Menu"));
}

TEST_F(Scenes, LoadedObjectsAwakeWhenBuiltAndStartBeforeTheirFirstUpdate) {
    e.LoadScene(0);
    Frames(1);
    // The load happens at the end of the frame, after the updates, so Start and Update have to
    // wait for the next one.
    EXPECT_EQ(j.calls, (Calls{"build First", "First:Awake", "First:OnEnable"}));
    Frames(1);
    EXPECT_EQ(j.Of("First"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(Scenes, AwakeWaitsForTheWholeSceneSoBuilderFieldsAreSeen) {
    Journal& local = j; // the fixture's journal outlives its engine
    Recorder* seen = nullptr;
    Recorder* off = nullptr;
    // Replaces the fixture's list, so index 0 now means this scene. The builder hands its
    // recorders out through the captured pointers.
    e.SetBuildList({{"Built", [&](engine::Scene& s) {
                         auto* a = s.CreateObject("A")->AddComponent<Recorder>(&local, "A");
                         local.Add("after AddComponent");
                         a->setting = 7; // set after AddComponent, as a scene sets its fields
                         seen = a;
                         auto* hidden = s.CreateObject("Hidden");
                         // Switched off before the component is added, so the recorder never sits
                         // on an active object and hears nothing, not even Awake.
                         hidden->SetActive(false);
                         hidden->AddComponent<Recorder>(&local, "H");
                         // Objects made through the engine while building belong to the scene too.
                         auto* b = e.CreateObject("B");
                         off = b->AddComponent<Recorder>(&local, "B");
                         // Only the component is disabled while its object stays active, so it
                         // gets Awake but no OnEnable, Start or Update.
                         off->SetEnabled(false);
                     }}});
    e.LoadScene(0);
    Frames(1);
    ASSERT_NE(seen, nullptr);
    // 7 shows that Awake ran after the assignment; an Awake inside AddComponent would have seen
    // the default 0, and no Awake at all would have left -1.
    EXPECT_EQ(seen->settingSeenInAwake, 7);
    // The builder's own entry comes first: the Awake calls are held back until it has returned,
    // then run in the order the recorders were added.
    EXPECT_EQ(local.calls, (Calls{"after AddComponent", "A:Awake", "A:OnEnable", "B:Awake"}));
    EXPECT_EQ(off->sceneObject()->scene(), e.GetSceneByName("Built"));
    Frames(1);
    EXPECT_EQ(local.Of("B"), (Calls{"Awake"}));
    EXPECT_EQ(local.Of("H"), (Calls{}));
}

TEST_F(Scenes, ComponentAddedToASurvivorDuringABuildIsAwokenWithTheScene) {
    auto* keeper = e.CreateObject("Keeper");
    e.DontDestroyOnLoad(keeper);
    Journal& local = j; // the fixture's journal outlives its engine
    // The keeper belongs to no scene being built, yet a component it gains during the build is
    // held back in the same way. Frame 1 gives Awake and OnEnable, frame 2 the other three.
    e.SetBuildList({{"Built", [&](engine::Scene&) { keeper->AddComponent<Recorder>(&local, "K"); }}});
    e.LoadScene(0);
    Frames(2);
    EXPECT_EQ(local.Of("K"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(Scenes, ASurvivorSwitchedOffOrOnByABuilderHearsOfItAtOnce) {
    auto* keeper = e.CreateObject("Keeper");
    keeper->AddComponent<Recorder>(&j, "K");
    e.DontDestroyOnLoad(keeper);
    // Gets Start out of the way, so that the cleared journal below holds only what the loads
    // cause.
    Frames(1);
    e.SetBuildList({{"Off", [&](engine::Scene&) { keeper->SetActive(false); }},
                    {"On", [&](engine::Scene&) { keeper->SetActive(true); }}});
    j.Clear();
    e.LoadScene("Off");
    Frames(2);
    // The keeper still updates in the frame of the load; the builder switches it off at the end of
    // that frame, and the second frame adds nothing.
    EXPECT_EQ(j.Of("K"), (Calls{"Update", "LateUpdate", "OnDisable"}));
    j.Clear();
    e.LoadScene("On");
    Frames(1);
    // Switching back on repeats neither Awake nor Start. The updates would follow in the next
    // frame, which is not run here.
    EXPECT_EQ(j.Of("K"), (Calls{"OnEnable"}));
}

TEST_F(Scenes, SurvivorsStayAcrossSingleLoads) {
    e.LoadScene("Menu");
    Frames(1);
    auto* keeper = e.CreateObject("Keeper");
    auto* keeperChild = e.CreateObject("KeeperChild", keeper);
    keeper->AddComponent<Recorder>(&j, "Keeper");
    // The call names the child, but the parent must survive as well.
    e.DontDestroyOnLoad(keeperChild); // marks the whole root
    // The Refs tell whether the objects still exist, so they are checked before the raw pointers
    // are followed.
    engine::Ref<engine::SceneObject> ref(keeper), refChild(keeperChild);

    e.LoadScene("GamePlay");
    Frames(1);
    e.LoadScene("Menu");
    Frames(1);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(refChild);
    EXPECT_EQ(keeper->scene(), e.survivorsScene());
    EXPECT_EQ(keeperChild->scene(), e.survivorsScene());
    EXPECT_FALSE(j.Has("Keeper:OnDestroy"));
    EXPECT_EQ(Loaded(), (Calls{"Menu"})); // the survivors' scene is not one of the loaded scenes
    EXPECT_EQ(e.Find("Keeper"), keeper);
}

TEST_F(Scenes, AsyncProgressStopsAtNineTenthsWhileActivationIsHeld) {
    auto op = e.LoadSceneAsync("GamePlay");
    // Must be set before the first step; otherwise the scene would activate as soon as its
    // progress allowed.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        // Steps one frame at a time to read the progress after each: it grows by 0.3 a frame and
        // reaches the held value of 0.9 in the third.
        e.Step(kStep);
        progress.push_back(op->progress);
    }
    EXPECT_FLOAT_EQ(progress[0], 0.3f);
    EXPECT_FLOAT_EQ(progress[1], 0.6f);
    for (int i = 2; i < 6; ++i)
        EXPECT_FLOAT_EQ(progress[i], 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(j.Has("build GamePlay"));

    op->allowSceneActivation = true;
    // One step after the release is enough to build the scene, finish the operation and lift the
    // progress to 1.
    e.Step(kStep);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(Loaded(), (Calls{"GamePlay"}));
}

TEST_F(Scenes, AsyncOperationsActivateInRequestOrderOnePerFrame) {
    auto gameplay = e.LoadSceneAsync("GamePlay");
    auto env = e.LoadSceneAsync("Environment1", engine::LoadSceneMode::Additive);
    gameplay->allowSceneActivation = false;
    // Far more than the three frames the progress needs, so only the held first operation can be
    // what stops them.
    Frames(10);
    // The second may activate, but the held first one holds it back.
    EXPECT_FALSE(env->isDone);
    EXPECT_FLOAT_EQ(env->progress, 0.9f);
    EXPECT_TRUE(Loaded().empty());

    gameplay->allowSceneActivation = true;
    // Releasing the first does not let both in together: GamePlay activates in this frame and
    // Environment1 in the next.
    Frames(1);
    EXPECT_TRUE(gameplay->isDone);
    EXPECT_FALSE(env->isDone);
    Frames(1);
    EXPECT_TRUE(env->isDone);
    EXPECT_EQ(Loaded(), (Calls{"GamePlay", "Environment1"}));
    EXPECT_LT(j.IndexOf("build GamePlay"), j.IndexOf("build Environment1"));
    EXPECT_EQ(e.activeScene()->name(), "GamePlay");
}

TEST_F(Scenes, UnknownScenesAreLoggedAndNothingChanges) {
    engine::LogCapture log;
    e.LoadScene(0);
    Frames(1);
    e.LoadScene(99);
    e.LoadScene(-1);
    e.LoadScene("Nowhere");
    // The asynchronous calls return an operation even for a scene that does not exist, so a caller
    // can read isDone without a special case.
    auto op = e.LoadSceneAsync("Nowhere");
    auto op2 = e.LoadSceneAsync(17, engine::LoadSceneMode::Additive);
    Frames(3);
    EXPECT_EQ(log.Count("build index 99 cannot be loaded"), 1);
    EXPECT_EQ(log.Count("build index -1 cannot be loaded"), 1);
    // Two entries, one from LoadScene and one from LoadSceneAsync, which report an unknown name in
    // the same words.
    EXPECT_EQ(log.Count("Scene 'Nowhere' cannot be loaded"), 2);
    // An operation that can never load is finished at once, so nobody waits on it for ever.
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op2->isDone);
    EXPECT_EQ(Loaded(), (Calls{"First"}));
}

namespace {

// The game's loading screen in miniature: lives on a survivor, requests the gameplay scene and an
// environment with activation held, then lets them in one after the other.
class Loader : public engine::Component {
    RUMBO_COMPONENT(Loader, engine::Component)
public:
    // Never cleared, so a second Load appends to the finished operations of the first.
    std::vector<std::shared_ptr<engine::AsyncOperation>> ops;
    bool finished = false;

    engine::Routine Load(std::string environment) {
        auto& e = engine::Engine::Current();
        ops.push_back(e.LoadSceneAsync("GamePlay"));
        ops.push_back(e.LoadSceneAsync(environment, engine::LoadSceneMode::Additive));
        // Also clears the flag on operations left from an earlier load, which has no effect
        // because the loop below skips what is done.
        for (auto& op : ops)
            op->allowSceneActivation = false;
        // Half a second is about 30 frames, ample time for both operations to reach 0.9 and stand
        // waiting.
        co_await engine::WaitForSeconds(0.5);
        // The iteration stays open across the waits, and growing the vector would invalidate it.
        // Another Load on this component may therefore start only after `finished` is true.
        for (auto& op : ops) {
            // Releases one operation and waits until it is done before touching the next, so the
            // environment stays held until GamePlay has replaced the old scene. A finished
            // operation costs no frame.
            while (!op->isDone) {
                op->allowSceneActivation = true;
                co_await engine::WaitForNextFrame{};
            }
        }
        finished = true;
    }
};

} // namespace

TEST_F(Scenes, ARoutineOnASurvivorOutlivesTheSceneItReplaces) {
    e.LoadScene("Menu");
    Frames(1);
    // Created in Menu, the active scene, so without the next line the single load of GamePlay
    // would destroy the object and end the routine halfway.
    auto* host = e.CreateObject("LoadingInstance");
    e.DontDestroyOnLoad(host);
    auto* loader = host->AddComponent<Loader>();
    auto h = loader->StartRoutine(loader->Load("Environment2"));
    // 30 frames for the wait plus a few for the two activations fit well within 60.
    Frames(60);
    EXPECT_TRUE(loader->finished);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Loaded(), (Calls{"GamePlay", "Environment2"}));
    EXPECT_TRUE(j.Has("Menu:OnDestroy"));

    // A second load walks past the finished operations of the first.
    loader->finished = false;
    h = loader->StartRoutine(loader->Load("Environment1"));
    Frames(60);
    EXPECT_TRUE(loader->finished);
    // The new GamePlay is a single load, so it takes away both the old GamePlay and Environment2
    // before Environment1 is added.
    EXPECT_EQ(Loaded(), (Calls{"GamePlay", "Environment1"}));
    EXPECT_EQ(j.Count("build GamePlay"), 2);
}

namespace {
// Keeps the first instance; a later one takes its own object down in Awake.
class Single : public engine::Component {
    RUMBO_COMPONENT(Single, engine::Component)
public:
    // Static, so it is shared by every engine in the process rather than belonging to one.
    static inline Single* instance = nullptr;
    void Awake() override {
        if (!instance) {
            instance = this;
            engine::Engine::Current().DontDestroyOnLoad(sceneObject());
        } else {
            engine::Engine::Current().Destroy(sceneObject());
        }
    }
    void OnDestroy() override {
        // The check matters for a duplicate: its OnDestroy must not clear the pointer to the first
        // instance, which lives on.
        if (instance == this) instance = nullptr;
    }
};
} // namespace

TEST_F(Scenes, ADuplicateSingletonFromASceneRemovesItself) {
    // Starts from a known state whatever ran earlier in the same process.
    Single::instance = nullptr;
    e.SetBuildList(
        {{"WithSingle", [](engine::Scene& s) { s.CreateObject("Holder")->AddComponent<Single>(); }}});
    e.LoadScene(0);
    Frames(1);
    Single* first = Single::instance;
    ASSERT_NE(first, nullptr);
    e.LoadScene(0);
    // The first frame builds the second Holder, whose Awake asks for its own destruction; the
    // second gives that time to take effect.
    Frames(2);
    EXPECT_EQ(Single::instance, first);
    EXPECT_EQ(e.FindObjectsOfType<Single>().size(), 1u);
    EXPECT_EQ(e.FindFirstObjectOfType<Single>(), first);
}

TEST_F(Scenes, ALoadAskedWhileASceneActivatesWaitsForTheNextFrame) {
    int builds = 0;
    e.SetBuildList({{"Loop", [&](engine::Scene& s) {
                         ++builds;
                         // The hook can be set after AddComponent because Awake waits for the
                         // builder to return. For the same reason it may use only what outlives
                         // the builder, here the test's counter and the fixture.
                         auto* r = s.CreateObject("Looper")->AddComponent<Recorder>(&j, "Looper");
                         // Bounded, so that a frame that never ends shows as a count, not a hang.
                         r->onAwake = [&](Recorder&) {
                             if (builds < 5) e.LoadScene("Loop");
                         };
                     }}});
    e.LoadScene("Loop");
    Frames(1);
    // The load asked for in Awake is not served within the same frame, or the count would already
    // have run up to 5.
    EXPECT_EQ(builds, 1);
    Frames(1);
    EXPECT_EQ(builds, 2);
    // Each build's objects had their frame.
    EXPECT_EQ(j.Count("Looper:Start"), 1);
    // These belong to the first build's object, which ran in frame 2 before the second build at
    // its end; the second object has only been awoken so far.
    EXPECT_EQ(j.Count("Looper:Update"), 1);
}

TEST_F(Scenes, ARedirectFromAwakeLetsTheFirstScenesObjectsStart) {
    e.SetBuildList({{"A",
                     [&](engine::Scene& s) {
                         j.Add("build A");
                         auto* r = s.CreateObject("A")->AddComponent<Recorder>(&j, "A");
                         // Asks for B while A is still being activated, so B is built at the end
                         // of the following frame, not at once.
                         r->onAwake = [&](Recorder&) { e.LoadScene("B"); };
                     }},
                    {"B", [&](engine::Scene& s) {
                         j.Add("build B");
                         s.CreateObject("B")->AddComponent<Recorder>(&j, "B");
                     }}});
    e.LoadScene("A");
    Frames(1);
    EXPECT_EQ(Loaded(), (Calls{"A"}));
    Frames(1);
    EXPECT_EQ(Loaded(), (Calls{"B"}));
    // A gets a complete frame between the two loads: built in frame 1, started and updated in
    // frame 2, then taken down when B replaces it at the end of frame 2.
    EXPECT_EQ(j.Of("A"),
              (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_LT(j.IndexOf("A:LateUpdate"), j.IndexOf("build B"));
}
