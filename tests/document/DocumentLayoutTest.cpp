/*
 * Tests that ParseDocumentLayout builds the same DataNode tree as the plain parse while recording,
 * as byte offsets into the text, where each node's value token, name end and blocks lie and from
 * where each variable applies. It also tests that QuoteDocumentText and DocumentName write texts
 * and names the parser reads back unchanged. The Parsed helper parses one text, finds a node by a
 * path of (name, index) steps and cuts spans out of the same text. The tests compare those spans
 * with the expected bytes, and a random round checks every span against the text's length.
 */
#include "document/DocumentLayout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/DocumentParser.h"
#include "document/TextFormat.h"
#include "support/DocumentText.h"
#include "support/GarbageDocuments.h"

namespace orvane {
namespace {

using Path = std::vector<std::pair<const char*, int32_t>>;

// Keeps the text with its tree and layout: the layout's spans are offsets into `text`, so Bytes
// must cut from this same string.
struct Parsed {
  std::string text;
  DataNode root{"", 0};
  DocumentLayout layout;

  explicit Parsed(std::string documentText) : text(std::move(documentText)) {
    ParseDocumentLayout(root, text, layout);
  }
  // The node at a path of (name, index) steps from the root.
  const DataNode* Node(const Path& path) const {
    const DataNode* node = &root;
    // Once a step finds no child the node stays null for the remaining steps, so a missing path
    // gives nullptr instead of a dereference.
    for (const auto& [name, index] : path) node = node ? node->FindChild(name, index) : nullptr;
    return node;
  }
  // On a node without layout the test fails here, but an empty static NodeLayout is returned so
  // callers read its fields without a null check; its missing value and empty blocks then fail the
  // caller's own checks.
  const NodeLayout& Parts(const Path& path) const {
    const NodeLayout* parts = layout.Find(Node(path));
    EXPECT_NE(parts, nullptr);
    static const NodeLayout kNone;
    return parts ? *parts : kNone;
  }
  // Spans are half-open: Bytes(0, 3) of "o {\r\n" gives "o {".
  std::string Bytes(size_t begin, size_t end) const { return text.substr(begin, end - begin); }
};

struct ValueCase {
  const char* text;
  Path node;
  // fromVariable is the expected valueFromVariable, checked only when a token is expected.
  const char* token;  // the bytes of the value token, as written; null for none
  bool fromVariable;
};

// The cases show that a later statement of the same name in any letter case replaces the token
// ("A: 22" wins), that a name or quoted text counts as a variable only after its @ definition, and
// that an unclosed quote's token stops before the line break.
TEST(DocumentLayout, TheValueTokenIsTheOneOfTheLastStatementThatSetTheValue) {
  const ValueCase cases[] = {
      {"a: 1;", {{"a", 0}}, "1", false},
      {"a:1", {{"a", 0}}, "1", false},
      {"a:\t \"x\\\"y\\101\" ;", {{"a", 0}}, "\"x\\\"y\\101\"", false},
      {"a: 1; A: 22; b: 3;", {{"a", 0}}, "22", false},  // one node, names without letter case
      {"a: 1; a; a { }", {{"a", 0}}, "1", false},        // statements without a value leave it
      {"@v: 3; a: v;", {{"a", 0}}, "v", true},
      {"@v: 3; a: \"v\" ;", {{"a", 0}}, "\"v\"", true},
      {"a: v; @v: 3;", {{"a", 0}}, "v", false},
      {"a: $0aFF1;", {{"a", 0}}, "$0aFF1", false},
      {"a: ;", {{"a", 0}}, "", false},
      {"a: \"open\n b: 2", {{"a", 0}}, "\"open", false},
      {"x: 1;\r\ny: 22;\r\nz: \"a\\\r\nb\";\r\n", {{"y", 0}}, "22", false},  // offsets into the file, CR LF and all
      {"x: 1;\r\ny: 22;\r\nz: \"a\\\r\nb\";\r\n", {{"z", 0}}, "\"a\\\r\nb\"", false},
      {"o { i[2] { N: 5 } }", {{"o", 0}, {"i", 2}}, nullptr, false},
      {"o { n: data/a:b[1]; }", {{"o", 0}, {"n", 0}}, "data/a:b[1]", false},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed parsed(c.text);
    const NodeLayout& parts = parsed.Parts(c.node);
    // With no expected token the node must have no value at all, and valueFromVariable is not
    // checked.
    if (c.token == nullptr) {
      EXPECT_FALSE(parts.value.has_value());
      continue;
    }
    ASSERT_TRUE(parts.value.has_value());
    EXPECT_EQ(parsed.Bytes(parts.value->begin, parts.value->end), c.token);
    EXPECT_EQ(parts.valueFromVariable, c.fromVariable);
  }
}

// Each block's open is the offset just after its "{" and its close is the offset of the "}" or
// other end of its list; for the first "o" block open is 3, right after "o {".
TEST(DocumentLayout, BlocksOpenAfterTheirBraceAndCloseWhereTheirListEnds) {
  const Parsed parsed("o {\r\n  a: 1;\r\n}\r\no { b { } }\r\np[3] {x: 1 ] }");
  const NodeLayout& o = parsed.Parts({{"o", 0}});
  ASSERT_EQ(o.blocks.size(), 2u);  // a later statement reuses the node: a second block
  EXPECT_EQ(parsed.Bytes(0, o.blocks[0].open), "o {");
  EXPECT_EQ(parsed.Bytes(o.blocks[0].open, o.blocks[0].close), "\r\n  a: 1;\r\n");
  EXPECT_EQ(parsed.text[o.blocks[0].close], '}');
  EXPECT_EQ(parsed.Bytes(o.blocks[1].open, o.blocks[1].close), " b { } ");
  const NodeLayout& b = parsed.Parts({{"o", 0}, {"b", 0}});
  ASSERT_EQ(b.blocks.size(), 1u);
  EXPECT_EQ(parsed.Bytes(b.blocks[0].open, b.blocks[0].close), " ");
  // A statement that starts with "]" ends the list.
  const NodeLayout& p = parsed.Parts({{"p", 3}});
  ASSERT_EQ(p.blocks.size(), 1u);
  EXPECT_EQ(parsed.Bytes(p.blocks[0].open, p.blocks[0].close), "x: 1 ");
  // A missing "}" is supplied by the end of the text.
  const Parsed open("o { a { b: 1;\n");
  for (const Path& path : {Path{{"o", 0}}, Path{{"o", 0}, {"a", 0}}}) {
    const NodeLayout& parts = open.Parts(path);
    ASSERT_EQ(parts.blocks.size(), 1u);
    EXPECT_EQ(parts.blocks[0].close, open.text.size());
  }
}

// afterName is the offset just past the name and any index brackets, e.g. 7 for "n [ 4 ] { }"; for
// a node named twice it is the last statement's.
TEST(DocumentLayout, AfterNameIsWhereAValueWouldGo) {
  const struct {
    const char* text;
    const char* name;
    int32_t index;
    const char* before;  // the text up to that place
  } cases[] = {
      {"n;", "n", 0, "n"},
      {"n {}", "n", 0, "n"},
      {"\"n m\" ;", "n m", 0, "\"n m\""},
      {"n [ 4 ] { }", "n", 4, "n [ 4 ]"},
      {"n: 1; n[0] {}", "n", 0, "n: 1; n[0]"},
      {"a*;", "a", ParseContext::kFirstAutoIndex, "a*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed parsed(c.text);
    EXPECT_EQ(parsed.text.substr(0, parsed.Parts({{c.name, c.index}}).afterName), c.before);
  }
}

// "a: 1;\n" is 6 bytes, so "@speed" starts at offset 6. NamesVariableAt is false at 6 and true at
// 7: a variable applies only at offsets after its definition's start.
TEST(DocumentLayout, VariablesApplyFromTheirDefinitionOn) {
  const Parsed parsed("a: 1;\n@speed: 2;\nb: speed;\n@\"x y\": 3;");
  ASSERT_EQ(parsed.layout.variables.size(), 2u);
  EXPECT_EQ(parsed.layout.variables[0].name, "speed");
  EXPECT_EQ(parsed.layout.variables[0].at, 6u);
  EXPECT_EQ(parsed.layout.variables[1].name, "x y");
  EXPECT_FALSE(parsed.layout.NamesVariableAt("speed", 3));
  EXPECT_FALSE(parsed.layout.NamesVariableAt("speed", 6));
  EXPECT_TRUE(parsed.layout.NamesVariableAt("speed", 7));
  EXPECT_FALSE(parsed.layout.NamesVariableAt("Speed", 30));  // variables compare with letter case
  EXPECT_TRUE(parsed.layout.NamesVariableAt("x y", parsed.text.size()));
}

TEST(DocumentLayout, ParsesTheSameTreeAsThePlainParseWithSpansInsideTheText) {
  // The fixed seed makes all 400 random documents the same on every run, so a failure can be
  // reproduced from the printed text.
  std::mt19937 random(23);
  for (int round = 0; round < 400; ++round) {
    const std::string text = testing::RandomDocument(random, 300);
    DataNode root("", 0);
    DocumentLayout layout;
    ParseDocumentLayout(root, text, layout);
    // The layout parse must give the same tree as the plain parse, compared through the same text
    // dump.
    ASSERT_EQ(testing::DumpText(root), testing::ParseAndDump(text)) << text;
    for (const auto& [node, parts] : layout.nodes) {
      if (parts.value) {
        EXPECT_LE(parts.value->begin, parts.value->end);
        EXPECT_LE(parts.value->end, text.size());
      }
      EXPECT_LE(parts.afterName, text.size());
      for (const BlockSpan& block : parts.blocks) {
        EXPECT_LE(block.open, block.close);
        EXPECT_LE(block.close, text.size());
      }
    }
  }
}

// Each text is quoted, used as the value of v, followed by "\r\nw: 1;", parsed and read back;
// finding w shows that the quoted text ended at its closing quote.
TEST(DocumentTextFormat, QuotedTextsReadBackAsTheSameBytes) {
  const std::string texts[] = {
      "",
      "plain",
      "with \"quotes\" and \\back\\slashes\\",
      "lines\nand\r\nreturns\tand\bbackspace",
      "\x01" "7 digits after a control byte\x1f" "0",
      "\x1A end-of-file mark and \x7F delete",
      "high bytes \xc3\xa9\xff",
      "data\\shaders\\glow.glsl",
      "@v: x; } { ] $ ;",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string quoted = QuoteDocumentText(text);
    std::string read;
    const auto root = testing::ParseText("v: " + quoted + ";\r\nw: 1;");
    ASSERT_NE(root->FindChild("v", 0), nullptr);
    ASSERT_TRUE(root->FindChild("v", 0)->GetText(read));
    EXPECT_EQ(read, text);
    EXPECT_NE(root->FindChild("w", 0), nullptr);  // the quoted text ended where it should
  }
  // A text holding a zero byte is quoted only up to that byte: "a\0b" is written as "\"a\"".
  EXPECT_EQ(QuoteDocumentText(std::string("a\0b", 3)), "\"a\"");
}

// Plain names stay bare; the cases with a space, colon, quote, brackets, @, tab or nothing are
// quoted, and each written form must parse into a node found by the original name.
TEST(DocumentTextFormat, NamesAreQuotedOnlyWhenTheyMustBe) {
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"Frequency", "Frequency"}, {"Color.R", "Color.R"},   {"a b", "\"a b\""},
      {"", "\"\""},               {"x:y", "\"x:y\""},       {"\"q", "\"\\\"q\""},
      {"n[1]", "\"n[1]\""},       {"@v", "\"@v\""},         {"tab\there", "\"tab\\there\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DocumentName(c.name), c.written);
    const auto root = testing::ParseText(DocumentName(c.name) + ": 1;");
    EXPECT_NE(root->FindChild(c.name, 0), nullptr) << c.name;
  }
}

}  // namespace
}  // namespace orvane
