/*
 * Switches a pooled object on or off and clears its motion when it is put away; RecoverySelf hands
 * the object back to the pool under the key from GetName.
 */
#include "content/base_node.h"

#include "content/node_pool_mgr.h"

namespace content {

void BaseNode::Awake() { m_Rigidbody = GetComponent<engine::Rigidbody>(); }

std::string BaseNode::GetName() const { return m_name.empty() ? gameObject()->name() : m_name; }

void BaseNode::SetIsUse(bool _isUse) {
    m_IsOnUse = _isUse;
    gameObject()->SetActive(_isUse);
    // The object is deactivated before it is moved to the origin, so the jump happens while it is
    // inactive.
    if (!_isUse) ResetNode();
}

void BaseNode::ResetNode() {
    transform()->SetPosition({0.0f, 0.0f, 0.0f});
    if (m_Rigidbody) m_Rigidbody->velocity = {0.0f, 0.0f, 0.0f};
}

void BaseNode::RecoverySelf() { NodePoolMgr::Instance()->RecoveryGameObject(GetName(), gameObject()); }

}  // namespace content
