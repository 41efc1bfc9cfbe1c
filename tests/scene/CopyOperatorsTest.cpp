// Repeat, Replicate and the scene time window without a GPU: the world matrices and times their
// copies are drawn with, seen by a probe operator below them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "player/DrawBudget.h"
#include "scene/InputNumbers.h"
#include "scene/ReplicaFrame.h"
#include "scene/SceneDocument.h"
#include "scene/SceneProbeOp.h"
#include "support/GraphFixture.h"

namespace orvane {
namespace {

using testing::LoadedGraph;
using testing::ProbeOp;
using testing::ProbeRecord;
using testing::SceneDocument;
using Inputs = std::vector<std::pair<int, std::string>>;

// SameBits compares the raw bytes of two matrices, so it passes only for an exact copy; values
// that are merely equal after rounding fail, and +0 and -0 count as different.
bool SameBits(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof(Matrix)) == 0; }

// Row reads one matrix row as a Vector4; these tests read row 3 as the translation, with m[3][0]
// as the X shift set in Run.
Vector4 Row(const Matrix& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]}; }

// Only x, y and z are checked; the w of either vector is ignored, so callers may write 0 or 1
// there.
void ExpectNear(const Vector4& actual, const Vector4& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// `type` with `inputs` drawing a probe; one evaluation at `time`; the probe's records.
class CopyTest : public ::testing::Test {
protected:
  // Run builds a two-operator document, loads it and evaluates `op` `evaluations` times, then
  // checks the world matrix is restored. The log is not cleared between evaluations, so with two
  // evaluations it holds both passes in order. The return type is a vector, so the caller gets a
  // copy of the shared log.
  std::vector<ProbeRecord> Run(const std::string& type, const Inputs& inputs, float time = 0.0f,
                               int evaluations = 1) {
    SceneDocument doc;
    const int probe = doc.Add("TestProbe", {{0, "Tag: copy"}});
    // Eval's scene input is spelled differently from the other types' InScene, so the connection
    // has to name each type's own port.
    const int op = doc.Add(type, inputs, {{probe, "OutScene", type == "Eval" ? "SCeneIn" : "InScene"}});
    graph_ = std::make_unique<LoadedGraph>(doc.text());
    // The probe log is static and outlives each graph, so records from an earlier Run would
    // otherwise leak into this one.
    ProbeOp::Log().clear();
    start_ = Identity();
    // Every expected copy position below includes this 0.25 X shift inherited from the parent.
    start_.m[3][0] = 0.25f;  // a parent that is not the identity
    graph_->player.world = start_;
    for (int i = 0; i < evaluations; ++i) graph_->output(static_cast<size_t>(op)).Evaluate(time, graph_->player);
    // Checked bit for bit: a copy operator has to leave the parent world exactly as it found it,
    // not just close to it.
    EXPECT_TRUE(SameBits(graph_->player.world, start_)) << "the world matrix is put back";
    return ProbeOp::Log();
  }

  // The graph is kept as a member so the loaded document stays alive after Run returns.
  std::unique_ptr<LoadedGraph> graph_;
  // The parent world of the latest Run; tests compare records against it.
  Matrix start_;
};

// ---------------------------------------------------------------------------------------------
// Repeat.

TEST_F(CopyTest, RepeatDrawsCopiesOneToCountStepsAwayAndNeverTheOriginal) {
  // With a Position.X step of 2, copy k (from 0) sits at 0.25 + 2(k+1): 2.25, 4.25, 6.25. Nothing
  // is drawn at 0.25, the parent's own place.
  const auto copies = Run("Repeat", {{2, "Count: 3"}, {3, "Position.X: 2"}});
  ASSERT_EQ(copies.size(), 3u);
  for (size_t k = 0; k < copies.size(); ++k) ExpectNear(Row(copies[k].world, 3), {0.25f + 2.0f * (k + 1), 0, 0, 1});
}

TEST_F(CopyTest, RepeatCountsAreTruncatedAndBounded) {
  const struct {
    const char* count;
    size_t copies;
  } cases[] = {{"2.9", 2}, {"1", 1}, {"0.99", 0}, {"-3", 0}, {"nan", 0}, {"-inf", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Run("Repeat", {{2, std::string("Count: ") + c.count}}).size(), c.copies);
  }
  // A count of a billion or infinity is held at the bound instead of stalling the frame.
  EXPECT_EQ(Run("Repeat", {{2, "Count: 1e9"}}).size(), static_cast<size_t>(kMaxSceneCopies));
  EXPECT_EQ(Run("Repeat", {{2, "Count: inf"}}).size(), static_cast<size_t>(kMaxSceneCopies));
}

TEST_F(CopyTest, RepeatDrawsEachCopyOneTimeOffsetEarlier) {
  // At time 10 with TimeOffset 0.5, copy k is drawn at 10 - 0.5(k+1): 9.5, 9.0, 8.5.
  const auto copies = Run("Repeat", {{1, "TimeOffset: 0.5"}, {2, "Count: 3"}}, 10.0f);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_FLOAT_EQ(copies[0].time, 9.5f);
  EXPECT_FLOAT_EQ(copies[1].time, 9.0f);
  EXPECT_FLOAT_EQ(copies[2].time, 8.5f);
}

// The X scale of copy k is 1 + (0.5 - 1)(k+1), which gives 0.5, 0.0 and -0.5. A power would give
// 0.5, 0.25 and 0.125. Y keeps its default of 1.
TEST_F(CopyTest, RepeatScaleGrowsLinearlyNotAsAPower) {
  const auto copies = Run("Repeat", {{2, "Count: 3"}, {9, "Scale.X: 0.5"}});
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_FLOAT_EQ(copies[0].world.m[0][0], 0.5f);
  EXPECT_FLOAT_EQ(copies[1].world.m[0][0], 0.0f);
  EXPECT_FLOAT_EQ(copies[2].world.m[0][0], -0.5f);
  EXPECT_FLOAT_EQ(copies[2].world.m[1][1], 1.0f);
}

TEST_F(CopyTest, RepeatTurnsEachCopyByKTimesTheRotation) {
  // Copy k is turned by 45(k+1) degrees.
  const auto copies = Run("Repeat", {{2, "Count: 2"}, {7, "Rotation.Y: 45"}});
  ASSERT_EQ(copies.size(), 2u);
  // Copy 2 is turned by 90 degrees about Y: X goes to -Z.
  ExpectNear(Row(copies[1].world, 0), {0, 0, -1, 0});
}

TEST_F(CopyTest, RepeatWithItsDefaultsDrawsOnceUnchanged) {
  // With no inputs Repeat gives exactly one copy, and its matrix matches the parent bit for bit,
  // so the default step adds no rounding.
  const auto copies = Run("Repeat", {});
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(SameBits(copies[0].world, start_));
}

// Copies of copies: each operator is within its own bound, their product is not. A frame stops
// making copies at the frame's bound, with one warning in the run, and the next frame draws as
// many again.
TEST_F(CopyTest, NestedCopiesStopAtTheFrameBound) {
  // The per-frame draw bound shared by every copy operator in a frame.
  const size_t bound = static_cast<size_t>(DrawBudget::kMaxDrawsPerFrame);
  // Replicate's count is input 1 and Repeat's is input 2, so the count port is chosen per outer
  // type.
  for (const std::string outer : {"Repeat", "Replicate"}) {
    SCOPED_TRACE(outer);
    SceneDocument doc;
    const int probe = doc.Add("TestProbe", {{0, "Tag: copy"}});
    // 100000 inner copies under 100000 outer copies would ask for 10^10 draws, far above the
    // bound.
    const int inner = doc.Add("Repeat", {{2, "Count: 100000"}}, {{probe, "OutScene", "InScene"}});
    const int top = doc.Add(outer, {{outer == "Repeat" ? 2 : 1, "Count: 100000"}}, {{inner, "OutScene", "InScene"}});
    LoadedGraph graph(doc.text());
    ::testing::internal::CaptureStderr();
    for (int frame = 0; frame < 2; ++frame) {
      ProbeOp::Log().clear();
      // The budget is reset before each frame; the second frame reaching the bound again shows the
      // reset works.
      StartFrameBudget(graph.player);
      graph.output(static_cast<size_t>(top)).Evaluate(0.0f, graph.player);
      // The inner Repeat counts as a copy of the outer one as well.
      EXPECT_GE(ProbeOp::Log().size(), bound - bound / 1000) << frame;
      // Never more than the bound, however the copies nest.
      EXPECT_LE(ProbeOp::Log().size(), bound) << frame;
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 is a starts-with test on the captured output.
    EXPECT_EQ(printed.rfind("orvane: a frame asks for more than " + std::to_string(bound) + " draws", 0), 0u) << printed;
    // A single newline across both frames means the warning is printed once per run, not once per
    // frame.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
  }
  // Within the bound nothing is left out and nothing is said.
  ::testing::internal::CaptureStderr();
  // A lone Repeat of 100000 draws all of them and prints nothing, so both kMaxSceneCopies and the
  // frame bound are at least 100000.
  EXPECT_EQ(Run("Repeat", {{2, "Count: 100000"}}).size(), 100000u);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------------------------
// Replicate.

TEST_F(CopyTest, ReplicateRingPlacesCopiesAroundTheCentreFacingIt) {
  // Four copies on a ring of radius 2 are spaced 90 degrees apart about Y: (2,0,0), (0,0,2),
  // (-2,0,0), (0,0,-2). A negative SizeRandom leaves the size alone.
  const auto copies = Run("Replicate", {{1, "Count: 4"}, {2, "Radius: 2"}, {8, "SizeRandom: -1"}});
  ASSERT_EQ(copies.size(), 4u);
  const Vector4 expected[] = {{2, 0, 0, 1}, {0, 0, 2, 1}, {-2, 0, 0, 1}, {0, 0, -2, 1}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Vector4 at{expected[i].x + 0.25f, expected[i].y, expected[i].z, 1};
    ExpectNear(Row(copies[i].world, 3), at);
    // Z points at the centre; X and Y stay a unit frame.
    ExpectNear(Row(copies[i].world, 2), {-expected[i].x / 2, 0, -expected[i].z / 2, 0});
    ExpectNear(Row(copies[i].world, 1), {0, 1, 0, 0});
  }
}

TEST_F(CopyTest, ReplicateFixedTurnsEveryCopyHalfwayAboutY) {
  // Orientation 1 gives every copy the same half turn about Y, so the X and Z axes flip sign and Y
  // stays. Only the axes are checked here.
  const auto copies = Run("Replicate", {{1, "Count: 3"}, {9, "Orientation: 1"}});
  ASSERT_EQ(copies.size(), 3u);
  for (const ProbeRecord& copy : copies) {
    ExpectNear(Row(copy.world, 0), {-1, 0, 0, 0});
    ExpectNear(Row(copy.world, 1), {0, 1, 0, 0});
    ExpectNear(Row(copy.world, 2), {0, 0, -1, 0});
  }
}

// The numbers are drawn per copy in a fixed order: on a ring with a negative SizeRandom six
// (ua ub uc for the offset, ue uf ug for the rotation).
TEST_F(CopyTest, ReplicateDrawsItsNumbersInTheDocumentedOrder) {
  // Radius 0 leaves the random offset as the only source of position. Orientation 1 keeps the zero
  // facing from dropping the copies.
  const auto copies = Run("Replicate", {{1, "Count: 3"},
                                        {2, "Radius: 0"},
                                        {4, "Seed: 42"},
                                        {5, "OffsetRandom.X: 2"},
                                        {6, "OffsetRandom.Y: 4"},
                                        {7, "OffsetRandom.Z: 8"},
                                        {8, "SizeRandom: -1"},
                                        {9, "Orientation: 1"}});
  ASSERT_EQ(copies.size(), 3u);
  // The same engine with the same seed replays the operator's stream of numbers.
  std::mt19937 random(42);
  for (const ProbeRecord& copy : copies) {
    const float ua = ReplicaUniform(random), ub = ReplicaUniform(random), uc = ReplicaUniform(random);
    // The three rotation numbers are consumed but not checked.
    for (int skip = 0; skip < 3; ++skip) random();
    // The offsets map in reverse order: X comes from uc times 2, Y from ub times 4 and Z from ua
    // times 8, each centred by subtracting 0.5. For example, uc = 0.75 gives X = 0.25 + 0.5 =
    // 0.75.
    ExpectNear(Row(copy.world, 3), {0.25f + (uc - 0.5f) * 2, (ub - 0.5f) * 4, (ua - 0.5f) * 8, 1});
  }
}

// "Point" draws its three coordinates first (x from the third) and, with SizeRandom >= 0, one
// more for the size: ten per copy.
TEST_F(CopyTest, ReplicatePointsDrawTheirCoordinatesAndSizeFirst) {
  // Mode 1 places copies at points inside a cube of half-width 3. SizeRandom 0.5 is not negative,
  // so it adds one size number per copy.
  const auto copies = Run("Replicate", {{1, "Count: 2"},
                                        {2, "Radius: 3"},
                                        {3, "Mode: 1"},
                                        {4, "Seed: 7"},
                                        {8, "SizeRandom: 0.5"},
                                        {9, "Orientation: 1"}});
  ASSERT_EQ(copies.size(), 2u);
  std::mt19937 random(7);
  for (const ProbeRecord& copy : copies) {
    const float u1 = ReplicaUniform(random), u2 = ReplicaUniform(random), u3 = ReplicaUniform(random);
    for (int skip = 0; skip < 3; ++skip) random();
    const float ud = ReplicaUniform(random);
    // Per copy: 3 coordinates, 3 skipped numbers, the size, then 3 rotation numbers, ten in all.
    for (int skip = 0; skip < 3; ++skip) random();
    // Each coordinate is 3(2u - 1), within [-3, 3]; X comes from the third number and Z from the
    // first.
    ExpectNear(Row(copy.world, 3), {0.25f + 3 * (2 * u3 - 1), 3 * (2 * u2 - 1), 3 * (2 * u1 - 1), 1});
    // The size is 1 + 0.5·ud, and the fixed half turn makes it negative on X; for example, ud =
    // 0.5 gives -1.25.
    EXPECT_NEAR(copy.world.m[0][0], -(1.0f + 0.5f * ud), 1e-5f);
  }
}

TEST_F(CopyTest, ReplicateGivesTheSameMatricesForTheSameSeedAndShiftsWithTheSizeDraw) {
  // Random rotation on all three axes makes any shift in the stream show up in row 0.
  const Inputs base{{1, "Count: 5"}, {3, "Mode: 1"}, {4, "Seed: 3"}, {14, "RotateRandom.X: 90"},
                    {15, "RotateRandom.Y: 90"}, {16, "RotateRandom.Z: 90"}};
  Inputs negative = base, zero = base;
  negative.push_back({8, "SizeRandom: -1"});
  zero.push_back({8, "SizeRandom: 0"});
  // Two evaluations of one graph: the second pass restarts the stream, so copy i and copy i+5
  // match bit for bit.
  const auto first = Run("Replicate", negative, 0.0f, 2);
  ASSERT_EQ(first.size(), 10u);
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(SameBits(first[i].world, first[i + 5].world)) << i;
  // One more number per copy: every copy after the first lands and turns differently.
  const auto shifted = Run("Replicate", zero);
  ASSERT_EQ(shifted.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NE(Row(first[i].world, 0).x, Row(shifted[i].world, 0).x) << i;
    // With SizeRandom 0 the size number is drawn but multiplied by 0, so row 0 keeps unit length.
    EXPECT_NEAR(std::hypot(shifted[i].world.m[0][0], shifted[i].world.m[0][1], shifted[i].world.m[0][2]), 1.0f, 1e-5f)
        << "SizeRandom 0 draws but keeps the size";
  }
}

TEST_F(CopyTest, ReplicateWrapsOnlyXByTheTruncatedRemainder) {
  const struct {
    const char* offset;
    const char* wrap;
    float x;
  } cases[] = {{"7.5", "3", 1.5f}, {"-7.5", "3", -1.5f}, {"7.5", "0.5", 7.5f}, {"7.5", "0", 7.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.offset) + " wrap " + c.wrap);
    const auto copies = Run("Replicate", {{3, "Mode: 2"},
                                          {9, "Orientation: 1"},
                                          {10, std::string("Offset.X: ") + c.offset},
                                          {11, "Offset.Y: 7.5"},
                                          {13, std::string("Wrap: ") + c.wrap}});
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NEAR(copies[0].world.m[3][0], c.x + 0.25f, 1e-5f);
    // Y is 7.5 in every case; it is never wrapped.
    EXPECT_NEAR(copies[0].world.m[3][1], 7.5f, 1e-5f);
  }
}

TEST_F(CopyTest, ReplicateBelowOneCopyEvaluatesNothingElse) {
  SceneDocument doc;
  const int radius = doc.Add("TestProbe", {{0, "Tag: radius"}});
  const int copy = doc.Add("TestProbe", {{0, "Tag: copy"}});
  // The count 0.5 truncates to 0. Radius is also fed by a probe, so an empty log shows that no
  // input beyond the count was evaluated.
  const int op = doc.Add("Replicate", {{1, "Count: 0.5"}}, {{radius, "OutFloat", "Radius"}, {copy, "OutScene", "InScene"}});
  LoadedGraph graph(doc.text());
  ProbeOp::Log().clear();
  graph.output(static_cast<size_t>(op)).Evaluate(0.0f, graph.player);
  EXPECT_TRUE(ProbeOp::Log().empty());
}

TEST_F(CopyTest, ReplicateLeavesOutCopiesWithoutAFacingAndBoundsItsCount) {
  // "Surface" facing at the centre has no direction: no copy, nothing non-finite drawn.
  EXPECT_TRUE(Run("Replicate", {{1, "Count: 3"}, {2, "Radius: 0"}}).empty());
  EXPECT_EQ(Run("Replicate", {{1, "Count: 1e9"}, {9, "Orientation: 1"}}).size(), static_cast<size_t>(kMaxSceneCopies));
  // A NaN count gives zero copies.
  EXPECT_TRUE(Run("Replicate", {{1, "Count: nan"}}).empty());
}

TEST(ReplicaAxes, FaceAwayFromTheCentreEvenStraightBelowIt) {
  // Straight up and straight down are the facings that lie along Y; the last one is off every
  // axis.
  const Vector4 facings[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {0.3f, -0.9f, 0.1f, 0}};
  for (const Vector4& facing : facings) {
    const std::optional<Matrix> axes = ReplicaAxes(facing);
    ASSERT_TRUE(axes.has_value());
    // The facing is normalised: (0.3, -0.9, 0.1) has a length of sqrt(0.91), about 0.954.
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z);
    ExpectNear(Row(*axes, 2), {-facing.x / length, -facing.y / length, -facing.z / length, 0});
    for (int row = 0; row < 3; ++row) {
      const Vector4 r = Row(*axes, row);
      EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z, 1.0f, 1e-5f);
    }
  }
  // A zero or NaN facing has no direction to turn to, so no axes are returned.
  EXPECT_FALSE(ReplicaAxes({0, 0, 0, 0}).has_value());
  EXPECT_FALSE(ReplicaAxes({std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}).has_value());
}

// ---------------------------------------------------------------------------------------------
// The scene time window.

TEST_F(CopyTest, EvalDrawsWithinItsClosedWindowOnly) {
  const struct {
    float time;
    bool drawn;
  } cases[] = {{5.0f, true}, {10.0f, true}, {7.0f, true}, {4.999f, false}, {10.001f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(Run("Eval", {{1, "Start: 5"}, {2, "End: 10"}}, c.time).size(), c.drawn ? 1u : 0u);
  }
  // A window with its start after its end contains no time.
  EXPECT_TRUE(Run("Eval", {{1, "Start: 10"}, {2, "End: 5"}}, 7.0f).empty()) << "start after end: never";
}

TEST_F(CopyTest, EvalDrawsNothingInTheLoadTimePass) {
  // Even with the default window, the negative time of the load-time pass draws nothing, while
  // time 0 draws.
  EXPECT_TRUE(Run("Eval", {}, -10.0f).empty());
  EXPECT_EQ(Run("Eval", {}, 0.0f).size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Whole numbers from float inputs.

TEST(InputNumbers, ConversionsAreTotalAndBounded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // TruncatedCount truncates toward zero and clamps to [0, max]; NaN gives 0 and +infinity gives
  // max.
  EXPECT_EQ(TruncatedCount(2.9f, 100), 2);
  EXPECT_EQ(TruncatedCount(0.99f, 100), 0);
  EXPECT_EQ(TruncatedCount(nan, 100), 0);
  EXPECT_EQ(TruncatedCount(-inf, 100), 0);
  EXPECT_EQ(TruncatedCount(inf, 100), 100);
  EXPECT_EQ(TruncatedCount(1e9f, 100), 100);
  // ChoiceOf truncates toward zero (-0.5 gives 0) and returns -1 for NaN or values beyond the int
  // range.
  EXPECT_EQ(ChoiceOf(1.7f), 1);
  EXPECT_EQ(ChoiceOf(-0.5f), 0);
  EXPECT_EQ(ChoiceOf(nan), -1);
  EXPECT_EQ(ChoiceOf(1e12f), -1);
  EXPECT_EQ(TruncatedInt(7.9f), 7);
  EXPECT_EQ(TruncatedInt(-7.9f), -7);
  EXPECT_EQ(TruncatedInt(nan), 0);
  // TruncatedInt saturates. 1e12 gives 2147483520, that is 2^31 - 128, the largest float below
  // 2^31. -1e12 gives INT32_MIN, which a float can hold exactly.
  EXPECT_EQ(TruncatedInt(1e12f), 2147483520);
  EXPECT_EQ(TruncatedInt(-1e12f), INT32_MIN);
}

}  // namespace
}  // namespace orvane
