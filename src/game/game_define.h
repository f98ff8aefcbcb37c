/*
 * Gives the game's code one vocabulary for states and events, so that senders and listeners share
 * constants rather than repeat literals. Game and GameMgr pass the state codes to GameStateMgr and
 * the event names to EventDispatcher. The using-declarations let game code reach the content
 * module's names through this namespace too.
 */
#pragma once
// Shared constants of the game: state codes, global event names, and the content records and
// effect events that the content module defines below the game.
#include "content/game_define_content.h"

namespace game::GameDefine {

using content::GameDefine::BaseRes;
using content::GameDefine::EventID;
using content::GameDefine::GameResItem;
using content::GameDefine::m_EventDictionary;

// Plain int constants inside a struct: they need the GameState prefix like an enum class, yet pass
// as int without a cast.
struct GameState {
    static constexpr int None = 0;
    static constexpr int Prepare = 1;
    // Entered by Game::Start, before GAME_MSG_PREPAREGAME goes out.
    static constexpr int Match = 2;
    static constexpr int Start = 3;
    static constexpr int Playing = 4;
    // GameMgr enters this on a failed run; its win path goes to Reward without passing through
    // here.
    static constexpr int End = 5;
    static constexpr int Reward = 6;
};

// Being inline, each name is one object shared by all files that include this header.
inline constexpr const char* GAME_MSG_RESET = "GAME_MSG_RESET";
inline constexpr const char* GAME_MSG_MOVESTART = "GAME_MSG_MOVESTART";
inline constexpr const char* GAME_MSG_MOVESTOP = "GAME_MSG_MOVESTOP";
inline constexpr const char* GAME_MSG_MOVELEFT = "GAME_MSG_MOVELEFT";
inline constexpr const char* GAME_MSG_MOVERIGHT = "GAME_MSG_MOVERIGHT";
inline constexpr const char* GAME_MSG_MOVEFRONT = "GAME_MSG_MOVEFRONT";
inline constexpr const char* GAME_MSG_MOVEBACK = "GAME_MSG_MOVEBACK";
// The text ends in R, unlike the constant's name, so a listener should use the constant: the
// literal "GAME_MSG_MOVE" is a different string.
inline constexpr const char* GAME_MSG_MOVE = "GAME_MSG_MOVER";  // the joystick has always sent this name
inline constexpr const char* GAME_MSG_DEBUGTEXT = "GAME_MSG_DEBUGTEXT";
inline constexpr const char* GAME_MSG_UPDATECAMERATAR = "GAME_MSG_UPDATECAMERATAR";
inline constexpr const char* GAME_MSG_GETONCAR = "GAME_MSG_GETONCAR";
inline constexpr const char* GAME_MSG_GETOFFCAR = "GAME_MSG_GETOFFCAR";
inline constexpr const char* GAME_MSG_PREPAREGAME = "GAME_MSG_PREPAREGAME";
inline constexpr const char* GAME_MSG_STARTGAME = "GAME_MSG_STARTGAME";
// GameMgr sends this first on both a win and a failure, before it updates the success flag.
inline constexpr const char* GAME_MSG_PAUSEGAME = "GAME_MSG_PAUSEGAME";
inline constexpr const char* GAME_MSG_STOPGAME = "GAME_MSG_STOPGAME";
inline constexpr const char* GAME_MSG_GAMESUCESS = "GAME_MSG_GAMESUCESS";
inline constexpr const char* GAME_MSG_ADDPLYER = "GAME_MSG_ADDPLYER";
inline constexpr const char* GAME_MSG_DELPLYER = "GAME_MSG_DELPLYER";
// Sent three seconds after a failure, just before Reward; the win sequence does not send it.
inline constexpr const char* GAME_MSG_STOPUPDATECAMERA = "GAME_MSG_STOPUPDATECAMERA";
inline constexpr const char* GAME_MSG_READYGO = "GAME_MSG_READYGO";
inline constexpr const char* GAME_MSG_BUFFCHOOSE = "GAME_MSG_BUFFCHOOSE";
inline constexpr const char* GAME_MSG_GETONCARCAMERA = "GAME_MSG_GETONCARCAMERA";
inline constexpr const char* GAME_MSG_GETOFFCARCAMERA = "GAME_MSG_GETOFFCARCAMERA";
inline constexpr const char* GAME_MSG_SKILLREADY = "GAME_MSG_SKILLREADY";
inline constexpr const char* GAME_MSG_SKILLRELEASE = "GAME_MSG_SKILLRELEASE";
inline constexpr const char* GAME_MSG_DOUBLECLICKRELEASE = "GAME_MSG_DOUBLECLICKRELEASE";
inline constexpr const char* GAME_MSG_DOUBLECLICK = "GAME_MSG_DOUBLECLICK";
inline constexpr const char* GAME_MSG_STARTBACKUP = "GAME_MSG_STARTBACKUP";
inline constexpr const char* GAME_MSG_STOPBACKUP = "GAME_MSG_STOPBACKUP";
inline constexpr const char* GAME_MSG_SHOWTIPS = "GAME_MSG_SHOWTIPS";
inline constexpr const char* GAME_MSG_PICKUPPROP = "GAME_MSG_PICKUPPROP";
inline constexpr const char* GAME_MSG_REVIVE = "GAME_MSG_REVIVE";
inline constexpr const char* GAME_MSG_GETCOIN = "GAME_MSG_GETCOIN";

}  // namespace game::GameDefine
