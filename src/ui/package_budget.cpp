/*
 * Counts objects by walking the component documents, creating nothing. OverObjectBudget asks one
 * Counter for each component in turn; Component follows references by name, Fill sums the children
 * and Child works out what a single child adds, calling back into the other two. The counts are
 * remembered for the whole pass, so a component used in many places is walked once.
 */
#include "ui/package_budget.h"

#include <algorithm>
#include <set>

#include "engine/content_limits.h"

namespace ui {
namespace {

using nlohmann::json;

// Counts saturate just past the package's limit: nothing above it needs telling apart.
constexpr long kCap = engine::limits::kUiPackageObjects + 1;

// Both operands are at most kCap already, so the sum cannot overflow before it is cut.
long Add(long a, long b) { return std::min(kCap, a + b); }
// The division tests for overflow before multiplying. Were kCap 101 and each 30, 101 / 30 is 3, so
// a count of 4 gives kCap at once and 3 gives 90.
long Times(long count, long each) { return count == 0 || each == 0 ? 0 : count > kCap / each ? kCap : std::min(kCap, count * each); }

const std::string* Text(const json& desc, const char* key) {
    auto it = desc.find(key);
    return it != desc.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

class Counter {
public:
    explicit Counter(const std::map<std::string, json>& components) : components_(components) {}

    // A missing component or a cycle counts as one object: the builder refuses both before
    // it builds more.
    long Component(const std::string& name) {
        auto it = components_.find(name);
        if (it == components_.end() || open_.count(name)) return 1;
        if (auto known = counted_.find(name); known != counted_.end()) return known->second;
        // Open until its children are counted, so a reference back to it returns 1 instead of
        // recursing for ever.
        open_.insert(name);
        long n = Fill(it->second);
        open_.erase(name);
        counted_[name] = n;
        return n;
    }

private:
    // A component and its children. Levels past the JSON depth (inline nesting and references
    // together) count as the limit: such a tree is refused, and the walk stays shallow.
    long Fill(const json& desc) {
        if (levels_ >= engine::limits::kJsonDepth) return kCap;
        ++levels_;
        long n = 1;
        auto children = desc.find("children");
        if (children != desc.end() && children->is_array())
            for (const json& child : *children) n = Add(n, Child(child));
        --levels_;
        return n;
    }

    long Child(const json& desc) {
        if (!desc.is_object()) return 1;
        const std::string* typeText = Text(desc, "type");
        const std::string type = typeText ? *typeText : std::string();
        const std::string* ref = Text(desc, "component");
        long n = 1;
        // A reference wins over inline children, as in BuildChild.
        if ((type == "component" || type == "button" || type == "list") && ref) n = Component(*ref);
        else if (type == "component" || type == "button") n = Fill(desc);
        auto items = desc.find("numItems");
        const std::string* item = Text(desc, "item");
        if (type == "list" && item && items != desc.end() && items->is_number()) {
            double asked = items->get<double>();
            // Cut to kListItems while still a double, since a huge number would not fit a long.
            // Zero and negative counts add nothing.
            long count = asked > 0 ? static_cast<long>(std::min<double>(asked, engine::limits::kListItems)) : 0;
            n = Add(n, Times(count, Component(*item)));
        }
        return n;
    }

    const std::map<std::string, json>& components_;
    std::map<std::string, long> counted_;
    std::set<std::string> open_;
    int levels_ = 0;
};

}  // namespace

std::string OverObjectBudget(const std::map<std::string, json>& components) {
    Counter counter(components);
    long total = 0;
    for (const auto& [name, desc] : components) {
        long n = counter.Component(name);
        // Checked per component before the total, so the reason can name the one that is too big.
        if (n > engine::limits::kUiComponentObjects)
            return "creating \"" + name + "\" would build more than " +
                   std::to_string(engine::limits::kUiComponentObjects) + " objects";
        total = Add(total, n);
    }
    if (total > engine::limits::kUiPackageObjects)
        return "its components would build more than " + std::to_string(engine::limits::kUiPackageObjects) +
               " objects in all";
    return {};
}

}  // namespace ui
