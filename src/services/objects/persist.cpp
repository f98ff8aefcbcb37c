#include "services/objects/persist.h"

namespace services {

void Persist::Start() { engine::GameObject::DontDestroyOnLoad(gameObject()); }

}  // namespace services
