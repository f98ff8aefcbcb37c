/*
 * Shows the player's scores, question count and accuracy, with a small ranking list below. Init
 * looks up the text fields and the list by name and hooks up the row renderer; each Show then
 * refreshes the texts from GameData through UpdateRank. Leaving the page closes it and opens the
 * main menu.
 */
#include "pages/rank.h"

#include "engine/log.h"
#include "frame/ui_page_mgr.h"
#include "game/game_data.h"
#include "helpers/text_format.h"
#include "ui/list.h"
#include "ui/text_field.h"

namespace pages {

void Rank::Init() {
    CreateView("Rank", "Rank Init");
    OnClick("btn_close", [this](ui::EventContext&) { OnQuitClick(); });
    m_CurScore = TextAt("newScore.num");
    m_MaxScore = TextAt("bestScore.num");
    m_QuestionCount = TextAt("questions_num.num");
    m_QuestionRightRate = TextAt("accuracyRate.num");
    m_Rank = TextAt("ranking.num");
    ui::UIObject* list = Child("list_ranking");
    m_rankList = list ? list->AsList() : nullptr;
    // Without a list the page still works: the text fields are already set by now, and only the
    // row setup is skipped.
    if (!m_rankList) return;
    m_rankList->AddItemClickListener([this](ui::EventContext& context) { __clickItem(context); });
    // Set before the row count, so that the renderer is in place when rows are asked for.
    m_rankList->itemRenderer = [this](int index, ui::UIObject* item) { RenderListItem(index, item); };
    m_rankList->SetNumItems(1);
}

void Rank::Show(bool isshow) {
    m_IsShow = isshow;
    engine::Log::Info("Rank Show");
    UpdateRank();
}

std::string Rank::AccuracyText(int right, int shown) {
    // Keeps the division below from having a zero divisor.
    if (shown == 0) return "0%";
    // 2 right of 3 gives 66.666..., which Round2 makes 66.67, so the text is "66.67%"; 1 of 2
    // gives "50%", as FormatFloat drops needless decimals.
    float p = static_cast<float>(right) * 100.0f / static_cast<float>(shown);
    return helpers::FormatFloat(helpers::Round2(p)) + "%";
}

void Rank::UpdateRank() {
    auto& data = game::GameData::Instance();
    engine::Log::Info("m_QuestionCount:" + std::to_string(data.m_QuestionCount));
    if (m_CurScore) m_CurScore->SetText(std::to_string(data.CurScore()));
    if (m_MaxScore) m_MaxScore->SetText(std::to_string(data.MaxScore()));
    if (m_QuestionCount) m_QuestionCount->SetText(std::to_string(data.MaxQuestionNum()));
    // Uses the same question total as the count shown above, so the two figures agree.
    if (m_QuestionRightRate) m_QuestionRightRate->SetText(AccuracyText(data.MaxQuestionRightNum(), data.MaxQuestionNum()));
    if (m_Rank) m_Rank->SetText("_");
}

void Rank::RenderListItem(int, ui::UIObject* obj) {
    // A missing row object, or one that is not a component, is left as it is.
    ui::UIComponent* item = obj ? obj->AsComponent() : nullptr;
    if (!item) return;
    if (ui::UIObject* name = item->GetChild("name")) name->SetText("palyer536");
    if (ui::UIObject* score = item->GetChild("score"))
        score->SetText(std::to_string(game::GameData::Instance().MaxScore()));
}

void Rank::ReturnToMain() {
    frame::UIPageMgr::Instance()->ClosePage("Rank");
    frame::UIPageMgr::Instance()->OpenPage("MainMenu");
}

}  // namespace pages
