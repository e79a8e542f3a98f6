// Building the feedback form's post body: the answers and a well-progressed player's save JSON,
// percent-encoded. Done once per post on the game thread.
#include <benchmark/benchmark.h>

#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "engine/http/Http.h"
#include "feedback/FeedbackFormEntry.h"

namespace {

// Times EncodeForm alone: the player, the answers and the fields are built once, before the loop.
void BM_EncodeFeedbackPost(benchmark::State& state) {
    Vintrel::PlayerData player;
    player.UnlockedLevels = 12;
    player.StarsEarned = 340;
    for (int id = 0; id < 40; ++id) player.UnlockedWardrobeItems->push_back(id);
    // Equips 0, 3, 6, 9, 12 and 15, all among the 40 items unlocked above.
    for (int id = 0; id < 6; ++id) player.EquippedWardrobeItems->push_back(id * 3);
    std::vector<Vintrel::FeedbackFormEntry> prefilled(2);
    // The order matters: answers[0] and answers[1] are placed in the form by position below, so
    // both entries must have produced an answer.
    prefilled[0].Question = "gameName";
    prefilled[1].Question = "playerData";
    std::vector<std::string> answers;
    Vintrel::GameManager::PrefillFeedbackEntries(player, prefilled, answers);
    Engine::Http::Fields fields = {{"entry.1418271302", "It's good"},
                                   {"entry.590513877", "Running out of grips"},
                                   {"entry.2071866347", "More ice levels & a night climb, please!"},
                                   {"entry.1109350826", answers[0]},
                                   {"entry.803392511", answers[1]}};
    // Keeps the size of the last body for the counter; the fields do not change, so one pass
    // stands for all.
    size_t bytes = 0;
    for (auto _ : state) {
        std::string body = Engine::Http::EncodeForm(fields);
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeFeedbackPost);

}  // namespace
