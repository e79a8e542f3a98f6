/*
 * Checks how work crosses between threads and the game thread. Posted actions wait in a queue that
 * is run at the start of a frame, before components update; jobs given to the SDK thread run
 * elsewhere and post their results back through that queue. Tests therefore give work first, step
 * a frame, and then look at what ran, in what order and on which thread. Worker threads made here
 * are joined before their results are read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/time/MainThread.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

/// Records, in order, what ran on which thread.
struct Journal {
    // The two lists run in step: threads[i] is where entries[i] ran. There is no lock, so Add must
    // not run on two threads at once.
    std::vector<std::string> entries;
    std::vector<std::thread::id> threads;
    void Add(const std::string& what) {
        entries.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
};

class UpdateRecorder : public Component {
public:
    // Must be set before the first frame, as Update uses it unchecked.
    Journal* journal = nullptr;
    void Update() override { journal->Add("update"); }
};

/// Notes the thread its last copy dies on.
struct DeathWatch {
    std::shared_ptr<std::thread::id> diedOn;
    explicit DeathWatch(std::shared_ptr<std::thread::id> d) : diedOn(std::move(d)) {}
    DeathWatch(const DeathWatch&) = default;
    ~DeathWatch() {
        // The test holds one reference and this copy another, so a count of 2 means no other copy
        // is left; with two copies alive it would be 3. The member is still counted while the
        // destructor body runs.
        if (diedOn && diedOn.use_count() == 2) *diedOn = std::this_thread::get_id();
    }
};

class MainThreadTest : public TestSupport::EngineTest {};

TEST_F(MainThreadTest, PostsFromOtherThreadsRunAtTheNextFrameStartInOrder) {
    Journal journal;
    UpdateRecorder* recorder = NewScene().CreateObject("R")->AddComponent<UpdateRecorder>();
    recorder->journal = &journal;
    StepFrames(1);
    // Drops the update recorded by the frame above.
    journal = {};

    std::thread a([&] {
        for (int i = 0; i < 3; ++i) MainThread().Post([&journal, i] { journal.Add("a" + std::to_string(i)); });
    });
    // Joining before the next post fixes the order: a0 to a2 are queued ahead of "game".
    a.join();
    MainThread().Post([&journal] { journal.Add("game"); });
    EXPECT_TRUE(journal.entries.empty()) << "nothing runs inside Post";
    StepFrames(1);

    EXPECT_EQ(journal.entries, (std::vector<std::string>{"a0", "a1", "a2", "game", "update"}));
    for (auto id : journal.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainThreadTest, AnActionPostedWhileRunningWaitsForTheNextFrame) {
    int runs = 0;
    MainThread().Post([&] {
        ++runs;
        MainThread().Post([&] { runs += 10; });
    });
    StepFrames(1);
    // The inner action would add 10, so 1 shows that it did not join the batch being run.
    EXPECT_EQ(runs, 1);
    StepFrames(1);
    EXPECT_EQ(runs, 11);
}

TEST_F(MainThreadTest, AWrappedCallbackCalledOnAWorkerRunsOnTheGameThreadWithItsArguments) {
    struct Status {
        std::string name;
    };
    std::vector<std::string> got;
    std::thread::id ranOn;
    // Starts as an id that belongs to no thread, so the last check fails if no destruction is
    // recorded.
    auto diedOn = std::make_shared<std::thread::id>();
    std::function<void(const Status*, const std::string&, int)> callback =
        OnMainThread<const Status*, const std::string&, int>(
            [&, watch = DeathWatch(diedOn)](const Status* status, const std::string& text, int n) {
                ranOn = std::this_thread::get_id();
                got.push_back((status ? status->name : "null") + " " + text + " " + std::to_string(n));
            });

    // The callback is moved in so that the test keeps no copy that could outlive the worker's.
    std::thread sdk([cb = std::move(callback)]() mutable {
        Status onTheSdkStack{"ready"};
        std::string text = "first";
        cb(&onTheSdkStack, text, 1);
        cb(nullptr, "second", 2);
        onTheSdkStack.name = "changed after the call";
        cb = nullptr;  // the SDK drops the last reference on its own thread
    });
    // The worker's Status and string are gone after this, so the queued calls must carry copies of
    // the values as they were when called.
    sdk.join();
    EXPECT_TRUE(got.empty());
    StepFrames(1);

    EXPECT_EQ(got, (std::vector<std::string>{"ready first 1", "null second 2"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    StepFrames(1);
    EXPECT_EQ(*diedOn, std::this_thread::get_id()) << "the game's callback is destroyed on the game thread";
}

TEST_F(MainThreadTest, TheSdkThreadRunsJobsOffTheGameThreadAndTheFrameStartWaitsForThem) {
    std::vector<int> order;
    // Sized up front so that each job writes its own slot and the vector never reallocates under
    // them.
    std::vector<std::thread::id> jobThreads(3);
    for (int i = 0; i < 3; ++i) {
        SdkThread().Run([&, i] {
            jobThreads[i] = std::this_thread::get_id();
            MainThread().Post([&order, i] { order.push_back(i); });
        });
    }
    // Nothing joins the jobs here: this single frame has to wait for them and then run what they
    // posted.
    StepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (auto id : jobThreads) EXPECT_NE(id, std::this_thread::get_id());
}


// Frames with nothing posted and nothing given skip the queue's lock and the worker's wait; the
// frame after them must still see each kind of work, and a change of game thread.
TEST_F(MainThreadTest, QuietFramesMissNoPostNoSdkJobAndNoChangeOfGameThread) {
    std::vector<std::string> ran;
    struct Round {
        const char* name;
        std::function<void()> give;
        std::vector<std::string> then;
    };
    const Round rounds[] = {
        {"nothing", [] {}, {}},
        {"a job that posts", [&] { SdkThread().Run([&] { MainThread().Post([&] { ran.push_back("job"); }); }); },
         {"job"}},
        {"a job that gives another",
         [&] {
             // The inner job is given from the worker itself, so waiting for just the outer one
             // would miss its post.
             SdkThread().Run([&] {
                 SdkThread().Run([&] { MainThread().Post([&] { ran.push_back("nested"); }); });
             });
         },
         {"nested"}},
        {"a post from another thread",
         [&] {
             std::thread other([&] { MainThread().Post([&] { ran.push_back("other"); }); });
             other.join();
         },
         {"other"}},
        {"a post from the game thread", [&] { MainThread().Post([&] { ran.push_back("game"); }); }, {"game"}},
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const Round& r : rounds) {
            SCOPED_TRACE(r.name);
            // These put the queue and worker in the idle state before new work arrives, and the
            // second pass repeats that after every kind of work has been through.
            StepFrames(2);  // quiet frames first
            ran.clear();
            r.give();
            StepFrames(1);
            EXPECT_EQ(ran, r.then);
            EXPECT_EQ(MainThread().PendingCount(), 0u);
        }
    // Frames run on another thread with nothing posted: that thread is the game thread now.
    bool thereIsGame = false;
    std::thread frames([&] {
        // Running the queue, even an empty one, makes the calling thread the game thread; the
        // StepFrames below takes the role back.
        MainThread().RunPending();
        thereIsGame = MainThread().IsGameThread();
    });
    frames.join();
    EXPECT_TRUE(thereIsGame);
    EXPECT_FALSE(MainThread().IsGameThread());
    StepFrames(1);
    EXPECT_TRUE(MainThread().IsGameThread());
}

}  // namespace
