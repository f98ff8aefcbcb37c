/*
 * Collects a typed number and has it judged against the question's result. Digit and delete taps
 * edit one string that UpdateResult copies to the answer field, and ShowAnswerField empties it for
 * each new question. Affirming parses the string and passes the comparison to PlayPage's
 * JudgeAnswer. Keys are mapped to the same buttons, so both inputs take one path.
 */
#include "play/game_play2.h"

#include <charconv>
#include <optional>

#include "engine/log.h"
#include "helpers/text_format.h"
#include "pages/audio_manager.h"
#include "ui/text_field.h"

namespace play {
namespace {

const PlayVariant kKeypad{
    "GamePlay2", "GamePlay2 Show", 2, false, false, false,
    &game::GameData::m_Mode2_QuestionTime, &game::GameData::MaxScore2, &game::GameData::SetMaxScore2,
};

// The whole text must be a number that fits an int: "042" gives 42, while an empty string, "4a" or
// an overflowing number gives no value.
std::optional<int> Parse(const std::string& digits) {
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

}  // namespace

GamePlay2::GamePlay2() : PlayPage(kKeypad) {}

void GamePlay2::AttachAnswerControls() {
    OnClick("btn_affirm", [this](ui::EventContext&) { onAffirmClick(); });
    OnClick("btn_delete", [this](ui::EventContext&) { onDeleteClick(); });
    OnClick("btn_skip", [this](ui::EventContext&) { onSkipClick(); });
    InitKeyboard();
}

void GamePlay2::InitKeyboard() {
    for (int i = 0; i < 10; ++i)
        OnClick("btn_" + std::to_string(i), [this](ui::EventContext& context) { onNumClick(context); });
}

void GamePlay2::ShowAnswerField() {
    imputnum.clear();
    typestr = SymbolText(m_questionData.type);
    UpdateResult();
    engine::Log::Info(std::string("m_questionData:") + helpers::FormatBool(m_questionData.right));
}

std::string GamePlay2::KeyTarget(const std::string& key) const {
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return "btn_" + key;
    if (key == "Backspace") return "btn_delete";
    if (key == "Return") return "btn_affirm";
    return {};
}

void GamePlay2::onNumClick(ui::EventContext& context) {
    // The pause is checked here because editing the entry does not pass through JudgeAnswer, which
    // guards the affirm path.
    if (RunPaused()) return;
    pages::AudioManager::Instance()->PlaySoundEffect("button10");
    ShowTips(false);
    std::string title = context.sender ? context.sender->text() : std::string();
    engine::Log::Info("context.data:" + title);
    // With eight digits typed a ninth is taken, and at nine a further one is dropped.
    if (imputnum.size() + title.size() > kMaxDigits) return;
    imputnum += title;
    UpdateResult();
}

void GamePlay2::onDeleteClick() {
    if (RunPaused()) return;
    ShowTips(false);
    engine::Log::Info("onDeleteClick");
    if (imputnum.empty()) return;
    imputnum.pop_back();
    UpdateResult();
}

void GamePlay2::onAffirmClick() {
    ShowTips(false);
    // Affirming an empty entry is ignored rather than judged, so it costs no life.
    if (imputnum.empty()) return;
    auto n = Parse(imputnum);
    engine::Log::Info("onAffirmClick:" + (n ? std::to_string(*n) : imputnum) + ":r=" +
                      helpers::FormatFloat(m_questionData.result));
    JudgeResult();
}

void GamePlay2::JudgeResult() {
    auto n = Parse(imputnum);
    // An entry that does not parse counts as wrong, and a result with a fraction such as 2.5
    // cannot be matched by a whole number.
    JudgeAnswer(n && m_questionData.result == static_cast<float>(*n));
}

void GamePlay2::UpdateResult() {
    if (m_QuestionText3) m_QuestionText3->SetText(imputnum);
}

}  // namespace play
