/*
 * Builds one line for a UI subtree by depth-first recursion: an object's own facts come first,
 * then its controllers' selected indexes, then its children in brackets.
 */
#include "ui/tree_text.h"

#include <nlohmann/json.hpp>

#include "ui/component.h"
#include "ui/list.h"
#include "ui/progress_bar.h"

namespace ui {

std::string TreeText(UIObject& o) {
    std::string s = o.name() + ":" + o.typeName();
    std::string t = o.text();
    if (!t.empty()) {
        s += '=';
        // The replace handler swaps invalid UTF-8 for U+FFFD; the default strict handler would
        // throw.
        s += nlohmann::json(t).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (!o.shown()) s += "(hidden)";
    if (UIComponent* c = o.AsComponent()) {
        for (auto& ctl : c->controllers()) s += " {" + ctl->name() + "=" + std::to_string(ctl->selectedIndex()) + "}";
        if (c->numChildren() > 0) {
            s += " [";
            for (int i = 0; i < c->numChildren(); ++i) s += (i ? ", " : "") + TreeText(*c->GetChildAt(i));
            s += "]";
        }
    }
    return s;
}

}  // namespace ui
