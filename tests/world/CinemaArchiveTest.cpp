// Cinema tracks from the cinema archive: the factory the scene uses (missing entries,
// short entries, the homing track) and the sample tracks written by the data builder's
// cinema writer, flown from a pose far from the origin.
#include "core/services/ArchiveWriter.h"
#include "core/services/GameData.h"
#include "tools/databuilder/CinemaWriter.h"
#include "world/CinemaArchive.h"
#include "world/CinemaTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#ifndef YVEX_SOURCE_ROOT
// Without a root from the build, the sample folder is looked up from the working directory, so the
// tests must then be started in the source root.
#define YVEX_SOURCE_ROOT "."
#endif

namespace {

namespace fs = std::filesystem;

// An archive file of the test's own, loaded as the scene loads the cinema archive.
class ArchiveFile {
public:
    // Writes the archive to disk and loads it back, so each test reads real file bytes rather than
    // the writer's memory. The object owns the file and removes it when destroyed.
    explicit ArchiveFile(const CArchiveWriter& writer)
    {
        // The process id keeps parallel test runs apart and the counter keeps files within one run
        // apart: the first two of process 4711 end in 4711-0.tex and 4711-1.tex.
        path_ = (fs::temp_directory_path() / ("yvex-cinema-" + std::to_string(getpid()) + "-" +
                                              std::to_string(counter_++) + ".tex")).string();
        written_ = writer.WriteFile(path_);
        // The load is tried even when the write failed, so a test has to assert written() before
        // it trusts what the archive returns.
        archive_.SetFile(path_.c_str(), 0, nullptr, 0, 1);
    }
    ~ArchiveFile() { std::remove(path_.c_str()); }
    bool written() const { return written_; }
    // The pointer refers to a member, so it is valid only while this ArchiveFile lives.
    CGameData* archive() { return &archive_; }

private:
    static int counter_;
    std::string path_;
    bool written_ = false;
    CGameData archive_;
};
int ArchiveFile::counter_ = 0;

CinemaKey Key(float x, float y, float z, float speed)
{
    CinemaKey k;
    k.position = Vec3(x, y, z);
    // A track key stores its heading as a point in space, here one unit ahead of the position
    // along +z, not as a direction.
    k.heading = Vec3(x, y, z + 1.0f);
    k.up = Vec3(0, 1, 0);
    k.speed = speed;
    k.turnFactor = 2.0f;
    return k;
}

CArchiveWriter SampleArchive()
{
    CArchiveWriter writer;
    std::string error;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed folder read is
    // recorded here and the caller still gets the writer.
    EXPECT_TRUE(cinemawriter::AddFolder(&writer, std::string(YVEX_SOURCE_ROOT) + "/data/sample/cinema", &error))
        << error;
    return writer;
}

TEST(CinemaArchive, MissingEntryGivesNoTrack)
{
    CArchiveWriter writer;
    const auto entry = cinemawriter::BuildEntry({Key(0, 0, 0, 100), Key(0, 0, 300, 100)}, 1);
    writer.AddEntry("00000007", entry.data(), entry.size());
    ArchiveFile file(writer);
    ASSERT_TRUE(file.written());
    EXPECT_EQ(CreateCinemaTrackFromArchive(file.archive(), "00000008", 1), nullptr);
    // The name exists in the file, but with the load flag at 1 a null archive gives no track
    // instead of a homing one.
    EXPECT_EQ(CreateCinemaTrackFromArchive(nullptr, "00000007", 1), nullptr);
    std::unique_ptr<CCinemaTrack> found(CreateCinemaTrackFromArchive(file.archive(), "00000007", 1));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->keys.size(), 2u);
    EXPECT_EQ(found->LookMode(), 1);
    EXPECT_EQ(found->homing, 0);
}

TEST(CinemaArchive, EntryShorterThanTheHeaderCountsAsMissing)
{
    CArchiveWriter writer;
    // 100 bytes is less than the 128-byte header, so neither the key count nor the look mode may
    // be taken from it.
    const std::string shortEntry(100, '\0');
    writer.AddEntry("00000009", shortEntry);
    ArchiveFile file(writer);
    ASSERT_TRUE(file.written());
    EXPECT_EQ(CreateCinemaTrackFromArchive(file.archive(), "00000009", 1), nullptr);
}

TEST(CinemaArchive, WithoutArchiveLoadTheTrackHomes)
{
    // The last argument 0 skips the archive, so a null archive is fine here and the result is a
    // keyless track already in homing mode.
    std::unique_ptr<CCinemaTrack> track(CreateCinemaTrackFromArchive(nullptr, "00000001", 0));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->homing, 1);
    EXPECT_TRUE(track->keys.empty());
    // It flies at its end speed from the start pose and turns towards the point.
    CinemaKey start;
    start.heading = Vec3(0, 0, 1);
    start.up = Vec3(0, 1, 0);
    start.speed = 100.0f;
    start.turnFactor = 1.0f;
    track->StartHoming(start, 1, 500, 180.0f);
    track->dt = 0.1f;
    track->TickHoming(Vec3(0, 0, 1000));
    // The end speed 500 over 0.1 s gives 50 units; the start speed of 100 would give only 10. The
    // point lies dead ahead, so no turn shortens the z distance.
    EXPECT_NEAR(track->current.position.z, 50.0f, 1e-3f);
}

TEST(CinemaArchive, WriterSourceErrorsNameTheLine)
{
    cinemawriter::CinemaSource source;
    std::string error;
    // The second line holds 3 numbers where a key needs 14, and the message has to count lines
    // from 1.
    EXPECT_FALSE(cinemawriter::ParseSource("look,1\n1,2,3\n", &source, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    cinemawriter::CinemaSource late;
    // The look line has to come before the first key; after one it is an error.
    EXPECT_FALSE(cinemawriter::ParseSource("0,0,0,0,0,1,0,1,0,0,0,0,100,1\nlook,2\n", &late, &error));
    cinemawriter::CinemaSource good;
    // Comment lines and blank lines add no key. The 14 numbers follow the key's field order, so
    // the 12th is extra.z, the 13th the speed and the 14th the turn factor.
    ASSERT_TRUE(cinemawriter::ParseSource("# c\nlook,2\n\n1,2,3,4,5,6,7,8,9,10,11,12,13,14\n", &good, &error));
    EXPECT_EQ(good.lookMode, 2);
    ASSERT_EQ(good.keys.size(), 1u);
    EXPECT_EQ(good.keys[0].extra.z, 12.0f);
    EXPECT_EQ(good.keys[0].turnFactor, 14.0f);
}

TEST(CinemaArchive, SampleHoldsTheTracksTheGameAsksFor)
{
    ArchiveFile file(SampleArchive());
    ASSERT_TRUE(file.written());
    std::unique_ptr<CCinemaTrack> curve(CreateCinemaTrackFromArchive(file.archive(), "00000001", 1));
    std::unique_ptr<CCinemaTrack> climb(CreateCinemaTrackFromArchive(file.archive(), "00000002", 1));
    std::unique_ptr<CCinemaTrack> skill(CreateCinemaTrackFromArchive(file.archive(), "02000001", 1));
    std::unique_ptr<CCinemaTrack> fallback(CreateCinemaTrackFromArchive(file.archive(), kDefaultCinemaTrack, 1));
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(climb, nullptr);
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(curve->LookMode(), 1);
    EXPECT_EQ(climb->LookMode(), 2);
    // The curve's extra points lie ahead of each key along its direction of travel.
    for (size_t i = 0; i + 1 < curve->keys.size(); ++i) {
        const CinemaKey& k = curve->keys[i];
        const Vec3 toNext = curve->keys[i + 1].position - k.position;
        // A positive dot product means less than 90 degrees between the extra point and the way to
        // the next key. The last key has no next one, so the loop stops before it.
        EXPECT_GT(Vec3Dot(k.extra - k.position, toNext), 0.0f) << i;
        EXPECT_GT(Vec3Length(k.extra - k.position), 30.0f) << i;
    }
    // It weaves: keys on both sides of the launch line.
    bool left = false, right = false;
    for (const CinemaKey& k : curve->keys) {
        // The keys are still in the track's own space, where the launch line is x = 0; the 30-unit
        // margin keeps a slight wobble from counting as a weave.
        left = left || k.position.x < -30.0f;
        right = right || k.position.x > 30.0f;
    }
    EXPECT_TRUE(left && right);
    // The climb rises all along.
    for (size_t i = 1; i < climb->keys.size(); ++i)
        EXPECT_GT(climb->keys[i].position.y, climb->keys[i - 1].position.y);
}

TEST(CinemaArchive, EverySampleTrackIsFlownToItsEnd)
{
    ArchiveFile file(SampleArchive());
    ASSERT_TRUE(file.written());
    const char* names[] = {"00000001", "00000002", "01000001", "02000001", "99999999"};
    for (const char* name : names) {
        for (int keep = 0; keep < 2; ++keep) {
            // Start changes the keys in place, so each pass needs a fresh track: keep 0 flies the
            // mirrored form, keep 1 the stored one.
            std::unique_ptr<CCinemaTrack> track(CreateCinemaTrackFromArchive(file.archive(), name, 1));
            ASSERT_NE(track, nullptr) << name;
            CinemaKey start;
            start.position = Vec3(2400, 350, 1800);
            start.heading = Vec3(-0.6f, 0, -0.8f);
            start.up = Vec3(0, 1, 0);
            start.speed = 100.0f;
            start.turnFactor = 1.0f;
            track->Start(start, keep);
            // The last key in the world, and the time a track of this length may take.
            const Vec3 last = track->keys.back().position;
            track->dt = 1.0f / 60.0f;
            int steps = 0;
            // 60 * 30 steps of 1/60 s are 30 seconds of flight. The count leaves out the step that
            // reports the end, so a value below 1800 proves that Tick ended the loop, not the
            // limit.
            while (track->Tick() == 0 && steps < 60 * 30)
                ++steps;
            EXPECT_LT(steps, 60 * 30) << name;
            CinemaKey k;
            track->GetCurrentKey(&k);
            // A key counts as reached from some distance away, so the flight ends near the last
            // key rather than exactly on it.
            EXPECT_LT(Vec3Length(k.position - last), 40.0f) << name;
        }
    }
}

}  // namespace
