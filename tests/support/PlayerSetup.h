#pragma once
// Test helper: Player::Setup with the scene stage the program plays with.

#include "player/Player.h"
#include "scene/DeferredSceneStage.h"

namespace orvane::testing {

inline void SetupPlayer(Player& player, Adapter* adapter, Screen* screen, DrawContext& draw,
                        const PlayerOptions& options) {
  player.Setup(adapter, screen, &draw, std::make_unique<DeferredSceneStage>(adapter, &draw), options);
}

}  // namespace orvane::testing
