/*
 * Drives a whole runtime frame by frame and checks when callbacks, routines, events and scene
 * loads take effect. The fixture holds one runtime and one log; small components write to that log
 * from their callbacks, and the tests compare its lines in order. Many tests run a first frame to
 * get the creation callbacks out of the way, clear the log, then act and run further frames. The
 * clearing matters because ElementsAre matches the full list, so a leftover line would fail the
 * comparison.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "tests/engine/scene/Recorder.h"

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::Template;
using engine::WaitForFrame;
using engine::WaitForSeconds;
using ::testing::ElementsAre;

namespace {

class FrameContract : public ::testing::Test {
protected:
    // A fixed step makes a frame advance the clock by 0.1 s however long it really takes, so tests
    // can name exact times.
    FrameContract() { runtime.world().clock().SetFixedStep(0.1); }
    engine::World& world() { return runtime.world(); }
    CallLog log;  // declared first: the runtime's teardown still writes to it
    engine::Runtime runtime;
};

// Finds its sibling in Awake: only possible if the whole tree exists first.
class SiblingFinder : public Component {
public:
    explicit SiblingFinder(CallLog& log) : log_(log) {}

protected:
    void Awake() override {
        // Both halves are needed: the child proves the hierarchy is built, the Recorder proves
        // that components added after this one are already there.
        const bool found = gameObject().transform().Find("Child") != nullptr &&
                           gameObject().GetComponent<Recorder>() != nullptr;
        log_.Add(found ? "finder.found" : "finder.missing");
    }
    CallLog& log_;
};

TEST_F(FrameContract, CloneBuildsTreeThenCreatesThenEnablesThenStartsThenUpdates) {
    Template t;
    t.name = "Root";
    // The finder goes in ahead of the Recorder and the child. An Awake run straight from
    // AddComponent would find neither and log finder.missing.
    t.components.emplace_back([this](GameObject& g) { g.AddComponent<SiblingFinder>(log); });
    t.components.emplace_back([this](GameObject& g) { g.AddComponent<Recorder>(log, "root"); });
    Template child;
    child.name = "Child";
    child.components.emplace_back(
        [this](GameObject& g) { g.AddComponent<Recorder>(log, "child"); });
    t.Child(child);

    world().Instantiate(t);
    runtime.RunFrame();
    // The log runs phase by phase over the whole tree, root before child in each phase, instead of
    // finishing one object before the next.
    EXPECT_THAT(log.lines, ElementsAre("finder.found", "root.Awake", "child.Awake", "root.OnEnable",
                                       "child.OnEnable", "root.Start", "child.Start", "root.Update",
                                       "child.Update"));
}

class Spawner : public Component {
public:
    explicit Spawner(CallLog& log) : log_(log) {}

protected:
    void Update() override {
        // Update runs again in the second frame; without this guard it would create another object
        // and add its Awake and OnEnable to the log.
        if (!spawned_) {
            spawned_ = true;
            world().CreateGameObject("late").AddComponent<Recorder>(log_, "late");
        }
    }
    CallLog& log_;
    bool spawned_ = false;
};

TEST_F(FrameContract, ComponentCreatedDuringUpdateStartsNextFrame) {
    world().CreateGameObject("spawner").AddComponent<Spawner>(log);
    runtime.RunFrame();
    // Awake and OnEnable come within the creating frame, while Start waits, so the new component
    // gets no Update in the frame that made it.
    EXPECT_THAT(log.lines, ElementsAre("late.Awake", "late.OnEnable"));
    log.lines.clear();
    runtime.RunFrame();
    EXPECT_THAT(log.lines, ElementsAre("late.Start", "late.Update"));
}

class Waiter : public Component {
public:
    Waiter(CallLog& log, float seconds) : log_(log), seconds_(seconds) {}
    engine::RoutineHandle handle;

    Routine Wait() {
        log_.Add("first stretch");
        co_await WaitForSeconds{seconds_};
        log_.Add(fmt("resumed at ", world().clock().time()));
    }
    // The id is taken by value so that the coroutine keeps its own copy. A reference to the
    // caller's temporary string would dangle once the routine suspends.
    Routine EveryFrame(std::string id) {
        for (;;) {
            log_.Add(id);
            co_await WaitForFrame{};
        }
    }
    static std::string fmt(const char* s, double t) {
        char buf[64];
        // One decimal hides the rounding error of repeated 0.1 steps, so the resume time can be
        // compared as text.
        std::snprintf(buf, sizeof buf, "%s%.1f", s, t);
        return buf;
    }

protected:
    void Update() override { log_.Add("update"); }
    CallLog& log_;
    float seconds_;
};

TEST_F(FrameContract, RoutineFirstStretchRunsInsideStartAndWaitResumesAfterUpdates) {
    auto& w = world().CreateGameObject().AddComponent<Waiter>(log, 0.3f);
    runtime.RunFrame();  // t = 0.1: Start + first update
    log.lines.clear();
    // The routine runs up to its first co_await inside this call, with no frame needed. The wait
    // starts at t = 0.1, so 0.3 s is over at t = 0.4, the third frame below, and the resumed line
    // follows that frame's update.
    w.StartRoutine(w.Wait());
    EXPECT_THAT(log.lines, ElementsAre("first stretch"));
    log.lines.clear();
    for (int i = 0; i < 3; ++i) runtime.RunFrame();  // t = 0.2, 0.3, 0.4
    EXPECT_THAT(log.lines, ElementsAre("update", "update", "update", "resumed at 0.4"));
}

TEST_F(FrameContract, StopByHandleAndStopAll) {
    auto& w = world().CreateGameObject().AddComponent<Waiter>(log, 0.0f);
    runtime.RunFrame();
    const auto a = w.StartRoutine(w.EveryFrame("a"));
    w.StartRoutine(w.EveryFrame("b"));
    // Drops the "a" and "b" written while the routines were being started, leaving just what the
    // next frame resumes.
    log.lines.clear();
    runtime.RunFrame();
    EXPECT_THAT(log.lines, ElementsAre("update", "a", "b"));
    w.StopRoutine(a);
    log.lines.clear();
    runtime.RunFrame();
    EXPECT_THAT(log.lines, ElementsAre("update", "b"));
    w.StopAllRoutines();
    log.lines.clear();
    runtime.RunFrame();
    EXPECT_THAT(log.lines, ElementsAre("update"));
}

TEST_F(FrameContract, DeactivatingEndsRoutinesDisablingDoesNot) {
    GameObject& parent = world().CreateGameObject("parent");
    auto& w = world().CreateGameObject("child", &parent.transform()).AddComponent<Waiter>(log, 0);
    runtime.RunFrame();
    w.StartRoutine(w.EveryFrame("tick"));
    w.SetEnabled(false);
    log.lines.clear();
    runtime.RunFrame();
    EXPECT_THAT(log.lines, ElementsAre("tick"));  // no update, routine still runs

    // Switching the parent off ends the child's routine, and switching it back on does not revive
    // it. The component's own enabled flag is separate, so it must be set again before updates
    // return.
    parent.SetActive(false);
    parent.SetActive(true);
    w.SetEnabled(true);
    log.lines.clear();
    runtime.RunFrame();
    EXPECT_THAT(log.lines, ElementsAre("update"));
    EXPECT_EQ(world().routines().RunningCount(), 0u);
}

class SelfStopper : public Component {
public:
    engine::Event<> ping;
    // Counts the stretches that ran to their end after raising ping.
    int after = 0;
    Routine Loop() {
        for (;;) {
            co_await WaitForFrame{};
            ping.Raise();  // a handler stops this very routine
            ++after;       // the current stretch still finishes, like the platform
        }
    }
};

TEST_F(FrameContract, RoutineStoppedFromInsideItselfFinishesItsStretchOnly) {
    auto& s = world().CreateGameObject().AddComponent<SelfStopper>();
    s.ping.Add([&s] { s.StopAllRoutines(); });
    s.StartRoutine(s.Loop());
    // Starting the loop only reaches its first co_await. Frame 1 resumes it, the handler stops it
    // and after becomes 1; it then suspends for good, so frames 2 and 3 leave the count at 1.
    for (int i = 0; i < 3; ++i) runtime.RunFrame();
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(world().routines().RunningCount(), 0u);
}

TEST_F(FrameContract, DestroyIsDeferredAndReferencesReadAsNone) {
    GameObject& go = world().CreateGameObject("doomed");
    auto& rec = go.AddComponent<Recorder>(log, "d");
    Ref<GameObject> ref(go);
    Ref<Recorder> compRef(rec);
    engine::Event<> event;
    int calls = 0;
    // The handler is tied to rec, so it goes away with that component: after the destruction Raise
    // calls nothing and Count is 0.
    event.Add(rec, [&calls] { ++calls; });
    runtime.RunFrame();
    log.lines.clear();

    world().Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    runtime.RunFrame();
    // The doomed object still gets its Update in this frame; OnDisable and OnDestroy follow it.
    EXPECT_THAT(log.lines, ElementsAre("d.Update", "d.OnDisable", "d.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    event.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.Count(), 0u);
}

TEST_F(FrameContract, SceneLoadHappensNextFrameAndKeepsSurvivors) {
    world().scenes().Register(0, "A", [this](engine::World& w) {
        w.CreateGameObject("a").AddComponent<Recorder>(log, "a");
    });
    world().scenes().Register(1, "B", [this](engine::World& w) {
        w.CreateGameObject("b").AddComponent<Recorder>(log, "b");
    });
    // The keeper has no Recorder, so it adds no lines to the log; its survival is checked through
    // the Ref.
    GameObject& keeper = world().CreateGameObject("keeper");
    world().DontDestroyOnLoad(keeper);
    Ref<GameObject> keep(keeper);

    world().scenes().LoadScene(0);
    runtime.RunFrame();
    EXPECT_EQ(world().scenes().activeSceneIndex(), 0);
    log.lines.clear();
    world().scenes().LoadScene(1);
    // LoadScene only queues the change, so the old index still holds. The next frame tears down A
    // before it builds B, and B gets its Start and Update in that same frame.
    EXPECT_EQ(world().scenes().activeSceneIndex(), 0);
    runtime.RunFrame();
    EXPECT_THAT(log.lines, ElementsAre("a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable",
                                       "b.Start", "b.Update"));
    EXPECT_EQ(world().scenes().activeSceneIndex(), 1);
    EXPECT_TRUE(keep);
    // Index 7 was not registered, and the call reports that by returning false.
    EXPECT_FALSE(world().scenes().LoadScene(7));
}

TEST_F(FrameContract, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    Template t;
    t.active = false;
    t.components.emplace_back([this](GameObject& g) { g.AddComponent<Recorder>(log, "x"); });
    GameObject& go = world().Instantiate(t);
    runtime.RunFrame();
    // Even Awake is held back while the object is inactive, although Instantiate has already
    // returned it.
    EXPECT_TRUE(log.lines.empty());
    go.SetActive(true);
    runtime.RunFrame();
    EXPECT_THAT(log.lines, ElementsAre("x.Awake", "x.OnEnable", "x.Start", "x.Update"));
}

}  // namespace
