#pragma once
// A demonstration page of the template page framework, of type Start ("Prefabs/UI/Page/Start"),
// and the "PageDemo" scene's component that opens it through PageMgr. The page counts its
// openings; its "Close" button closes it, the scene's "Open" button opens it again.
#include <string>

#include "engine/engine_ui.h"
#include "frame/model.h"
#include "frame/view.h"
#include "services/pages/controller.h"

namespace services {

class StartModel : public frame::Model {
public:
    int openings = 0;
    void SetMode() override { ++openings; }
    void ResetMode() override { openings = 0; }
    void ClearMode() override {}
};

class StartView : public frame::View {
public:
    engine::Ref<engine::Text> m_Count;
    void ShowView() override;   // the model's count on the label
    void ResetView() override;  // an empty label
    void ReadFields(const engine::Fields& fields) override;
};

class StartController : public Controller {
public:
    void Init() override;
    void Show() override;
    void Close() override;
};

// On the UI root, after its UIModule: opens the page in layer 1 and wires the "Open" button.
class PageDemo : public engine::Component {
public:
    std::string openButton = "PageDemo/Open";
    void Start() override;
    void ReadFields(const engine::Fields& fields) override;
};

}  // namespace services
