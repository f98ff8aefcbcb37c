#pragma once
// The judgement-mode play page: the player says whether the proposed result is right.
// Keys: Y or Left for right, N or Right for wrong.
#include "play/play_page.h"

namespace play {

class GamePlay : public PlayPage {
public:
    GamePlay();

protected:
    void AttachAnswerControls() override;
    void ShowAnswerField() override;
    std::string KeyTarget(const std::string& key) const override;

private:
    void onRightClick() { JudgeResult(true); }
    void onErrorClick() { JudgeResult(false); }
    void JudgeResult(bool isRight);
};

}  // namespace play
