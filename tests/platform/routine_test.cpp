/*
 * Checks when coroutines resume, what ends them, and how results and exceptions leave them. A test
 * builds a Harness, adds a Behaviour to an object and starts one of its routines, which runs at
 * once up to its first wait. Step then advances whole frames of 1/60 s, and the waits are looked
 * at as frames pass. The Runner's counters and the frame number it notes on resuming show how far
 * a routine has come.
 */
#include "platform/routine.h"

#include <thread>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/task.h"
#include "support/harness.h"

using namespace platform;

namespace {

class Runner : public Behaviour {
  public:
    int64_t resumedAt = -1;
    int steps = 0;
    bool finished = false;

    Routine WaitSeconds(float s) {
        co_await WaitForSeconds{s};
        resumedAt = device().time.frameCount;
        finished = true;
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime{s};
        resumedAt = device().time.frameCount;
        finished = true;
    }
    // Each resume adds one to steps, so the counter tells how many times the routine has run.
    Routine Forever() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine Inner() {
        ++steps;
        co_await WaitForSeconds{0.1f};
        ++steps;
    }
    Routine Outer() {
        co_await Inner();
        co_await Inner();
        finished = true;
    }
    Routine Until(bool& flag) {
        co_await WaitUntil{[&flag] { return flag; }};
        resumedAt = device().time.frameCount;
    }
};

// The input task is taken by value and so lives in the coroutine's own frame while it waits. The
// extra NextFrame means the result comes at least a frame after the input is delivered.
Task<int> Doubled(Task<int> input) {
    int v = co_await input;
    co_await NextFrame{};
    co_return v * 2;
}

}  // namespace

TEST(RoutineTest, ScaledWaitResumesInTheFrameItsTimeIsReached) {
    test::Harness h;
    auto* r = h->CreateObject("r")->AddComponent<Runner>();
    h.Step();  // frame 1
    r->StartCoroutine(r->WaitSeconds(0.2f));
    h.Step(11);  // frames 2..12: 11/60 s elapsed
    EXPECT_FALSE(r->finished);
    h.Step();  // frame 13: 12/60 = 0.2 s
    EXPECT_EQ(r->resumedAt, 13);
}

TEST(RoutineTest, RealtimeWaitIgnoresTheTimeScaleButScaledWaitStops) {
    test::Harness h;
    auto* real = h->CreateObject("real")->AddComponent<Runner>();
    auto* scaled = h->CreateObject("scaled")->AddComponent<Runner>();
    real->StartCoroutine(real->WaitReal(0.5f));
    scaled->StartCoroutine(scaled->WaitSeconds(0.5f));
    h->time.timeScale = 0;
    h.StepSeconds(1.0f);
    EXPECT_TRUE(real->finished);
    EXPECT_FALSE(scaled->finished);
    h->time.timeScale = 2;
    // At double speed 0.26 real seconds count as about 0.52 scaled ones, enough for the whole wait
    // of 0.5. Nothing was credited while the scale was 0.
    h.StepSeconds(0.26f);
    EXPECT_TRUE(scaled->finished);
}

TEST(RoutineTest, NestedRoutinesRunInsideTheirParent) {
    test::Harness h;
    auto* r = h->CreateObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Outer());
    EXPECT_EQ(r->steps, 1) << "runs to the first wait at once";
    // Two inner waits of 0.1 s follow one another, so 0.25 s covers both. Each Inner counts once
    // before and once after its wait, which makes 4.
    h.StepSeconds(0.25f);
    EXPECT_EQ(r->steps, 4);
    EXPECT_TRUE(r->finished);
    EXPECT_EQ(h->routines.Count(), 0);
}

TEST(RoutineTest, RoutineDiesWithDeactivationDestructionAndStop) {
    test::Harness h;
    GameObject* o = h->CreateObject("o");
    auto* r = o->AddComponent<Runner>();
    r->StartCoroutine(r->Forever());
    h.Step(3);
    // One run at the start and one in each of three frames.
    EXPECT_EQ(r->steps, 4);
    o->SetActive(false);
    o->SetActive(true);
    h.Step(3);
    EXPECT_EQ(r->steps, 4) << "deactivation stopped it for good";

    // Disabling the behaviour alone does not stop its routines.
    RoutineHandle handle = r->StartCoroutine(r->Forever());
    // The new routine's first run brings steps from 4 to 5, and two frames with the behaviour
    // disabled bring it to 7.
    r->SetEnabled(false);
    h.Step(2);
    EXPECT_EQ(r->steps, 7);
    r->StopCoroutine(handle);
    h.Step(2);
    EXPECT_EQ(r->steps, 7);

    r->StartCoroutine(r->Forever());
    h->Destroy(o);
    // The routine is still running when its object is destroyed; after one more frame it must be
    // gone from the scheduler too.
    h.Step();
    EXPECT_EQ(h->routines.Count(), 0);

    GameObject* inactive = h->CreateObject("inactive");
    auto* r2 = inactive->AddComponent<Runner>();
    inactive->SetActive(false);
    // A refused start gives back a handle that tests false and leaves a log message, without
    // throwing.
    EXPECT_FALSE(r2->StartCoroutine(r2->Forever()));
    EXPECT_TRUE(h.LogContains("Coroutine couldn't be started"));
}

TEST(RoutineTest, WaitUntilIsCheckedFromTheNextFrame) {
    test::Harness h;
    auto* r = h->CreateObject("r")->AddComponent<Runner>();
    bool flag = true;
    h.Step();
    // The flag is already true, yet the routine started in frame 1 does not pass its wait until
    // frame 2. The lambda refers to the caller's variable, which must outlive the wait.
    r->StartCoroutine(r->Until(flag));
    EXPECT_EQ(r->resumedAt, -1);
    h.Step();
    EXPECT_EQ(r->resumedAt, 2);
}

TEST(RoutineTest, TasksCompleteOnTheMainThread) {
    test::Harness h;
    TaskCompletion<int> source;
    Task<int> doubled = Doubled(source.GetTask());
    h.Step(2);
    EXPECT_FALSE(doubled.IsCompleted());
    std::thread producer([&] { source.SetResult(21); });
    producer.join();
    EXPECT_FALSE(doubled.IsCompleted()) << "the awaiting side resumes in a frame, not at once";
    // One frame resumes the awaiting side with 21, and another gets it past its NextFrame, after
    // which it returns 42.
    h.Step();
    h.Step();
    ASSERT_TRUE(doubled.IsCompleted());
    EXPECT_EQ(doubled.Result(), 42);
    EXPECT_TRUE(Task<int>::FromResult(3).IsCompleted());
}

TEST(RoutineTest, ExceptionInARoutineIsLoggedNotThrown) {
    test::Harness h;
    struct Thrower : Behaviour {
        Routine Boom() {
            co_await NextFrame{};
            throw std::runtime_error("kaboom");
        }
    };
    auto* t = h->CreateObject("t")->AddComponent<Thrower>();
    t->StartCoroutine(t->Boom());
    h.Step();
    EXPECT_TRUE(h.LogContains("kaboom"));
    // A routine that throws has ended and must not stay in the scheduler.
    EXPECT_EQ(h->routines.Count(), 0);
}
