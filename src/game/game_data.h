#pragma once
// The player's progress: lasting values read from and written to the stored settings every
// time, and the fields of the run being played, in memory.
namespace game {

class GameData {
public:
    static GameData& Instance();

    int Gold() const;
    void SetGold(int value);
    int MaxScore() const;
    void SetMaxScore(int value);
    int MaxScore2() const;
    void SetMaxScore2(int value);
    int CurScore() const;
    void SetCurScore(int value);
    int MaxQuestionNum() const;
    void SetMaxQuestionNum(int value);
    int MaxQuestionRightNum() const;
    void SetMaxQuestionRightNum(int value);
    // Even (the default 0): sound effects play; odd: muted.
    int IsSound() const;
    void SetIsSound(int value);
    int Rank() const;
    void SetRank(int value);
    int ChooseMode() const;
    void SetChooseMode(int value);

    // The run fields as a run starts: 3 lives, 1 revive, score, run gold and question counters 0.
    // The countdowns and the level of the last question stay.
    void ResetRun();

    int m_GameScore = 0;
    int m_GameGold = 0;
    int m_QuestionCount = 0;
    int m_QuestionRightCount = 0;
    int m_questionLevel = 1;
    int m_GameLife = 0;
    int m_GameReviveTimes = 1;
    float m_QuestionTime = 3.0f;
    float m_Mode2_QuestionTime = 5.0f;

    // One per world, reached through Instance().
    GameData();

private:
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;
};

}  // namespace game
