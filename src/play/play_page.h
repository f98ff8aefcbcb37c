#pragma once
// What both play pages share: the equation, the countdown, lives, the one-second failure
// warning, the revive offer, skipping for coins and the settlement. The pages differ in how an
// answer is entered and judged, and in the few settings of PlayVariant.
#include <any>
#include <functional>
#include <string>

#include "engine/object.h"
#include "frame/ui_page_base.h"
#include "game/game_data.h"
#include "game/question_data.h"

namespace ui {
class Controller;
class ProgressBar;
class Transition;
}  // namespace ui

namespace play {

struct PlayVariant {
    const char* page;            // page name and package component
    const char* showLine;        // logged by Show
    int gameType;                // passed to CreateQuestion
    bool countBeforeAsking;      // the question count goes up before the question is made
    bool logMissingTexts;        // a missing question text is logged
    bool unregisterFirst;        // Close unregisters before it removes the view
    float game::GameData::*questionTime;
    int (game::GameData::*bestScore)() const;
    void (game::GameData::*setBestScore)(int);
};

class PlayPage : public frame::UIPageBase {
public:
    ~PlayPage() override;

    void Init() override;
    void Show(bool isshow) override;
    void Close() override;

    const game::QuestionData& question() const { return m_questionData; }
    float timeLeft() const { return m_ProgressTimeCount; }
    bool waitingRevive() const { return m_IsWaitRevive; }
    bool paused() const { return m_Pause; }

protected:
    explicit PlayPage(const PlayVariant& variant) : m_Variant(variant) {}

    // The controls that answer a question, attached in Init after the shared ones are bound.
    virtual void AttachAnswerControls() = 0;
    // A new question is on screen: fill the third text and log it.
    virtual void ShowAnswerField() = 0;
    // The child a key press clicks, or empty.
    virtual std::string KeyTarget(const std::string& key) const = 0;

    // "+", "-", "x" or "÷" ("+" for an unknown code).
    static const char* SymbolText(int type);

    // The player paused the run (Esc or P): nothing under the veil answers.
    bool RunPaused() const;
    void ShowQuestion();
    void CheckAndStart() { ShowQuestion(); }
    // Judges the question on screen once: a wrong answer fails it, a right one scores.
    void JudgeAnswer(bool correct);
    void JudgeFailed();
    void PlayProgress(std::any param);
    void ShowErrorWarning(bool isShow);
    void ShowTips(bool show);
    void ShowTipsHelp(bool show);
    void ShowRevive();
    void ShowSettlement();
    // The run is over: scores are kept and nextPage opens in place of this one.
    void EndRun(const char* nextPage);
    // "7 + 5 = 12": the question on screen with its right result.
    std::string RightAnswerLine() const;
    // Esc or P: the run stands still under a veil offering to resume or go back to the menu.
    void PauseRun();
    void ResumeRun();
    void QuitToMenu();
    void OnReviveClick(bool _revive);
    void OnGetCoinClick();
    void UpdateGoldText();
    void onSkipClick();
    // The coin badge opens the free-coins page, as a skip without coins does.
    void OnCoinBadgeClick();

    engine::Ref<ui::TextField> m_ScoreText;
    engine::Ref<ui::TextField> m_GoldText;
    ui::Controller* m_LifeController = nullptr;
    ui::Controller* m_SymbolController = nullptr;
    engine::Ref<ui::TextField> tips;
    engine::Ref<ui::UIObject> tips_help;
    engine::Ref<ui::UIObject> m_ErrorWarning;
    engine::Ref<ui::TextField> m_QuestionText1;
    engine::Ref<ui::TextField> m_QuestionText2;
    engine::Ref<ui::TextField> m_QuestionText3;
    engine::Ref<ui::ProgressBar> m_Progress;
    engine::Ref<ui::ProgressBar> m_LifeProgress;
    game::QuestionData m_questionData;
    float m_ProgressTimeCount = 0.0f;
    bool m_IsWaitRevive = false;
    bool m_Pause = false;

private:
    // A question is on screen and answerable: not failing, not behind the revive or coin page.
    bool QuestionOpen() const;
    void OpenCoinPage();
    void JudgeRight();
    void Delay(float seconds, std::function<void()> callback);
    float QuestionSeconds() const { return game::GameData::Instance().*m_Variant.questionTime; }
    void StopInput();
    bool OnKey(const std::string& key);

    const PlayVariant& m_Variant;
    engine::Ref<ui::TextField> rightAnswerText_;  // the warning's second line
    engine::Ref<ui::UIObject> pauseVeil_;
    ui::Transition* m_RightEffect = nullptr;  // the right-answer mark's pop, owned by the view
    int m_Timer = 0;
    int m_KeyHandler = 0;
    bool m_WaitingForManager = false;
};

}  // namespace play
