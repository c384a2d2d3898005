#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"

using namespace rb;

namespace {

struct Recorder : Component {
    std::vector<std::string>* log;
    std::string id;
    Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void Awake() override { log->push_back(id + ":Awake"); }
    void OnEnable() override { log->push_back(id + ":OnEnable"); }
    void Start() override { log->push_back(id + ":Start"); }
    void OnDisable() override { log->push_back(id + ":OnDisable"); }
    void OnDestroy() override { log->push_back(id + ":OnDestroy"); }
};

struct Counter : Component {
    int updates = 0, fixed = 0, late = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
    void LateUpdate() override { ++late; }
};

}  // namespace

TEST(Core, LifecycleOrderAndDeferredDestruction) {
    std::vector<std::string> log;  // outlives the engine, which still logs while tearing down
    Engine engine;
    GameObject* a = engine.scene().CreateObject("a");
    a->AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    engine.Frame(1 / 60.f);
    EXPECT_EQ(log.back(), "a:Start");

    Ref<GameObject> ref = a;
    Ref<Recorder> cref = a->GetComponent<Recorder>();
    Destroy(a);
    EXPECT_TRUE(ref);  // deferred to the end of the frame
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(log[log.size() - 2], "a:OnDisable");
    EXPECT_EQ(log.back(), "a:OnDestroy");
}

TEST(Core, UpdateFixedAndLateRunAtTheirRates) {
    Engine engine;
    auto* c = engine.scene().CreateObject("c")->AddComponent<Counter>();
    engine.RunFor(1.0, 1 / 60.f);
    EXPECT_NEAR(c->fixed, 50, 1);
    EXPECT_NEAR(c->updates, 60, 1);
    EXPECT_EQ(c->updates, c->late);
    // A slow frame catches up at most maximumDeltaTime worth of steps.
    int before = c->fixed;
    engine.Frame(2.0f);
    EXPECT_EQ(c->fixed - before, 5);
}

TEST(Core, InactiveObjectsAreNotUpdatedAndAwakeWaitsForActivation) {
    std::vector<std::string> log;  // outlives the engine, which still logs while tearing down
    Engine engine;
    GameObject* p = engine.scene().CreateObject("p");
    p->SetActive(false);
    GameObject* ch = engine.scene().CreateObject("child", p);
    ch->AddComponent<Recorder>(&log, "c");
    auto* cnt = ch->AddComponent<Counter>();
    EXPECT_TRUE(log.empty());
    engine.Frame(0.1f);
    EXPECT_EQ(cnt->updates, 0);
    p->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    engine.Frame(0.1f);
    EXPECT_EQ(cnt->updates, 1);
    p->SetActive(false);
    EXPECT_EQ(log.back(), "c:OnDisable");
}

TEST(Core, DestroyingParentDestroysChildrenAndHandlesReadNone) {
    Engine engine;
    GameObject* p = engine.scene().CreateObject("p");
    GameObject* ch = engine.scene().CreateObject("ch", p);
    Ref<GameObject> rc = ch;
    EXPECT_EQ(p->transform().Find("ch"), ch);
    Destroy(p);
    EXPECT_EQ(engine.scene().Find("ch"), nullptr);  // being destroyed: not found any more
    engine.Frame(0.016f);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(engine.scene().AllObjects().empty());
}

namespace {
// Destroys another object when it goes (a fighter taking its held weapon along, say).
struct TakesAlong : Component {
    Ref<GameObject> other;
    void OnDestroy() override {
        if (GameObject* o = other.get()) Destroy(o);
    }
};
}  // namespace

// An object doomed by another's destruction hook still gets its own hooks, in a later round,
// and nothing is freed under them; a counter keeps updating on neither afterwards.
TEST(Core, DestructionHooksThatDestroyMoreRunEveryHookOnce) {
    std::vector<std::string> log;
    Engine engine;
    GameObject* a = engine.scene().CreateObject("a");
    GameObject* b = engine.scene().CreateObject("b");
    GameObject* bChild = engine.scene().CreateObject("bChild", b);
    GameObject* c = engine.scene().CreateObject("c");
    a->AddComponent<TakesAlong>()->other = b;
    b->AddComponent<TakesAlong>()->other = c;
    b->AddComponent<Recorder>(&log, "b");
    b->AddComponent<Counter>();
    bChild->AddComponent<Recorder>(&log, "bChild");
    c->AddComponent<Recorder>(&log, "c");
    engine.Frame(0.016f);
    log.clear();
    Destroy(a);
    engine.Frame(0.016f);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"b:OnDestroy", "b:OnDisable", "bChild:OnDestroy",
                                             "bChild:OnDisable", "c:OnDestroy", "c:OnDisable"}));
    EXPECT_TRUE(engine.scene().AllObjects().empty());
    engine.Frame(0.016f);
}

TEST(Core, TransformHierarchy) {
    Engine engine;
    GameObject* p = engine.scene().CreateObject("p");
    p->transform().localPosition = {10, 0};
    p->transform().localRotation = kPi / 2;
    GameObject* ch = engine.scene().CreateObject("ch", p);
    ch->transform().localPosition = {1, 0};
    EXPECT_NEAR(ch->transform().position().x, 10, 1e-5);
    EXPECT_NEAR(ch->transform().position().y, 1, 1e-5);
    ch->transform().SetPosition({0, 0});
    EXPECT_NEAR(ch->transform().position().x, 0, 1e-5);
    ch->transform().SetParent(nullptr);
    EXPECT_NEAR(ch->transform().position().x, 0, 1e-5);
    EXPECT_NEAR(ch->transform().rotation(), kPi / 2, 1e-5);
}

TEST(Core, TimersRestartCancelAndDieWithTheirComponent) {
    Engine engine;
    auto* c = engine.scene().CreateObject("t")->AddComponent<Counter>();
    std::vector<double> fired;
    c->Invoke("once", 0.5, [&] { fired.push_back(Time::time()); });
    c->Invoke("once", 1.0, [&] { fired.push_back(Time::time()); });  // restarts: only this one fires
    EXPECT_TRUE(c->IsInvoking("once"));
    engine.RunFor(2.0, 0.01f);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], 1.0, 0.011);
    EXPECT_FALSE(c->IsInvoking("once"));

    int beats = 0;
    c->InvokeRepeating("beat", 0.75, 0.75, [&] { ++beats; });
    engine.RunFor(3.0, 0.01f);
    EXPECT_EQ(beats, 4);
    c->CancelInvoke("beat");
    engine.RunFor(1.0, 0.01f);
    EXPECT_EQ(beats, 4);

    c->InvokeRepeating("beat", 0.1, 0.1, [&] { ++beats; });
    Destroy(c->gameObject());
    engine.RunFor(1.0, 0.01f);
    EXPECT_EQ(beats, 4);
}

namespace {
struct Walker : Component {
    std::vector<std::string> steps;
    Routine Inner() {
        steps.push_back("inner-start");
        co_await WaitForSeconds{0.5};
        steps.push_back("inner-end");
    }
    Routine Outer() {
        steps.push_back("start");
        co_await NextFrame{};
        steps.push_back("frame");
        co_await NextFixedStep{};
        steps.push_back("fixed");
        co_await Inner();
        steps.push_back("after-inner");
        co_await WaitForSecondsRealtime{1.0};
        steps.push_back("real");
    }
    Routine Forever(int* n) {
        for (;;) {
            ++*n;
            co_await WaitForSeconds{0.1};
        }
    }
};
}  // namespace

TEST(Core, RoutinesWaitForFramesStepsSecondsAndNestedRoutines) {
    Engine engine;
    auto* w = engine.scene().CreateObject("w")->AddComponent<Walker>();
    RoutineHandle h = w->StartCoroutine(w->Outer());
    EXPECT_EQ(w->steps, (std::vector<std::string>{"start"}));  // runs at once to its first wait
    EXPECT_TRUE(h.running());
    engine.Frame(0.01f);  // no physics step yet
    EXPECT_EQ(w->steps.back(), "frame");
    engine.Frame(0.015f);  // one step
    EXPECT_EQ(w->steps.back(), "inner-start");
    engine.RunFor(0.6, 0.01f);
    EXPECT_EQ(w->steps.back(), "after-inner");
    // Paused: scaled waits stand still, real-time waits go on.
    Time::SetTimeScale(0);
    for (int i = 0; i < 120; ++i) engine.Frame(0.01f);
    EXPECT_EQ(w->steps.back(), "real");
    EXPECT_FALSE(h.running());

    int n = 0;
    RoutineHandle f = w->StartCoroutine(w->Forever(&n));
    for (int i = 0; i < 50; ++i) engine.Frame(0.01f);
    EXPECT_EQ(n, 1);  // paused
    Time::SetTimeScale(1);
    engine.RunFor(0.5, 0.01f);
    EXPECT_GE(n, 5);
    f.Stop();
    int stopped = n;
    engine.RunFor(0.5, 0.01f);
    EXPECT_EQ(n, stopped);
    EXPECT_FALSE(f.running());

    RoutineHandle g = w->StartCoroutine(w->Forever(&n));
    Destroy(w->gameObject());
    engine.RunFor(0.5, 0.01f);
    EXPECT_FALSE(g.running());
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(Core, EventsAddRemoveAndRemoveWhileRaising) {
    Event<int> ev;
    int sum = 0;
    int id2 = 0;
    ev.Add([&](int v) {
        sum += v;
        ev.Remove(id2);
    });
    id2 = ev.Add([&](int v) { sum += 100 * v; });
    ev.Raise(1);
    EXPECT_EQ(sum, 1);
    ev.Raise(1);
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(Core, RandomIsSeededAndInRange) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(5, 10);
        EXPECT_EQ(x, b.Range(5, 10));
        EXPECT_GE(x, 5);
        EXPECT_LT(x, 10);
        if (x != c.Range(5, 10)) differs = true;
        float f = a.Range(-1.0f, 1.0f);
        b.Range(-1.0f, 1.0f);
        c.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(3, 3), 3);
}

namespace {
struct Keeper : Component {
    static inline int instances = 0;
    void Awake() override {
        if (Engine::current().FindPersistent<Keeper>() &&
            Engine::current().FindPersistent<Keeper>() != this) {
            Destroy(gameObject());
            return;
        }
        ++instances;
        DontDestroyOnLoad(gameObject());
    }
};
}  // namespace

TEST(Core, ScenesLoadThroughTheFadeAndPersistentSingletonsSurvive) {
    Engine engine;
    Keeper::instances = 0;
    int builtA = 0, builtB = 0;
    engine.RegisterScene("A", [&](Scene& s) {
        ++builtA;
        s.CreateObject("keeper")->AddComponent<Keeper>();
        s.CreateObject("onlyA");
    });
    engine.RegisterScene("B", [&](Scene& s) {
        ++builtB;
        s.CreateObject("keeper")->AddComponent<Keeper>();
    });
    engine.LoadScene("A");
    engine.Frame(0.01f);
    EXPECT_EQ(engine.scene().name(), "A");
    EXPECT_NE(engine.scene().Find("onlyA"), nullptr);

    EXPECT_TRUE(engine.LoadSceneWithFade("B"));
    EXPECT_FALSE(engine.LoadSceneWithFade("A"));  // ignored while fading
    engine.RunFor(0.45, 0.01f);
    EXPECT_EQ(engine.scene().name(), "A");
    EXPECT_GT(engine.fadeAlpha(), 0.8f);
    engine.RunFor(0.1, 0.01f);
    EXPECT_EQ(engine.scene().name(), "B");
    engine.RunFor(0.6, 0.01f);
    EXPECT_FALSE(engine.fading());
    EXPECT_EQ(engine.fadeAlpha(), 0.0f);
    EXPECT_EQ(builtB, 1);
    EXPECT_EQ(builtA, 1);
    EXPECT_EQ(Keeper::instances, 1);  // the second copy destroyed itself
    EXPECT_EQ(engine.scene().Find("keeper"), nullptr);
    EXPECT_NE(engine.FindPersistent<Keeper>(), nullptr);
}

namespace {
struct Tuned : Component {
    float speed = 1;
    int awakeSawChildren = -1;
    void Configure(const nlohmann::json& j) override { speed = json::Float(j, "speed", speed); }
    void Awake() override { awakeSawChildren = static_cast<int>(transform().childCount()); }
};
}  // namespace

TEST(Core, TemplatesInstantiateFreshTrees) {
    Engine engine;
    ComponentRegistry::instance().Register<Tuned>("Tuned");
    Template t(nlohmann::json::parse(R"({"name": "root", "tag": "Weapon", "layer": "Ground",
        "components": [{"type": "Tuned", "speed": 7}, {"type": "NoSuchThing"}],
        "children": [{"name": "tip", "position": [1, 2]}]})"));
    GameObject* a = Instantiate(t, {5, 0});
    GameObject* b = Instantiate(t, {-5, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->tag, "Weapon");
    EXPECT_EQ(a->layer, 8);
    auto* tuned = a->GetComponent<Tuned>();
    ASSERT_NE(tuned, nullptr);
    EXPECT_EQ(tuned->speed, 7);
    EXPECT_EQ(tuned->awakeSawChildren, 1);  // Awake ran after the whole tree was built
    EXPECT_NEAR(a->transform().Find("tip")->transform().position().x, 6, 1e-5);
    EXPECT_NEAR(b->transform().Find("tip")->transform().position().x, -4, 1e-5);
}

namespace {
struct GoesPersistentInStart : Component {
    void Start() override { DontDestroyOnLoad(gameObject()); }
};
struct StartCounter : Component {
    int starts = 0;
    void Start() override { ++starts; }
};
}  // namespace

TEST(Core, AnObjectKeptAcrossLoadsDuringStartSkipsNoOtherStart) {
    Engine engine;
    engine.scene().CreateObject("keeper")->AddComponent<GoesPersistentInStart>();
    auto* next = engine.scene().CreateObject("next")->AddComponent<StartCounter>();
    engine.Frame(0);
    EXPECT_EQ(next->starts, 1);
    EXPECT_EQ(engine.persistentScene().Find("keeper") != nullptr, true);
    engine.Frame(0.01f);
    EXPECT_EQ(next->starts, 1);
}

TEST(HeadlessRun, EndsAtItsGameTimeOrWhenTheGameStandsStill) {
    struct Case {
        double game, real, limit;
        bool over;
    } cases[] = {
        {5.9, 5.9, 6, false}, {6, 6, 6, true},
        {3, 6, 6, false},                        // slow motion: game time lags, the run goes on
        {2, 21.9, 6, false},  {2, 22, 6, true},  // paused: the frames run on, the game's time does not
        {0, 610, 300, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeadlessRunOver(c.game, c.real, c.limit), c.over)
            << c.game << " " << c.real << " " << c.limit;
}
