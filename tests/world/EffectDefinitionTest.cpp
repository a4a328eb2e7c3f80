// Effect definitions: bounded decoding of effectInfo.inf entries, the 8-character entry
// lookup, and the data builder's effectInfo writer over the sample source.
#include "world/EffectDefinition.h"

#include "core/services/ArchiveWriter.h"
#include "core/services/GameData.h"
#include "tools/databuilder/EffectInfoWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The header is three 32-bit values, 12 bytes, and only the third, the kind, varies between tests.
// blockBytes is independent of kind, so a caller can build an entry that is too short, too long or
// labelled with another kind.
std::vector<uint8_t> Entry(int32_t kind, size_t blockBytes, uint8_t fill = 0x11)
{
    std::vector<uint8_t> bytes(sizeof(EffectDefinitionHeader) + blockBytes, fill);
    EffectDefinitionHeader header = {7, 8, kind};
    memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// Loads an archive written from the writer through the client's archive reader.
class ArchiveFile
{
public:
    // The path depends only on the run's seed and the current test's name, so different tests get
    // different files, but two ArchiveFile objects alive in one test would share one.
    explicit ArchiveFile(const CArchiveWriter& writer)
    {
        path_ = (std::filesystem::temp_directory_path() /
                 ("yvex-effect-def-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".inf"))
                    .string();
        // The archive is opened only if the write succeeded, and ok_ is true only when both steps
        // did. Tests assert ok() before they use archive().
        ok_ = writer.WriteFile(path_) && archive_.SetFile(path_.c_str(), 0, nullptr, 0, 1) == 1;
    }
    ~ArchiveFile() { std::filesystem::remove(path_); }
    bool ok() const { return ok_; }
    // The pointer is borrowed: it and the entries found through it are good only while this
    // ArchiveFile lives.
    CGameData* archive() { return &archive_; }

private:
    std::string path_;
    bool ok_ = false;
    CGameData archive_;
};

TEST(EffectDefinition, BlockSizesByKind)
{
    // A size of 0 is the answer for a kind that has no block, negative kinds included. The writer
    // test below relies on the same sizes: a sprite entry is 12 + 156 = 168 bytes.
    const struct { int kind; size_t size; } cases[] = {
        {0, 172}, {1, 156}, {2, 652}, {3, 476}, {-1, 0}, {4, 0}, {1000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, EffectBlockSize(c.kind)) << c.kind;
}

// The block is copied only when the entry holds the header and the whole requested block.
TEST(EffectDefinition, CopiesOnlyWholeBlocks)
{
    for (int kind = 0; kind < 4; ++kind) {
        const size_t block = EffectBlockSize(kind);
        // entryBlock counts the bytes after the header. The requested kind sets how many are
        // needed, while the return value is the kind stored in the entry. For a mesh request 171
        // bytes are refused, 172 and 212 are accepted, and a stored 9 comes back as 9.
        const struct { size_t entryBlock; int stored; int want; } cases[] = {
            {0, kind, EFFECT_KIND_NONE},
            {block - 1, kind, EFFECT_KIND_NONE},
            {block, kind, kind},
            {block + 40, kind, kind},
            // Particles ask for a mesh or trail block whatever the entry stores.
            {block, (kind + 1) % 4, (kind + 1) % 4},
            {block, 9, 9},
        };
        for (const auto& c : cases) {
            const std::vector<uint8_t> entry = Entry(c.stored, c.entryBlock);
            // The destination is exactly one block long, and its 0xee differs from the entry's
            // 0x11 fill, so an untouched byte can be told from a copied one.
            std::vector<uint8_t> dest(block, 0xee);
            EXPECT_EQ(c.want, DecodeEffectDefinition(entry.data(), entry.size(), kind, dest.data()))
                << "kind " << kind << " entry block " << c.entryBlock;
            const bool copied = c.want != EFFECT_KIND_NONE;
            // The middle and the last byte together show that the copy ran to the end of the
            // block, or that a refused entry left the destination alone.
            EXPECT_EQ(copied ? 0x11 : 0xee, dest[block / 2]) << "kind " << kind;
            EXPECT_EQ(copied ? 0x11 : 0xee, dest[block - 1]) << "kind " << kind;
        }
    }
    // Header only, and kinds outside 0..3: nothing copied.
    const std::vector<uint8_t> big = Entry(0, 700);
    // The entry holds 700 block bytes, more than any kind needs, so only the requested kind can be
    // the cause of the refusal.
    for (int requested : {-1, 4, 5, 0x7fffffff}) {
        // Eight bytes are far fewer than the smallest block, 156, so this buffer relies on the
        // decoder writing nothing for these kinds.
        uint8_t dest[8] = {0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee};
        EXPECT_EQ(EFFECT_KIND_NONE, DecodeEffectDefinition(big.data(), big.size(), requested, dest));
        EXPECT_EQ(0xee, dest[0]);
    }
    MeshEffectDefinition mesh;
    // 11 bytes is one short of the header, so the length has to be checked before the kind is
    // read. The null entry below is refused although its stated size would be large enough.
    EXPECT_EQ(EFFECT_KIND_NONE, DecodeEffectDefinition(big.data(), 11, 0, &mesh));
    EXPECT_EQ(EFFECT_KIND_NONE, DecodeEffectDefinition(nullptr, 500, 0, &mesh));
}

// A name that fills its whole field is ended inside it; others are kept as stored.
TEST(EffectDefinition, NamesEndInsideTheirFields)
{
    // With 'A' in every byte the block contains no zero, so strlen would run on into the next
    // field if the decoder did not end each name. A length of 19 means that the terminator
    // replaced the field's twentieth byte.
    std::vector<uint8_t> entry = Entry(2, sizeof(ParticleEffectDefinition), 'A');
    ParticleEffectDefinition particles;
    ASSERT_EQ(2, DecodeEffectDefinition(entry.data(), entry.size(), 2, &particles));
    for (int i = 0; i < EFFECT_MAX_CHILDREN; ++i)
        EXPECT_EQ(19u, strlen(particles.childNames[i])) << i;

    entry = Entry(3, sizeof(TrailEffectDefinition), 'B');
    TrailEffectDefinition trail;
    ASSERT_EQ(3, DecodeEffectDefinition(entry.data(), entry.size(), 3, &trail));
    for (int i = 0; i < EFFECT_MAX_TRAIL_TEXTURES; ++i)
        EXPECT_EQ(19u, strlen(trail.textures[i])) << i;

    entry = Entry(1, sizeof(SpriteEffectDefinition), 'C');
    SpriteEffectDefinition sprite;
    ASSERT_EQ(1, DecodeEffectDefinition(entry.data(), entry.size(), 1, &sprite));
    EXPECT_EQ(19u, strlen(sprite.texture1));
    EXPECT_EQ(19u, strlen(sprite.texture2));

    entry = Entry(0, sizeof(MeshEffectDefinition), 'D');
    MeshEffectDefinition mesh;
    ASSERT_EQ(0, DecodeEffectDefinition(entry.data(), entry.size(), 0, &mesh));
    EXPECT_EQ(19u, strlen(mesh.name));
    // The mesh name also passes through the folder check, which would empty it on refusal. A run
    // of 'D' is an acceptable name, so it is only shortened to 19 characters.
    EXPECT_EQ(std::string(19, 'D'), mesh.meshName);
}

// Effect meshes load only from the effect folder: a name that could leave it is dropped.
TEST(EffectDefinition, MeshNamesThatLeaveTheFolderCountAsMissing)
{
    // Separators, a colon and two dots in a row are each enough for refusal, even in "x..obj",
    // which names no parent folder. Single dots are fine, and an empty name counts as safe.
    const struct { const char* name; bool safe; } cases[] = {
        {"06600002.obj", true}, {"a.b.c", true}, {"", true},
        {"..\\x.obj", false}, {"sub\\x.obj", false}, {"sub/x.obj", false}, {"c:x.obj", false},
        {"x..obj", false}, {"..", false}, {"/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.safe, IsEffectMeshNameSafe(c.name)) << c.name;
        // The zero fill ends the names copied in below, which are written without their
        // terminators.
        std::vector<uint8_t> entry = Entry(0, sizeof(MeshEffectDefinition), 0);
        // 12 skips the header, and the offset then leads to the field inside the block.
        memcpy(entry.data() + 12 + offsetof(MeshEffectDefinition, meshName), c.name, strlen(c.name));
        // The effect's own name sits at the start of the block. It is set so that the check below
        // can show that dropping the mesh name leaves the rest of the definition intact.
        memcpy(entry.data() + 12, "shell", 5);
        MeshEffectDefinition mesh;
        ASSERT_EQ(0, DecodeEffectDefinition(entry.data(), entry.size(), 0, &mesh));
        // An unsafe mesh name does not fail the decode: the kind is still returned and only
        // meshName becomes empty.
        EXPECT_EQ(c.safe ? std::string(c.name) : std::string(), mesh.meshName) << c.name;
        EXPECT_STREQ("shell", mesh.name);
    }
    // Null is refused, unlike the empty string in the table above.
    EXPECT_FALSE(IsEffectMeshNameSafe(nullptr));
}

TEST(EffectDefinition, EntriesAreFoundByTheirFirstEightCharacters)
{
    CArchiveWriter writer;
    const std::vector<uint8_t> sprite = Entry(1, sizeof(SpriteEffectDefinition), 0);
    const std::vector<uint8_t> shortMesh = Entry(0, 100, 0);
    // The names are added out of order, 06400126 before 06400125, and both must still be found.
    ASSERT_TRUE(writer.AddEntry("06400126", sprite.data(), sprite.size()));
    ASSERT_TRUE(writer.AddEntry("06400125", sprite.data(), sprite.size()));
    ASSERT_TRUE(writer.AddEntry("06400127", shortMesh.data(), shortMesh.size()));
    ArchiveFile file(writer);
    ASSERT_TRUE(file.ok());

    SpriteEffectDefinition out;
    // Only the first eight characters take part, so "06400125.eff" and "06400125" lead to the same
    // entry.
    EXPECT_STREQ("06400125", FindEffectArchiveEntry(file.archive(), "06400125.eff")->name);
    EXPECT_STREQ("06400125", FindEffectArchiveEntry(file.archive(), "06400125")->name);
    EXPECT_EQ(1, GetEffectDefinitionFrom(file.archive(), "06400125.eff", 1, &out));
    EXPECT_EQ(1, GetEffectDefinitionFrom(file.archive(), "06400126", 1, &out));
    // Every way to miss gives the same EFFECT_KIND_NONE, so a caller cannot tell an absent entry
    // from one that is too short. The short mesh does exist, but has 100 block bytes where 172 are
    // needed.
    const struct { CGameData* archive; const char* name; int kind; } none[] = {
        {file.archive(), "06400128", 1},      // absent
        {file.archive(), "0640012", 1},       // shorter names must match whole
        {file.archive(), "", 1},
        {file.archive(), nullptr, 1},
        {file.archive(), "06400125", 4},      // kind outside 0..3
        {file.archive(), "06400127", 0},      // entry shorter than a mesh block
        {nullptr, "06400125", 1},             // no archive
    };
    for (const auto& c : none)
        EXPECT_EQ(EFFECT_KIND_NONE, GetEffectDefinitionFrom(c.archive, c.name, c.kind, &out))
            << (c.name ? c.name : "(null)") << " kind " << c.kind;

    // An archive object that never had a file set must answer like one without the entry.
    CGameData unopened;
    EXPECT_EQ(EFFECT_KIND_NONE, GetEffectDefinitionFrom(&unopened, "06400125", 1, &out));
}

// A file that cannot be opened gives an empty string, which the caller asserts against before it
// parses anything.
std::string ReadSampleSource()
{
    std::ifstream in(std::string(YVEX_SOURCE_ROOT) + "/data/sample/effects/effectInfo.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EffectInfoWriter, WritesTheSampleEntries)
{
    const std::string source = ReadSampleSource();
    ASSERT_FALSE(source.empty());
    CArchiveWriter writer;
    std::string error;
    ASSERT_TRUE(WriteEffectInfoEntries(source, &writer, &error)) << error;
    ArchiveFile file(writer);
    ASSERT_TRUE(file.ok());
    CGameData* a = file.archive();

    // The kind listed here is both the one requested and the one expected back, so a wrong kind in
    // the written header fails the check.
    const struct { const char* name; int kind; } kinds[] = {
        {"06500001", 1}, {"06500002", 0}, {"06500003", 2}, {"06500004", 3},
        {"06500005", 0}, {"06500006", 0}, {"06500007", 1}, {"06500008", 2},
    };
    for (const auto& k : kinds) {
        CGameDataEntry* e = FindEffectArchiveEntry(a, k.name);
        ASSERT_NE(nullptr, e) << k.name;
        // The size must match exactly, since the decoder would also accept an entry with surplus
        // bytes. A mesh entry is 12 + 172 = 184 bytes.
        EXPECT_EQ(12u + EffectBlockSize(k.kind), e->size) << k.name;
        // The particle block is the largest of the four at 652 bytes, so this one variable can
        // receive any kind.
        ParticleEffectDefinition any;
        EXPECT_EQ(k.kind, GetEffectDefinitionFrom(a, k.name, k.kind, &any)) << k.name;
    }

    SpriteEffectDefinition spark;
    ASSERT_EQ(1, GetEffectDefinitionFrom(a, "06500001.eff", 1, &spark));
    EXPECT_EQ(0, spark.layout);
    EXPECT_FLOAT_EQ(0.1f, spark.frameSeconds);
    EXPECT_FLOAT_EQ(0.3f, spark.colourDelay);
    EXPECT_EQ(5, spark.sourceBlend1);   // source alpha
    EXPECT_EQ(2, spark.destBlend1);     // one: additive
    EXPECT_EQ(4, spark.colourOp1);      // modulate
    EXPECT_EQ(0, spark.bounceCount);
    EXPECT_STREQ("06700001", spark.texture1);
    EXPECT_STREQ("", spark.texture2);
    // Bytes that no source field sets must be written as zero, not as leftover memory.
    for (uint8_t b : spark.unused0)
        EXPECT_EQ(0, b);

    MeshEffectDefinition shell;
    ASSERT_EQ(0, GetEffectDefinitionFrom(a, "06500002", 0, &shell));
    EXPECT_STREQ("06600002.obj", shell.meshName);
    EXPECT_EQ(1, shell.animationMode);
    EXPECT_EQ(1, shell.framesLoop);
    EXPECT_EQ(0, shell.alphaBlend);
    EXPECT_EQ(-1, shell.bounceCount);

    ParticleEffectDefinition burst;
    ASSERT_EQ(2, GetEffectDefinitionFrom(a, "06500003", 2, &burst));
    EXPECT_EQ(12, burst.perEmission);
    EXPECT_FLOAT_EQ(0.05f, burst.emissionSeconds);
    EXPECT_FLOAT_EQ(1.0f, burst.life);
    EXPECT_FLOAT_EQ(1.5f, burst.emissionPeriod);
    // Only the sign is pinned here, so the sample's strength can be tuned without touching the
    // test.
    EXPECT_GT(burst.gravity, 0.0f);
    EXPECT_EQ(2, burst.shape);
    EXPECT_EQ(1, burst.particleKind);
    EXPECT_EQ(0, burst.repeating);
    EXPECT_FLOAT_EQ(-10.0f, burst.emitterOffset[0]);
    EXPECT_FLOAT_EQ(10.0f, burst.emitterAxis[2]);

    TrailEffectDefinition trail;
    ASSERT_EQ(3, GetEffectDefinitionFrom(a, "06500004", 3, &trail));
    EXPECT_EQ(24, trail.segmentCount);
    EXPECT_FLOAT_EQ(0.05f, trail.segmentSeconds);
    EXPECT_EQ(2, trail.textureFrames);
    EXPECT_STREQ("06700004", trail.textures[0]);
    EXPECT_STREQ("06700005", trail.textures[1]);
    // The trail has two texture frames, in slots 0 and 1; a slot the source does not fill stays an
    // empty name.
    EXPECT_STREQ("", trail.textures[2]);
    EXPECT_EQ(1, trail.alphaBlend);
    EXPECT_EQ(2, trail.destBlend);

    MeshEffectDefinition barrel, part;
    ASSERT_EQ(0, GetEffectDefinitionFrom(a, "06500005", 0, &barrel));
    ASSERT_EQ(0, GetEffectDefinitionFrom(a, "06500006", 0, &part));
    EXPECT_STREQ("06600005.obj", barrel.meshName);
    EXPECT_STREQ("06600006.obj", part.meshName);

    SpriteEffectDefinition flame;
    ASSERT_EQ(1, GetEffectDefinitionFrom(a, "06500007", 1, &flame));
    EXPECT_EQ(4, flame.layout);
    EXPECT_EQ(0, flame.depthTest);

    ParticleEffectDefinition motes;
    ASSERT_EQ(2, GetEffectDefinitionFrom(a, "06500008", 2, &motes));
    EXPECT_EQ(1, motes.repeating);
}

TEST(EffectInfoWriter, RefusesBadSources)
{
    // Several cases sit just past a limit: the mesh name has 20 characters where 19 fit, and the
    // section name has 12 where 11 are allowed. The first case shows that even size, a sprite
    // field, is unknown until a kind has been given.
    const struct { const char* source; const char* message; } cases[] = {
        {"[06500001]\nsize = 2\n", "unknown field"},            // field before the kind
        {"[06500001]\n", "has no kind"},
        {"[06500001]\nkind = smoke\n", "unknown kind"},
        {"[06500001]\nkind = sprite\nkind = mesh\n", "second kind"},
        {"[06500001]\nkind = sprite\nwidth = 2\n", "unknown field"},
        {"[06500001]\nkind = sprite\nsize = big\n", "not a number"},
        {"[06500001]\nkind = sprite\nsourceBlend1 = D3DBLEND_NONE\n", "not a number"},
        {"[06500001]\nkind = sprite\ncolour = 1 1 1\n", "wrong number"},
        {"[06500001]\nkind = mesh\nmeshName = 12345678901234567890\n", "longer than 19"},
        {"[06500001]\nkind = particles\nchildNames = " \
         "a b c d e f g h i j k l m n o p q r s t u\n", "wrong number"},
        {"size = 2\n", "expected"},
        {"[]\n", "bad section"},
        {"[123456789012]\nkind = sprite\n", "1 to 11"},
    };
    for (const auto& c : cases) {
        // A fresh writer and error string for each case keep one refusal from affecting the next.
        CArchiveWriter writer;
        std::string error;
        EXPECT_FALSE(WriteEffectInfoEntries(c.source, &writer, &error)) << c.source;
        // Only a fragment of the message is matched, so the text around it may change.
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.source << " -> " << error;
    }
}

} // namespace
