/*
 * Steps a simulated device frame by frame through test::Harness and checks what its behaviours,
 * scenes, timed calls, messages and transforms do. The recording behaviours push one line per hook
 * into a journal vector owned by the test, and that journal is compared with an exact sequence, so
 * a missing call and an extra one both fail. A test that looks at a single frame first clears the
 * journal, which drops the lines left by building the objects or by earlier frames. Game time
 * moves on through Step and StepSeconds.
 */
#include "platform/device.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "support/harness.h"

using namespace platform;

namespace {

// Writes every hook it receives into a shared journal.
class Recorder : public Behaviour {
  public:
    explicit Recorder(std::vector<std::string>& journal, std::string id = "r")
        : journal_(journal), id_(std::move(id)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnTap() override { Note("OnTap"); }
    // Puts the recorder's id before the hook, e.g. "a.Update", so several recorders can share one
    // journal and their order among each other still shows.
    void Note(const std::string& what) { journal_.push_back(id_ + "." + what); }

  private:
    std::vector<std::string>& journal_;
    std::string id_;
};

// Records each phase of one frame: a routine waiting for the next frame, one for the end of the
// frame, a timed call and a trigger.
class PhaseProbe : public Recorder {
  public:
    using Recorder::Recorder;
    // Replaces the recorder's Start, so it has to note the hook itself. With a delay of 0 the
    // timed call still runs in this same frame, after Update.
    void Start() override {
        Note("Start");
        Expose("Timed", [this] { Note("Invoke"); });
        Invoke("Timed", 0);
        StartCoroutine(Frames());
        StartCoroutine(Ends());
    }
    void OnTriggerEnter(Collider&) override { Note("Trigger"); }
    // Started in frame 1, it resumes in frame 2, after the Updates and before the LateUpdates.
    Routine Frames() {
        co_await NextFrame{};
        Note("Routine");
    }
    // Resumes in the very frame that started it, after LateUpdate, so its line belongs to frame 1.
    Routine Ends() {
        co_await EndOfFrame{};
        Note("EndOfFrame");
    }
};

// Only a LateUpdate of its own; its Update is the empty one.
class LateOnly : public Behaviour {
  public:
    explicit LateOnly(std::vector<std::string>& journal) : journal_(journal) {}
    void LateUpdate() override { journal_.push_back("late"); }

  private:
    std::vector<std::string>& journal_;
};

// Destroys its own object from its Update (it goes at the end of the frame).
class SelfDestroyer : public Behaviour {
  public:
    void Update() override { device().Destroy(&gameObject()); }
};

}  // namespace

// Object o carries a, the LateOnly and b in that order, and the LateUpdate lines must keep it: a,
// late, b. Neither the object with just a collider nor the one that destroys itself may disturb
// this.
TEST(DeviceTest, BehavioursWithEmptyHooksLeaveThePassesAndTheOthersKeepTheirOrder) {
    std::vector<std::string> journal;  // outlives the device, whose objects write to it
    test::Harness h;
    GameObject* o = h->CreateObject("o");
    o->AddComponent<Recorder>(journal, "a");
    o->AddComponent<LateOnly>(journal);
    h->CreateObject("quiet")->AddComponent<SphereCollider>();
    h->CreateObject("gone")->AddComponent<SelfDestroyer>();
    o->AddComponent<Recorder>(journal, "b");
    // The Starts and the self-destruction happen in this frame, so the three frames compared below
    // hold neither.
    h.Step();
    for (int frame = 0; frame < 3; ++frame) {
        journal.clear();
        h.Step();
        const std::vector<std::string> expected = {"a.Update", "b.Update", "a.LateUpdate", "late",
                                                   "b.LateUpdate"};
        EXPECT_EQ(journal, expected) << "frame " << frame;
    }
    // One that was disabled when the others left is called again once enabled, in its place.
    auto* late = o->GetComponent<LateOnly>();
    // A whole frame passes while it is disabled. Afterwards "late" must show between a and b
    // again, not at the end of the pass.
    late->SetEnabled(false);
    h.Step();
    late->SetEnabled(true);
    journal.clear();
    h.Step();
    const std::vector<std::string> expected = {"a.Update", "b.Update", "a.LateUpdate", "late",
                                               "b.LateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST(DeviceTest, FrameRunsItsPhasesInOrder) {
    std::vector<std::string> journal;  // outlives the device, whose objects write to it
    test::Harness h;
    GameObject* a = h->CreateObject("a");
    a->AddComponent<PhaseProbe>(journal, "p");
    // The sphere on b stays where it was created and overlaps this one, so the trigger is entered
    // in frame 1 and not again in frame 2.
    a->AddComponent<SphereCollider>()->isTrigger = true;
    GameObject* b = h->CreateObject("b");
    b->AddComponent<SphereCollider>();
    h->renderer = [&](Device&) { journal.push_back("render"); };
    GameObject* doomed = h->CreateObject("doomed");
    doomed->AddComponent<Recorder>(journal, "d");
    journal.clear();

    h.Step();  // frame 1: Start schedules the routines and the timed call
    // Asked for between two frames, the destruction still leaves d its Update and LateUpdate in
    // frame 2. OnDisable and OnDestroy come after the render.
    h->Destroy(doomed);
    journal.clear();
    h.Step();  // frame 2

    // The Starts, the timed call, the trigger and the end-of-frame routine all fell in frame 1 and
    // were cleared; p.Routine is the one that waited for this frame.
    std::vector<std::string> expected = {"p.Update",     "d.Update", "p.Routine",   "p.LateUpdate",
                                         "d.LateUpdate", "render",   "d.OnDisable", "d.OnDestroy"};
    EXPECT_EQ(journal, expected);
}

TEST(DeviceTest, FirstFrameStartsBeforeUpdateAndRunsInvokeTriggerAndEndOfFrame) {
    std::vector<std::string> journal;  // outlives the device, whose objects write to it
    test::Harness h;
    GameObject* a = h->CreateObject("a");
    a->AddComponent<PhaseProbe>(journal, "p");
    a->AddComponent<SphereCollider>()->isTrigger = true;
    h->CreateObject("b")->AddComponent<SphereCollider>();
    journal.clear();
    h.Step();
    // No renderer is set here, so there is no "render" line, and Frames() is still waiting for the
    // next frame, so "p.Routine" is absent too.
    std::vector<std::string> expected = {"p.Start",   "p.Update",     "p.Invoke",
                                         "p.Trigger", "p.LateUpdate", "p.EndOfFrame"};
    EXPECT_EQ(journal, expected);
}

TEST(DeviceTest, LifecycleFollowsActivationAndEnabling) {
    std::vector<std::string> journal;  // outlives the device, whose objects write to it
    test::Harness h;
    GameObject* o = h->CreateObject("o");
    // Deactivated before the component is added, so Awake has to wait for SetActive(true).
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>(journal);
    EXPECT_TRUE(journal.empty()) << "an inactive object does not wake its behaviours";

    o->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Toggling before the first frame repeats OnEnable but not Awake. Start waits for the first
    // Step and comes once, although two frames follow.
    r->SetEnabled(false);
    r->SetEnabled(true);
    h.Step();
    h.Step();
    o->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Start",
                           "r.Update", "r.LateUpdate", "r.Update", "r.LateUpdate", "r.OnDisable"}));
    // A child follows its parent's activation.
    GameObject* parent = h->CreateObject("parent");
    GameObject* child = h->CreateObject("child", &parent->transform);
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays true under an inactive parent, which is why reactivating the
    // parent is enough to bring it back.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST(DeviceTest, BehavioursBuiltTogetherWakeAfterTheWholeBuild) {
    test::Harness h;
    // Awake notes whether the link was already set. If it ran inside AddComponent, first would see
    // null, because second does not exist yet at that point.
    struct Linked : Behaviour {
        Linked* other = nullptr;
        bool sawOther = false;
        void Awake() override { sawOther = other != nullptr; }
    };
    Linked* first = nullptr;
    Prefab pair{"pair", [&](GameObject& root) {
                    first = root.AddComponent<Linked>();
                    auto* second =
                        h->CreateObject("second", &root.transform)->AddComponent<Linked>();
                    first->other = second;  // wired after both exist, as a scene file does
                    second->other = first;
                }};
    h->Instantiate(pair, {1, 2, 3});
    EXPECT_TRUE(first->sawOther);
    EXPECT_EQ(first->transform().position(), Vector3(1, 2, 3));
}

TEST(DeviceTest, DestroyWaitsForTheEndOfTheFrameAndHonoursItsDelay) {
    test::Harness h;
    struct SelfDestroy : Behaviour {
        int updates = 0;
        void Update() override {
            ++updates;
            device().Destroy(&gameObject());
            EXPECT_NE(device().Find("self"), nullptr) << "still there until the frame ends";
        }
    };
    auto* s = h->CreateObject("self")->AddComponent<SelfDestroy>();
    // The Ref turns false once its object is destroyed, whereas the raw pointer s must not be used
    // after the Step.
    Ref<SelfDestroy> ref(s);
    h.Step();
    EXPECT_FALSE(ref) << "gone after the frame";
    EXPECT_EQ(h->Find("self"), nullptr);

    GameObject* later = h->CreateObject("later");
    Ref<GameObject> laterRef(later);
    h->CreateObject("kid", &later->transform);
    // The delay counts from this call: at 0.45 s the object is still there, and at 0.45 + 0.1 =
    // 0.55 s the 0.5 s are over.
    h->Destroy(later, 0.5f);
    h.StepSeconds(0.45f);
    EXPECT_TRUE(laterRef);
    h.StepSeconds(0.1f);
    EXPECT_FALSE(laterRef);
    // This search covers inactive objects too, so a child that was merely deactivated would be
    // found and fail the check.
    EXPECT_EQ(h->FindIncludingInactive("kid"), nullptr) << "children go with their parent";
}

TEST(DeviceTest, ScenesLoadByNameAndIndexAndKeepPersistentObjects) {
    test::Harness h;
    // The order of registration gives the build index: "First" is 0 and "Second" is 1, which
    // LoadScene(1) below relies on.
    h->scenes.Register("First", [](Device& d) { d.CreateObject("first-thing"); });
    h->scenes.Register("Second", [](Device& d) { d.CreateObject("second-thing"); });
    h->LoadSceneNow("First");
    GameObject* keeper = h->CreateObject("keeper");
    h->CreateObject("keeper-child", &keeper->transform);
    // Marking the parent is enough for its child to survive the load as well.
    h->DontDestroyOnLoad(keeper);

    h->scenes.LoadScene(1);
    EXPECT_NE(h->Find("first-thing"), nullptr) << "the load happens at the end of the frame";
    h.Step();
    EXPECT_EQ(h->Find("first-thing"), nullptr);
    EXPECT_NE(h->Find("second-thing"), nullptr);
    EXPECT_NE(h->Find("keeper-child"), nullptr);
    EXPECT_EQ(h->scenes.GetActiveScene().name, "Second");
    EXPECT_EQ(h->scenes.GetActiveScene().buildIndex, 1);

    auto op = h->scenes.LoadSceneAsync("First");
    EXPECT_FALSE(op->isDone);
    h.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(h->Find("first-thing"), nullptr);

    h->scenes.LoadScene("Nowhere");
    EXPECT_TRUE(h.LogContains("Scene 'Nowhere' couldn't be loaded"));
}

TEST(DeviceTest, TimedCallsRunByNameAndCanBeCancelled) {
    test::Harness h;
    struct Caller : Behaviour {
        int calls = 0, ticks = 0;
        void Awake() override {
            Expose("Call", [this] { ++calls; });
            Expose("Tick", [this] { ++ticks; });
        }
    };
    auto* c = h->CreateObject("c")->AddComponent<Caller>();
    c->Invoke("Call", 0.5f);
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    // At 0.45 s the call due at 0.5 s is still pending. At 0.55 s it has run once, and Tick has
    // run at 0.1, 0.2, 0.3, 0.4 and 0.5 s, five times. Both stops lie between due times, so
    // rounding to whole frames does not change the counts.
    h.StepSeconds(0.45f);
    EXPECT_EQ(c->calls, 0);
    EXPECT_TRUE(c->IsInvoking("Call"));
    h.StepSeconds(0.1f);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->IsInvoking("Call"));
    EXPECT_EQ(c->ticks, 5);
    c->CancelInvoke("Tick");
    h.StepSeconds(0.5f);
    EXPECT_EQ(c->ticks, 5);

    c->Invoke("Missing", 0);
    h.Step();
    EXPECT_TRUE(h.LogContains("c.Missing couldn't be called"));
}

TEST(DeviceTest, SendMessageReachesAnOperationByObjectName) {
    test::Harness h;
    struct Receiver : Behaviour {
        std::string got;
        void Awake() override {
            Expose("Receive", [this](const std::string& s) { got = s; });
        }
    };
    auto* r = h->CreateObject("Root")->AddComponent<Receiver>();
    // The message is delivered within the call, so the result is read without a Step. A missing
    // operation and a missing object leave different lines in the log.
    h->SendMessage("Root", "Receive", "hello");
    EXPECT_EQ(r->got, "hello");
    h->SendMessage("Root", "Nothing", "x");
    EXPECT_TRUE(h.LogContains("SendMessage Nothing has no receiver!"));
    h->SendMessage("Nobody", "Receive", "x");
    EXPECT_TRUE(h.LogContains("no active object named Nobody"));
}

namespace {
// One global object, but each device has its own value that begins at the initial one; the
// Device::Scope in force decides which value is read or written.
DeviceStatic<int> counter{7};
DeviceStatic<std::string> label{"initial"};
}  // namespace

TEST(DeviceTest, DeviceStaticsAndStoresAreSeparatePerDevice) {
    test::Harness a;
    test::Harness b;
    {
        Device::Scope s(a.device());
        counter = 1;
        label = "a";
        a->prefs->SetInt("k", 1);
    }
    {
        Device::Scope s(b.device());
        EXPECT_EQ(counter.Get(), 7);
        EXPECT_EQ(label.Get(), "initial");
        EXPECT_FALSE(b->prefs->HasKey("k"));
        counter = 2;
    }
    Device::Scope s(a.device());
    EXPECT_EQ(counter.Get(), 1);
    EXPECT_EQ(label.Get(), "a");
}

TEST(DeviceTest, TransformHierarchyKeepsWorldPlacement) {
    test::Harness h;
    GameObject* parent = h->CreateObject("parent");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform.localScale = {2, 2, 2};
    GameObject* child = h->CreateObject("child");
    child->transform.SetPosition({10, 0, 4});
    child->transform.SetParent(&parent->transform);
    // The world offset (0, 0, 4) becomes a local x of -2: scaled by 2 that is -4 along the
    // parent's x axis, which the 90 degree turn points at world -z, giving z = 4 again.
    EXPECT_NEAR(child->transform.position().z, 4, 1e-4);
    EXPECT_NEAR(child->transform.localPosition.x, -2, 1e-4);
    EXPECT_EQ(parent->transform.Find("child"), &child->transform);
    // With false the local values are kept instead of the world placement, so the local x of -2 is
    // now the world x.
    child->transform.SetParent(nullptr, false);
    EXPECT_NEAR(child->transform.position().x, -2, 1e-4);
}
