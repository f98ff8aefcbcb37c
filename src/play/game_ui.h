#pragma once
// A holder that forwards the play operations to the components listed in the scene.
#include <vector>

#include "engine/object.h"
#include "frame/base_ui.h"

namespace play {

class GameUI : public frame::BaseUI {
public:
    std::vector<engine::Ref<frame::BaseUI>> m_UIObject;

    void ReadFields(const engine::Fields& fields) override;

    void Init() override { InitGameUI(); }
    void InitGameUI();
    void StartPlay() override;
    void StopPlay();
    void Clear() override;
    void PrePareGame() {}

private:
    // Runs step on every listed component that is still there.
    template <class Step>
    void ForEach(Step step) const {
        for (auto& ref : m_UIObject)
            if (frame::BaseUI* c = ref.get()) step(*c);
    }
};

}  // namespace play
