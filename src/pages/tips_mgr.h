#pragma once
// The tips layer: a pool of at most five floating tips, each new one placed a row below the
// lowest tip still rising.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/service.h"
#include "frame/base_ui.h"

namespace engine {
class Template;
}

namespace pages {

class TextTips;

class TipsMgr : public frame::BaseUI {
public:
    static constexpr const char* kTemplatePath = "Prefabs/texttips";
    static constexpr std::size_t kMaxTips = 5;

    static TipsMgr* Instance() { return engine::PublishedInstance<TipsMgr>(); }

    std::shared_ptr<engine::Template> m_TextTipsItem;
    std::vector<engine::Ref<TextTips>> m_TextItemList;

    void Awake() override;
    void Start() override { Init(); }

    // Loads the tip template.
    void Init() override;
    void ShowTextTips(const std::string& _text);
    TextTips* GetEmptyTextTip();
    glm::vec3 GetBottomPos();
    // Ends every tip at once.
    void Clear() override;

private:
    TextTips* CreateTip();
};

}  // namespace pages
