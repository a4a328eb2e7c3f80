/*
 * Stands in for the client while a lesson runs, so that a test can drive the lesson frame by frame
 * and look at what it asked for. The lesson code reads ship, scene and key values from the fake
 * host and its requests land in the host's lists and counters. A few requests also change the
 * answers the lesson gets later, such as a started track or a dropped target. The rig joins the
 * host with the lesson words and adds the button presses that move the steps on. Time passes only
 * through its frames, so results do not depend on a real clock.
 */
#pragma once
// A ship, scene and keyboard for the lessons: it records what the lessons ask of the
// client and plays the ship's and the scene's answers the test sets.
#include "frontend/TutorialLessonHost.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

// Owns a copy of the body, so it can be inspected after the sender's buffer is gone.
struct SentMessage {
    uint16_t type;
    std::vector<uint8_t> body;
};

class FakeLessonHost : public ITutorialLessonHost {
public:
    TutorialVec3 position{5171.0f, 520.0f, 4200.0f};
    // Heading and side are unit vectors at right angles, both diagonal in x and z, so a lesson
    // that mixes up the axes or the signs lands in a visibly wrong place.
    TutorialVec3 heading{-0.707107f, 0.0f, 0.707107f};
    TutorialVec3 side{0.707107f, 0.0f, 0.707107f};
    int flightState = 0;
    // Goes true when a lesson starts a track and stays so until the test clears it, which is how a
    // test says that the flight along the track has ended.
    bool followsTrack = false;
    bool hasTarget = false;
    std::set<int> keys;
    int activeCheckpoints = 3;
    std::vector<uint16_t> monsters;
    std::vector<TutorialVec3> units;
    // The two bytes differ, so their order shows in a sent body.
    uint16_t ownIndex = 0x1234;

    std::vector<std::string> calls;
    std::vector<uint32_t> tracks, effects;
    std::vector<int> sounds, stoppedSounds;
    std::vector<SentMessage> sent;
    int fades = 0, resets = 0, steadies = 0;

    // Tells that a request was made at least once since the host was built, not how often, when or
    // in which order.
    bool Called(const std::string& name) const
    {
        for (const std::string& c : calls)
            if (c == name)
                return true;
        return false;
    }

    TutorialVec3 ShipPosition() override { return position; }
    TutorialVec3 ShipHeading() override { return heading; }
    TutorialVec3 ShipSide() override { return side; }
    // The side vector passed in is dropped, so a test that needs a matching side sets the field
    // itself.
    void PlaceShip(const TutorialVec3& p, const TutorialVec3& h, const TutorialVec3&) override
    {
        position = p;
        heading = h;
        calls.push_back("PlaceShip");
    }
    void LandShipForOpening() override { calls.push_back("LandShipForOpening"); }
    void StartOpeningClimb() override
    {
        // The climb lasts while this is 6; the test ends it by setting 0.
        flightState = 6;
        calls.push_back("StartOpeningClimb");
    }
    int ShipFlightState() override { return flightState; }
    void RunShipFullUpdate(float) override { calls.push_back("RunShipFullUpdate"); }
    void StepShip(float) override { calls.push_back("StepShip"); }
    void ResetShipToCourse(float) override
    {
        // Puts the ship back at the default position but leaves heading and side as they are. The
        // counter lets a test tell one reset from two.
        ++resets;
        position = TutorialVec3{5171.0f, 520.0f, 4200.0f};
        calls.push_back("ResetShipToCourse");
    }
    void HoldShipSteady() override { ++steadies; }
    void SetBaseSpeed(bool second) override { calls.push_back(second ? "SecondSpeed" : "FirstSpeed"); }
    void EnsureCruiseBody() override {}
    void ClearShipStopWord() override { calls.push_back("ClearShipStopWord"); }
    void UpdateFlightAttitude(float) override { calls.push_back("UpdateFlightAttitude"); }
    void FollowTrack(uint32_t track) override
    {
        tracks.push_back(track);
        followsTrack = true;
    }
    bool ShipFollowsTrack() override { return followsTrack; }
    void PlaceEffectAhead(uint32_t effect) override { effects.push_back(effect); }
    void ClearEffectObjects() override { calls.push_back("ClearEffectObjects"); }
    bool ShipHasTarget() override { return hasTarget; }
    void ClearShipTarget() override
    {
        hasTarget = false;
        calls.push_back("ClearShipTarget");
    }
    void UpdateVisibleObjects() override { calls.push_back("UpdateVisibleObjects"); }
    void ReactivateCheckpoints() override { calls.push_back("ReactivateCheckpoints"); }
    int ActiveCheckpointCount() override { return activeCheckpoints; }
    std::vector<uint16_t> SceneMonsterIndices() override { return monsters; }
    std::vector<TutorialVec3> SceneUnitPositions() override { return units; }
    void TargetFirstIdleMonster() override { calls.push_back("TargetFirstIdleMonster"); }
    void TickTrainingMonsters() override {}
    void PointAtWorldPosition(const TutorialVec3&) override { calls.push_back("PointAtWorldPosition"); }
    uint16_t OwnClientIndex() override { return ownIndex; }
    void SendFieldMessage(uint16_t type, const void* body, int length) override
    {
        // The bytes are copied exactly as given, padding included, so tests can compare a whole
        // body.
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        sent.push_back(SentMessage{type, std::vector<uint8_t>(bytes, bytes + length)});
    }
    bool KeyDown(int key) override { return keys.count(key) != 0; }
    void FadeFromBlack() override { ++fades; }
    void PlaySoundAtShip(int sound) override { sounds.push_back(sound); }
    void StopSound(int sound) override { stoppedSounds.push_back(sound); }
};

// For `LessonRig::Until`: the lesson has reached step N.
template <int N>
bool AtStep(const TutorialLessonWords& w)
{
    // The step is a template argument because Until takes a plain function pointer, which cannot
    // carry a captured value. AtStep<-1> waits for the failure step.
    return w.step == N;
}

// The words and the host, with what the manager does around the lessons: frames and the
// start or next button (one step on, timer 0, overlay off).
struct LessonRig {
    TutorialLessonWords w;
    FakeLessonHost host;

    void Frame(float t = 0.1f) { RunTutorialLesson(w, host, t); }
    void Frames(int n, float t = 0.1f)
    {
        for (int i = 0; i < n; ++i)
            Frame(t);
    }
    // Frames until `seconds` have passed.
    void For(float seconds, float t = 0.1f) { Frames(int(seconds / t + 0.5f), t); }
    // Frames until `done` holds (at most `limit` seconds); the seconds it took.
    float Until(bool (*done)(const TutorialLessonWords&), float limit, float t = 0.1f)
    {
        float elapsed = 0.0f;
        // The condition is tested before each frame, so a step already reached takes 0 seconds.
        // When it never comes true the result is about the limit, which callers set well above the
        // time they expect.
        while (!done(w) && elapsed < limit) {
            Frame(t);
            elapsed += t;
        }
        return elapsed;
    }
    void Button()
    {
        // From the failure step -1 this leads to 0, the title page. The new step does nothing
        // until the next frame runs.
        ++w.step;
        w.stepTimer = 0.0f;
        w.overlayMode = 0;
    }
    // The title page and the start button.
    void Begin(uint32_t lesson)
    {
        w.lesson = lesson;
        w.step = 0;
        w.stepTimer = 0.0f;
        Frames(2);
        Button();
        Frame();
    }
    // Presses the next button when a page shows it, else runs a frame.
    void Page()
    {
        Frame();
        Button();
        Frame();
    }
    // A null picture becomes an empty string, as std::string must not be built from a null
    // pointer.
    std::string Picture() const { return w.currentPicture != nullptr ? w.currentPicture : ""; }
};
