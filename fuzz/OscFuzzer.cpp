// Feeds arbitrary bytes to the OSC packet path as a UDP datagram brings them: the packet read
// (bundles here, messages through liblo), each message read as a command and carried out on a
// small graph, and replies written and read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dev/LiveEditing.h"
#include "dev/OscCommand.h"
#include "dev/OscPacket.h"
#include "document/DataNode.h"
#include "document/DocumentParser.h"
#include "graph/GraphLoader.h"
#include "player/Player.h"
#include "support/OverrideDocument.h"

namespace {

constexpr const char* kDocument = orvane::testing::kOverrideDocument;

// A reply read back must be the message that was written.
void CheckReply(const orvane::OscReply& reply) {
  const std::vector<uint8_t> bytes = orvane::WriteOscFloatMessage(reply.address, reply.value);
  const auto parts = orvane::ReadOscPacket(bytes);
  if (parts.size() != 1) std::abort();
  const auto* read = std::get_if<orvane::OscMessage>(&parts[0]);
  if (!read || read->address != reply.address || read->arguments.size() != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::Player player;
  orvane::DataNode root("", 0);
  orvane::ParseDocumentBuffer(root, kDocument);
  orvane::LoadGraph(player.operators, orvane::DataAccessor(&root));
  // Saving writes nothing anywhere: the values are taken as stored.
  orvane::LiveEditing editing(player, "demo.opr",
                              [](const std::filesystem::path&, std::span<const orvane::StoredValue> values) {
                                orvane::SaveResult result;
                                result.stored = static_cast<int32_t>(values.size());
                                return result;
                              });
  for (const orvane::OscPacketPart& part : orvane::ReadOscPacket(std::span(data, size))) {
    const auto* message = std::get_if<orvane::OscMessage>(&part);
    if (!message) continue;
    const auto parsed = orvane::ParseOscCommand(message->address, message->arguments);
    const auto* command = std::get_if<orvane::OscCommand>(&parsed);
    if (!command) {
      (void)orvane::PrintableAddress(message->address);
      continue;
    }
    const orvane::OscOutcome outcome = orvane::ApplyOscCommand(*command, editing, player);
    if (outcome.reply) CheckReply(*outcome.reply);
  }
  return 0;
}
