// The question generator of the game manager. Every draw is uniform and includes both ends;
// the order of draws is fixed (selector, operands, then the operation's own draws), so a seed
// always gives the same run.
#include "engine/random.h"
#include "frame/text_format.h"
#include "game/game_data.h"
#include "game/game_mgr.h"

namespace game {
namespace {

constexpr int kQuestionsPerLevel = 120;

int Draw(int from, int to) { return engine::Random::Range(from, to + 1); }

struct OperandRange {
    int from, to;
};

OperandRange RangeOf(int level) {
    if (level == 2) return {10, 98};
    if (level == 3) return {100, 998};
    return {1, 9};
}

// In the judgement mode four draws in ten propose a result 1 to 9 above the correct one.
void Propose(QuestionData& q, float correct, int gametype) {
    int w = Draw(0, 9);
    if (gametype == 1 && w >= 6) {
        q.result = correct + static_cast<float>(Draw(1, 9));
        q.right = false;
    } else {
        q.result = correct;
        q.right = true;
    }
}

}  // namespace

int GameMgr::GetQuestionLevel() {
    GameData& data = GameData::Instance();
    data.m_questionLevel = data.m_QuestionCount / kQuestionsPerLevel + 1;
    return data.m_questionLevel;
}

QuestionData GameMgr::CreateQuestion(int gametype) {
    QuestionData q;
    int s = Draw(0, 9);
    int level = GetQuestionLevel();
    OperandRange range = RangeOf(level);
    q.num1 = Draw(range.from, range.to);
    q.num2 = Draw(range.from, range.to);
    if (level == 2 || level == 3) {
        if (s >= 1 && s <= 4) Createjiafa(q, gametype);
        else if (s >= 5 && s <= 8) Createjianfa(q, gametype);
        else if (s == 9) CreateChengfa(q, gametype);
        else CreateChufa(q, gametype);
    } else {
        if (s >= 1 && s <= 5) Createjiafa(q, gametype);
        else Createjianfa(q, gametype);
    }
    q.done = false;
    return q;
}

void GameMgr::Createjiafa(QuestionData& q, int gametype) {
    q.type = 1;
    Propose(q, static_cast<float>(q.num1 + q.num2), gametype);
}

void GameMgr::Createjianfa(QuestionData& q, int gametype) {
    q.type = 2;
    if (q.num1 < q.num2) std::swap(q.num1, q.num2);
    Propose(q, static_cast<float>(q.num1 - q.num2), gametype);
}

void GameMgr::CreateChengfa(QuestionData& q, int gametype) {
    q.type = 3;
    Propose(q, static_cast<float>(q.num1 * q.num2), gametype);
}

void GameMgr::CreateChufa(QuestionData& q, int gametype) {
    q.type = 4;
    if (q.num1 % q.num2 != 0) q.num1 = q.num2 * Draw(1, 19);
    Propose(q, static_cast<float>(q.num1) / static_cast<float>(q.num2), gametype);
    q.result = frame::Round2(q.result);
}

}  // namespace game
