/*
 * Tests StoreValuesInText and SaveValuesToDocument, which write edited input values back into a
 * document's text. Each table case gives a document, the values to store, the exact expected text
 * and the messages for values that are refused. The main test also loads both texts through
 * LoadGraph and checks that only the stored inputs differ. Further tests cover exact float round
 * trips, refused edits, repeated values for one input, random documents compared by parse and
 * dump, and saving to a file: permissions, symbolic links, unchanged files and unreadable paths.
 */
#include "dev/DocumentSave.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "graph/GraphLoader.h"
#include "document/TextFormat.h"
#include "graph/OperatorRegistry.h"
#include "support/DocumentText.h"
#include "support/GarbageDocuments.h"
#include "support/TempFolder.h"

namespace orvane {
namespace {

// Inputs of both kinds, one with a name that must be quoted in a document.
class SaveTargetOp final : public Operator {
public:
  // The inputs take indices 0 to 3 in the order they are added, and the cases address them that
  // way, as input[0] for Amount up to input[3] for "Mix Level". The space in "Mix Level" forces
  // quotes on a new entry, and "Color.R" has a dot.
  SaveTargetOp() : Operator(kCategoryScalar) {
    AddFloatInput("Amount", 1.0f);
    AddFloatInput("Color.R", 0.5f);
    AddTextInput("Path", "default.glsl");
    AddFloatInput("Mix Level", 0.0f);
  }
};
// Registers the operator under "TestSaveTarget" during static initialization, so documents that
// say "type: TestSaveTarget" load it.
const OperatorRegistration<SaveTargetOp> kSaveTarget{"TestSaveTarget"};

// The braces fill a StoredValue in the order operator index, input index, input name, value, which
// are the operatorIndex, inputIndex, inputName and value members read below.
StoredValue Number(int32_t op, int32_t input, const char* name, float value) { return {op, input, name, value}; }
// Same as Number, but the value is a string, moved into the variant.
StoredValue Words(int32_t op, int32_t input, const char* name, std::string value) {
  return {op, input, name, std::move(value)};
}

// One table row; the file tests below reuse rows 0, 1 and the last one, so reordering kCases
// changes what they save.
struct SaveCase {
  // Handed to SCOPED_TRACE, so a failure names its case.
  const char* what;
  std::string before;
  std::vector<StoredValue> values;
  std::string after;  // the whole expected text, byte for byte
  // The exact messages expected in StoreResult::notStored, in order. Each starts with
  // "operator/name" so that WasLeftOut can match it; the values minus these give the expected
  // stored count.
  std::vector<std::string> notStored;
};

const SaveCase kCases[] = {
    {"odd spacing and tabs around the value",
     "operator {\ttype: FinalOutput; }\noperator[] {\n\ttype:Sin ;\n\tinput[2]\t{Frequency :\t3.0 ;}\n}\n",
     {Number(1, 2, "Frequency", 0.1f)},
     "operator {\ttype: FinalOutput; }\noperator[] {\n\ttype:Sin ;\n\tinput[2]\t{Frequency :\t0.1 ;}\n}\n",
     {}},
    {"CR LF lines without semicolons: a new entry on its own line, indented as the one above",
     "operator { type: FinalOutput }\r\noperator[] {\r\n  type: Sin\r\n  input[1] { Amplitude: 2 }\r\n}\r\n",
     {Number(1, 2, "Frequency", 4.5f), Number(1, 1, "Amplitude", 1e-7f)},
     "operator { type: FinalOutput }\r\noperator[] {\r\n  type: Sin\r\n  input[1] { Amplitude: 1e-07 }\r\n"
     "  input[2] { Frequency: 4.5; }\r\n}\r\n",
     {}},
    {"quoted values and escapes elsewhere; a text input; a name with a dot",
     "title: \"say \\\"hi\\\"\\t\\101\";\noperator { type: FinalOutput; }\n"
     "operator[] { type: TestSaveTarget; input { Amount: \"7\" } input[2] { Path: \"old\\\\dir\\\"x\\\"\"; } }\n",
     {Number(1, 0, "Amount", -0.25f), Words(1, 2, "Path", "new \"q\"\tx\\y\x01"), Number(1, 1, "Color.R", 0.25f)},
     "title: \"say \\\"hi\\\"\\t\\101\";\noperator { type: FinalOutput; }\n"
     "operator[] { type: TestSaveTarget; input { Amount: -0.25 } input[2] { Path: \"new \\\"q\\\"\\tx\\\\y\\001\"; } "
     "input[1] { Color.R: 0.25; } }\n",
     {}},
    {"a variable's name becomes the literal; the definition and its other uses stay",
     "@speed: 2.5;\noperator { type: FinalOutput; }\n"
     "operator[] { type: Sin; input[1] { Amplitude: speed; } input[2] { Frequency: speed } }\n",
     {Number(1, 2, "Frequency", 3.0f)},
     "@speed: 2.5;\noperator { type: FinalOutput; }\n"
     "operator[] { type: Sin; input[1] { Amplitude: speed; } input[2] { Frequency: 3 } }\n",
     {}},
    {"a value equal to a variable defined before it is written so that it is no variable's name",
     "@3: 9;\noperator { type: FinalOutput; }\noperator[] { type: Sin; input[2] { Frequency: 1; } }\n@4: 0;\n",
     {Number(1, 2, "Frequency", 3.0f), Number(1, 1, "Amplitude", 3.0f), Number(1, 3, "Phase", 4.0f)},
     "@3: 9;\noperator { type: FinalOutput; }\noperator[] { type: Sin; input[2] { Frequency: \"3\\0\"; } "
     "input[1] { Amplitude: \"3\\0\"; } input[3] { Phase: 4; } }\n@4: 0;\n",
     {}},
    {"input[] numbering and repeated statements: the last statement that sets the value changes",
     "operator { type: FinalOutput; }\n"
     "operator[] { type: Sin; input { Value: 1; } input[] { Amplitude: 2; } input[] { Frequency: 3; frequency: 4; } }\n"
     "operator[1] { input[2] { FREQUENCY: 5; } }\n",
     {Number(1, 1, "Amplitude", 0.5f), Number(1, 2, "Frequency", 6.0f), Number(1, 0, "Value", 1.0f / 3.0f)},
     "operator { type: FinalOutput; }\n"
     "operator[] { type: Sin; input { Value: 0.33333334; } input[] { Amplitude: 0.5; } input[] { Frequency: 3; "
     "frequency: 4; } }\n"
     "operator[1] { input[2] { FREQUENCY: 6; } }\n",
     {}},
    {"an unknown type before the target: operator #1 reads entry 1",
     "operator { type: FinalOutput; }\noperator[] { type: Sparkle; input[1] { Amplitude: 9; } }\n"
     "operator[] { type: Sin; input[2] { Frequency: 3; } }\n",
     {Number(1, 1, "Amplitude", 1.5f), Number(1, 2, "Frequency", 2.0f)},
     "operator { type: FinalOutput; }\noperator[] { type: Sparkle; input[1] { Amplitude: 1.5; } input[2] { Frequency: 2; } }\n"
     "operator[] { type: Sin; input[2] { Frequency: 3; } }\n",
     {}},
    {"an entry without the name, a name without a value, a blob, an operator block without its brace",
     "operator { type: FinalOutput; }\noperator[] { type: Sin; input[1] { } input[2] { Frequency; } input[4] {offset: $0a}\n",
     {Number(1, 1, "Amplitude", 0.75f), Number(1, 2, "Frequency", 8.0f), Number(1, 4, "Offset", -1.0f),
      Number(1, 3, "Phase", 0.5f)},
     "operator { type: FinalOutput; }\noperator[] { type: Sin; input[1] { Amplitude: 0.75; } input[2] { Frequency: 8; } "
     "input[4] {offset: -1}\n  input[3] { Phase: 0.5; }\n",
     {}},
    {"what follows the end-of-file mark stays",
     "operator { type: FinalOutput; }\noperator[] { type: Sin;\x1A trailing } junk",
     {Number(1, 2, "Frequency", 2.0f)},
     "operator { type: FinalOutput; }\noperator[] { type: Sin; input[2] { Frequency: 2; }\x1A trailing } junk",
     {}},
    {"new entries for a text input and a name that needs quotes, indented with tabs",
     "operator {\n\ttype: FinalOutput;\n}\noperator[] {\n\ttype: TestSaveTarget;\n}\n",
     {Words(1, 2, "Path", "a b\\c.glsl"), Number(1, 3, "Mix Level", 0.3f)},
     "operator {\n\ttype: FinalOutput;\n}\noperator[] {\n\ttype: TestSaveTarget;\n\tinput[2] { Path: \"a b\\\\c.glsl\"; }\n"
     "\tinput[3] { \"Mix Level\": 0.3; }\n}\n",
     {}},
    {"an animated input and an operator without an entry are left out",
     "operator { type: FinalOutput; }\n"
     "operator[] { type: Sin; input[4] { Offset: 0; track { key { time: 0; value: 1; } } } }\n",
     {Number(1, 4, "Offset", 2.0f), Number(5, 2, "Frequency", 1.0f), Number(1, 2, "Frequency", 7.0f)},
     "operator { type: FinalOutput; }\n"
     "operator[] { type: Sin; input[4] { Offset: 0; track { key { time: 0; value: 1; } } } input[2] { Frequency: 7; } }\n",
     {"1/Offset is animated", "5/Frequency: the document has no entry for operator 5"}},
};

// What one input of a loaded graph holds.
struct InputState {
  // True when the port has a curve, as for an input with a track block.
  bool animated = false;
  bool isText = false;
  uint32_t bits = 0;  // a float's bits, so that -0 and 0 differ
  std::string text;

  // The defaulted comparison checks all four fields, so a changed curve flag or value kind also
  // makes two states differ.
  bool operator==(const InputState&) const = default;
};

// Google Test finds this overload through argument-dependent lookup and uses it to print states in
// failure messages; the bits are shown again as a float.
void PrintTo(const InputState& state, std::ostream* out) {
  *out << (state.animated ? "curve " : "") << (state.isText ? "text \"" + state.text + "\"" : "")
       << std::bit_cast<float>(state.bits);
}

// Returns one row per loaded operator and one state per input port. The outer index is the
// operator's place in the list and the inner one the port index, which the main test addresses
// with operatorIndex and inputIndex. A value that is neither Float nor Text keeps bits 0 and
// isText false.
std::vector<std::vector<InputState>> LoadInputs(const std::string& text) {
  const auto root = testing::ParseText(text);
  OperatorList operators;
  LoadGraph(operators, DataAccessor(root.get()));
  std::vector<std::vector<InputState>> inputs;
  for (const auto& op : operators) {
    auto& states = inputs.emplace_back();
    for (const Port& port : op->inputs) {
      InputState state;
      state.animated = port.curve != nullptr;
      const IValue* value = port.function->GetValue();
      // The dynamic casts pick the kind of value; a Text value leaves bits at 0.
      if (const auto* number = dynamic_cast<const Float*>(value)) state.bits = std::bit_cast<uint32_t>(number->value);
      if (const auto* words = dynamic_cast<const Text*>(value)) {
        state.isText = true;
        state.text = words->value;
      }
      states.push_back(state);
    }
  }
  return inputs;
}

// Prefix match on "operator/name": value 5/"Frequency" gives the label "5/Frequency", which
// matches "5/Frequency: the document has no entry for operator 5". rfind with position 0 is the
// starts-with idiom, and the name is compared with its case as given.
bool WasLeftOut(const StoredValue& value, const std::vector<std::string>& notStored) {
  const std::string label = std::to_string(value.operatorIndex) + "/" + value.inputName;
  for (const std::string& line : notStored) {
    if (line.rfind(label, 0) == 0) return true;
  }
  return false;
}

TEST(DocumentSave, OnlyTheValueBytesChangeAndLoadingGivesExactlyTheStoredValues) {
  for (const SaveCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const StoreResult result = StoreValuesInText(c.before, c.values);
    EXPECT_EQ(result.text, c.after);
    EXPECT_EQ(result.notStored, c.notStored);
    // For example, the last case has three values and two refusals, so one value must be stored.
    EXPECT_EQ(result.stored, static_cast<int32_t>(c.values.size() - c.notStored.size()));

    // Starting from the original text's loaded inputs means every input the edit does not touch
    // must keep what the document gave it.
    auto expected = LoadInputs(c.before);
    for (const StoredValue& value : c.values) {
      if (WasLeftOut(value, c.notStored)) continue;
      // at() throws if the loaded graph lacks that operator or port, which fails the test rather
      // than reading out of range.
      InputState& state = expected.at(static_cast<size_t>(value.operatorIndex)).at(static_cast<size_t>(value.inputIndex));
      // Only the payload is replaced; the curve and text flags stay as loaded, so an edit that
      // changed an input's kind would show up.
      if (const float* number = std::get_if<float>(&value.value)) state.bits = std::bit_cast<uint32_t>(*number);
      if (const auto* words = std::get_if<std::string>(&value.value)) state.text = *words;
    }
    // Comparing whole graphs catches an edit that also changed another input.
    EXPECT_EQ(LoadInputs(result.text), expected);
  }
}

// Each float is stored alone and must read back bit for bit. The list includes negative zero, the
// smallest subnormal, the largest finite float and 16777217.0f, which as a float is 16777216. It
// also has 7/3, whose shortest exact text runs to many digits.
TEST(DocumentSave, EveryFloatIsWrittenSoThatItReadsBackAsTheSameBits) {
  const std::string document = "operator { type: FinalOutput; }\noperator[] { type: Sin; input[1] { Amplitude: 0; } }\n";
  const float values[] = {0.1f, -0.0f, 1e-45f, 3.4028235e38f, 16777217.0f, -123.456f, 1e20f, 7.0f / 3.0f};
  for (const float value : values) {
    const StoreResult result = StoreValuesInText(document, std::vector{Number(1, 1, "Amplitude", value)});
    ASSERT_EQ(result.stored, 1) << value;
    // Operator 1, input 1 is Amplitude; the saved text is printed on failure.
    EXPECT_EQ(LoadInputs(result.text).at(1).at(1).bits, std::bit_cast<uint32_t>(value)) << result.text;
  }
}

// Three of the four values are refused and only Amplitude is stored: operator 0 is written as
// "operator;" with no block, the Path text holds a NUL byte, and the open quoted name described
// above blocks Frequency.
TEST(DocumentSave, ImpossibleValuesLeaveTheTextAsItWasForThem) {
  // The quoted name that its line ends would swallow an inserted ": value": the edit would make a
  // new node, so it is refused, and the other values are stored.
  const std::string document =
      "operator;\noperator[] { type: TestSaveTarget; }\noperator[] { type: Sin; input[2] { \"Frequency\n} }\n";
  // The explicit length 3 keeps the embedded NUL, which a plain string literal would end at.
  const StoreResult result =
      StoreValuesInText(document, std::vector{Number(0, 0, "In", 1.0f), Words(1, 2, "Path", std::string("a\0b", 3)),
                                              Number(2, 2, "Frequency", 8.0f), Number(2, 1, "Amplitude", 3.0f)});
  EXPECT_EQ(result.text,
            "operator;\noperator[] { type: TestSaveTarget; }\n"
            "operator[] { type: Sin; input[2] { \"Frequency\n} input[1] { Amplitude: 3; } }\n");
  EXPECT_EQ(result.stored, 1);
  // The messages follow the order the values were given in.
  EXPECT_EQ(result.notStored,
            (std::vector<std::string>{"0/In: the entry of operator 0 has no block",
                                      "1/Path: a text with a NUL byte cannot be stored",
                                      "2/Frequency: the value could not be written without changing others"}));
}

// The later "frequency" value 5 takes the place of the first Frequency value, ahead of Phase,
// keeps the first spelling of the name, and is counted once: three values, two stored.
TEST(DocumentSave, ALaterValueForTheSameInputWinsWhereTheFirstStood) {
  const std::string document = "operator { type: FinalOutput; }\noperator[] { type: Sin; }\n";
  const StoreResult result = StoreValuesInText(
      document, std::vector{Number(1, 2, "Frequency", 1.0f), Number(1, 3, "Phase", 2.0f), Number(1, 2, "frequency", 5.0f)});
  EXPECT_EQ(result.text,
            "operator { type: FinalOutput; }\noperator[] { type: Sin; input[2] { Frequency: 5; } input[3] { Phase: 2; } }\n");
  EXPECT_EQ(result.stored, 2);
}

// Runs 300 rounds with the fixed seed 23 so that a failure repeats. Random text follows Sin's open
// operator block. The expected tree is the original parsed text with each stored value set as text
// at operator, input and name, and the two are compared as dumps.
TEST(DocumentSave, InHostileDocumentsOnlyTheStoredValuesChange) {
  std::mt19937 random(23);
  const std::vector<StoredValue> values{Number(1, 2, "Frequency", 3.5f), Words(1, 0, "Value", "x y"),
                                        Number(2, 1, "Amplitude", -2.0f), Number(1, 4, "offset", 0.5f)};
  for (int round = 0; round < 300; ++round) {
    const std::string text = "operator { type: FinalOutput; }\noperator[] { type: Sin; " +
                             testing::RandomDocument(random, 120) + "\n" + testing::RandomDocument(random, 60);
    const StoreResult result = StoreValuesInText(text, values);
    // Every value must be counted exactly once, either stored or refused.
    EXPECT_EQ(static_cast<size_t>(result.stored) + result.notStored.size(), values.size());
    const auto expected = testing::ParseText(text);
    for (const StoredValue& value : values) {
      if (WasLeftOut(value, result.notStored)) continue;
      // Floats are turned into text with FormatFloat, so the expected node holds the same
      // characters the save should write.
      const std::string read = std::holds_alternative<float>(value.value) ? FormatFloat(std::get<float>(value.value))
                                                                          : std::get<std::string>(value.value);
      expected->FindChild("operator", value.operatorIndex, true)
          ->FindChild("input", value.inputIndex, true)
          ->FindChild(value.inputName, 0, true)
          ->SetValue(reinterpret_cast<const uint8_t*>(read.data()), static_cast<int32_t>(read.size()), ValueKind::Text);
    }
    // ASSERT ends the loop at the first failing round and prints its random document.
    ASSERT_EQ(testing::ParseAndDump(result.text), testing::DumpText(*expected)) << text;
  }
}

// Binary mode keeps CR LF bytes as written, so the comparison sees them.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Row 1 has CR LF lines and two values. The file gets owner read and write plus group read before
// saving. The test then checks the exact bytes, those same permission bits, a single entry left in
// the folder and the report line.
TEST(DocumentSaveFile, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingBeside) {
  testing::TempFolder folder;
  const SaveCase& c = kCases[1];
  const auto path = folder.Write("demo.opr", c.before);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  const SaveResult result = SaveValuesToDocument(path, c.values);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.stored, 2);
  EXPECT_EQ(ReadFile(path), c.after);
  // Masking with perms::all compares only the permission bits.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  // Exactly one directory entry means no second file is left beside the document.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(SaveReportLines(result, "demo.opr"), std::vector<std::string>{"orvane: saved demo.opr (2 values)"});
}

// Saving through a symbolic link must change the file it points to and leave the link itself a
// link.
TEST(DocumentSaveFile, ALinkedDocumentIsSavedInTheFileItLinksTo) {
  testing::TempFolder folder;
  const SaveCase& c = kCases[0];
  const auto target = folder.Write("sources/real.opr", c.before);
  const auto link = folder / "demo.opr";
  std::filesystem::create_symlink(target, link);
  EXPECT_EQ(SaveValuesToDocument(link, c.values).error, "");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), c.after);
}

// The last row's first value is the animated Offset, which is refused, so nothing is stored and
// the file must stay as it was.
TEST(DocumentSaveFile, NothingToChangeLeavesTheFileUntouched) {
  testing::TempFolder folder;
  const SaveCase& c = kCases[std::size(kCases) - 1];
  const auto path = folder.Write("demo.opr", c.before);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const SaveResult result = SaveValuesToDocument(path, std::vector{c.values[0]});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.stored, 0);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // An unchanged inode shows the file was not replaced by a new one.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(SaveReportLines(result, "demo.opr"),
            (std::vector<std::string>{"orvane: saved demo.opr (0 values)", "orvane: not saved: 1/Offset is animated"}));
}

// Both a missing file and a directory named like a document give an error and store nothing.
// Afterwards the missing file must still not exist, and the folder holds only the directory.
TEST(DocumentSaveFile, ADocumentThatCannotBeReadIsAnErrorAndNothingIsWritten) {
  testing::TempFolder folder;
  std::filesystem::create_directories(folder / "folder.opr");
  for (const char* name : {"missing.opr", "folder.opr"}) {
    const SaveResult result = SaveValuesToDocument(folder / name, std::vector{kCases[0].values[0]});
    EXPECT_NE(result.error, "") << name;
    EXPECT_EQ(result.stored, 0);
    // Only the start of the report is fixed; the error text after the colon may vary.
    EXPECT_EQ(SaveReportLines(result, name).at(0).rfind(std::string("orvane: could not save ") + name + ": ", 0), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.opr"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace orvane
