/*
 * Keeps two kinds of progress apart. Lasting values go through SaveManager on every call and are
 * never cached here, so a getter sees what the last setter stored. Run fields live in the object
 * and are set back by ResetRun. The hotfix settings hold pointers to the two countdown fields,
 * which is why the object must stay at one address and cannot be copied.
 */
#include "game/game_data.h"

#include "content/hotfix_settings.h"
#include "engine/world.h"
#include "game/save_manager.h"

namespace game {
namespace {
// A key that was never stored reads as 0, so a new player needs no setup step.
int Load(const char* key) { return SaveManager::Instance().LoadInt(key, 0); }
void Store(const char* key, int value) { SaveManager::Instance().SaveInt(key, value); }
}  // namespace

// The hotfix scripts change the countdowns where the play pages read them.
GameData::GameData() { content::HotfixSettings::BindCountdowns(&m_QuestionTime, &m_Mode2_QuestionTime); }

GameData& GameData::Instance() { return engine::World::Current().Owned<GameData>(); }

// Call before play begins: a fresh object has 0 lives until this sets 3. Stored gold and best
// scores are untouched, since m_GameGold is separate from Gold().
void GameData::ResetRun() {
    m_QuestionRightCount = 0;
    m_QuestionCount = 0;
    m_GameLife = 3;
    m_GameReviveTimes = 1;
    m_GameScore = 0;
    m_GameGold = 0;
}

int GameData::Gold() const { return Load("Gold"); }
void GameData::SetGold(int value) { Store("Gold", value); }
int GameData::MaxScore() const { return Load("MaxScore"); }
void GameData::SetMaxScore(int value) { Store("MaxScore", value); }
int GameData::MaxScore2() const { return Load("MaxScore2"); }
void GameData::SetMaxScore2(int value) { Store("MaxScore2", value); }
int GameData::CurScore() const { return Load("CurScore"); }
void GameData::SetCurScore(int value) { Store("CurScore", value); }
int GameData::MaxQuestionNum() const { return Load("MaxQuestionNum"); }
void GameData::SetMaxQuestionNum(int value) { Store("MaxQuestionNum", value); }
int GameData::MaxQuestionRightNum() const { return Load("MaxQuestionRightNum"); }
void GameData::SetMaxQuestionRightNum(int value) { Store("MaxQuestionRightNum", value); }
int GameData::IsSound() const { return Load("IsSound"); }
void GameData::SetIsSound(int value) { Store("IsSound", value); }
int GameData::Rank() const { return Load("Rank"); }
void GameData::SetRank(int value) { Store("Rank", value); }
int GameData::ChooseMode() const { return Load("ChooseMode"); }
void GameData::SetChooseMode(int value) { Store("ChooseMode", value); }

}  // namespace game
