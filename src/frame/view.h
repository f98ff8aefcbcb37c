#pragma once
// A page-like component that fits its rectangle to the screen when created and holds a model.
#include <memory>

#include <glm/glm.hpp>

#include "engine/canvas.h"
#include "frame/base_ui.h"
#include "frame/model.h"

namespace engine {
class RectTransform;
}

namespace frame {

class View : public BaseUI {
public:
    // Design resolution the view is laid out for.
    static constexpr float kDesignWidth = 1080.0f;
    static constexpr float kDesignHeight = 1920.0f;

    virtual void ShowView() = 0;
    virtual void ResetView() = 0;

    // A derived view that declares its own Awake or Start replaces these (and is not adapted).
    void Awake() override;
    void Start() override;
    void ReadFields(const engine::Fields& fields) override;

    // Scales the rectangle by screen / design size, or (when not adapting by scale) sizes it to
    // the screen and fits the children uniformly.
    void AdapteScreen();

    const std::shared_ptr<frame::Model>& Model() const { return m_Model; }
    void SetModel(std::shared_ptr<frame::Model> model) { m_Model = std::move(model); }

    bool m_AdaptViewByScale = true;

protected:
    engine::RectTransform* m_RectTransform = nullptr;
    engine::Rect m_ViewRect;
    glm::vec3 m_scale{0.0f};
    std::shared_ptr<frame::Model> m_Model;
};

}  // namespace frame
