// Loads a generated document of 5000 operators with curves and connections and prints how long
// parsing and graph loading take (best and median of several runs), and one evaluation of the
// whole graph.
//   bench_graph_load [OPERATORS] [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/DataAccessor.h"
#include "document/DocumentParser.h"
#include "graph/GraphLoader.h"
#include "player/Player.h"

namespace {

using Clock = std::chrono::steady_clock;

// Operators in groups of four: a Time, a Sin whose Value follows the Time and whose Amplitude
// is animated, an HSV2RGB fed by the Sin with an animated Hue, and a Sin fed by the colour.
std::string MakeDocument(int operators) {
  // The document opens with a FinalOutput operator at index 0 whose In input is fed by operator
  // 1's FloatOut, and operator 1 is always the first Time written by the loop below.
  std::string text = "MusicPath: \"music.wav\";\noperator { type: FinalOutput;\n"
                     "  connection { source: 1; sourceProp: FloatOut; target: 0; targetProp: In; } }\n";
  // Operators are numbered from 1 so that index 0 stays the FinalOutput, and role cycles 0 to 3;
  // for example, i = 6 gives role 1, a Sin, connected from operator 5, whose role is 0, a Time.
  for (int i = 1; i <= operators; ++i) {
    const int role = (i - 1) % 4;
    const std::string self = std::to_string(i);
    const std::string previous = std::to_string(i - 1);
    // Each operator opens its own block here and closes it after the switch, placed ten units
    // further along x than the one before.
    text += "operator[] { pos_x: " + std::to_string(i * 10) + "; pos_y: 20;\n";
    switch (role) {
      case 0: text += "  type: Time;\n"; break;
      case 1:
        // The Sin's Value is fed by the previous operator's FloatOut, which is the Time of the
        // same group, while its Amplitude follows a three-key track.
        text += "  type: Sin;\n  input { Value: 0; } input[] { Amplitude: 1; track { before: 1; after: 3;\n"
                "    key { time: 0; value: 0; } key[] { time: 1; value: 1; shape: 1; cp1_x: -0.3; cp2_x: 0.3; }\n"
                "    key[] { time: 2; value: 0.5; shape: 2; cp1_y: 1; } } }\n"
                "  input[] { Frequency: 3.5; } input[] { Phase: 0.25; } input[] { Offset: 0; }\n"
                "  connection { source: " + previous + "; sourceProp: FloatOut; target: " + self +
                "; targetProp: Value; }\n";
        break;
      case 2:
        // The colour's lowercase value input takes the preceding Sin's FloatOut, and its Hue runs
        // from 0 to 1 over times 0 to 8.
        text += "  type: HSV2RGB;\n  input { Hue: 0; track { key { time: 0; value: 0; } key[] { time: 8; value: 1; } } }\n"
                "  input[] { Saturation: 1; } input[] { value: 1; }\n"
                "  connection { source: " + previous + "; sourceProp: FloatOut; target: " + self +
                "; targetProp: value; }\n";
        break;
      default:
        // The last operator of a group reads the Green output of the HSV2RGB just before it.
        text += "  type: Sin;\n  input { Value: 0; } input[] { Amplitude: 0.5; }\n"
                "  connection { source: " + previous + "; sourceProp: Green; target: " + self +
                "; targetProp: Value; }\n";
        break;
    }
    text += "}\n";
  }
  return text;
}

struct Timing {
  double best = 1e30;
  std::vector<double> all;
  void Add(double ms) {
    best = std::min(best, ms);
    all.push_back(ms);
  }
  // Median sorts the samples in place and takes the upper middle one for even counts; for example,
  // [1, 2, 3, 4] gives index 2, that is 3. It needs at least one Add, which runs of at least 1
  // ensure.
  double Median() {
    std::sort(all.begin(), all.end());
    return all[all.size() / 2];
  }
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, so max turns that into a single operator.
  const int operators = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  const std::string document = MakeDocument(operators);

  Timing parse, load, evaluate;
  // cut adds up the cycles that LoadGraph reports cutting, over every run.
  size_t cut = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    // A new root each run makes the parse time include building the whole tree from nothing.
    orvane::DataNode root("", 0);
    orvane::ParseDocumentBuffer(root, document);
    parse.Add(MillisecondsSince(start));

    orvane::Player player;
    orvane::GraphLoadReport report;
    // The clock is restarted after the Player and report are built, so only LoadGraph itself is
    // timed.
    start = Clock::now();
    orvane::LoadGraph(player.operators, orvane::DataAccessor(&root), &report);
    load.Add(MillisecondsSince(start));
    cut += report.cutCycles.size();

    start = Clock::now();
    player.RunLoadTimePass();
    evaluate.Add(MillisecondsSince(start));
  }

  const double megabytes = static_cast<double>(document.size()) / 1e6;
  std::printf("document: %d operators, %.2f MB, %d runs\n", operators, megabytes, runs);
  // Throughput comes from the best parse time; for example, 2 MB parsed in 10 ms gives 200 MB/s.
  std::printf("parse:           best %8.2f ms   median %8.2f ms   (%.1f MB/s)\n", parse.best, parse.Median(),
              megabytes / (parse.best / 1000.0));
  std::printf("load graph:      best %8.2f ms   median %8.2f ms\n", load.best, load.Median());
  std::printf("load-time pass:  best %8.2f ms   median %8.2f ms   (first output of every operator)\n",
              evaluate.best, evaluate.Median());
  // The exit status is 1 when any run cut a cycle, so a generated chain that loops makes the bench
  // fail.
  return cut == 0 ? 0 : 1;
}
