#pragma once
// The project's named physics layers and the mask of layers that block a role's moves.
#include <cstdint>

namespace services {

struct Layers {
    static constexpr const char* enemy = "enemy";
    static constexpr const char* player = "player";
    static constexpr const char* bomb = "bomb";
    static constexpr const char* weapon = "weapon";

    // The engine's layer numbers for those names, -1 where the project defines none; read once.
    static int Enemy();
    static int Player();
    static int Bomb();
    static int Weapon();

    struct Mask {
        // Enemy and player layers (each number taken modulo 32, as shifts do).
        static std::int32_t RoleBlockers();
    };
};

}  // namespace services
