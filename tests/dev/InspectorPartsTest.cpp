// What the inspector shows without drawing it: the tree the final output pulls, the source of a
// connected input, and the plot of an animated input's curve.

#include <gtest/gtest.h>

#include "dev/CurvePlot.h"
#include "dev/OperatorTree.h"
#include "support/GraphFixture.h"

namespace orvane {
namespace {

// #1 Sin <- #2 Time (Value) and <- #3 Sin (Amplitude), #3 <- #2 again; #4 Time pulled by nobody.
constexpr const char* kDocument =
    "operator { type: FinalOutput; connection { source: 1; sourceProp: FloatOut; target: 0; targetProp: In; } }\n"
    "operator[] { type: Sin;\n"
    "  connection { source: 2; sourceProp: FloatOut; target: 1; targetProp: Value; }\n"
    "  connection[] { source: 3; sourceProp: FloatOut; target: 1; targetProp: Amplitude; } }\n"
    "operator[] { type: Time; }\n"
    "operator[] { type: Sin; connection { source: 2; sourceProp: FloatOut; target: 3; targetProp: Value; } }\n"
    "operator[] { type: Time; }\n";

TEST(OperatorTree, TheFinalOutputsTreeInInputOrderWithSharedOperatorsShownOnce) {
  testing::LoadedGraph graph(kDocument);
  // Lines come depth-first from operator 0, following inputs in order. #2 is listed twice, under
  // #1's Value and again under #3's Value, and the second time it is marked repeated. #4 does not
  // appear because nothing pulls it.
  const std::vector<TreeLine> lines = PulledTree(graph.player.operators);
  struct Expected {
    int32_t op, depth;
    const char* via;
    bool repeated;
  };
  const Expected expected[] = {
      {0, 0, "", false}, {1, 1, "In", false}, {2, 2, "Value", false}, {3, 2, "Amplitude", false}, {2, 3, "Value", true},
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].op, expected[i].op) << i;
    EXPECT_EQ(lines[i].depth, expected[i].depth) << i;
    EXPECT_EQ(lines[i].via, expected[i].via) << i;
    EXPECT_EQ(lines[i].repeated, expected[i].repeated) << i;
  }
}

TEST(OperatorTree, ACycleEndsAtTheOperatorSeenBefore) {
  testing::LoadedGraph graph(
      "operator { type: FinalOutput; connection { source: 1; sourceProp: FloatOut; target: 0; targetProp: In; } }\n"
      "operator[] { type: Sin; connection { source: 2; sourceProp: FloatOut; target: 1; targetProp: Value; } }\n"
      "operator[] { type: Sin; }\n");
  // The loader refuses cycles; a graph changed afterwards may still have one.
  graph.input(2, 0).AppendSource(&graph.output(1));
  const std::vector<TreeLine> lines = PulledTree(graph.player.operators);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].op, 1);
  EXPECT_TRUE(lines[3].repeated);
}

TEST(OperatorTree, AnInputsSourceIsAnOutputOfTheGraph) {
  testing::LoadedGraph graph(kDocument);
  const Port& amplitude = graph.input(1, 1);
  ASSERT_EQ(amplitude.sources.size(), 1u);
  // OutputOf maps a port pointer to an operator and an output index; Amplitude's source is output
  // 0 of #3. An input port, or a port outside the graph, gives nullopt.
  EXPECT_EQ(OutputOf(graph.player.operators, amplitude.sources[0]), (OutputAddress{3, 0}));
  EXPECT_EQ(OutputOf(graph.player.operators, &amplitude), std::nullopt);  // an input
  const Port elsewhere;
  EXPECT_EQ(OutputOf(graph.player.operators, &elsewhere), std::nullopt);
}

TEST(CurvePlot, SampledOverTheKeysWithTheTimeMarked) {
  Curve curve;
  curve.keys = {{.time = 2.0f, .value = 0.0f}, {.time = 4.0f, .value = 10.0f}};
  struct Case {
    float time, marker, valueNow;
  };
  // Keys (2, 0) and (4, 10): five samples over 2..4 step 0.5 give 0, 2.5, 5, 7.5, 10. The marker
  // is the time's place in the span, limited to 0..1: time 3 gives 0.5, 0 gives 0, and 9 gives 1.
  // valueNow stays at the end keys' values outside them.
  const Case cases[] = {{3.0f, 0.5f, 5.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {9.0f, 1.0f, 10.0f}};
  for (const Case& c : cases) {
    const CurvePlot plot = PlotCurve(curve, c.time, 5);
    EXPECT_EQ(plot.from, 2.0f);
    EXPECT_EQ(plot.to, 4.0f);
    EXPECT_EQ(plot.values, (std::vector<float>{0.0f, 2.5f, 5.0f, 7.5f, 10.0f}));
    EXPECT_FLOAT_EQ(plot.marker, c.marker) << c.time;
    EXPECT_FLOAT_EQ(plot.valueNow, c.valueNow) << c.time;
  }
  // One key spans a second from its time.
  curve.keys.resize(1);
  // With one key at 2 the span is 2 to 3. Time 2.5 gives marker (2.5−2)/1 = 0.5, and asking for
  // one sample still yields two values, both the key's 0.
  const CurvePlot single = PlotCurve(curve, 2.5f, 1);
  EXPECT_EQ(single.to, 3.0f);
  EXPECT_EQ(single.values, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(single.marker, 0.5f);
}

}  // namespace
}  // namespace orvane
