/*
 * Tests LiveOverrides on a graph loaded from the shared override document. Each test loads a fresh
 * LoadedGraph, changes inputs through Set, Release, ReleaseAll, Undo, Redo, Reapply and Save, and
 * reads inputs back by evaluating them. Every one of these calls is handed the graph's
 * OperatorList, which is how Reapply can put the same overrides onto a rebuilt graph. Save hands
 * the overrides to a writer callback, and the SaveResult it returns decides which overrides become
 * document values and which stay live.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dev/LiveOverrides.h"
#include "graph/Value.h"
#include "support/GraphFixture.h"
#include "support/OverrideDocument.h"

namespace orvane {
namespace {

constexpr const char* kDocument = testing::kOverrideDocument;

// Each address is an operator index and an input index; the refusal texts below, such as
// 2/Frequency and 3/PointLight, confirm which input each constant names.
constexpr InputAddress kValue{2, 0};
constexpr InputAddress kAmplitude{2, 1};
constexpr InputAddress kFrequency{2, 2};
constexpr InputAddress kOffset{2, 4};
constexpr InputAddress kPointLightShader{3, 1};

// Evaluate leaves its result in player.scalar, so the value read is whatever this one evaluation
// wrote there.
float InputNow(testing::LoadedGraph& graph, InputAddress at, float time) {
  graph.input(static_cast<size_t>(at.op), static_cast<size_t>(at.input)).Evaluate(time, graph.player);
  return graph.player.scalar;
}

// Text inputs are evaluated at time 0 and leave their result in player.text rather than in the
// scalar.
std::string TextNow(testing::LoadedGraph& graph, InputAddress at) {
  graph.input(static_cast<size_t>(at.op), static_cast<size_t>(at.input)).Evaluate(0.0f, graph.player);
  return graph.player.text;
}

TEST(LiveOverrides, AnOverrideReplacesTheStoredValueOrCurveUntilReleased) {
  testing::LoadedGraph graph(kDocument);
  LiveOverrides overrides;
  // Amplitude is driven by a curve that gives 2 at 0.5 seconds, and Offset holds a plain 0.5.
  EXPECT_EQ(InputNow(graph, kAmplitude, 0.5f), 2.0f);
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 0.5f);

  // Set returns an empty optional on success, or the reason it refused.
  EXPECT_FALSE(overrides.Set(graph.player.operators, kAmplitude, 7.0f));
  EXPECT_FALSE(overrides.Set(graph.player.operators, kOffset, -1.0f));
  EXPECT_EQ(InputNow(graph, kAmplitude, 0.5f), 7.0f);  // the curve is put aside
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), -1.0f);
  // The operator's output sees it: sin(0 * 1 + 0) * 7 - 1.
  EXPECT_EQ(graph.EvalFloat(2, 0, 0.0f), -1.0f);
  // The curve is still there for whoever shows it.
  ASSERT_NE(graph.input(2, 1).curve, nullptr);

  // A second Set on the same input replaces its override instead of adding one, so the count stays
  // at 2.
  EXPECT_FALSE(overrides.Set(graph.player.operators, kAmplitude, 8.0f));  // changed again
  EXPECT_EQ(InputNow(graph, kAmplitude, 0.5f), 8.0f);
  EXPECT_EQ(overrides.size(), 2u);

  // Release returns true only when the input had an override, so a second release of the same
  // input returns false.
  EXPECT_TRUE(overrides.Release(graph.player.operators, kAmplitude));
  EXPECT_FALSE(overrides.Release(graph.player.operators, kAmplitude));
  EXPECT_EQ(InputNow(graph, kAmplitude, 0.5f), 2.0f);
  // Only Offset is still overridden, so ReleaseAll reports 1.
  EXPECT_EQ(overrides.ReleaseAll(graph.player.operators), 1u);
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 0.5f);
  EXPECT_EQ(overrides.size(), 0u);
}

TEST(LiveOverrides, WhatCannotBeOverriddenIsRefusedAndNothingChanges) {
  testing::LoadedGraph graph(kDocument);
  LiveOverrides overrides;
  struct Case {
    InputAddress at;
    OverrideValue value;
    const char* reason;
  };
  // Refusals name inputs as operator/name; addresses past the operator count, past the input count
  // or negative are reported as missing inputs.
  const Case cases[] = {
      {kValue, 1.0f, "2/Value is connected"},
      {{3, 0}, 1.0f, "3/SceneIn is a scene input and holds no value"},
      {kFrequency, std::string("fast"), "2/Frequency takes a number"},
      {kPointLightShader, 1.0f, "3/PointLight takes a text"},
      {kFrequency, std::numeric_limits<float>::quiet_NaN(), "2/Frequency: the value is not finite"},
      {kFrequency, std::numeric_limits<float>::infinity(), "2/Frequency: the value is not finite"},
      {{9, 0}, 1.0f, "no input 9/0"},
      {{2, 40}, 1.0f, "no input 2/40"},
      {{-1, 0}, 1.0f, "no input -1/0"},
  };
  // Every case must be refused with exactly its reason.
  for (const Case& c : cases) {
    const auto refusal = overrides.Set(graph.player.operators, c.at, c.value);
    ASSERT_TRUE(refusal) << c.reason;
    EXPECT_EQ(*refusal, c.reason);
  }
  // A refused Set adds no override and no undo step, and the input keeps its stored 1.
  EXPECT_EQ(overrides.size(), 0u);
  EXPECT_FALSE(overrides.CanUndo());
  EXPECT_EQ(InputNow(graph, kFrequency, 0.0f), 1.0f);
}

TEST(LiveOverrides, InputsAreFoundByOperatorNumberAndPortName) {
  testing::LoadedGraph graph(kDocument);
  // Locate matches the port name exactly: letter case counts, and an output port such as FloatOut
  // is not an input.
  const auto found = LiveOverrides::Locate(graph.player.operators, 2, "Offset");
  ASSERT_TRUE(std::holds_alternative<InputAddress>(found));
  EXPECT_EQ(std::get<InputAddress>(found), kOffset);
  EXPECT_EQ(std::get<std::string>(LiveOverrides::Locate(graph.player.operators, 2, "offset")),
            "#2 Sin has no input offset");
  EXPECT_EQ(std::get<std::string>(LiveOverrides::Locate(graph.player.operators, 2, "FloatOut")),
            "#2 Sin has no input FloatOut");
  EXPECT_EQ(std::get<std::string>(LiveOverrides::Locate(graph.player.operators, 4, "Offset")), "no operator 4");
}

TEST(LiveOverrides, UndoAndRedoStepThroughSetsAndReleases) {
  testing::LoadedGraph graph(kDocument);
  LiveOverrides overrides;
  OperatorList& ops = graph.player.operators;
  overrides.Set(ops, kOffset, 1.0f);
  overrides.Set(ops, kOffset, 2.0f);
  overrides.Set(ops, kFrequency, 3.0f);
  // ReleaseAll is recorded as a single undo step that covers both inputs.
  overrides.ReleaseAll(ops);
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 0.5f);

  // The state after each undo: the first brings back the ReleaseAll (offset 2, frequency 3), then
  // the Set of Frequency, then the two Sets of Offset, in reverse order.
  const std::vector<std::pair<float, float>> back = {{2.0f, 3.0f}, {2.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}};
  for (const auto& [offset, frequency] : back) {
    ASSERT_TRUE(overrides.Undo(ops));
    EXPECT_EQ(InputNow(graph, kOffset, 0.0f), offset);
    EXPECT_EQ(InputNow(graph, kFrequency, 0.0f), frequency);
  }
  // Undo returns false once the history is used up, and by then no override is left.
  EXPECT_FALSE(overrides.Undo(ops));
  EXPECT_EQ(overrides.size(), 0u);

  // Two redos replay the Sets of Offset to 1 and then to 2.
  ASSERT_TRUE(overrides.Redo(ops));
  ASSERT_TRUE(overrides.Redo(ops));
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 2.0f);
  // A new change after undoing forgets what could be redone.
  overrides.Set(ops, kOffset, 9.0f);
  // The Set of 9 cleared the redo history.
  EXPECT_FALSE(overrides.Redo(ops));
  // Undo now goes back only to the value before the 9.
  ASSERT_TRUE(overrides.Undo(ops));
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 2.0f);
}

TEST(LiveOverrides, TheChangesOfOneDragAreOneStep) {
  testing::LoadedGraph graph(kDocument);
  LiveOverrides overrides;
  OperatorList& ops = graph.player.operators;
  overrides.Set(ops, kFrequency, 2.0f);
  // The fourth argument continues a drag: the first Set (1.0) passes false and starts a step, and
  // 1.5 and 2.5 join it.
  for (float offset : {1.0f, 1.5f, 2.5f}) overrides.Set(ops, kOffset, offset, offset != 1.0f);
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 2.5f);
  // A single undo takes Offset from 2.5 straight back to 0.5, while Frequency keeps its own
  // earlier step.
  ASSERT_TRUE(overrides.Undo(ops));  // the whole drag
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 0.5f);
  EXPECT_EQ(InputNow(graph, kFrequency, 0.0f), 2.0f);
  ASSERT_TRUE(overrides.Redo(ops));
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 2.5f);

  // A drag of another input, or one after an undo, starts a step of its own.
  overrides.Set(ops, kFrequency, 3.0f, true);
  ASSERT_TRUE(overrides.Undo(ops));
  EXPECT_EQ(InputNow(graph, kFrequency, 0.0f), 2.0f);
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 2.5f);
  // Coming after an undo, this continuing Set still starts a new step, so undoing it returns to
  // 2.5 rather than to 0.5.
  overrides.Set(ops, kOffset, 4.0f, true);
  ASSERT_TRUE(overrides.Undo(ops));
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 2.5f);
}

TEST(LiveOverrides, ARebuiltGraphGetsTheOverridesItStillHas) {
  testing::LoadedGraph graph(kDocument);
  LiveOverrides overrides;
  overrides.Set(graph.player.operators, kOffset, 4.0f);
  overrides.Set(graph.player.operators, kFrequency, 5.0f);
  overrides.Set(graph.player.operators, {3, 1}, std::string("lights/other.glsl"));
  // Reapply returns the inputs it had to drop, and here none were dropped.
  EXPECT_TRUE(overrides.Reapply(graph.player.operators).empty());  // still on this graph: nothing to do
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 4.0f);

  // The new document connects Frequency and drops the LightPass.
  testing::LoadedGraph rebuilt(
      "operator { type: FinalOutput; }\n"
      "operator[] { type: Time; }\n"
      "operator[] { type: Sin; input[4] { Offset: 0.25; }\n"
      "  connection { source: 1; sourceProp: \"FloatOut\"; target: 2; targetProp: \"Frequency\"; } }\n");
  // Frequency is now connected and operator 3 no longer exists, so both overrides are dropped,
  // named as operator/input, and removed.
  const std::vector<std::string> dropped = overrides.Reapply(rebuilt.player.operators);
  EXPECT_EQ(dropped, (std::vector<std::string>{"2/Frequency", "3/PointLight"}));
  // The remaining Offset override is written onto the new graph.
  EXPECT_EQ(InputNow(rebuilt, kOffset, 0.0f), 4.0f);
  EXPECT_EQ(overrides.size(), 1u);
  overrides.ReleaseAll(rebuilt.player.operators);
  // Releasing returns the rebuilt document's own 0.25, not the old graph's 0.5.
  EXPECT_EQ(InputNow(rebuilt, kOffset, 0.0f), 0.25f);
}

TEST(LiveOverrides, ATextOverrideMakesTheOperatorBuildAgain) {
  testing::LoadedGraph graph(kDocument);
  LiveOverrides overrides;
  Function& pass = *graph.output(3).function;
  // Clearing the flag first shows that the Set itself marks the LightPass's function dirty.
  pass.dirty = false;
  overrides.Set(graph.player.operators, kPointLightShader, std::string("lights/other.glsl"));
  EXPECT_EQ(TextNow(graph, kPointLightShader), "lights/other.glsl");
  EXPECT_TRUE(pass.dirty);
  pass.dirty = false;
  overrides.Release(graph.player.operators, kPointLightShader);
  EXPECT_TRUE(pass.dirty);
  // After release, the text the document stored comes back.
  EXPECT_EQ(TextNow(graph, kPointLightShader), "data\\shaders\\lights\\pointLight.hlsl");
}

TEST(LiveOverrides, SavingStoresOverridesOfPlainInputsAndKeepsAnimatedOnes) {
  testing::LoadedGraph graph(kDocument);
  LiveOverrides overrides;
  OperatorList& ops = graph.player.operators;
  overrides.Set(ops, kOffset, 1.5f);
  overrides.Set(ops, kAmplitude, 6.0f);
  overrides.Set(ops, kPointLightShader, std::string("p.glsl"));

  // A failed write changes nothing.
  const auto failed = overrides.Save(ops, [](std::span<const StoredValue>) {
    SaveResult result;
    result.error = "disk full";
    return result;
  });
  EXPECT_EQ(failed.error, std::optional<std::string>("disk full"));
  EXPECT_EQ(overrides.size(), 3u);

  std::vector<StoredValue> written;
  // The writer gets only the overrides of plain inputs, in input order: Offset, then PointLight.
  // Amplitude has a curve, so it is reported as animated and not passed.
  const auto report = overrides.Save(ops, [&](std::span<const StoredValue> values) {
    written.assign(values.begin(), values.end());
    SaveResult result;
    // The count the writer reports as stored becomes report.saved.
    result.stored = 2;
    return result;
  });
  EXPECT_FALSE(report.error);
  EXPECT_EQ(report.saved, 2u);
  EXPECT_EQ(report.animated, std::vector<std::string>{"2/Amplitude"});
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].operatorIndex, kOffset.op);
  EXPECT_EQ(written[0].inputIndex, kOffset.input);
  EXPECT_EQ(written[0].inputName, "Offset");
  EXPECT_EQ(written[0].value, OverrideValue(1.5f));
  EXPECT_EQ(written[1].inputIndex, kPointLightShader.input);
  EXPECT_EQ(written[1].value, OverrideValue(std::string("p.glsl")));

  // Saved inputs hold the value as their own; the animated one stays overridden.
  EXPECT_EQ(overrides.size(), 1u);
  EXPECT_EQ(overrides.Find(kOffset), nullptr);
  EXPECT_EQ(InputNow(graph, kOffset, 0.0f), 1.5f);
  EXPECT_EQ(TextNow(graph, kPointLightShader), "p.glsl");
  EXPECT_EQ(InputNow(graph, kAmplitude, 0.5f), 6.0f);
  EXPECT_FALSE(overrides.CanUndo());
}

TEST(LiveOverrides, AValueTheDocumentCouldNotTakeStaysOverridden) {
  testing::LoadedGraph graph(kDocument);
  LiveOverrides overrides;
  OperatorList& ops = graph.player.operators;
  overrides.Set(ops, kOffset, 1.5f);
  overrides.Set(ops, kFrequency, 3.0f);
  const auto report = overrides.Save(ops, [](std::span<const StoredValue>) {
    SaveResult result;
    result.stored = 1;
    result.notStored = {"2/Frequency: no entry"};
    // leftOut names the inputs the writer could not store, and their notStored messages come back
    // in report.leftOut.
    result.leftOut = {{kFrequency.op, kFrequency.input}};
    return result;
  });
  EXPECT_EQ(report.saved, 1u);
  EXPECT_EQ(report.leftOut, std::vector<std::string>{"2/Frequency: no entry"});
  EXPECT_EQ(overrides.Find(kOffset), nullptr);
  // Frequency was left out, so its override stays live with 3, while the stored Offset loses its
  // override.
  ASSERT_NE(overrides.Find(kFrequency), nullptr);
  EXPECT_EQ(InputNow(graph, kFrequency, 0.0f), 3.0f);
}

}  // namespace
}  // namespace orvane
