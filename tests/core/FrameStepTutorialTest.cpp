// The frame step's world branch during a tutorial: which of the lesson, the craft, the
// effect root and the effect caches get the frame, seen through nodes that count their own
// ticks and the caches' sweep clock.
#include "FrameStepTestSupport.h"

#include "frontend/TutorialManager.h"
#include "units/PlayerShip.h"
#include "world/EffectManager.h"
#include "world/NodeBase.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

namespace {

// A node that counts the frames that reach it.
class CountingNode : public CNodeBase {
public:
    explicit CountingNode(int* counter) : counter_(counter) {}
    void Tick() override
    {
        ++*counter_;
        CNodeBase::Tick();
    }

private:
    int* counter_;
};

TEST(FrameStepTutorial, TheActiveWordGivesTheFrameToTheLessonAndTheFreeWordLetsTheWorldRun) {
    struct Case {
        int32_t running;      // the tutorial's active word
        int32_t shipFlies;    // the current lesson's free word
        bool lessonMoves;     // the lesson gets the frame instead of the craft
        bool worldRuns;       // the effect root ticks
    } cases[] = {
        {0, 0, false, true},   // no tutorial: the craft flies and the world runs
        {0, 1, false, true},   // a free word left over from a lesson changes nothing
        {1, 0, true, false},   // a running lesson moves the craft; the world waits
        {1, 1, true, true},    // ... unless the lesson lets the world run
        {2, 1, false, true},   // another active value: the craft moves itself
        {2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.running << " free " << c.shipFlies);
        AppHarness harness;
        CGameApp& app = harness.app;
        app.ship = new CPlayerShip;
        app.ship->moveState = 1;   // no position report in the way
        app.scene = new CScene;
        app.effectRoot = new CNodeBase;
        app.gameState = 7;
        app.active = TRUE;
        ASSERT_NE(app.tutorial, nullptr);
        app.tutorial->running = c.running;
        app.tutorial->shipFlies = c.shipFlies;

        int craftTicks = 0, lessonTicks = 0, effectTicks = 0;
        app.ship->AddChild(new CountingNode(&craftTicks));
        app.tutorial->AddChild(new CountingNode(&lessonTicks));
        app.effectRoot->AddChild(new CountingNode(&effectTicks));
        // The effect caches' sweep clock runs with the frames that update the caches.
        CEffectManager* effects = new CEffectManager;
        app.effects = effects;
        const float sweepBefore = effects->SweepCountdown();

        for (int frame = 0; frame < 3; ++frame) {
            app.elapsedTime = 0.02f;
            ASSERT_EQ(app.FrameMove(), S_OK);
        }
        EXPECT_EQ(lessonTicks, c.lessonMoves ? 3 : 0);
        EXPECT_EQ(craftTicks, c.lessonMoves ? 0 : 3);
        EXPECT_EQ(effectTicks, c.worldRuns ? 3 : 0);
        // A running lesson keeps its own caches in its steps; otherwise the frame updates
        // them exactly while the world runs.
        if (!c.lessonMoves) {
            EXPECT_EQ(effects->SweepCountdown() < sweepBefore, c.worldRuns) << "the effect caches' update";
        }
        app.effects = nullptr;
        delete effects;
        app.tutorial->running = 0;
        app.tutorial->shipFlies = 0;
    }
}

}  // namespace
