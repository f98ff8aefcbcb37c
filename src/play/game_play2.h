#pragma once
// The keypad-mode play page: the player types the result. Keys: digits, Backspace, Return.
#include "play/play_page.h"

namespace play {

class GamePlay2 : public PlayPage {
public:
    GamePlay2();

    // Longer entries are not taken: every result fits, and the entry always parses.
    static constexpr std::size_t kMaxDigits = 9;

    const std::string& entry() const { return imputnum; }

protected:
    void AttachAnswerControls() override;
    void ShowAnswerField() override;
    std::string KeyTarget(const std::string& key) const override;

private:
    void InitKeyboard();
    void onNumClick(ui::EventContext& context);
    void onDeleteClick();
    void onAffirmClick();
    void JudgeResult();
    void UpdateResult();

    std::string typestr;
    std::string imputnum;
};

}  // namespace play
