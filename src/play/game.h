#pragma once
// The game scene's root component: at scene start it hands the scene's roots to the game
// manager, builds the state machine, enters Match and announces the preparation of the game.
#include <glm/glm.hpp>

#include <vector>

#include "engine/object.h"

namespace scene {
class Joystick;
}

namespace play {

class GameUI;

class Game : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_Sphere;
    engine::Ref<scene::Joystick> m_Joystick;
    engine::Ref<GameUI> m_GameUI;
    std::vector<glm::vec3> m_BornPosList;

    void ReadFields(const engine::Fields& fields) override;
    void Start() override;
    void OnDestroy() override;

    // Sends "GAME_MSG_PREPAREGAME" and gives the joystick control.
    void PrePareGame();
    void SetSpherePos(float x, float y, float z);
    glm::vec3 GetSpherePos() const;
    // Hooks of the Playing and Reward states; this game plays on its UI pages instead.
    void StartGame() {}
    void EndGame() {}
};

}  // namespace play
