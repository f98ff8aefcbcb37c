/*
 * Runs a question round from the first question to the end of the run. A timer calls PlayProgress,
 * which counts the question's time down, while taps and keys reach JudgeAnswer; either way the
 * done flag closes the question so that it is judged once. m_IsWaitRevive and m_Pause hold the
 * clock, and QuestionOpen combines them with done to decide what the player may do. Derived pages
 * supply the answer controls and the answer field, and m_Variant holds the data that differs
 * between modes. EndRun is the common exit: it stores the scores, switches pages and removes the
 * timer.
 */
#include "play/play_page.h"

#include "engine/application.h"
#include "engine/events.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/texts.h"
#include "engine/world.h"
#include "frame/ui_page_mgr.h"
#include "game/game_define.h"
#include "game/question_generator.h"
#include "helpers/text_format.h"
#include "pages/audio_manager.h"
#include "play/game_mgr.h"
#include "ui/component.h"
#include "ui/controller.h"
#include "ui/progress_bar.h"
#include "ui/root.h"
#include "ui/text_field.h"
#include "ui/timers.h"
#include "ui/transition.h"

namespace play {
namespace {
constexpr int kSkipPrice = 150;
constexpr int kKeyOrder = 10;
}  // namespace

// The timer and the key handler capture this, so both must be gone before the object is; with no
// world left, the removals are skipped.
PlayPage::~PlayPage() {
    StopInput();
    if (m_Timer && engine::World::Exists()) ui::Timers::inst().Remove(m_Timer);
}

const char* PlayPage::SymbolText(int type) {
    switch (type) {
        case 2: return "-";
        case 3: return "x";
        case 4: return "÷";
        default: return "+";
    }
}

void PlayPage::Init() {
    auto& data = game::GameData::Instance();
    CreateView(m_Variant.page, "GamePlay Init");
    m_questionData = game::QuestionData{};
    m_questionData.done = true;  // nothing to judge until a question is on screen
    m_WaitingForManager = false;

    m_GoldText = TextAt("coin_num.title");
    UpdateGoldText();
    m_ScoreText = TextAt("score.score_num");

    ui::UIObject* symbol = Child("Equation.symbol");
    m_SymbolController = symbol && symbol->AsComponent() ? symbol->AsComponent()->GetController("symbol") : nullptr;
    if (m_SymbolController) m_SymbolController->SetSelectedIndex(0);
    m_QuestionText1 = TextAt("Equation.num1.title");
    m_QuestionText2 = TextAt("Equation.num2.title");
    m_QuestionText3 = TextAt("Equation.num3.title");
    // Needs the text fields and the symbol controller fetched above, and leaves the question
    // closed when the manager is not there yet.
    ShowQuestion();

    tips = TextAt("tips");
    ShowTips(true);
    tips_help = Child("tips_help");
    if (!tips_help) engine::Log::Error("tips_help is null !");
    ShowTipsHelp(false);
    m_ErrorWarning = Child("Error");
    if (m_ErrorWarning) m_ErrorWarning->SetVisible(false);
    rightAnswerText_ = TextAt("Error.answer");
    pauseVeil_ = Child("pause");
    if (pauseVeil_) pauseVeil_->SetVisible(false);
    OnClick("pause.card.btn_resume", [this](ui::EventContext&) { ResumeRun(); });
    OnClick("pause.card.btn_menu", [this](ui::EventContext&) { QuitToMenu(); });

    ui::UIObject* bar = Child("CountDown");
    m_Progress = bar ? bar->AsProgressBar() : nullptr;
    if (m_Progress) m_Progress->SetValue(100);
    ui::UIObject* life = Child("life_bar");
    m_LifeProgress = life ? life->AsProgressBar() : nullptr;
    if (m_LifeProgress) m_LifeProgress->SetValue(data.m_GameLife);

    ui::UIObject* right = Child("right_answer");
    m_RightEffect = right && right->AsComponent() ? right->AsComponent()->GetTransition("t0") : nullptr;
    if (right) right->SetVisible(false);
    OnClick("coin_num", [this](ui::EventContext&) { OnCoinBadgeClick(); });

    // Comes after tips is looked up, because the judgement page extends that text here.
    AttachAnswerControls();

    // A page opened again without reaching its settlement keeps one countdown.
    if (m_Timer) ui::Timers::inst().Remove(m_Timer);
    // The 0.01 interval must equal the 0.01 that PlayProgress takes off per call, or questions
    // would run faster or slower than their seconds.
    m_Timer = ui::Timers::inst().Add(0.01f, 0, [this](std::any param) { PlayProgress(std::move(param)); });

    engine::EventDispatcher::AddListener<bool>(game::GameDefine::GAME_MSG_REVIVE, this,
                                               [this](bool revived) { OnReviveClick(revived); });
    engine::EventDispatcher::AddListener<>(game::GameDefine::GAME_MSG_GETCOIN, this, [this] { OnGetCoinClick(); });

    // Drops the handler of an earlier opening first, so one key press is not answered twice.
    StopInput();
    m_KeyHandler = engine::World::Current().input().AddKeyHandler(
        [this](const engine::KeyEvent& e) { return e.down && OnKey(e.key); }, kKeyOrder);
}

void PlayPage::Show(bool isshow) {
    m_IsShow = isshow;
    engine::Log::Info(m_Variant.showLine);
    m_IsWaitRevive = false;
    m_Pause = false;
    ShowTips(true);
}

void PlayPage::Close() {
    auto unregister = [this] {
        engine::EventDispatcher::RemoveListener(game::GameDefine::GAME_MSG_REVIVE, this);
        engine::EventDispatcher::RemoveListener(game::GameDefine::GAME_MSG_GETCOIN, this);
    };
    // The judgement page drops its listeners before the base closes, the keypad page after it. The
    // timer is not touched here; EndRun removes it.
    if (m_Variant.unregisterFirst) unregister();
    UIPageBase::Close();
    if (!m_Variant.unregisterFirst) unregister();
    StopInput();
}

void PlayPage::ShowQuestion() {
    if (!m_QuestionText1 || !m_QuestionText2 || !m_QuestionText3) {
        if (m_Variant.logMissingTexts) engine::Log::Error("m_QuestionText1 is null");
        return;
    }
    GameMgr* mgr = GameMgr::Instance();
    if (!mgr) {
        if (!m_WaitingForManager)
            engine::Log::Warning(std::string(m_Variant.page) + ": the game scene is not ready; the question waits for it");
        // PlayProgress tries again on later ticks until the manager exists; the flag also keeps
        // the warning to one line.
        m_WaitingForManager = true;
        return;
    }
    m_WaitingForManager = false;

    auto& data = game::GameData::Instance();
    data.SetMaxQuestionNum(data.MaxQuestionNum() + 1);
    auto count = [&data] {
        data.m_QuestionCount += 1;
        engine::Log::Info("m_QuestionCount:" + std::to_string(data.m_QuestionCount));
    };
    // The count feeds the question generator, so the order matters: from a count of 4, the
    // judgement page asks with 5 and the keypad page with 4, and both end at 5.
    if (m_Variant.countBeforeAsking) count();
    m_questionData = mgr->CreateQuestion(m_Variant.gameType);
    if (!m_Variant.countBeforeAsking) count();

    // Types run from 1 and controller indexes from 0: type 3 selects index 2.
    if (m_SymbolController) m_SymbolController->SetSelectedIndex(m_questionData.type - 1);
    m_QuestionText1->SetText(std::to_string(m_questionData.num1));
    m_QuestionText2->SetText(std::to_string(m_questionData.num2));
    ShowAnswerField();
    m_ProgressTimeCount = QuestionSeconds();
}

void PlayPage::PlayProgress(std::any) {
    if (m_IsWaitRevive || m_Pause) return;
    if (m_WaitingForManager) {
        if (GameMgr::Instance()) ShowQuestion();
        return;
    }
    if (m_ProgressTimeCount > 0) {
        m_ProgressTimeCount -= 0.01f;
        // The share of time left in percent: 4 of 10 seconds gives 40.
        if (m_Progress) m_Progress->SetValue(m_ProgressTimeCount / QuestionSeconds() * 100.0f);
    } else if (m_ProgressTimeCount < 0) {
        engine::Log::Info("PlayProgress");
        // Zero is the stopped value: neither branch runs on it, so a timeout fails the question
        // once.
        m_ProgressTimeCount = 0;
        JudgeFailed();
    }
}

void PlayPage::JudgeAnswer(bool correct) {
    // done also covers the time before the first question; setting it before judging makes a
    // second tap on the same question do nothing.
    if (m_questionData.done || RunPaused()) return;
    m_questionData.done = true;
    if (!correct) {
        JudgeFailed();
        engine::Application::Vibrate();
        engine::Application::Vibrate();
        return;
    }
    JudgeRight();
}

void PlayPage::JudgeRight() {
    engine::Application::Vibrate();
    auto& data = game::GameData::Instance();
    data.m_GameScore += 1;
    // Gold of this run only; QuitToMenu is where it is added to the player's Gold().
    data.m_GameGold += 1;
    data.m_QuestionRightCount += 1;
    data.SetMaxQuestionRightNum(data.MaxQuestionRightNum() + 1);
    if (m_ScoreText) m_ScoreText->SetText(std::to_string(data.m_GameScore));
    if (m_RightEffect) m_RightEffect->Play();
    pages::AudioManager::Instance()->PlaySoundEffect("chime");
    engine::Log::Info(std::string("加金币，加分数") + helpers::FormatBool(m_questionData.right));
    CheckAndStart();
}

void PlayPage::JudgeFailed() {
    // One question costs one life at most: the failure closes the question and stops its clock,
    // so neither a tap nor the countdown can judge it again during the warning.
    m_questionData.done = true;
    m_ProgressTimeCount = 0;
    ShowErrorWarning(true);
    Delay(1.0f, [this] {
        ShowErrorWarning(false);
        auto& data = game::GameData::Instance();
        engine::Log::Info(std::string("错误，扣生命") + helpers::FormatBool(m_questionData.right) +
                          ",GameLife:" + std::to_string(data.m_GameLife));
        // The last life is not taken off here: 3 goes to 2, 2 goes to 1, and at 1 a failure leads
        // to the revive page while revives remain, otherwise to the settlement.
        if (data.m_GameLife >= 2) {
            data.m_GameLife -= 1;
            if (m_LifeProgress) m_LifeProgress->SetValue(data.m_GameLife);
            ShowQuestion();
        } else if (data.m_GameReviveTimes <= 0) {
            ShowSettlement();
        } else {
            data.m_GameReviveTimes -= 1;
            ShowRevive();
        }
    });
}

void PlayPage::ShowErrorWarning(bool isShow) {
    if (!m_ErrorWarning) return;
    m_ErrorWarning->SetVisible(isShow);
    if (!isShow) return;
    if (rightAnswerText_) rightAnswerText_->SetText(engine::Texts::Format("play.answer", {RightAnswerLine()}));
    pages::AudioManager::Instance()->PlaySoundEffect("UIbutton2");
}

void PlayPage::ShowTips(bool show) {
    if (tips) tips->SetVisible(show);
}

void PlayPage::ShowTipsHelp(bool show) {
    if (tips_help) tips_help->SetVisible(show);
}

void PlayPage::ShowRevive() {
    m_IsWaitRevive = true;
    frame::UIPageMgr::Instance()->OpenPage("Revive");
}

void PlayPage::OnReviveClick(bool _revive) {
    if (!_revive) {
        // m_IsWaitRevive stays true, so the clock remains held until the settlement opens.
        Delay(0.1f, [this] { ShowSettlement(); });
        return;
    }
    // The failed question itself is offered again with full time; no new one is made or counted.
    m_IsWaitRevive = false;
    m_ProgressTimeCount = QuestionSeconds();
    m_questionData.done = false;
    if (m_LifeProgress) m_LifeProgress->SetValue(game::GameData::Instance().m_GameLife);
}

bool PlayPage::QuestionOpen() const { return !m_questionData.done && !m_IsWaitRevive && !m_Pause; }

void PlayPage::OpenCoinPage() {
    // Holds the clock until the GAME_MSG_GETCOIN event clears it in OnGetCoinClick.
    m_Pause = true;
    frame::UIPageMgr::Instance()->OpenPage("GetCoin");
}

void PlayPage::onSkipClick() {
    // Only a question on screen is skipped: not one failing, not before the first one, not
    // behind the revive or coin page.
    if (!QuestionOpen()) return;
    auto& data = game::GameData::Instance();
    // Exactly 150 is enough and leaves 0; at 149 the coin page opens and nothing is paid.
    if (data.Gold() < kSkipPrice) {
        OpenCoinPage();
        engine::Log::Error("gold is not enough");
        return;
    }
    data.SetGold(data.Gold() - kSkipPrice);
    UpdateGoldText();
    ShowQuestion();
}

void PlayPage::OnCoinBadgeClick() {
    if (QuestionOpen()) OpenCoinPage();
}

void PlayPage::OnGetCoinClick() {
    m_Pause = false;
    UpdateGoldText();
}

void PlayPage::UpdateGoldText() {
    if (m_GoldText) m_GoldText->SetText(std::to_string(game::GameData::Instance().Gold()));
}

void PlayPage::ShowSettlement() { EndRun("Settlement"); }

void PlayPage::EndRun(const char* nextPage) {
    auto& data = game::GameData::Instance();
    // The variant reaches the mode's own record through member pointers. An equal score is not
    // stored again: 12 against a best of 12 changes nothing.
    if ((data.*m_Variant.bestScore)() < data.m_GameScore) (data.*m_Variant.setBestScore)(data.m_GameScore);
    data.SetCurScore(data.m_GameScore);
    frame::UIPageMgr::Instance()->ClosePage(m_Variant.page);
    frame::UIPageMgr::Instance()->OpenPage(nextPage);
    ui::Timers::inst().Remove(m_Timer);
    // Zero tells Init and the destructor that no timer is left to remove.
    m_Timer = 0;
}

std::string PlayPage::RightAnswerLine() const {
    // As the equation shows its operator, not as the log writes it.
    static const char* const shown[] = {"+", "−", "×", "÷"};
    const game::QuestionData& q = m_questionData;
    const char* symbol = q.type >= 1 && q.type <= 4 ? shown[q.type - 1] : shown[0];
    // CorrectResult is used rather than q.result, which on the judgement page may be a wrong
    // proposal. Type 3 with 6 and 7 gives a line starting "6 × 7 = ".
    return std::to_string(q.num1) + " " + symbol + " " + std::to_string(q.num2) + " = " +
           helpers::FormatFloat(game::CorrectResult(q));
}

// Goes by the veil, not by m_Pause, which the coin page sets too.
bool PlayPage::RunPaused() const { return pauseVeil_ && pauseVeil_->visible(); }

void PlayPage::PauseRun() {
    // QuestionOpen keeps the veil from opening over the revive and coin pages, so ResumeRun does
    // not clear a pause that the coin page set.
    if (!pauseVeil_ || !QuestionOpen()) return;
    m_Pause = true;
    pauseVeil_->SetVisible(true);
}

void PlayPage::ResumeRun() {
    if (!RunPaused()) return;
    pauseVeil_->SetVisible(false);
    m_Pause = false;
}

// Leaving a run ends it as running out of lives does, and pays what its settlement's continue
// pays; the veil is gone at once, so a second tap pays nothing.
void PlayPage::QuitToMenu() {
    if (!RunPaused()) return;
    pauseVeil_->SetVisible(false);
    auto& data = game::GameData::Instance();
    // The run's coins join the player's gold: 200 with 7 earned gives 207.
    data.SetGold(data.Gold() + data.m_GameGold);
    EndRun("MainMenu");
}

void PlayPage::Delay(float seconds, std::function<void()> callback) {
    auto step = WhileOpen(std::move(callback));
    if (GameMgr* mgr = GameMgr::Instance())
        mgr->StartCoroutine(GameMgr::DelayCallbackCoroutine(seconds, std::move(step)));
    else
        step();  // the game scene is gone: nothing would ever call back
}

void PlayPage::StopInput() {
    if (m_KeyHandler && engine::World::Exists()) engine::World::Current().input().RemoveHandler(m_KeyHandler);
    // Cleared even without a world, so a repeated call does nothing.
    m_KeyHandler = 0;
}

// Keys answer only while this page is the one on top, as taps would.
bool PlayPage::OnKey(const std::string& key) {
    const auto& children = ui::UIRoot::inst().children();
    // False leaves the key unhandled while another page covers this one.
    if (!m_View || children.empty() || children.back() != m_View) return false;
    if (key == "Escape" || key == "P") {
        if (RunPaused()) ResumeRun();
        else PauseRun();
        return true;
    }
    if (RunPaused()) return true;  // nothing under the veil answers
    std::string target = KeyTarget(key);
    ui::UIObject* child = target.empty() ? nullptr : Child(target);
    if (!child || !child->visible()) return false;
    // Goes through the button's own click, so a key meets the same checks as a tap.
    child->Click();
    return true;
}

}  // namespace play
