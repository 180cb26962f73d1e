#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/MeshAssembly.h"
#include "engine/physics/MeshBuilder.h"
#include "engine/platform/ParallelWork.h"
#include "engine/platform/Texture2D.h"

using namespace eng;

namespace {

// A painter of a w × h picture of one colour that counts its runs.
Texture2D::Painter Solid(int w, int h, std::uint8_t red, std::shared_ptr<std::atomic<int>> runs) {
    return [=] {
        ++*runs;
        std::vector<std::uint8_t> rgba(std::size_t(w * h * 4), 255);
        for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
        return rgba;
    };
}

}  // namespace

TEST(ParallelWork, DoesEveryIndexOnce) {
    for (std::size_t count : {0u, 1u, 3u, 257u}) {
        std::vector<std::atomic<int>> done(count);
        ParallelWork::For(count, [&](std::size_t i) { ++done[i]; });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(done[i].load(), 1) << count << " " << i;
    }
}

// A painted picture has its size and revision at once and its pixels only when read; the
// first read paints every picture still waiting, each once, and a dropped one never.
TEST(PaintedTexture, PaintsOnFirstReadAllThatWaitAndOnlyOnce) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto a = Texture2D::Painted(3, 2, Solid(3, 2, 10, runs));
    auto b = Texture2D::Painted(2, 2, Solid(2, 2, 20, runs));
    auto dropped = Texture2D::Painted(2, 2, Solid(2, 2, 30, runs));
    dropped.reset();
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->height(), 2);
    EXPECT_EQ(a->revision(), 1u);
    EXPECT_TRUE(a->pixelsPending());
    EXPECT_EQ(runs->load(), 0);

    ASSERT_EQ(a->pixels().size(), 3u * 2 * 4);
    EXPECT_EQ(a->pixels()[0], 10);
    EXPECT_EQ(runs->load(), 2) << "b was painted with a; the dropped one never";
    EXPECT_FALSE(b->pixelsPending());
    EXPECT_EQ(b->pixels()[0], 20);
    EXPECT_EQ(a->revision(), 1u) << "painting is not a change of the picture";
    EXPECT_EQ(runs->load(), 2);
}

TEST(PaintedTexture, SetPixelsWinsAndAWrongSizeLeavesItTransparent) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto replaced = Texture2D::Painted(2, 2, Solid(2, 2, 10, runs));
    const std::vector<std::uint8_t> one(4, 7);
    ASSERT_TRUE(replaced->SetPixels(1, 1, one));
    EXPECT_FALSE(replaced->pixelsPending());
    EXPECT_EQ(replaced->pixels()[0], 7);

    LogCapture log;
    auto wrong = Texture2D::Painted(4, 4, Solid(2, 2, 10, runs));
    // Not readable and still unpainted: freeing its pixels must not lose the picture.
    wrong->SetReadable(false);
    wrong->ReleasePixels();
    EXPECT_FALSE(wrong->pixelsReleased());
    const auto px = wrong->pixels();
    ASSERT_EQ(px.size(), 4u * 4 * 4);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), long(px.size()));
    EXPECT_EQ(log.Count(LogLevel::Error, "Texture2D: a painter gave 16 bytes for a 4x4"), 1);
    EXPECT_EQ(runs->load(), 1) << "the replaced picture's painter never ran";
}

// A synthesised clip has its length at once and its samples when first read, all waiting
// clips together; samples of the wrong count leave it silent, with an error.
TEST(SynthesisedClip, LengthAtOnceSamplesOnFirstRead) {
    std::atomic<int> runs{0};
    auto synth = [&runs](std::size_t n, float v) {
        return [&runs, n, v] {
            ++runs;
            return std::vector<float>(n, v);
        };
    };
    LogCapture log;
    auto stereo = AudioClip::Synthesised("stereo", 1000, 2, 4000, synth(2000, 0.5f));
    auto wrong = AudioClip::Synthesised("wrong", 10, 1, 4000, synth(9, 0.5f));
    ASSERT_NE(stereo, nullptr);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(AudioClip::Synthesised("bad", 10, 0, 4000, synth(0, 0.0f)), nullptr);
    EXPECT_EQ(stereo->samples(), 1000u);
    EXPECT_FLOAT_EQ(stereo->length(), 0.25f);
    EXPECT_TRUE(stereo->dataPending());
    EXPECT_EQ(runs.load(), 0);

    ASSERT_EQ(stereo->data()->size(), 2000u);
    EXPECT_EQ((*stereo->data())[1999], 0.5f);
    EXPECT_EQ(runs.load(), 2);
    EXPECT_FALSE(wrong->dataPending());
    EXPECT_EQ(*wrong->data(), std::vector<float>(10, 0.0f));
    EXPECT_EQ(log.Count(LogLevel::Error, "AudioClip 'wrong': its synthesis gave 9 samples for 10"),
              1);
    EXPECT_EQ(log.Count(LogLevel::Error, "AudioClip 'bad'"), 1);
}

// Appending many parts in one assembly gives what appending them one by one into a mesh
// gives, also where a part or the mesh lacks normals, uv or colours, and across a mirror.
TEST(MeshAssembly, MatchesAppendingPartByPart) {
    Mesh bare;  // positions and triangles only
    bare.Assign({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, {}, {}, {0, 1, 2, 0, 2, 3});
    const Mesh box = MeshBuilder::Box({1, 2, 3}, Color(0.2f, 0.4f, 0.6f, 1));
    const Mesh pipe = MeshBuilder::Cylinder(0.5f, 2.0f, 7);
    const struct {
        const Mesh* part;
        Matrix4x4 transform;
    } parts[] = {
        {&bare, Matrix4x4::Translate({1, 2, 3})},
        {&box, Matrix4x4::TRS({0, 1, 0}, Quaternion::Euler(10, 20, 30), {1, 1, 1})},
        {&pipe, Matrix4x4::TRS({2, 0, 0}, Quaternion::identity(), {-1, 2, 1})},  // mirrored
        {&bare, Matrix4x4::identity()},
    };
    for (std::size_t first = 0; first < 2; ++first) {  // starting with and without normals
        SCOPED_TRACE(first);
        Mesh one_by_one;
        MeshAssembly assembly;
        for (std::size_t i = first; i < std::size(parts); ++i) {
            MeshBuilder::Append(one_by_one, *parts[i].part, parts[i].transform);
            assembly.Append(*parts[i].part, parts[i].transform);
        }
        Mesh assembled;
        assembly.CopyTo(assembled);
        EXPECT_EQ(assembled.vertices(), one_by_one.vertices());
        EXPECT_EQ(assembled.normals(), one_by_one.normals());
        EXPECT_EQ(assembled.uv(), one_by_one.uv());
        EXPECT_EQ(assembled.colors(), one_by_one.colors());
        EXPECT_EQ(assembled.triangles(), one_by_one.triangles());
        EXPECT_FALSE(assembled.normals().empty());
    }
}

// A deferred mesh reads as if made at once: its counts and bounds make it (and every other
// waiting one), making it is no edit, and an edit made before any read applies to it made.
TEST(DeferredMesh, ReadsAsMadeAndMakesAllThatWaitOnce) {
    std::atomic<int> runs{0};
    auto box = [&runs](Vector3 size) {
        return [&runs, size](Mesh& m) {
            ++runs;
            MeshBuilder::Append(m, MeshBuilder::Box(size));
        };
    };
    auto a = Mesh::Deferred("a", box({2, 4, 6}));
    auto b = Mesh::Deferred("b", box({1, 1, 1}));
    auto c = Mesh::Deferred("c", box({1, 1, 1}));
    auto dropped = Mesh::Deferred("dropped", box({1, 1, 1}));
    dropped.reset();
    const std::uint64_t version = a->version();
    EXPECT_TRUE(a->contentPending());
    a->SetReadable(false);
    a->ReleaseArrays();  // nothing to free yet: still to be made
    EXPECT_FALSE(a->arraysReleased());
    EXPECT_EQ(runs.load(), 0);

    EXPECT_EQ(a->vertexCount(), 24u);
    EXPECT_EQ(runs.load(), 3) << "a, b and c; never the dropped one";
    EXPECT_FALSE(b->contentPending());
    EXPECT_EQ(a->version(), version) << "making it is not an edit";
    EXPECT_EQ(a->bounds().size(), Vector3(2, 4, 6));
    EXPECT_EQ(b->triangleCount(), 12u);

    auto late = Mesh::Deferred("late", box({1, 1, 1}));
    EXPECT_TRUE(late->SetColors(std::vector<Color>(24, Color::white())))
        << "an edit first makes the mesh it edits";
    EXPECT_EQ(late->vertexCount(), 24u);
    EXPECT_EQ(runs.load(), 4);
    EXPECT_NE(late->version(), version);
    EXPECT_FALSE(c->contentPending());
}
