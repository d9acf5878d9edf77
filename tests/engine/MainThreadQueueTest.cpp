// Work handed over from other threads runs on the main thread, in the input phase, in order.
#include "engine/MainThreadQueue.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Posts closures from worker threads and from the main thread, runs them by stepping an engine or
// draining a queue directly, and checks the order, thread and frame in which they ran. Posted work
// waits for the next drain, and work posted during a drain waits for the one after.
TEST(MainThreadQueue, WorkFromAnotherThreadRunsOnTheMainThreadInOrderAtTheNextFrame) {
    engine::Engine e;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            e.mainThread.Post([&, i] {
                order.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainId;
            });
    });
    // The closures touch order and allOnMain without a lock. That works because they run in Step
    // on this thread, after the join.
    worker.join();
    EXPECT_EQ(e.mainThread.Pending(), 50u);
    EXPECT_TRUE(order.empty()); // nothing runs outside the frame
    e.Step(1.0 / 60);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(e.mainThread.Pending(), 0u);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    engine::Engine e;
    std::vector<uint64_t> frames;
    // The outer closure runs in frame 1 and posts the inner one, which must record 2, not 1.
    e.mainThread.Post([&] {
        frames.push_back(e.time.frameCount);
        e.mainThread.Post([&] { frames.push_back(e.time.frameCount); });
    });
    e.Step(1.0 / 60);
    e.Step(1.0 / 60);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

TEST(MainThreadQueue, ManyPostersAtOnce) {
    engine::MainThreadQueue q;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                q.Post([] {});
        });
    int ran = 0;
    for (int i = 0; i < 20; ++i) {
        q.Post([&] { ++ran; });
        q.Drain();
    }
    for (auto& t : threads)
        t.join();
    // Picks up what the workers posted after the loop's last drain.
    q.Drain();
    EXPECT_EQ(q.Pending(), 0u);
    EXPECT_EQ(ran, 20);
}
