/*
 * Tests the inspection commands RunDumpDocument, RunDumpGraph, RunEval, RunCheck and RunOperators.
 * Each writes to the fixture's out and err streams and returns an exit code. For every test the
 * fixture switches the current folder to a fresh temporary folder and back again afterwards, so
 * each command finds demo.opr and the files it names by relative path. A test-only ListingOp is
 * registered to exercise every port kind the operator listing prints. kDemo supplies a small Time
 * to Sin to FinalOutput graph that several tests share.
 */
#include "app/Inspect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "graph/OperatorRegistry.h"
#include "support/TempFolder.h"

namespace orvane {
namespace {

// Runs each command inside a fresh demo folder holding the given files.
class InspectTest : public ::testing::Test {
protected:
  // The previous folder is saved before switching so that TearDown can return to it.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  void Write(const std::string& name, std::string_view text) { folder_.Write(name, text); }

  // Both streams collect text across calls within a test, so tests clear out with str("") between
  // runs.
  std::ostringstream out, err;

private:
  // Its path is the working folder for the whole test.
  testing::TempFolder folder_;
  std::filesystem::path previous_;
};

// Every kind of port the operator listing prints, registered for these tests only.
class ListingFunction final : public Function {
public:
  // Does nothing; only the ports matter to the listing.
  void Evaluate(float, const PortList&, EvaluationContext&) override {}
};

class ListingOp final : public Operator {
public:
  ListingOp() : Operator(kCategoryImage) {
    // The several-sources hint appears as hint 0x08 in the text listing and 8 in the JSON.
    AddInertInput("Scenes", kPortScene, kHintSeveralSources);
    AddFloatInput("Mode", 1.0f, kHintChoice);
    AddOptions({"Normal", "Add"});
    // The default holds a backslash, quotes and a newline to exercise escaping in both listings.
    AddTextInput("Path", "a\\b \"c\"\n", kHintShaderPath);
    AddFloatInput("Gain", 0.1f);
    AddOutput("ImageOut", kPortImage, std::make_unique<ListingFunction>());
    AddOutput("Level", kPortFloat, std::make_unique<ListingFunction>());
  }
};
// A namespace-scope registration enters the type into the registry during static initialisation,
// so the listing counts it among the entries.
const OperatorRegistration<ListingOp> kListing{"TestListing", "Ports of \"every\" kind."};

// FinalOutput is fed by #2.FloatOut; the dump below shows Time as #1 and Sin as #2. Sin has Value
// 0, Amplitude 2 and Frequency 0.5, and its Value is driven by Time.
constexpr std::string_view kDemo =
    "MusicPath: music.wav;\n"
    "operator { type: FinalOutput; connection { source: 2; sourceProp: FloatOut; target: 0; targetProp: In; } }\n"
    "operator[] { type: Time; }\n"
    "operator[] { type: Sin; input { Value: 0; } input[] { Amplitude: 2; } input[] { Frequency: 0.5; }\n"
    "  connection { source: 1; sourceProp: FloatOut; target: 2; targetProp: Value; } }\n";

TEST_F(InspectTest, DumpDocumentPrintsTheTree) {
  // The tree prints each key with its index in brackets, indents children by two spaces, and keeps
  // the string escape and the $0a value as written.
  Write("demo.opr", "a: \"x\\ty\"; b { c: $0a; }");
  EXPECT_EQ(RunDumpDocument("demo.opr", out, err), 0);
  EXPECT_EQ(out.str(), "a[0] = \"x\\ty\"\nb[0]\n  c[0] = $0a\n");
  // A missing file returns 1 with the message on err; an empty file prints nothing and succeeds.
  EXPECT_EQ(RunDumpDocument("missing.opr", out, err), 1);
  EXPECT_EQ(err.str(), "orvane: cannot read missing.opr\n");
  Write("empty.opr", "");
  // Clears what the first dump wrote.
  out.str("");
  EXPECT_EQ(RunDumpDocument("empty.opr", out, err), 0);
  EXPECT_EQ(out.str(), "");
}

TEST_F(InspectTest, DumpGraphPrintsTheLoadedGraph) {
  Write("demo.opr", kDemo);
  EXPECT_EQ(RunDumpGraph(out, err), 0);
  // Inputs the document leaves out, Phase and Offset, appear with their defaults; connections show
  // as "<- #source.port".
  EXPECT_EQ(out.str(),
            "#0 FinalOutput\n"
            "  in In : generic <- #2.FloatOut\n"
            "  out FinalOutput : generic\n"
            "#1 Time\n"
            "  out FloatOut : float\n"
            "#2 Sin\n"
            "  in Value : float = 0 <- #1.FloatOut\n"
            "  in Amplitude : float = 2\n"
            "  in Frequency : float = 0.5\n"
            "  in Phase : float = 0\n"
            "  in Offset : float = 0\n"
            "  out FloatOut : float\n");
}

TEST_F(InspectTest, DumpGraphNeedsADocument) {
  // No demo.opr was written into this test's folder.
  EXPECT_EQ(RunDumpGraph(out, err), 1);
  EXPECT_EQ(err.str(), "orvane: cannot read demo.opr\n");
}

TEST_F(InspectTest, EvalPrintsFloatsAndRefusesOtherKinds) {
  Write("demo.opr", kDemo);
  // The time reaches Sin through the Time operator, and the result prints in its shortest form.
  EXPECT_EQ(RunEval(2, "FloatOut", 3.14159265f, out, err), 0);
  EXPECT_EQ(out.str(), "2\n");  // sin(0.5 * pi) * 2
  out.str("");
  // Time passes the given time straight through, negative values included.
  EXPECT_EQ(RunEval(1, "FloatOut", -0.25f, out, err), 0);
  EXPECT_EQ(out.str(), "-0.25\n");

  // Each refusal returns 2. The three cases are a generic output, an input named as an output, and
  // an index beyond the graph's three operators.
  const std::tuple<int, const char*, const char*> refusals[] = {
      {0, "FinalOutput", "orvane: output #0.FinalOutput is of kind generic; only float and text outputs can be evaluated\n"},
      {2, "Value", "orvane: operator #2 (Sin) has no output \"Value\"\n"},
      {9, "FloatOut", "orvane: there is no operator #9 (the graph has 3)\n"},
  };
  for (const auto& [op, port, message] : refusals) {
    err.str("");
    EXPECT_EQ(RunEval(op, port, 0.0f, out, err), 2);
    EXPECT_EQ(err.str(), message);
  }
}

TEST_F(InspectTest, CheckIsCleanForASoundDemo) {
  Write("demo.opr", kDemo);
  // A four-byte RIFF file is enough for the check to pass.
  Write("music.wav", "RIFF");
  EXPECT_EQ(RunCheck(out), 0);
  EXPECT_EQ(out.str(), "");
}

TEST_F(InspectTest, CheckReportsWhatThePlayerWouldSkip) {
  // One document with five faults: an unknown type, a connection to a missing port, a curve on an
  // input that already has a connection, a self-connection that closes a cycle, and no MusicPath.
  Write("demo.opr",
        "operator { type: FinalOutput; connection { source: 2; sourceProp: Nope; target: 0; targetProp: In; } }\n"
        "operator[] { type: Time; connection { source: 1; sourceProp: FloatOut; target: 2; targetProp: Value; } }\n"
        "operator[] { type: Sin; input { Value: 1; track { key { time: 0; } } }\n"
        "  connection { source: 2; sourceProp: FloatOut; target: 2; targetProp: Phase; } }\n"
        "operator[] { type: Wobble; }\n");
  EXPECT_EQ(RunCheck(out), 1);
  // Each fault gets one line, in this order, and any report makes the exit code 1.
  EXPECT_EQ(out.str(),
            "unknown operator type \"Wobble\" in operator entry 3; the operators after it read the entries after their own\n"
            "connection 0 of operator #0 links nothing: source #2.Nope not found\n"
            "curve ignored: input #2.Value already has a source or a curve\n"
            "cycle cut: #2.Phase <- #2.FloatOut closes a cycle and is ignored\n"
            "MusicPath is empty: the demo ends on its first frame\n");
}

// Entries an author mistyped and values that change nothing: one line each, naming the operator
// and the port.
TEST_F(InspectTest, CheckReportsMistypedInputEntriesAndValuesWithoutEffect) {
  struct Case {
    std::string_view operatorEntry;
    std::string_view report;
  };
  // An entry must name the input at its index, case aside. An entry beyond the input count is
  // ignored. A Cube size other than 1 is reported, whether fixed or animated.
  const Case cases[] = {
      {"type: Bloom; input[3] { \"Saturaton\": 3; }",
       "#1 Bloom input[3]: entry \"Saturaton\" does not name the input at that index, Saturation, which reads 0 "
       "instead\n"},
      {"type: Bloom; input[7] { \"Radius\": 4; }",
       "#1 Bloom input[7]: entry \"Radius\" is beyond the operator's 7 inputs and is ignored\n"},
      {"type: Texture; input[0] { \"Path\": \"a.png\"; }",
       "#1 Texture input[0]: entry \"Path\" does not name the input at that index, Filepath, which reads \"\" "
       "instead\n"},
      {"type: Cube; input[1] { \"Size.Y\": 0.5; }",
       "#1 Cube.Size.Y = 0.5 has no effect: a Cube is always the unit box; size it with a Transform above it\n"},
      {"type: Cube; input[2] { \"Size.Z\": 1; track { key { time: 0; } } }",
       "#1 Cube.Size.Z (animated) has no effect: a Cube is always the unit box; size it with a Transform above it\n"},
      // Names match without regard to case; an entry with only a curve names nothing; a Cube of size 1.
      {"type: Bloom; input[3] { \"saturation\": 3; } input[1] { track { key { time: 0; } } }", ""},
      {"type: Cube; input[0] { \"Size.X\": 1; }", ""},
  };
  Write("music.wav", "RIFF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operatorEntry);
    // Each case gets a fresh document with FinalOutput at #0, so the operator under test is always
    // #1.
    Write("demo.opr", "MusicPath: music.wav;\noperator { type: FinalOutput; }\noperator[] { " +
                          std::string(c.operatorEntry) + " }\n");
    out.str("");
    // The exit code follows the report: 0 when it is empty, 1 otherwise.
    EXPECT_EQ(RunCheck(out), c.report.empty() ? 0 : 1);
    EXPECT_EQ(out.str(), c.report);
  }
}

// Shader files are compiled as the player would compile them: the first error names the file and
// its line, once for each operator that names the file.
TEST_F(InspectTest, CheckCompilesTheShadersTheDocumentNames) {
  Write("music.wav", "RIFF");
  Write("demo.opr",
        "MusicPath: music.wav;\n"
        "operator { type: FinalOutput; }\n"
        "operator[] { type: ImageShader; input[1] { Filepath: \"fx/glow.glsl\"; } }\n"
        "operator[] { type: RayMarching; input[0] { Filepath: \"fx/glow.glsl\"; } }\n");
  Write("fx/glowVS.vs", "#version 450 core\nvoid main() { gl_Position = vec4(0.0); }\n");
  Write("fx/glowPS.ps", "#version 450 core\nlayout(location = 0) out vec4 color;\nvoid main() { color = nothing; }\n");
  EXPECT_EQ(RunCheck(out), 1);
  const std::string report = out.str();
  const size_t firstEnd = report.find('\n');
  ASSERT_NE(firstEnd, std::string::npos) << report;
  const std::string first = report.substr(0, firstEnd);
  const std::string second = report.substr(firstEnd + 1);
  EXPECT_TRUE(first.starts_with("fx/glowPS.ps:3: ")) << report;
  EXPECT_NE(first.find("nothing"), std::string::npos) << report;
  EXPECT_TRUE(first.ends_with(" (#1 ImageShader.Filepath)")) << report;
  // The second line repeats the same message, this time for the RayMarching operator #2.
  EXPECT_EQ(second, first.substr(0, first.find(" (#")) + " (#2 RayMarching.Filepath)\n");

  // With the pixel stage corrected, both operators pass.
  Write("fx/glowPS.ps", "#version 450 core\nlayout(location = 0) out vec4 color;\nvoid main() { color = vec4(1.0); }\n");
  out.str("");
  EXPECT_EQ(RunCheck(out), 0);
  EXPECT_EQ(out.str(), "");
}

TEST_F(InspectTest, CheckReportsMissingFiles) {
  // The report quotes the path as the document writes it, escaped backslashes included.
  Write("demo.opr", "MusicPath: \"sound\\\\track.ogg\";");
  EXPECT_EQ(RunCheck(out), 1);
  EXPECT_EQ(out.str(), "missing file: \"sound\\\\track.ogg\" (MusicPath)\n");
  out.str("");
  Write("sound/track.ogg", "OggS");  // backslashes in document paths are directory separators
  EXPECT_EQ(RunCheck(out), 0);
  EXPECT_EQ(out.str(), "");

  // Without demo.opr the whole report is a single missing-file line.
  std::filesystem::remove("demo.opr");
  out.str("");
  EXPECT_EQ(RunCheck(out), 1);
  EXPECT_EQ(out.str(), "missing file: \"demo.opr\": the demo ends on its first frame\n");
}

TEST_F(InspectTest, OperatorsListsEveryTypeWithItsPorts) {
  EXPECT_EQ(RunOperators(false, out), 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("Sin  (category 3)  A sine wave"), std::string::npos);
  EXPECT_NE(text.find("\n  in Value : float = 0\n  in Amplitude : float = 1\n"), std::string::npos);
  EXPECT_NE(text.find("TestListing  (category 2)  Ports of \"every\" kind.\n"
                      "  in Scenes : scene hint 0x08\n"
                      "  in Mode : float = 1 hint 0x20 options Normal|Add\n"
                      "  in Path : text = \"a\\\\b \\\"c\\\"\\n\" hint 0x02\n"
                      "  in Gain : float = 0.1\n"
                      "  out ImageOut : image\n"
                      "  out Level : float\n"),
            std::string::npos)
      << text;
  // One block per type, in registry order.
  size_t blocks = 0;
  // Counts the lines that do not start with a space, one header per type; each step jumps to just
  // past the next newline.
  for (size_t line = 0; line < text.size(); line = text.find('\n', line) + 1) blocks += text[line] != ' ';
  // The count includes TestListing, registered above.
  EXPECT_EQ(blocks, OperatorRegistry::Entries().size());
}

TEST_F(InspectTest, OperatorsAsJson) {
  EXPECT_EQ(RunOperators(true, out), 0);
  const std::string json = out.str();
  EXPECT_TRUE(json.starts_with("[\n  {\"type\": ")) << json;
  EXPECT_TRUE(json.ends_with("]}\n]\n")) << json;
  EXPECT_NE(json.find("  {\"type\": \"TestListing\", \"category\": 2, \"description\": \"Ports of \\\"every\\\" kind.\",\n"
                      "   \"inputs\": [\n"
                      "    {\"name\": \"Scenes\", \"kind\": \"scene\", \"default\": null, \"hint\": 8, \"options\": []},\n"
                      "    {\"name\": \"Mode\", \"kind\": \"float\", \"default\": 1, \"hint\": 32, "
                      "\"options\": [\"Normal\", \"Add\"]},\n"
                      "    {\"name\": \"Path\", \"kind\": \"text\", \"default\": \"a\\\\b \\\"c\\\"\\u000a\", \"hint\": 2, "
                      "\"options\": []},\n"
                      "    {\"name\": \"Gain\", \"kind\": \"float\", \"default\": 0.1, \"hint\": 0, \"options\": []}],\n"
                      "   \"outputs\": [\n"
                      "    {\"name\": \"ImageOut\", \"kind\": \"image\"},\n"
                      "    {\"name\": \"Level\", \"kind\": \"float\"}]}"),
            std::string::npos)
      << json;
  // An operator without inputs still prints an empty inputs array.
  EXPECT_NE(json.find("{\"type\": \"Time\", \"category\": 3, \"description\": \"The demo time in seconds: the music's "
                      "playing position.\",\n   \"inputs\": [],\n   \"outputs\": [\n    {\"name\": \"FloatOut\", "
                      "\"kind\": \"float\"}]}"),
            std::string::npos)
      << json;
}

TEST_F(InspectTest, CheckReportsMissingImageShaderFiles) {
  // A shader path names two stage files beside it; the system's own shaders are built in.
  Write("music.wav", "RIFF");
  // The first path uses a backslash separator, the second names a built-in system shader, and the
  // third keeps its default; only the first is reported.
  Write("demo.opr",
        "MusicPath: music.wav;\n"
        "operator { type: FinalOutput; }\n"
        "operator[] { type: ImageShader; input[1] { Filepath: \"fx\\\\glow.hlsl\"; } }\n"
        "operator[] { type: ImageShader; input[1] { Filepath: \"data/shaders/copy.hlsl\"; } }\n"
        "operator[] { type: ImageShader; }\n");
  EXPECT_EQ(RunCheck(out), 1);
  // Each missing stage gets its own line, which quotes the derived path with the document's
  // separator.
  EXPECT_EQ(out.str(), "missing file: \"fx\\\\glowVS.vs\" (#1 ImageShader.Filepath)\nmissing file: \"fx\\\\glowPS.ps\" (#1 ImageShader.Filepath)\n");
  Write("fx/glowVS.vs", "#version 450 core\nvoid main() {}\n");
  out.str("");
  EXPECT_EQ(RunCheck(out), 1);  // the pixel stage is still missing
  Write("fx/glowPS.ps", "#version 450 core\nvoid main() {}\n");
  out.str("");
  EXPECT_EQ(RunCheck(out), 0);
  EXPECT_EQ(out.str(), "");
}

TEST_F(InspectTest, CheckNamesTheOperatorOfEachMissingOrUnreadableFile) {
  // Texture, LWO and RayMarching paths are each checked; LightPass names no files.
  Write("demo.opr",
        "MusicPath: music.wav;\n"
        "operator { type: FinalOutput; }\n"
        "operator[] { type: Texture; input { Filepath: \"tex/broken.png\"; } }\n"
        "operator[] { type: Texture; input { Filepath: \"tex/absent.jpg\"; } }\n"
        "operator[] { type: LWO; input { Filepath: \"mesh.lwo\"; } }\n"
        "operator[] { type: RayMarching; input { Filepath: \"shaders/blob.glsl\"; } }\n"
        "operator[] { type: RayMarching; input { Filepath: \"shaders/whole.glsl\"; } }\n"
        "operator[] { type: LightPass; }\n");
  Write("music.wav", "RIFF");
  // A PNG signature followed by junk exists but fails to load, so it is reported as unreadable
  // with the reason after the colon.
  Write("tex/broken.png", "\x89PNG\r\n\x1a\n and no more");
  // Likewise, a mesh file that fails to load is reported as unreadable.
  Write("mesh.lwo", "FORM....LWOB");
  // blob has only its pixel stage, so only blobVS.vs is reported for #4.
  Write("shaders/blobPS.ps", "#version 450 core\nvoid main() {}\n");
  Write("shaders/wholeVS.vs", "#version 450 core\nvoid main() {}\n");
  Write("shaders/wholePS.ps", "#version 450 core\nvoid main() {}\n");
  EXPECT_EQ(RunCheck(out), 1);
  const std::string report = out.str();
  EXPECT_NE(report.find("unreadable file: \"tex/broken.png\" (#1 Texture.Filepath): "), std::string::npos) << report;
  EXPECT_NE(report.find("missing file: \"tex/absent.jpg\" (#2 Texture.Filepath)\n"), std::string::npos) << report;
  EXPECT_NE(report.find("unreadable file: \"mesh.lwo\" (#3 LWO.Filepath): "), std::string::npos) << report;
  EXPECT_NE(report.find("missing file: \"shaders/blobVS.vs\" (#4 RayMarching.Filepath)\n"), std::string::npos) << report;
  // whole has both stages, so operator #5 gets no line.
  EXPECT_EQ(report.find("#5 "), std::string::npos) << "both stages there";
  EXPECT_EQ(report.find("#6 "), std::string::npos) << "the light shaders are built in";
}

}  // namespace
}  // namespace orvane
