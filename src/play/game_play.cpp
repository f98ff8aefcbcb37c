/*
 * Supplies the parts of a question page on which the player accepts or rejects a shown result.
 * PlayPage drives the run and calls the overrides here to attach buttons, fill the answer field
 * and turn keys into button names. Both answers meet in JudgeResult, which tells JudgeAnswer
 * whether the player was correct.
 */
#include "play/game_play.h"

#include "engine/log.h"
#include "engine/texts.h"
#include "helpers/text_format.h"
#include "ui/text_field.h"

namespace play {
namespace {

const PlayVariant kJudgement{
    "GamePlay", "GamePlay Show", 1, true, true, true,
    &game::GameData::m_QuestionTime, &game::GameData::MaxScore, &game::GameData::SetMaxScore,
};

}  // namespace

GamePlay::GamePlay() : PlayPage(kJudgement) {}

void GamePlay::AttachAnswerControls() {
    OnClick("btn_right", [this](ui::EventContext&) { onRightClick(); });
    OnClick("btn_error", [this](ui::EventContext&) { onErrorClick(); });
    OnClick("btn_skip", [this](ui::EventContext&) { onSkipClick(); });
    std::string hint = engine::Texts::Get("play.key_hint");
    // Init can run again on the same page, so the hint is added only when the text does not hold
    // it yet.
    if (tips && tips->text().find(hint) == std::string::npos) tips->SetText(tips->text() + hint);
}

void GamePlay::ShowAnswerField() {
    m_QuestionText3->SetText(helpers::FormatFloat(m_questionData.result));
    engine::Log::Info(std::string(SymbolText(m_questionData.type)) + "m_questionData:" +
                      helpers::FormatBool(m_questionData.right));
}

std::string GamePlay::KeyTarget(const std::string& key) const {
    if (key == "Y" || key == "Left") return "btn_right";
    if (key == "N" || key == "Right") return "btn_error";
    return {};
}

void GamePlay::JudgeResult(bool isRight) {
    ShowTips(false);
    // Calling a wrong proposal wrong is a correct answer: false == false passes true on.
    JudgeAnswer(isRight == m_questionData.right);
}

}  // namespace play
