// The player's input: the move keys with the status check and the play-again prompts, and the
// collapsing exit on a right-button release over a tile.
#pragma once

#include <string>

#include "shell/toolkit.h"

inline constexpr const char* kPromptTitle = "温馨提示!";
inline constexpr const char* kLostText = "Sorry你输了，是否再来一次？";
inline constexpr const char* kWonText = "恭喜你赢了!!!，是否再来一次？";

// Bound to the window's key-released event. Modifiers are not used.
void handleMoveKey(int keyCode, int modifiers);

// Marks the start of a game, the first or one after Yes.
void gameBegins();
// The game as it stands, for a screen reader that starts listening: "New game. …" while no move
// key was played since the game began, else "Board: …".
std::string narrateGameNow();

// Shrinks the window to a point, height first then width, and ends the program with code 0.
[[noreturn]] void collapseAndExit(TileRef window);
