/*
 * Implements the inspecting commands. These dump the document or the loaded graph, evaluate one
 * output, check a demo for what the player would skip or cannot use, and list the registered
 * operator types. The graph commands build a Player only to hold the operator list that LoadGraph
 * fills from "demo.opr". Each Run function writes its findings to the given stream and returns a
 * process exit status. RunCheck chains three reporters: problems recorded while loading, inputs
 * whose value has no effect, and missing or unreadable files. Its status is 1 if any of them found
 * something. The text and JSON listings of operators read input defaults through DefaultOf.
 */
#include "app/Inspect.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dev/ShaderCheck.h"
#include "document/DocumentDump.h"
#include "document/DocumentParser.h"
#include "document/DocumentPath.h"
#include "document/TextFormat.h"
#include "graph/GraphDump.h"
#include "graph/GraphLoader.h"
#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "resources/DdsReader.h"
#include "resources/EmbeddedFiles.h"
#include "resources/ImageDecoder.h"
#include "resources/lwobject/LwReader.h"

namespace orvane {
namespace {

// A relative name, so the graph commands and RunCheck read it from the current directory. Only the
// document dump accepts another file.
constexpr const char* kDocumentFile = "demo.opr";

// A document that fails to load but is a regular file is accepted as empty. Only a path that is
// absent, not a regular file, or cannot be examined gets the message and a false result.
bool LoadDocumentOrSay(std::unique_ptr<DataNode>& root, const std::string& file, std::ostream& err) {
  if (LoadDocument(root, file)) return true;
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) return true;  // an empty document
  err << "orvane: cannot read " << file << '\n';
  return false;
}

// LoadGraph's outcome is not checked here. Whatever it could not use is recorded in report when
// one is given.
bool LoadPlayerGraph(Player& player, std::ostream& err, GraphLoadReport* report = nullptr) {
  std::unique_ptr<DataNode> root;
  if (!LoadDocumentOrSay(root, kDocumentFile, err)) return false;
  LoadGraph(player.operators, DataAccessor(root.get()), report);
  return true;
}

std::string Quoted(std::string_view text) { return "\"" + EscapeText(text) + "\""; }

// The error_code overload returns false instead of throwing when the path cannot be examined. The
// document-relative path is first turned into a file path by PathFromDocument.
bool FileExists(std::string_view documentPath) {
  std::error_code error;
  return std::filesystem::exists(PathFromDocument(documentPath), error);
}

// Returns the first input with that name, or null when there is none.
const Port* InputNamed(const Operator& op, std::string_view name) {
  for (const Port& input : op.inputs) {
    if (input.name == name) return &input;
  }
  return nullptr;
}

// Prints one line per recorded problem, grouped by kind in the order of the report's lists. It
// only prints; RunCheck judges the same report to set the exit status.
void ReportLoad(const OperatorList& operators, const GraphLoadReport& report, std::ostream& out) {
  const PortLabels label(operators);
  for (const auto& unknown : report.unknownTypes) {
    out << "unknown operator type " << Quoted(unknown.type) << " in operator entry " << unknown.entry
        << "; the operators after it read the entries after their own\n";
  }
  for (const auto& connection : report.unlinkedConnections) {
    out << "connection " << connection.connectionIndex << " of operator #" << connection.operatorIndex
        << " links nothing:";
    if (!connection.sourceFound) {
      out << " source #" << connection.source << '.' << EscapeText(connection.sourceProp) << " not found";
    }
    // When both ends are missing, the two parts are joined by a comma, as in " source #3.a not
    // found, target #5.b not found".
    if (!connection.targetFound) {
      out << (connection.sourceFound ? "" : ",") << " target #" << connection.target << '.'
          << EscapeText(connection.targetProp) << " not found";
    }
    out << '\n';
  }
  for (const auto& curve : report.ignoredCurves) {
    out << "curve ignored: input #" << curve.operatorIndex << '.' << curve.port
        << " already has a source or a curve\n";
  }
  for (const auto& cycle : report.cutCycles) {
    out << "cycle cut: " << label(cycle.link.targetPort) << " <- " << label(cycle.link.sourcePort)
        << " closes a cycle and is ignored\n";
  }
  for (const auto& stray : report.strayInputEntries) {
    // The index is used unchecked, because the report comes from loading this same operator list.
    const Operator& op = *operators[static_cast<size_t>(stray.operatorIndex)];
    out << '#' << op.index << ' ' << op.type << " input[" << stray.entry << "]: entry " << Quoted(stray.name);
    // An empty port means the entry's index lies past the operator's inputs. Otherwise port is the
    // name of the input that really sits at that index.
    if (stray.port.empty()) {
      out << " is beyond the operator's " << op.inputs.size() << " inputs and is ignored\n";
      continue;
    }
    out << " does not name the input at that index, " << stray.port;
    const Port* port = InputNamed(op, stray.port);
    // Only float and text inputs get the note about the value they read instead.
    if (port != nullptr && port->type == kPortFloat) out << ", which reads 0 instead";
    if (port != nullptr && port->type == kPortText) out << ", which reads \"\" instead";
    out << '\n';
  }
}

// Inputs whose value the operator never uses: the value they show their effect with, and why.
struct IneffectiveInput {
  std::string_view type;
  std::string_view port;
  float value;
  std::string_view reason;
};
constexpr std::string_view kUnitBox = "a Cube is always the unit box; size it with a Transform above it";
// Each row gives an operator type, one of its inputs and the value at which that input counts as
// unset. All three rows share the same reason.
constexpr IneffectiveInput kIneffectiveInputs[] = {
    {"Cube", "Size.X", 1.0f, kUnitBox}, {"Cube", "Size.Y", 1.0f, kUnitBox}, {"Cube", "Size.Z", 1.0f, kUnitBox}};

// Authors who set such an input expect it to change the picture; it cannot.
int ReportIneffectiveInputs(const OperatorList& operators, std::ostream& out) {
  // Returns how many inputs were reported. An input counts as set when it has a source, a curve,
  // or a constant Float other than the table's value. For example, a Cube with Size.X at 2 is
  // reported, while one at 1 prints nothing.
  int reported = 0;
  for (const auto& op : operators) {
    for (const IneffectiveInput& ineffective : kIneffectiveInputs) {
      if (op->type != ineffective.type) continue;
      const Port* port = InputNamed(*op, ineffective.port);
      // Inputs without a function are skipped. A value that is not a Float, with no source or
      // curve, leaves constant null and counts as unset.
      if (port == nullptr || !port->function) continue;
      const auto* constant = dynamic_cast<const Float*>(port->function->GetValue());
      const bool set = !port->sources.empty() || port->curve != nullptr ||
                       (constant != nullptr && constant->value != ineffective.value);
      if (!set) continue;
      out << '#' << op->index << ' ' << op->type << '.' << port->name;
      // The connection is named before the curve, and the curve before the constant, so constant
      // is dereferenced only when it made the input set.
      if (!port->sources.empty()) {
        out << " (connected)";
      } else if (port->curve != nullptr) {
        out << " (animated)";
      } else {
        out << " = " << FormatFloat(constant->value);
      }
      out << " has no effect: " << ineffective.reason << '\n';
      ++reported;
    }
  }
  return reported;
}

// What the loader would make of a texture file that exists: empty when it loads.
std::string TextureProblem(const std::string& path) {
  // The extension is everything from the last dot of the whole path and is compared exactly as
  // written.
  const std::size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  if (extension != ".png" && extension != ".jpg" && extension != ".dds") return "not a .png, .jpg or .dds file";
  const std::string file = PathFromDocument(path).string();
  // A .dds file goes to ReadDds and the other two kinds to DecodeImage. A failed result is
  // described by ImageErrorName.
  const ImageResult image = extension == ".dds" ? ReadDds(file) : DecodeImage(file);
  return image.Ok() ? std::string() : ImageErrorName(image.error);
}

// A shader path names one file per stage: the name up to its first dot, the entry point and the
// stage's extension, in the demo's folder or built into the program.
std::vector<std::string> ShaderStageFiles(const std::string& path) {
  // The dot search starts after the last separator, so a dotted folder such as "v1.2/glow" stays
  // whole. For example, "fx/glow.main" gives "fx/glowVS.vs" and "fx/glowPS.ps". A name with no dot
  // keeps the whole path.
  const std::size_t folder = path.find_last_of("/\\");
  const std::size_t dot = path.find('.', folder == std::string::npos ? 0 : folder + 1);
  const std::string name = path.substr(0, dot);
  return {name + "VS.vs", name + "PS.ps"};
}

// A stage counts as missing only when it is neither on disk nor among the embedded shader files
// under its normalised path.
std::vector<std::string> MissingShaderStages(const std::string& path) {
  std::vector<std::string> missing;
  for (const std::string& file : ShaderStageFiles(path)) {
    if (!FileExists(file) && !FindEmbeddedFile(EmbeddedShaderFiles(), NormalizeDataPath(file))) {
      missing.push_back(file);
    }
  }
  return missing;
}

// Files named by the document: the music and every input that holds a texture, mesh or shader
// path. Textures are decoded, meshes read and shaders compiled (on `playing`'s context when
// given), so that files the player would
// refuse are named too.
int ReportMissingFiles(const DataNode& root, const OperatorList& operators, Adapter* playing, std::ostream& out) {
  // Returns the number of problem lines printed, which RunCheck uses in its verdict. An empty
  // MusicPath counts as one.
  int reported = 0;
  std::optional<ShaderCheck> shaders;
  std::string music;
  DataAccessor(&root).ReadText("MusicPath", music);
  if (music.empty()) {
    out << "MusicPath is empty: the demo ends on its first frame\n";
    ++reported;
  } else if (!FileExists(music)) {
    out << "missing file: " << Quoted(music) << " (MusicPath)\n";
    ++reported;
  }
  for (const auto& op : operators) {
    for (const Port& port : op->inputs) {
      constexpr int32_t kFileHints = kHintTexturePath | kHintMeshPath | kHintShaderPath;
      // Only inputs that carry a file hint and a function are looked at, and only when their value
      // is non-empty Text.
      if ((port.hints & kFileHints) == 0 || !port.function) continue;
      const auto* path = dynamic_cast<const Text*>(port.function->GetValue());
      if (path == nullptr || path->value.empty()) continue;
      const std::string where = " (#" + std::to_string(op->index) + ' ' + op->type + '.' + port.name + ")";
      if (port.hints & kHintShaderPath) {
        const std::vector<std::string> missing = MissingShaderStages(path->value);
        for (const std::string& stage : missing) {
          out << "missing file: " << Quoted(stage) << where << '\n';
          ++reported;
        }
        if (!missing.empty()) continue;
        // The ShaderCheck is made once, at the first shader input whose stages all exist, on
        // playing's adapter when one is given. The no-context notice therefore goes to stderr at
        // most once per run.
        if (!shaders) {
          if (playing) {
            shaders.emplace(playing);
          } else {
            shaders.emplace();
          }
          if (!shaders->available()) std::fprintf(stderr, "orvane: no OpenGL context; shaders are not compiled\n");
        }
        // Each stage file is checked and any problem is printed with the input's location. The
        // texture and mesh checks below are skipped for shader inputs.
        for (const std::string& stage : ShaderStageFiles(path->value)) {
          if (const std::optional<std::string> problem = shaders->Problem(stage)) {
            out << *problem << where << '\n';
            ++reported;
          }
        }
        continue;
      }
      std::string problem;
      // A missing texture or mesh is reported as missing and is not read any further.
      if (!FileExists(path->value)) {
        out << "missing file: " << Quoted(path->value) << where << '\n';
        ++reported;
        continue;
      }
      if (port.hints & kHintTexturePath) problem = TextureProblem(path->value);
      // When an input carries both the texture and the mesh hint, a mesh failure replaces the
      // texture message.
      if ((port.hints & kHintMeshPath) && !LoadLwObjectFile(PathFromDocument(path->value).string())) {
        problem = "not a LightWave object the reader can use";
      }
      if (problem.empty()) continue;
      out << "unreadable file: " << Quoted(path->value) << where << ": " << problem << '\n';
      ++reported;
    }
  }
  return reported;
}

// A JSON string: quotes, backslashes and control bytes escaped; other bytes as they are.
std::string JsonString(std::string_view text) {
  std::string json = "\"";
  // Bytes from 0x80 upward are copied unchanged, so UTF-8 text passes through as it is.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + '"';
}

std::string HintText(int32_t hints) {
  char text[16];
  // Prints at least two hex digits, so a hint of 5 gives "0x05". The JSON listing prints hints in
  // decimal instead.
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(hints));
  return text;
}

// The declared default of an input: its float or text value; null for scene, image and generic.
const IValue* DefaultOf(const Port& input) { return input.function ? input.function->GetValue() : nullptr; }

void PrintOperatorText(const std::string& type, const OperatorFactory& factory, const Operator& op,
                       std::ostream& out) {
  // Each operator opens with a line holding its type, category and optional description. Then
  // comes one line per input, with its kind, default, hint and options, and one line per output.
  out << type << "  (category " << op.category << ')';
  if (!factory.description.empty()) out << "  " << factory.description;
  out << '\n';
  for (const Port& input : op.inputs) {
    out << "  in " << input.name << " : " << PortTypeName(input.type);
    if (const auto* number = dynamic_cast<const Float*>(DefaultOf(input))) {
      out << " = " << FormatFloat(number->value);
    } else if (const auto* text = dynamic_cast<const Text*>(DefaultOf(input))) {
      out << " = " << Quoted(text->value);
    }
    if (input.hints != 0) out << " hint " << HintText(input.hints);
    // Options are joined with '|' after the word "options".
    for (size_t i = 0; i < input.options.size(); ++i) out << (i == 0 ? " options " : "|") << input.options[i];
    out << '\n';
  }
  for (const Port& output : op.outputs) out << "  out " << output.name << " : " << PortTypeName(output.type) << '\n';
}

std::string JsonDefault(const Port& input) {
  if (const auto* number = dynamic_cast<const Float*>(DefaultOf(input))) {
    // JSON has no NaN or infinity, so such float defaults are written as null.
    return std::isfinite(number->value) ? FormatFloat(number->value) : "null";
  }
  if (const auto* text = dynamic_cast<const Text*>(DefaultOf(input))) return JsonString(text->value);
  return "null";
}

void PrintOperatorJson(const std::string& type, const OperatorFactory& factory, const Operator& op,
                       std::ostream& out) {
  // Each array element after the first is preceded by a comma and a newline, so no trailing comma
  // appears.
  out << "  {\"type\": " << JsonString(type) << ", \"category\": " << op.category
      << ", \"description\": " << JsonString(factory.description) << ",\n   \"inputs\": [";
  for (size_t i = 0; i < op.inputs.size(); ++i) {
    const Port& input = op.inputs[i];
    out << (i == 0 ? "\n    " : ",\n    ") << "{\"name\": " << JsonString(input.name)
        << ", \"kind\": \"" << PortTypeName(input.type) << "\", \"default\": " << JsonDefault(input)
        << ", \"hint\": " << input.hints << ", \"options\": [";
    for (size_t k = 0; k < input.options.size(); ++k) out << (k == 0 ? "" : ", ") << JsonString(input.options[k]);
    out << "]}";
  }
  out << "],\n   \"outputs\": [";
  for (size_t i = 0; i < op.outputs.size(); ++i) {
    const Port& output = op.outputs[i];
    out << (i == 0 ? "\n    " : ",\n    ") << "{\"name\": " << JsonString(output.name) << ", \"kind\": \""
        << PortTypeName(output.type) << "\"}";
  }
  out << "]}";
}

}  // namespace

// Exit status 1 when the file cannot be read; otherwise 0 after the dump.
int RunDumpDocument(const std::string& file, std::ostream& out, std::ostream& err) {
  std::unique_ptr<DataNode> root;
  if (!LoadDocumentOrSay(root, file, err)) return 1;
  DumpDocument(*root, out);
  return 0;
}

int RunDumpGraph(std::ostream& out, std::ostream& err) {
  Player player;
  if (!LoadPlayerGraph(player, err)) return 1;
  DumpGraph(player.operators, out);
  return 0;
}

// Exit status 1 when the document cannot be read. Status 2 is for a missing operator, a missing
// output, or an output that is neither float nor text.
int RunEval(int operatorIndex, const std::string& port, float time, std::ostream& out, std::ostream& err) {
  Player player;
  if (!LoadPlayerGraph(player, err)) return 1;
  if (operatorIndex < 0 || static_cast<size_t>(operatorIndex) >= player.operators.size()) {
    err << "orvane: there is no operator #" << operatorIndex << " (the graph has "
        << player.operators.size() << ")\n";
    return 2;
  }
  Operator& op = *player.operators[static_cast<size_t>(operatorIndex)];
  const Port* output = op.FindOutput(port);
  if (output == nullptr) {
    err << "orvane: operator #" << operatorIndex << " (" << op.type << ") has no output " << Quoted(port) << '\n';
    return 2;
  }
  if (output->type != kPortFloat && output->type != kPortText) {
    err << "orvane: output #" << operatorIndex << '.' << port << " is of kind " << PortTypeName(output->type)
        << "; only float and text outputs can be evaluated\n";
    return 2;
  }
  // The load-time pass runs before the output is evaluated at the given time. The result is then
  // read back from the player's scalar or text field, by the output's kind.
  player.RunLoadTimePass();
  output->Evaluate(time, player);
  if (output->type == kPortFloat) {
    out << FormatFloat(player.scalar) << '\n';
  } else {
    out << Quoted(player.text) << '\n';
  }
  return 0;
}

int RunCheck(std::ostream& out, Adapter* playing) {
  std::unique_ptr<DataNode> root;
  // A missing document is a finding written to out with status 1, not a message on err as in
  // LoadDocumentOrSay.
  if (!LoadDocument(root, kDocumentFile)) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(kDocumentFile, error)) {
      out << "missing file: \"" << kDocumentFile << "\": the demo ends on its first frame\n";
      return 1;
    }
  }
  Player player;
  GraphLoadReport report;
  LoadGraph(player.operators, DataAccessor(root.get()), &report);
  ReportLoad(player.operators, report, out);
  const int ineffective = ReportIneffectiveInputs(player.operators, out);
  const int missing = ReportMissingFiles(*root, player.operators, playing, out);
  // A finding from any of the three reporters makes the status 1.
  const bool clean = report.unknownTypes.empty() && report.unlinkedConnections.empty() &&
                     report.ignoredCurves.empty() && report.cutCycles.empty() &&
                     report.strayInputEntries.empty() && ineffective == 0 && missing == 0;
  return clean ? 0 : 1;
}

int RunOperators(bool json, std::ostream& out) {
  if (json) out << "[\n";
  bool first = true;
  for (const auto& [type, factory] : OperatorRegistry::Entries()) {
    // The ports are declared by the constructor; with no device made, nothing is built on a GPU.
    const std::unique_ptr<Operator> op = factory->Spawn();
    if (json) {
      out << (first ? "" : ",\n");
      PrintOperatorJson(type, *factory, *op, out);
    } else {
      PrintOperatorText(type, *factory, *op, out);
    }
    first = false;
  }
  // An empty registry still gives a valid JSON array, "[\n]\n".
  if (json) out << (first ? "]\n" : "\n]\n");
  return 0;
}

}  // namespace orvane
