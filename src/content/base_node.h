#pragma once
// Marks a pooled copy: whether it is handed out, and its reset when it comes back.
#include <string>

#include "engine/object.h"
#include "engine/physics.h"

namespace content {

class BaseNode : public engine::Component {
public:
    void Awake() override;

    void SetName(const std::string& _name) { m_name = _name; }
    // The pool key, or the object's name when none was given.
    std::string GetName() const;
    void SetIsUse(bool _isUse);
    virtual void RecoverySelf();

    std::string m_name;
    bool m_IsOnUse = false;
    engine::Ref<engine::Rigidbody> m_Rigidbody;

private:
    void ResetNode();
};

}  // namespace content
